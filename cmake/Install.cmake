# The installed game: the program, its scenes, generated assets and fallback fonts under share/lather,
# a desktop entry, an icon, AppStream metadata, a manual page and the licence. Two components hold the
# same files and differ only where Debian's layout asks it:
#   game  bin/lather, the fonts as copies   cmake --install build/release --component game --prefix P
#                                           (and the .tar.gz, which unpacks anywhere)
#   deb   games/lather, the fonts as links to fonts-dejavu-core's    (the .deb, for /usr; never
#                                           installed by a plain cmake --install)
#   cd build/release && cpack            (a .deb for /usr and a .tar.gz)
include(GNUInstallDirs)

# The compressed documents Debian expects, made reproducibly (no name or time in the gzip header).
set(lather_doc_dir ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${lather_doc_dir})
set(lather_compressed)
foreach(doc changelog lather.6)
  add_custom_command(OUTPUT ${lather_doc_dir}/${doc}.gz
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/packaging/${doc} ${lather_doc_dir}/${doc}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${doc} VERBATIM)
  list(APPEND lather_compressed ${lather_doc_dir}/${doc}.gz)
endforeach()
add_custom_target(lather_docs ALL DEPENDS ${lather_compressed})

# In the .deb the fallback fonts are links to Debian's own files, which its Depends installs.
set(lather_font_links ${CMAKE_BINARY_DIR}/packaging/font-links)
file(MAKE_DIRECTORY ${lather_font_links})
set(lather_linked_fonts)
foreach(font ${LATHER_FALLBACK_FONTS})
  get_filename_component(name ${font} NAME)
  file(RELATIVE_PATH target /usr/share/lather/fonts ${font})
  if(IS_SYMLINK ${lather_font_links}/${name})
    file(REMOVE ${lather_font_links}/${name})
  endif()
  file(CREATE_LINK ${target} ${lather_font_links}/${name} SYMBOLIC)
  list(APPEND lather_linked_fonts ${lather_font_links}/${name})
endforeach()

# lather_install_game(COMPONENT BINDIR FONTS [EXCLUDE_FROM_ALL])
function(lather_install_game component bindir fonts)
  set(c COMPONENT ${component} ${ARGN})
  install(TARGETS lather RUNTIME DESTINATION ${bindir} ${c})
  # The content's README is for designers working in the source tree.
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lather/content ${c}
          PATTERN README.md EXCLUDE)
  install(DIRECTORY ${LATHER_ASSETS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lather/generated ${c}
          PATTERN .contentgen.stamp EXCLUDE)
  install(FILES ${fonts} DESTINATION ${CMAKE_INSTALL_DATADIR}/lather/fonts ${c})
  install(FILES ${CMAKE_SOURCE_DIR}/app/desktop/lather.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications ${c})
  install(FILES ${CMAKE_SOURCE_DIR}/app/desktop/lather.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps ${c})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/lather.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo ${c})
  install(FILES ${lather_doc_dir}/lather.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 ${c})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${lather_doc_dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lather ${c})
endfunction()
lather_install_game(game ${CMAKE_INSTALL_BINDIR} "${LATHER_FALLBACK_FONTS}")
lather_install_game(deb games "${lather_linked_fonts}" EXCLUDE_FROM_ALL)
# As Debian's dh_strip does: the compilers' .comment notes are of no use in a package.
install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/lather\")"
        COMPONENT deb EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME lather)
set(CPACK_PACKAGE_VERSION ${Lather_VERSION})
set(CPACK_PACKAGE_VENDOR "Lather")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual soap-cutting game")
set(CPACK_PACKAGE_CONTACT "Lather developers <noreply@lather.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
# Only the game: Kerfline's library and headers are installed on their own, never packaged with it.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Lather;game;/")
set(CPACK_PACKAGE_FILE_NAME lather-${Lather_VERSION}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The .deb goes to /usr with Debian's layout (the "deb" component). Its Depends are the shared
# libraries the program links, found by dpkg-shlibdeps on the program alone (cmake/DebPackage.cmake:
# CPack's own search runs `file` on each of the ~580 files), plus the interface font the fallback
# links point at and Mesa's drivers behind libepoxy (which loads them at run time).
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(LATHER_DEB_EXTRA_DEPENDS "fonts-dejavu-core, libgl1, libegl1, libgl1-mesa-dri")
# The summary's line comes first; these are the lines under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Cut a soap block layer by layer with a knife you drag, find the gift inside,
make, fill and peel soaps, and collect coins for new knives and molds.")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/CPackPerGenerator.cmake CONTENT
"# Read by cpack once for each generator.
if(CPACK_GENERATOR STREQUAL \"DEB\")
  set(CPACK_INSTALL_CMAKE_PROJECTS \"${CMAKE_BINARY_DIR};Lather;deb;/\")
  set(LATHER_PROGRAM \"$<TARGET_FILE:lather>\")
  set(LATHER_DEB_EXTRA_DEPENDS \"${LATHER_DEB_EXTRA_DEPENDS}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/DebPackage.cmake\")
endif()
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackPerGenerator.cmake)
include(CPack)
