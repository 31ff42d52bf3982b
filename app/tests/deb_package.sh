#!/usr/bin/env bash
# deb_package.sh BUILD_DIR WORK_DIR: builds the .deb with cpack and checks Debian's layout in it: the
# program in /usr/games, the licence, changelog and manual page where Debian looks, the fallback fonts
# as links into fonts-dejavu-core, the Depends from the program's libraries, a real maintainer.
set -euo pipefail
build=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/*.deb)
dpkg-deb -c "$deb" >"$work/contents"
for f in ./usr/games/lather ./usr/share/doc/lather/copyright ./usr/share/doc/lather/changelog.gz \
         ./usr/share/man/man6/lather.6.gz ./usr/share/metainfo/lather.metainfo.xml \
         ./usr/share/applications/lather.desktop ./usr/share/lather/content/build.json; do
  grep -q " $f\( \|$\)" "$work/contents" || { echo "not in the package: $f"; exit 1; }
done
if grep -q " ./usr/bin/" "$work/contents"; then echo "the .deb has a /usr/bin"; exit 1; fi
for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
  grep -q "^l.* ./usr/share/lather/fonts/$font -> ../../fonts/truetype/dejavu/$font$" "$work/contents" ||
    { echo "$font is not a link to fonts-dejavu-core's"; grep fonts/ "$work/contents"; exit 1; }
done
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//;s/ .*//' >"$work/depends"
for p in libc6 libsdl2-2.0-0 libfontconfig1 fonts-dejavu-core libgl1-mesa-dri; do
  grep -qx "$p" "$work/depends" || { echo "Depends lacks $p: $(dpkg-deb -f "$deb" Depends)"; exit 1; }
done
maintainer=$(dpkg-deb -f "$deb" Maintainer)
case "$maintainer" in *@localhost* | *@*localdomain* | "") echo "maintainer: '$maintainer'"; exit 1 ;; esac
# The changelog and the manual page are gzip files Debian's tools can read.
dpkg-deb -x "$deb" "$work/root"
zcat "$work/root/usr/share/doc/lather/changelog.gz" | head -n 1 | grep -q '^lather (' ||
  { echo "changelog.gz is not a Debian changelog"; exit 1; }
zcat "$work/root/usr/share/man/man6/lather.6.gz" | grep -q '^\.TH LATHER 6' || { echo "lather.6 is no manual page"; exit 1; }
echo "package ok: $(basename "$deb")"
