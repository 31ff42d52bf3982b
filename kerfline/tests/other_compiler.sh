#!/usr/bin/env bash
# Kerfline on its own, built by another compiler (clang on a gcc build), and its tests run there: a
# result that hangs on one compiler's choices (an order of evaluation, a library's numbers) fails.
# other_compiler.sh SOURCE_DIR BUILD_DIR COMPILER [LAUNCHER]
# LAUNCHER: the compiler cache command (a ;-list), so a rebuild of unchanged files costs nothing.
set -euo pipefail
source=$1 build=$2 compiler=$3 launcher=${4:-}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g" \
        -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" \
        -DKERFLINE_BUILD_TESTS=ON -DKERFLINE_BUILD_BENCH=OFF >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
fi
if ! cmake --build "$build" -j "${LATHER_JOBS:-2}" --target kerfline_tests >"$build.build.log" 2>&1; then
  grep -E 'error|FAILED' "$build.build.log" | head -n 40
  echo "Kerfline's tests did not build with $compiler (full log: $build.build.log)"
  exit 1
fi
cd "$build"
exec ./kerfline_tests --gtest_brief=1
