# Checks of the tree itself, run by CTest with the other tests.

# The two checks below read the source files alone, never the build: a sanitized build of the same
# tree would give the same answer, so only the plain build runs them (./test runs before ./test --asan
# in CI, and the format check is the slowest test on a small machine).
if(NOT LATHER_SANITIZE)
  # The engine's modules and the game's folders include one way and Kerfline's core nothing outside
  # itself (the orders are in the script); the second test shows it catching each kind of fault.
  add_test(NAME layering_check COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-layering.sh ${CMAKE_SOURCE_DIR})
  add_test(NAME layering_check_catches_game_faults
           COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/tests/check-layering-game.sh)

  # Every C++ file follows .clang-format (scripts/format.sh applies it).
  add_test(NAME format_check COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/format.sh --check ${CMAKE_SOURCE_DIR})
endif()

# The installed game runs from wherever it is put, and names no folder of the machine that built it.
add_test(NAME install_relocatable
         COMMAND bash ${CMAKE_SOURCE_DIR}/app/tests/install_relocatable.sh ${CMAKE_BINARY_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR}/install-test ${CMAKE_SOURCE_DIR})
set_tests_properties(install_relocatable PROPERTIES TIMEOUT 300 RUN_SERIAL FALSE)

# The .deb has Debian's layout and its Depends (cpack, in a few seconds).
add_test(NAME deb_package_layout
         COMMAND bash ${CMAKE_SOURCE_DIR}/app/tests/deb_package.sh ${CMAKE_BINARY_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR}/deb-package-test)
set_tests_properties(deb_package_layout PROPERTIES TIMEOUT 300)
