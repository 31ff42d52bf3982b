#!/usr/bin/env bash
# install_relocatable.sh BUILD_DIR WORK_DIR SOURCE_DIR: installs the game component into WORK_DIR/a,
# moves it to WORK_DIR/b, and checks that the moved game finds its content and plays, and that its
# stripped binary names neither the source nor the build folder.
set -euo pipefail
build=$1 work=$2 source=$3
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --component game --prefix "$work/a" --strip >"$work/install.log"
for f in bin/lather share/lather/content/build.json share/lather/generated share/applications/lather.desktop \
         share/icons/hicolor/scalable/apps/lather.svg; do
  [ -e "$work/a/$f" ] || { echo "not installed: $f"; exit 1; }
done
[ -e "$work/a/share/lather/generated/.contentgen.stamp" ] && { echo "the generator's stamp was installed"; exit 1; }
desktop-file-validate "$work/a/share/applications/lather.desktop"
mv "$work/a" "$work/b"
game="$work/b/bin/lather"
"$game" --version | grep -qE '^lather [0-9]+\.[0-9]+\.[0-9]+$' || { echo "--version: $("$game" --version)"; exit 1; }
# From another working folder, with no content named by the environment.
cd "$work"
env -u LATHER_CONTENT_DIR -u LATHER_GENERATED_DIR "$game" content check
out=$(env -u LATHER_CONTENT_DIR -u LATHER_GENERATED_DIR "$game" --headless --frames 400 --data-dir "$work/data" \
      --log-level info 2>&1) || { echo "$out"; echo "the moved game failed"; exit 1; }
if grep -qE '\[error\]|\[warning\]' <<<"$out"; then
  echo "$out"
  echo "the moved game logged a problem"
  exit 1
fi
# No absolute path of this machine's tree in the installed program.
for dir in "$source" "$build"; do
  if strings "$game" | grep -qF "$dir"; then
    strings "$game" | grep -F "$dir" | head -5
    echo "the installed binary names $dir"
    exit 1
  fi
done
# Without a share/lather beside it the game says where it looked, and stops.
lonely=$(mktemp -d)
trap 'rm -rf "$lonely"' EXIT
cp "$game" "$lonely/lather"
if out=$(env -u LATHER_CONTENT_DIR "$lonely/lather" --headless --frames 1 --data-dir "$work/data" 2>&1); then
  echo "a game without content ran: $out"
  exit 1
fi
grep -q "no content folder" <<<"$out" || { echo "$out"; exit 1; }
echo "installed, moved and played from $work/b"
