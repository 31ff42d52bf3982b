# At cpack time, for the .deb only: its Depends from dpkg-shlibdeps run on the one program the
# package holds (LATHER_PROGRAM), then LATHER_DEB_EXTRA_DEPENDS.
set(work ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps)
file(MAKE_DIRECTORY ${work}/debian)
# dpkg-shlibdeps reads the package's control file; an empty one does.
file(WRITE ${work}/debian/control "")
execute_process(COMMAND dpkg-shlibdeps -O "${LATHER_PROGRAM}" WORKING_DIRECTORY ${work}
                OUTPUT_VARIABLE shlibs ERROR_VARIABLE problems RESULT_VARIABLE failed
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed OR NOT shlibs MATCHES "^shlibs:Depends=")
  message(FATAL_ERROR "dpkg-shlibdeps could not list what ${LATHER_PROGRAM} links: ${problems}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" shlibs "${shlibs}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${shlibs}, ${LATHER_DEB_EXTRA_DEPENDS}")
