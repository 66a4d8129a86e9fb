#!/usr/bin/env bash
# Builds everything and runs every test: the normal build with its unit and end-to-end tests,
# the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer, the network tests
# under ThreadSanitizer, and a short run of each fuzz target.
# Usage: tools/run-tests.sh [--quick]   (--quick: the normal build's tests only)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/tools/install-deps.sh" --tests
# Repeated runs compile only what changed when ccache is installed (optional).
cache=()
if command -v ccache > /dev/null; then
  cache=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

echo "== build and test"
# Tests and benchmarks on explicitly: the demo command configures the same folder without them.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_TESTS=ON -DQUARN_BENCH=ON "${cache[@]}"
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure --no-tests=error -j "$jobs"

[[ "${1:-}" == "--quick" ]] && exit 0

echo "== sanitizers"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARN_SANITIZE=ON -DQUARN_TESTS=ON -DQUARN_BENCH=OFF "${cache[@]}"
cmake --build "$root/build-asan" -j "$jobs"
# The leak check runs on the programs that load no device driver. In those that open an OpenGL
# window or a sound device in-process (platform, editor, app and the real binary), LeakSanitizer
# is unreliable: its stop-the-world faults on the drivers' own threads ("Tracer caught signal
# 11") and the drivers' failure paths keep memory. They keep AddressSanitizer's and
# UndefinedBehaviorSanitizer's checks, without the leak check.
no_driver_programs='^(core|world|project|brain|net|data)_tests$'
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$root/tools/lsan-suppressions.txt" ctest --test-dir "$root/build-asan" --output-on-failure --no-tests=error -j "$jobs" \
  -L "$no_driver_programs"
ASAN_OPTIONS=detect_leaks=0 LP_NUM_THREADS=0 ctest --test-dir "$root/build-asan" --output-on-failure --no-tests=error \
  -j "$jobs" -LE "$no_driver_programs"

echo "== thread sanitizer (the network tests: a worker thread receives while the world step reads)"
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_TSAN=ON -DQUARN_TESTS=ON -DQUARN_BENCH=OFF "${cache[@]}"
cmake --build "$root/build-tsan" -j "$jobs" --target net_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$root/build-tsan/tests/net_tests"

echo "== fuzz targets"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUARN_FUZZ=ON -DQUARN_TESTS=OFF -DQUARN_BENCH=OFF "${cache[@]}"
cmake --build "$root/build-fuzz" -j "$jobs"
for target in "$root"/build-fuzz/fuzz/*_fuzz; do
  [[ -x "$target" ]] || continue
  echo "-- $(basename "$target")"
  "$target" -max_total_time=20 -rss_limit_mb=2048 -print_final_stats=0 2>&1 | tail -n 2
done
echo "all tests passed"
