#!/usr/bin/env bash
# Builds and runs the Delay benchmark: a real timer calibration (its console texts included),
# then many Delay (1.0e-4) calls timed on the monotonic clock. Prints minimum, median and 99th
# percentile as multiples of 100 us, and the 11 ms wait's spread; exits non-zero when a target
# (Delay minimum >= 1.00 and median <= 1.10, WaitMillis never short) is missed. The one
# argument, if given, is the number of Delay calls (20000). BUILD_DIR picks the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench-delay}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCIPOVAR_TESTS=OFF >/dev/null
cmake --build "$build" --target delay_bench
"$build/bench/delay/delay_bench" "$@"
