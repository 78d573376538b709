#!/usr/bin/env bash
# Builds and runs the Delay benchmark: a real timer calibration (its console texts included),
# then many Delay (1.0e-4) calls timed on the monotonic clock. Prints minimum, median and 99th
# percentile as multiples of 100 us and exits non-zero when the targets (minimum >= 1.00,
# median <= 1.10) are missed. The one argument, if given, is the number of calls (20000).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCIPOVAR_TESTS=OFF >/dev/null
cmake --build "$build" --target delay_bench
"$build/bench/delay/delay_bench" "$@"
