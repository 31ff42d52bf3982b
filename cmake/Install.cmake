# The installed game: bin/lather, its scenes and generated assets under share/lather, a desktop
# entry and an icon; all in the component "game", which is what the packages hold.
#   cmake --install build/release --component game --prefix PREFIX
#   cd build/release && cpack            (a .deb for /usr and a .tar.gz to unpack anywhere)
include(GNUInstallDirs)
install(TARGETS lather RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lather/content COMPONENT game)
install(DIRECTORY ${LATHER_ASSETS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lather/generated COMPONENT game
        PATTERN .contentgen.stamp EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/app/desktop/lather.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/app/desktop/lather.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)

set(CPACK_PACKAGE_NAME lather)
set(CPACK_PACKAGE_VERSION ${Lather_VERSION})
set(CPACK_PACKAGE_VENDOR "Lather")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A casual soap-cutting game")
set(CPACK_PACKAGE_CONTACT "Lather developers <lather@localhost>")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
# Only the game: Kerfline's library and headers are installed on their own, never packaged with it.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Lather;game;/")
set(CPACK_PACKAGE_FILE_NAME lather-${Lather_VERSION}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The .deb goes to /usr; the libraries it links come from dpkg-shlibdeps, the rest is named here:
# the interface font, and Mesa's drivers behind libepoxy (which loads them at run time).
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Cut a soap block layer by layer with a knife you drag, find the gift inside, make and fill
 soaps, and collect coins.")
include(CPack)
