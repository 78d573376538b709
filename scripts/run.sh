#!/usr/bin/env bash
# Builds cipovar and starts it. With no arguments, on a terminal, it starts the windowed program
# with the bundled example loaded (Enter closes the About box, Enter and Enter answer the two
# start-up prompts, then with the "Data" menu open Alt+P and Enter program the example); without
# a terminal (a pipe, a script) it programs the example in the line mode instead: erase, blank
# check, write, verify, without waiting for keys. On a machine without a parallel-port device
# the chip is the simulated one. Any arguments are passed to cipovar instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target cipovar
if (($# == 0)); then
  if [[ -t 0 && -t 1 ]]; then
    set -- examples/blink.hex
  else
    set -- /LINE /NOASK /ERASE examples/blink.hex
  fi
fi
exec build/src/app/cipovar "$@"
