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
# A program started from the work folder (the game the launcher starts does not wait to be
# waited for) may still be writing its last files there: wait for it before removing the folder.
programs_in_work() {
  local p
  for p in /proc/[0-9]*; do
    case $(readlink "$p/cwd" 2>/dev/null) in "$work" | "$work"/*) return 0 ;; esac
  done
  return 1
}
leave_work() {
  cd /
  for _ in $(seq 1 300); do programs_in_work || break; sleep 0.1; done
  rm -rf "$work"
}
trap leave_work EXIT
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

# A new user's path, in a folder of their own.
mkdir -p "$work/me" && cd "$work/me"
shell="$root/usr/bin/quarn-shell"
prj="$studio/projects/mine/first.prj"
mkdir -p "$(dirname "$prj")"
"$shell" new "$prj" > new.log 2>&1 || fail "quarn-shell new: $(cat new.log)"
printf 'spin_y_set(element, 30)\r\nspin_update(element)\r\nglobal_add(1, 1)\r\n' > spin.brn
"$shell" add "$prj" visual Box --aspect visuals/default_.v3d --brain spin.brn > add.log 2>&1 || fail "add: $(cat add.log)"
"$shell" list "$prj" | grep -q "Box" || fail "the new element is not listed: $("$shell" list "$prj" 2>&1)"
printf 'spin_y_set(element, \r\n' > broken.brn
"$shell" set "$prj" Box brain broken.brn > set.log 2>&1 || fail "set: $(cat set.log)"
"$shell" check "$prj" > check.log 2>&1 && fail "a broken brain passed the check"
grep -q "first.prj:[0-9]*: 'Box' brain" check.log || fail "the check did not point at the line: $(cat check.log)"
"$shell" set "$prj" Box brain spin.brn > set.log 2>&1 || fail "set: $(cat set.log)"
"$shell" check "$prj" > check.log 2>&1 || fail "check: $(cat check.log)"
QUARN_STEPS=20 QUARN_FAST=1 "$shell" run "$prj" > run.log 2>&1 || fail "test run from the shell: $(cat run.log)"

mkdir -p "$studio/multilev"
printf './images/default_.bmp|./images/default_.bmp|./projects/mine/first.prj|1\r\n' > "$studio/multilev/mine.mlv"
(cd "$studio" && "$shell" compile multilev/mine.mlv) > compile.log 2>&1 || fail "compile: $(cat compile.log)"
game="$studio/quarnexe"
[[ -f "$game/level001.prj" && -x "$game/quarnexe" && -x "$game/launcher" ]] || fail "the game folder is incomplete: $(ls "$game")"

# The game folder is moved elsewhere and played from its launcher: PLAY GAME starts the game,
# which plays the level (its brain counts global 1 up) and ends; then the launcher is left.
mv "$game" "$work/mygame"
cd "$work/mygame"
printf 'click PLAY GAME\nclick Exit\n' > launch.txt
LAUNCHER_SCRIPT=launch.txt LAUNCHER_LOG=launcher.log QUARN_STEPS=20 QUARN_FAST=1 QUARN_LOG="$work/game.log" \
  QUARN_DUMP="$work/game.json" timeout 120 ./launcher > launch.out 2>&1 || fail "launcher: $(cat launch.out launcher.log)"
grep -q "started ./quarnexe" launcher.log || fail "the launcher did not start the game: $(cat launcher.log)"
# The launcher does not wait for the game it starts: the game writes its dump when its run ends.
for _ in $(seq 1 600); do [[ -s "$work/game.json" ]] && break; sleep 0.2; done
grep -q "Sub-project 001 not found" "$work/game.log" && fail "the game did not find its level: $(cat "$work/game.log")"
[[ -s "$work/game.json" ]] || fail "the game played no level: $(cat "$work/game.log")"
grep -q '"Box"' "$work/game.json" || fail "the played level lacks the user's element: $(head -c 600 "$work/game.json")"
echo "package test passed"
