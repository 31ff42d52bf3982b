# Debian's hardening of optimised builds, as its packages are built: the flags dpkg-buildflags gives
# with hardening=+all (stack protector, fortified libc calls, format checks, read-only relocations
# bound at start), without its optimisation and debug choices, plus position-independent executables.
# On by default for Release builds (./play's and the packages'); the tests' and sanitizer builds and the
# browser build keep their own flags.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT LATHER_SANITIZE AND NOT EMSCRIPTEN)
  set(lather_hardening_default ON)
else()
  set(lather_hardening_default OFF)
endif()
option(LATHER_HARDENING "Build with Debian's hardening flags (dpkg-buildflags, hardening=+all) and PIE"
       ${lather_hardening_default})

if(LATHER_HARDENING)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  set(lather_hardening_compile)
  set(lather_hardening_link)
  if(DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                              ${DPKG_BUILDFLAGS} --get ${kind}
                      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      # Optimisation and debug information stay the build type's; the prefix map names this folder.
      list(FILTER flags EXCLUDE REGEX "^(-O.*|-g.*|-ffile-prefix-map=.*|-fdebug-prefix-map=.*)$")
      if(kind STREQUAL "LDFLAGS")
        list(APPEND lather_hardening_link ${flags})
      else()
        list(APPEND lather_hardening_compile ${flags})
      endif()
    endforeach()
  else()
    # What Debian 12's dpkg-buildflags gives on amd64.
    set(lather_hardening_compile -Wdate-time -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat
                                 -Werror=format-security)
    set(lather_hardening_link -Wl,-z,relro -Wl,-z,now)
  endif()
  list(REMOVE_DUPLICATES lather_hardening_compile)
  add_compile_options(${lather_hardening_compile})
  add_link_options(${lather_hardening_link})
  include(CheckPIESupported)
  check_pie_supported()
  message(STATUS "Hardening: ${lather_hardening_compile} ${lather_hardening_link} -pie")
endif()
