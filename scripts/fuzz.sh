#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz_*) with clang in build-fuzz and runs each for a bounded
# time: FUZZ_SECONDS per target (default 60). Corpora grow in fuzz/corpus-<target>/ (ignored by
# git). Ends with a non-zero status if any target found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
scripts/install-deps.sh test
# Libraries are instrumented for coverage too, so the fuzzer sees inside them.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCIPOVAR_FUZZ=ON \
  -DCIPOVAR_TESTS=OFF -DCIPOVAR_BENCH=OFF -DCIPOVAR_WERROR=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
  >/dev/null
mapfile -t targets < <(cmake --build build-fuzz --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p' | sort -u)
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets found" >&2
  exit 1
fi
# Keep going past a target that does not build: the others still run, and it is reported.
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}" -- -k 0 || true
status=0
for target in "${targets[@]}"; do
  corpus="fuzz/corpus-${target#fuzz_}"
  mkdir -p "$corpus"
  # The bundled HEX example is a good first input for the HEX reader.
  if [ "$target" = fuzz_hex_reader ] && [ -z "$(ls -A "$corpus")" ]; then
    cp examples/*.hex "$corpus"/
  fi
  echo "== $target: ${seconds} s"
  start=$(date +%s)
  binary=$(find build-fuzz -name "$target" -type f -perm -u+x | head -1)
  if [ -z "$binary" ]; then
    result="DID NOT BUILD"
    status=1
  elif "$binary" -max_total_time="$seconds" -print_final_stats=1 \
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
