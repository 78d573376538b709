#!/usr/bin/env bash
# Builds cipovar and runs the line-mode benchmark: `cipovar /LINE /NOASK /2KB` of the example
# (blank check, write, verify) on the simulated board in real time with CIPOVAR_TRACE, and
# prints the wall time of the whole run against the protocol floor counted from the trace.
# Exits non-zero when the run takes more than 1.05 times the floor. An argument, if given, is
# the image to program instead of examples/blink.hex.
#
# With --fast first: the fast mode (/FAST) on a 2 KB and a 16 KB chip, against the protocol
# floor of the same image (target at most 0.45 x) and the chip's own limit (at most 1.2 x).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCIPOVAR_TESTS=OFF >/dev/null
cmake --build "$build" --target linemode_bench
fast=()
if [[ ${1:-} == --fast ]]; then
    fast=(--fast)
    shift
fi
image=${1:-examples/blink.hex}
"$build/bench/linemode/linemode_bench" "${fast[@]}" "$(realpath "$image")"
