#!/usr/bin/env bash
# Builds quarn, compiles the demo game Gem Dash into its game folder and plays it in a window.
#
#   tools/run-demo.sh            build, compile the game folder build/studio/quarnexe/, play it
#   tools/run-demo.sh test 1     build and test-run level 1 from the studio (2: level 2;
#                                cubes: the first demo project, spinning cubes on a floor)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
  "") ;;
  test)
    case "${2:-1}" in
      1 | 2) project="./projects/gemdash/level${2:-1}.prj" ;;
      cubes) project=./projects/demo/demo.prj ;;
      *) echo "usage: $0 [test 1|2|cubes]" >&2; exit 2 ;;
    esac ;;
  *) echo "usage: $0 [test 1|2|cubes]" >&2; exit 2 ;;
esac
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_TESTS=OFF -DQUARN_BENCH=OFF
if [ -n "${project:-}" ]; then
  cmake --build "$root/build" --target quarn
  cd "$root/build/studio"
  # runmode.ini asks for one task: the project, RunMode 1 (test run), the element index.
  printf '%s\r\n1\r\n0\r\n' "$project" > runmode.ini
  exec ./quarn
fi
# The executable compiler (RunMode 6) writes the game folder; its game program plays the folder
# it lies in, from wherever it is started.
cmake --build "$root/build" --target demo_game
exec "$root/build/studio/quarnexe/quarnexe"
