#!/usr/bin/env bash
# Builds quarn and test-runs the demo project in a window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_TESTS=OFF -DQUARN_BENCH=OFF
cmake --build "$root/build" --target quarn
cd "$root/build/studio"
# runmode.ini asks for one task: the project, RunMode 1 (test run), the element index.
printf './projects/demo/demo.prj\r\n1\r\n0\r\n' > runmode.ini
exec ./quarn
