# Warnings as errors on our own code only. A distribution building with a newer compiler turns them off
# (-DLATHER_WERROR=OFF) rather than meet a new warning as a failed build; our own builds keep them.
option(LATHER_WERROR "Treat warnings in Lather's own code as errors" ON)
function(lather_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(LATHER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 raises a spurious -Wrestrict on "literal" + std::string at -O3.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(EMSCRIPTEN)
    # clang 14 warns of its own coroutine header (the engine's compatibility header picks it on
    # purpose) and of typeid on a dereferenced call, which GCC accepts.
    target_compile_options(${target} PRIVATE -Wno-deprecated-experimental-coroutine
                                             -Wno-potentially-evaluated-expression)
  endif()
endfunction()

# lather_add_gtest(NAME n SOURCES a.cpp b.cpp LIBS x y [LABELS l] [ENV K=V...])
# One test executable; each GoogleTest case becomes a CTest test.
function(lather_add_gtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(NOT LATHER_BUILD_TESTS OR NOT T_SOURCES)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  lather_warnings(${T_NAME})
  include(GoogleTest)
  set(props)
  if(T_ENV)
    list(APPEND props ENVIRONMENT "${T_ENV}")
  endif()
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${props} TIMEOUT 300)
endfunction()

# lather_add_bench(NAME n SOURCES ... LIBS ...): Google Benchmark programs, never run by CTest.
function(lather_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT LATHER_BUILD_BENCH OR NOT B_SOURCES OR NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  lather_warnings(${B_NAME})
endfunction()
