#!/usr/bin/env bash
# scripts/web-build.sh: builds the browser build into build/web and lays out its site in build/web/site
# (the page, the hashed script, WebAssembly and packages, the service worker and the manifest).
# The generated assets come from the desktop Release build (build/release, as ./play makes it): the
# generator is a desktop program. LATHER_JOBS limits the parallel compilers.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh --web
# Emscripten's own JavaScript tools look for their modules among Debian's.
export NODE_PATH=/usr/share/nodejs
# Every compiler call starts Emscripten's Python tools: Debian's interpreter starts fastest.
if [ -z "${EMSDK_PYTHON:-}" ] && [ -x /usr/bin/python3 ]; then
  export EMSDK_PYTHON=/usr/bin/python3
fi
jobs=(${LATHER_JOBS:+-j "$LATHER_JOBS"})
native=build/release
web=build/web
mkdir -p "$native" "$web"
if [ ! -f "$native/build.ninja" ]; then
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DLATHER_BUILD_TESTS=OFF -DLATHER_BUILD_BENCH=OFF >/dev/null
fi
if ! cmake --build "$native" "${jobs[@]}" --target generated_content webpicture > "$native/generated.log" 2>&1; then
  grep -E 'error|Error|FAILED' "$native/generated.log" | head -n 40 >&2
  echo "web-build: the generated assets failed (full log: $native/generated.log)" >&2
  exit 1
fi
# The libraries from Debian's sources: built once per recipe into a cache outside the clone.
./scripts/web-libs.sh "$web/deps"
if [ ! -f "$web/build.ninja" ]; then
  if ! emcmake cmake -S . -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
         -DLATHER_GENERATED_DIR="$PWD/$native/content/generated" > "$web/configure.log" 2>&1; then
    tail -n 30 "$web/configure.log" >&2
    echo "web-build: configuring the browser build failed (full log: $web/configure.log)" >&2
    rm -f "$web/build.ninja"
    exit 1
  fi
fi
if ! cmake --build "$web" "${jobs[@]}" --target lather > "$web/build.log" 2>&1; then
  grep -E 'error|Error|FAILED' "$web/build.log" | head -n 60 >&2
  echo "web-build: the browser build failed (full log: $web/build.log)" >&2
  exit 1
fi
fonts=/usr/share/fonts/truetype/dejavu
if ! /usr/bin/python3 scripts/web-package.py "$web" content "$native/content/generated" "$native/tools/webpicture/webpicture" \
       "$fonts/DejaVuSans.ttf" "$fonts/DejaVuSans-Bold.ttf" > "$web/package.log" 2>&1; then
  cat "$web/package.log" >&2
  echo "web-build: laying out the site failed (full log: $web/package.log)" >&2
  exit 1
fi
cat "$web/package.log"
