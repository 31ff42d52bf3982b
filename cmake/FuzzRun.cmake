# lather_add_fuzz_run(NAME name SOURCES ... [LIBS ...] [INCLUDES ...] [SEEDS file-or-folder ...]
#                     [DICT file] [RUNS n] [SEED n] [MAX_LEN bytes])
#
# A libFuzzer target (a source defining LLVMFuzzerTestOneInput) built with the standalone driver of
# cmake/fuzz/FuzzRunMain.cpp, by any compiler, and run as the test NAME: every seed input as it is,
# then RUNS (default 20000) inputs mutated from them with the random seed SEED (default 1), so that
# every run tries the same inputs. A target that includes <fuzzer/FuzzedDataProvider.h> gets the
# header of the installed clang. The clang-only libFuzzer builds (LATHER_BUILD_FUZZ,
# KERFLINE_BUILD_FUZZ) build the same sources for long runs.
set(LATHER_FUZZ_DRIVER ${CMAKE_CURRENT_LIST_DIR}/fuzz/FuzzRunMain.cpp)

# FuzzedDataProvider.h is header-only; it comes with clang, whose own include folder must not be put
# before gcc's, so the one header is linked into a folder of its own.
file(GLOB lather_fuzz_provider /usr/lib/llvm-*/lib/clang/*/include/fuzzer/FuzzedDataProvider.h)
if(lather_fuzz_provider)
  list(GET lather_fuzz_provider 0 lather_fuzz_provider)
  set(LATHER_FUZZ_INCLUDE_DIR ${CMAKE_BINARY_DIR}/fuzz-include)
  file(MAKE_DIRECTORY ${LATHER_FUZZ_INCLUDE_DIR}/fuzzer)
  file(CREATE_LINK ${lather_fuzz_provider} ${LATHER_FUZZ_INCLUDE_DIR}/fuzzer/FuzzedDataProvider.h SYMBOLIC)
endif()

function(lather_add_fuzz_run)
  cmake_parse_arguments(FUZZ "" "NAME;DICT;RUNS;SEED;MAX_LEN" "SOURCES;LIBS;INCLUDES;SEEDS" ${ARGN})
  if(NOT FUZZ_NAME OR NOT FUZZ_SOURCES)
    message(FATAL_ERROR "lather_add_fuzz_run needs NAME and SOURCES")
  endif()
  if(NOT LATHER_BUILD_TESTS OR EMSCRIPTEN)
    return()
  endif()
  set(defaults_RUNS 20000)
  set(defaults_SEED 1)
  set(defaults_MAX_LEN 4096)
  foreach(var RUNS SEED MAX_LEN)
    if(NOT DEFINED FUZZ_${var})
      set(FUZZ_${var} ${defaults_${var}})
    endif()
  endforeach()
  add_executable(${FUZZ_NAME} ${FUZZ_SOURCES} ${LATHER_FUZZ_DRIVER})
  target_link_libraries(${FUZZ_NAME} PRIVATE ${FUZZ_LIBS})
  if(COMMAND lather_warnings)
    lather_warnings(${FUZZ_NAME})
  endif()
  target_include_directories(${FUZZ_NAME} PRIVATE ${FUZZ_INCLUDES})
  if(LATHER_FUZZ_INCLUDE_DIR)
    target_include_directories(${FUZZ_NAME} SYSTEM PRIVATE ${LATHER_FUZZ_INCLUDE_DIR})
  endif()
  set(dict)
  if(FUZZ_DICT)
    set(dict --dict ${FUZZ_DICT})
  endif()
  add_test(NAME ${FUZZ_NAME}
           COMMAND ${FUZZ_NAME} --runs ${FUZZ_RUNS} --seed ${FUZZ_SEED} --max-len ${FUZZ_MAX_LEN} ${dict}
                   ${FUZZ_SEEDS}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
