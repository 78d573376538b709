#!/usr/bin/env bash
# Builds the programs and starts cipovar. With no arguments, on a terminal, it starts the
# windowed program with the bundled example loaded (Enter closes the About box, Enter and Enter
# answer the two start-up prompts, then with the "Data" menu open Alt+P and Enter program the
# example; the simulated chip is kept between runs, so from the second run on A, Enter and
# Enter first erase it); without a terminal (a pipe, a script) it programs the example in the
# line mode instead: erase, blank check, write, verify, without waiting for keys. On a machine
# without a parallel-port device the chip is the simulated one. Any arguments are passed to
# cipovar instead. It installs only what building and running needs; JOBS, when set, is the
# number of parallel build jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
configure=()
# A new build folder leaves the tests and benchmarks out (their libraries are test.sh's to
# install); a folder test.sh configured keeps its settings.
[ -e build/CMakeCache.txt ] || configure=(-DCIPOVAR_TESTS=OFF -DCIPOVAR_BENCH=OFF)
cmake -S . -B build -G Ninja "${configure[@]}" >/dev/null
# cipovar with its help file, and the programs the README's recipes name.
cmake --build build -j "${JOBS:-$(nproc)}" --target cipovar cipmenu cipovar-wave
if (($# == 0)); then
  if [[ -t 0 && -t 1 ]]; then
    set -- examples/blink.hex
  else
    set -- /LINE /NOASK /ERASE examples/blink.hex
  fi
fi
exec build/src/app/cipovar "$@"
