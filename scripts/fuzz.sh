#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz_*) with clang in build-fuzz and runs each for a bounded
# time: FUZZ_SECONDS per target (default 60). Corpora grow in fuzz/corpus-<target>/ (ignored by
# git). Ends with a non-zero status if any target found a fault. JOBS, when set, is the number of
# parallel build jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
scripts/install-deps.sh test
# Libraries are instrumented for coverage too, so the fuzzer sees inside them.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCIPOVAR_FUZZ=ON \
  -DCIPOVAR_TESTS=OFF -DCIPOVAR_BENCH=OFF -DCIPOVAR_WERROR=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
  >/dev/null
# Every fuzz_* target the configure made, from Ninja's list of them.
mapfile -t targets < <(ninja -C build-fuzz -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets found" >&2
  exit 1
fi
# Keep going past a target that does not build: the others still run, and it is reported.
cmake --build build-fuzz -j "${JOBS:-$(nproc)}" --target "${targets[@]}" -- -k 0 || true
status=0
for target in "${targets[@]}"; do
  corpus="fuzz/corpus-${target#fuzz_}"
  mkdir -p "$corpus"
  # First inputs where a valid one is too long to be found by chance: the bundled HEX example;
  # a simulated chip file of each of the two smallest chips (the first byte picks the chip).
  options=()
  if [ -z "$(ls -A "$corpus")" ]; then
    case $target in
    fuzz_hex_reader) cp examples/*.hex "$corpus"/ ;;
    fuzz_chip_file)
      for chip in 0:1051:1024 1:2051:2048; do
        IFS=: read -r pick option size <<<"$chip"
        { printf "\\x0$pick"; printf 'cipovar-sim-chip 1 %s %s lock=10\n' "$option" "$size"
          cat examples/blink.bin
          head -c "$((size - $(stat -c %s examples/blink.bin)))" /dev/zero | tr '\0' '\377'
        } >"$corpus/seed-$option"
      done ;;
    esac
  fi
  # The chip file is flushed to disk on every save: on a memory file system that costs nothing.
  environment=()
  case $target in
  fuzz_chip_file)
    options=(-max_len=20000)
    [ -d /dev/shm ] && [ -w /dev/shm ] && environment=(TMPDIR=/dev/shm) ;;
  esac
  echo "== $target: ${seconds} s"
  start=$(date +%s)
  binary=$(find build-fuzz -name "$target" -type f -perm -u+x | head -1)
  if [ -z "$binary" ]; then
    result="DID NOT BUILD"
    status=1
  elif env "${environment[@]}" "$binary" -max_total_time="$seconds" -print_final_stats=1 "${options[@]}" \
      -artifact_prefix="build-fuzz/$target-" "$corpus" >"build-fuzz/$target.log" 2>&1; then
    result="no finding"
  else
    result="FINDING (see build-fuzz/$target.log and build-fuzz/$target-*)"
    status=1
  fi
  runs=$( (sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/$target.log" 2>/dev/null || true) | tail -1)
  echo "   $target: ran $(( $(date +%s) - start )) s, ${runs:-?} inputs, $result"
done
exit $status
