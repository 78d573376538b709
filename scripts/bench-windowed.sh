#!/usr/bin/env bash
# Builds cipovar and runs the windowed benchmark: the windowed program in a terminal (tmux) on
# the simulated board in real time, programming the example from the menu with CIPOVAR_TRACE.
# Prints the start-up time, the programming command's time from its first to its last transfer
# against the protocol floor of the same transfers, how many addresses the port monitor was seen
# showing, and the resident memory at the end. Exits non-zero when a target is missed.
# With --fast the program runs with /FAST and the command is set against the fast line mode.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCIPOVAR_TESTS=OFF >/dev/null
cmake --build "$build" --target windowed_bench
"$build/bench/windowed/windowed_bench" "$@"
