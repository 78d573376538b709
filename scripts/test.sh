#!/usr/bin/env bash
# Builds the whole project twice (plain, and with the address and undefined-behaviour
# sanitizers), warnings as errors, and runs every test in both builds. JOBS, when set, is the
# number of parallel jobs for building and testing (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=${JOBS:-$(nproc)}
for variant in build build-asan; do
  # The tests on also in a build folder that scripts/run.sh made without them.
  extra=(-DCIPOVAR_TESTS=ON -DCIPOVAR_BENCH=ON)
  [ "$variant" = build-asan ] && extra=(-DCIPOVAR_TESTS=ON -DCIPOVAR_SANITIZE=ON -DCIPOVAR_BENCH=OFF)
  cmake -S . -B "$variant" -G Ninja -DCIPOVAR_WERROR=ON "${extra[@]}" >/dev/null
  cmake --build "$variant" -j "$jobs"
done
status=0
for variant in build build-asan; do
  echo "== tests: $variant"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$variant" -j "$jobs" --output-on-failure --timeout 300 || status=1
done
exit $status
