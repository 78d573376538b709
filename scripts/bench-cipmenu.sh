#!/usr/bin/env bash
# Builds and runs the cipmenu timing benchmark: a real calibration of the busy loop (its two
# result lines are printed), then many timed waits of 10 us, 50 us and 10 ms, each measured
# between its timing marks. Prints minimum, median and 99th percentile as multiples of the
# asked width, for the wait as cipmenu runs it and for the calibrated loop alone, and exits
# non-zero when the targets (minimum >= 1.00; median <= 1.10 for 50 us and 10 ms) are missed.
# Then the write pulses of a 2 KB item-1 run of cipmenu (in tmux) and of cipovar's line mode on
# the simulated board, from their traces (targets: cipmenu's longest <= 110 us and 99.9th
# percentile <= 60 us; cipovar's longest <= 400 us).
# The one argument, if given, multiplies the number of calls (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCIPOVAR_TESTS=OFF >/dev/null
cmake --build "$build" --target cipmenu_bench
"$build/bench/cipmenu/cipmenu_bench" "$@"
