#!/usr/bin/env bash
# scripts/web-libs.sh PREFIX: builds the C and C++ libraries the browser build links (SDL2, FreeType,
# SDL2_ttf, Bullet, SQLite, libsndfile) for WebAssembly from Debian's source packages and makes PREFIX
# a link to them. They are built once per recipe into a cache outside the clone, as the compiler cache
# is (${XDG_CACHE_HOME:-~/.cache}/lather/web-deps/<recipe hash>, or LATHER_WEB_DEPS_CACHE), so a fresh
# clone on a machine that built them once starts warm; a stamp per library in that folder marks it
# done. Emscripten's own ports would download from the network; these come through apt.
# A new library is one build_NAME function below and its name in `libraries`, in the order they build.
set -euo pipefail
link=${1:?usage: web-libs.sh PREFIX}
link="$(realpath -m "$(dirname "$link")")/$(basename "$link")"  # the link itself, not where it points
cache=${LATHER_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lather/web-deps}
src="$cache/src"
jobs=${LATHER_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Emscripten's tools are Python programs started once per compiler call (hundreds of configure checks);
# Debian's interpreter starts far faster than a version manager's shim that may come first on PATH.
if [ -z "${EMSDK_PYTHON:-}" ] && [ -x /usr/bin/python3 ]; then
  export EMSDK_PYTHON=/usr/bin/python3
fi
libraries=(sdl2 freetype sdl2ttf bullet sqlite sndfile)

say() { echo "web-libs: $*" >&2; }
fail() { say "$1 failed (log: $log)"; tail -n 30 "$log" >&2; exit 1; }

# apt-get source needs a deb-src entry. Where the machine has none, one is made from its own binary
# entries (the same archives, suites and keys), so that the sources match the packages installed.
has_sources() {
  # grep reads everything (no -q): a reader that stops early would fail the pipe under pipefail.
  apt-get source --print-uris libsdl2 2>/dev/null | grep "^'" >/dev/null
}

source_entries() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822 stanzas: each one whose Types name deb gets deb-src instead.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
           sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
  done
}

source_lines() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
  done
}

ensure_sources() {
  has_sources && return 0
  local run=()
  [ "$(id -u)" -eq 0 ] || run=(sudo -n)
  local entries lines
  entries=$(source_entries)
  lines=$(source_lines)
  if [ -z "$entries$lines" ]; then
    say "no apt source to derive a deb-src entry from; add one and run again"
    exit 1
  fi
  if [ -n "$entries" ]; then
    say "adding deb-src entries beside the machine's own (/etc/apt/sources.list.d/lather-web-src.sources)"
    printf '%s\n' "$entries" | "${run[@]}" tee /etc/apt/sources.list.d/lather-web-src.sources >/dev/null
  fi
  if [ -n "$lines" ]; then
    say "adding deb-src lines beside the machine's own (/etc/apt/sources.list.d/lather-web-src.list)"
    printf '%s\n' "$lines" | "${run[@]}" tee /etc/apt/sources.list.d/lather-web-src.list >/dev/null
  fi
  "${run[@]}" apt-get update -q >>"$log" 2>&1 || true
  has_sources || fail "the deb-src entries"
}

# fetch PACKAGE: unpacks Debian's source (with Debian's patches) once; prints its folder.
fetch() {
  local pkg=$1 dir
  dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$pkg-[0-9]*" -print -quit 2>/dev/null)
  if [ -z "$dir" ]; then
    ensure_sources
    (cd "$src" && apt-get source -q "$pkg" >>"$log" 2>&1) || fail "apt-get source $pkg"
    dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$pkg-[0-9]*" -print -quit)
  fi
  echo "$dir"
}

cmake_lib() {  # cmake_lib NAME SOURCE_DIR cmake-options...
  local name=$1 dir=$2
  shift 2
  emcmake cmake -S "$dir" -B "$prefix/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >>"$log" 2>&1 || fail "configuring $name"
  cmake --build "$prefix/build-$name" -j "$jobs" >>"$log" 2>&1 || fail "building $name"
  cmake --install "$prefix/build-$name" >>"$log" 2>&1 || fail "installing $name"
  rm -rf "$prefix/build-$name"
}

build() {  # build NAME: runs build_NAME unless its stamp is there
  # The stamp holds the library's own recipe, so that a changed recipe builds it again; within one
  # cache folder it lets an interrupted run go on where it stopped.
  local name=$1 recipe
  recipe=$(declare -f "build_$name" cmake_lib emcc_lib | sha1sum | cut -d' ' -f1)
  [ "$(cat "$prefix/.$name.done" 2>/dev/null)" = "$recipe" ] && return 0
  say "building $name for the web (once per recipe, into $prefix)"
  local start=$SECONDS
  "build_$name"
  echo "$recipe" > "$prefix/.$name.done"
  say "$name done in $((SECONDS - start)) s"
}

emcc_lib() {  # emcc_lib LIBRARY SOURCE_DIR FLAGS... -- SOURCES...: compiles in parallel into libLIBRARY.a
  local lib=$1 dir=$2 flags=() f running=0
  shift 2
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done
  shift
  local obj="$prefix/build-$lib"
  rm -rf "$obj" && mkdir -p "$obj"
  for f in "$@"; do
    emcc "${flags[@]}" -c "$dir/$f" -o "$obj/${f//\//_}.o" >>"$log" 2>&1 &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n || fail "compiling $lib"
      running=$((running - 1))
    fi
  done
  while [ "$running" -gt 0 ]; do
    wait -n || fail "compiling $lib"
    running=$((running - 1))
  done
  rm -f "$prefix/lib/lib$lib.a"
  emar rcs "$prefix/lib/lib$lib.a" "$obj"/*.o >>"$log" 2>&1 || fail "archiving $lib"
  rm -rf "$obj"
}

# SDL2 with what the game uses: video (WebGL through EGL), events, timers, files and the filesystem,
# the URL opener. Sound goes through OpenAL and drawing through GL, so audio and the 2D renderer stay
# out, as do joysticks, sensors, haptics (SDL has none on the web), power, locale and shared objects.
# SDL's own answers for Emscripten (SDL_config_emscripten.h) stand in for its CMake configure, which
# would start the compiler some 300 times to find the same; the sources are those its CMake build
# compiles for Emscripten with these subsystems off.
build_sdl2() {
  local dir inc=$prefix/include/SDL2 off
  dir=$(fetch libsdl2)
  mkdir -p "$inc"
  cp "$dir"/include/*.h "$inc/"
  {
    echo '#ifndef SDL_config_h_'
    echo '#define SDL_config_h_'
    sed -E '/#define (SDL_AUDIO_DRIVER_|SDL_JOYSTICK_EMSCRIPTEN|SDL_SENSOR_DUMMY|SDL_LOADSO_DLOPEN|SDL_POWER_EMSCRIPTEN|SDL_VIDEO_RENDER_OGL_ES2|HAVE_DLOPEN)/d' \
      "$dir/include/SDL_config_emscripten.h"
    for off in ATOMIC AUDIO JOYSTICK SENSOR LOADSO RENDER POWER LOCALE; do
      echo "#define SDL_${off}_DISABLED 1"
    done
    for off in AUDIO_DRIVER JOYSTICK HAPTIC SENSOR LOADSO LOCALE; do
      echo "#define SDL_${off}_DUMMY 1"
    done
    echo '#endif'
  } > "$inc/SDL_config.h"
  local sources
  sources=$(cd "$dir" && ls src/*.c src/{atomic,audio,audio/dummy,cpuinfo,dynapi,events,file}/*.c \
    src/{filesystem/emscripten,haptic,haptic/dummy,hidapi,joystick,joystick/dummy,libm,loadso/dummy}/*.c \
    src/{locale,locale/dummy,misc,misc/emscripten,power,render,render/*,sensor,sensor/dummy,stdlib}/*.c \
    src/{thread,thread/generic,timer,timer/unix,video,video/emscripten,video/yuv2rgb}/*.c)
  # shellcheck disable=SC2086  # one source a word
  emcc_lib SDL2 "$dir" -O3 -DNDEBUG -fno-strict-aliasing -fvisibility=hidden -DSDL_STATIC_LIB -I"$inc" \
    -idirafter "$dir/src/video/khronos" -- $sources
}

build_freetype() {
  cmake_lib freetype "$(fetch freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_sdl2ttf() {
  # One source file; FreeType without HarfBuzz, as the game lays out its own text.
  local dir
  dir=$(fetch libsdl2-ttf)
  emcc_lib SDL2_ttf "$dir" -O3 -DNDEBUG -DBUILD_SDL -I"$prefix/include/SDL2" -I"$prefix/include/freetype2" \
    -- SDL_ttf.c
  cp "$dir/SDL_ttf.h" "$prefix/include/SDL2/"
}

build_bullet() {
  # The three libraries the game links, each from Bullet's own one-file source (its CMake build
  # compiles some 250 files, soft bodies, inverse dynamics and Bullet 3 among them); the flags are
  # those of its Release build in single precision.
  local dir lib
  dir=$(fetch bullet)/src
  for lib in LinearMath BulletCollision BulletDynamics; do
    emcc_lib "$lib" "$dir" -O3 -DNDEBUG -DSKIP_SOFT_BODY_MULTI_BODY_DYNAMICS_WORLD -I"$dir" -- "bt${lib}All.cpp"
    (cd "$dir" && find "$lib" -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  done
  cp "$dir/btBulletCollisionCommon.h" "$dir/btBulletDynamicsCommon.h" "$prefix/include/bullet/"
}

build_sqlite() {
  # Debian ships SQLite's full source tree; its one-file amalgamation is made with the host's tools.
  local dir
  dir=$(fetch sqlite3)
  if [ ! -f "$dir/sqlite3.c" ]; then
    (cd "$dir" && ./configure --disable-tcl >>"$log" 2>&1 && make -j "$jobs" sqlite3.c >>"$log" 2>&1) ||
      fail "making sqlite3.c"
  fi
  # One tab owns its save file: exclusive locking keeps the WAL index in memory instead of in a
  # shared -shm mapping, which the browser's file system cannot share. SQLITE_EXTRA_INIT names the
  # engine's hook that mirrors every change of a file into IndexedDB (platform/web/BrowserSaves.cpp).
  emcc -O2 -c "$dir/sqlite3.c" -o "$prefix/build-sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_USE_URI=1 -DSQLITE_DEFAULT_LOCKING_MODE=1 \
    -DSQLITE_EXTRA_INIT=lather_browser_saves_init >>"$log" 2>&1 || fail "compiling sqlite3.c"
  emar rcs "$prefix/lib/libsqlite3.a" "$prefix/build-sqlite3.o" >>"$log" 2>&1 || fail "archiving sqlite"
  cp "$dir/sqlite3.h" "$dir/sqlite3ext.h" "$prefix/include/"
}

build_sndfile() {
  cmake_lib sndfile "$(fetch libsndfile)" -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_REGTEST=OFF -DINSTALL_MANPAGES=OFF -DENABLE_CPACK=OFF \
    -DINSTALL_PKGCONFIG_MODULE=OFF
}

# The header-only libraries (GLM, nlohmann-json, tinygltf, stb, fmt, spdlog) are Debian's own -dev
# headers, copied so that the browser build sees no other host header.
headers() {
  [ -f "$prefix/.headers.done" ] && return 0
  local inc=$prefix/include
  cp -r /usr/include/glm /usr/include/nlohmann /usr/include/fmt /usr/include/spdlog /usr/include/stb "$inc/"
  cp /usr/include/tiny_gltf.h "$inc/"
  touch "$prefix/.headers.done"
}

# The cache folder is named by every recipe, the order they are built in and the compiler, so that a
# branch with another recipe builds beside the others instead of over them.
recipe_hash=$( (declare -f fetch cmake_lib emcc_lib build headers; for name in "${libraries[@]}"; do declare -f "build_$name"; done
                emcc --version 2>/dev/null | sed -n 1p) | sha1sum | cut -c1-16)
prefix="$cache/$recipe_hash"
log="$prefix/build.log"
mkdir -p "$prefix/lib" "$prefix/include/bullet" "$src" ||
  { say "cannot make the cache folder $prefix (LATHER_WEB_DEPS_CACHE picks another)"; exit 1; }
# Two clones building at once wait for each other instead of writing the same files.
exec 9>"$cache/.lock"
flock 9
headers
for name in "${libraries[@]}"; do
  build "$name"
done
# The build tree sees the libraries through PREFIX; an older build tree may hold them in a real folder.
if [ "$(readlink "$link" 2>/dev/null)" != "$prefix" ]; then
  [ -L "$link" ] || rm -rf "$link"
  mkdir -p "$(dirname "$link")"
  ln -sfn "$prefix" "$link"
fi
