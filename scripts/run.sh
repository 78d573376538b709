#!/usr/bin/env bash
# Builds cipovar and starts it. With no arguments it programs the bundled example into the chip
# (on the simulated board when no parallel-port device is present): erase, blank check, write,
# verify, without waiting for keys. Any arguments are passed to cipovar instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target cipovar
if (($# == 0)); then
  set -- /LINE /NOASK /ERASE examples/blink.hex
fi
exec build/src/app/cipovar "$@"
