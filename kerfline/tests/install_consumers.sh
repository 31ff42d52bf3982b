#!/usr/bin/env bash
# Kerfline as another project uses it from an install: pkg-config and find_package both build and run
# a consumer, and while at 0.x a request for the next minor version is refused.
# install_consumers.sh BUILD_DIR WORK_DIR CONSUMER_SOURCE_DIR [EXTRA_FLAGS]
# EXTRA_FLAGS: compiler flags the library was built with that its consumers need too (sanitizers).
set -euo pipefail
build=$1 work=$2 consumer=$3 extra=${4:-}
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --component Unspecified --prefix "$prefix" >/dev/null
pc=$(find "$prefix" -name kerfline.pc | head -n 1)
version=$(sed -n 's/^Version: //p' "${pc:-/dev/null}")
[ -n "$version" ] || { echo "no kerfline.pc with a Version in $prefix"; exit 1; }
[ -x "$prefix/bin/kerfline-slice" ] || { echo "kerfline-slice is not in $prefix/bin"; exit 1; }

pcdir=$(dirname "$pc")
flags=$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs kerfline)
c++ -std=c++20 $extra "$consumer/consumer.cpp" $flags -o "$work/pc-consumer"
[ "$("$work/pc-consumer")" = cut ] || { echo "the pkg-config consumer did not cut"; exit 1; }

major=${version%%.*} rest=${version#*.} minor=${rest%%.*}
cmake -S "$consumer" -B "$work/cmake-ok" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_FLAGS="$extra" -DCMAKE_EXE_LINKER_FLAGS="$extra" \
      -DKERFLINE_WANTED="$major.$minor" >"$work/cmake-ok.log" 2>&1 || { cat "$work/cmake-ok.log"; exit 1; }
cmake --build "$work/cmake-ok" >/dev/null
[ "$("$work/cmake-ok/consumer")" = cut ] || { echo "the find_package consumer did not cut"; exit 1; }

if [ "$major" -eq 0 ]; then
  if cmake -S "$consumer" -B "$work/cmake-next" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
        -DKERFLINE_WANTED="0.$((minor + 1))" >"$work/cmake-next.log" 2>&1; then
    echo "find_package(Kerfline 0.$((minor + 1))) accepted Kerfline $version"
    exit 1
  fi
  grep -q "version: $version" "$work/cmake-next.log" || { cat "$work/cmake-next.log"; exit 1; }
fi
echo "Kerfline $version: pkg-config and find_package consumers built; 0.$((minor + 1)) refused"
