#!/usr/bin/env bash
# The one list of Debian packages Lather needs to build, test and run.
# Installs only what is missing; silent when everything is already there.
# scripts/deps.sh --web adds what the browser build needs (./play --web, ./test --web).
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ pkg-config
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev
  libbullet-dev
  libopenal-dev libsndfile1-dev libvorbis-dev
  libsqlite3-dev sqlite3
  libicu-dev
  libdbus-1-dev dbus-daemon libfontconfig-dev
  libtinygltf-dev nlohmann-json3-dev libglm-dev libstb-dev zlib1g-dev
  libspdlog-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core libgl1-mesa-dri mesa-utils
  clang clang-format
  dpkg-dev file binutils desktop-file-utils
)
if [ "${1:-}" = "--web" ]; then
  # Emscripten and its node; tclsh makes SQLite's one-file source; headless Chromium and the
  # websockets module that drives it for the browser test; brotli precompresses the served files and
  # fonttools cuts the interface fonts down to the characters the game can show.
  packages+=(emscripten tcl chromium python3-websockets brotli python3-brotli python3-fonttools)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps.sh: installing ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  run=(sudo -n)
else
  echo "deps.sh: these packages are missing and I cannot install them (not root, no sudo): ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${run[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >/tmp/lather-deps.log 2>&1; then
  "${run[@]}" apt-get update -q >>/tmp/lather-deps.log 2>&1 || true
  if ! "${run[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >>/tmp/lather-deps.log 2>&1; then
    echo "deps.sh: apt-get could not install: ${missing[*]} (log: /tmp/lather-deps.log)" >&2
    tail -n 20 /tmp/lather-deps.log >&2
    exit 1
  fi
fi
