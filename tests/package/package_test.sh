#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from this build, unpacked (as dpkg would
# lay it out, under a temporary root instead of /), and started by a user without the build
# tree. Checks the package's metadata, that the first start makes the user's studio folder and
# that a test run of the demo project works from it, and that a later start keeps the user's
# own files.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/quarn_*.deb) || fail "no .deb was made"
info=$(dpkg-deb --info "$deb")
grep -q "^ Package: quarn$" <<< "$info" || fail "package name: $info"
for needed in libsdl2 libopenal libenet libavcodec libassimp libgl1-mesa-dri fonts-liberation xdg-utils; do
  grep -q "^ Depends:.*$needed" <<< "$info" || fail "Depends lacks $needed: $info"
done
contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/quarn ./usr/bin/quarn-shell ./usr/lib/quarn/studio/quarn ./usr/lib/quarn/studio/runtime/quarnexe \
            ./usr/lib/quarn/studio/runtime/launcher ./usr/lib/quarn/studio/data/font.fnt \
            ./usr/lib/quarn/studio/projects/demo/demo.prj ./usr/share/applications/quarn.desktop \
            ./usr/share/icons/hicolor/scalable/apps/quarn.svg ./usr/share/man/man1/quarn.1.gz; do
  grep -q " $path\$" <<< "$contents" || grep -q " $path -> " <<< "$contents" || fail "the package lacks $path"
done
if grep -q -E "/(quarn\.ini|curpaths\.ini|runmode\.ini|wasok\.dat)\$" <<< "$contents"; then
  fail "the package carries a settings or scratch file of the build's own runs"
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
export HOME="$work/home" XDG_DATA_HOME="" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"
studio="$HOME/.local/share/quarn/studio"

# First start, in a studio folder holding only the task file: the studio is made around it and
# the demo is test-run from it.
mkdir -p "$studio"
printf './projects/demo/demo.prj\r\n1\r\n0\r\n' > "$studio/runmode.ini"
QUARN_STEPS=3 QUARN_FAST=1 timeout 120 "$root/usr/bin/quarn" 2> "$work/first.log" || fail "test run failed: $(cat "$work/first.log")"
grep -q "made your studio folder" "$work/first.log" || fail "first start did not say it made the studio: $(cat "$work/first.log")"
[[ -f "$studio/data/font.fnt" && -L "$studio/runtime" ]] || fail "studio incomplete"
[[ "$(cat "$studio/temp/wasok.dat")" == $'wasok\r' ]] || fail "no proof of a normal run: $(cat "$work/first.log")"

# A later start adds missing shipped files and keeps the user's own, changed or new.
echo "my own change" >> "$studio/data/order.txt"
echo "mine" > "$studio/projects/mine.prj"
rm "$studio/visuals/default_.v3d"
QUARN_STEPS=1 QUARN_FAST=1 timeout 120 "$root/usr/bin/quarn" 2> "$work/again.log" || fail "second start: $(cat "$work/again.log")"
tail -n 1 "$studio/data/order.txt" | grep -q "my own change" || fail "the user's changed file was replaced"
[[ "$(cat "$studio/projects/mine.prj")" == mine ]] || fail "the user's own project was touched"
[[ -f "$studio/visuals/default_.v3d" ]] || fail "a missing shipped file was not added again"
grep -q "made your studio folder" "$work/again.log" && fail "a later start claimed to make the studio again"
echo "package test passed"
