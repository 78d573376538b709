#!/usr/bin/env bash
# Builds and runs the terminal screen benchmark: full 80x25 and 200x60 redraws after every cell
# changed, and the bytes sent for one changed cell (mode 0 monochrome, 1 eight colours,
# 2 sixteen colours, 3 true colour). Extra arguments go to the benchmark
# (for example --benchmark_repetitions=5).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCIPOVAR_TESTS=OFF >/dev/null
cmake --build "$build" --target screen_bench
"$build/bench/screen/screen_bench" "$@"
