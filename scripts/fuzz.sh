#!/usr/bin/env bash
# Builds the file readers' fuzz targets with clang's libFuzzer and the address
# and undefined-behaviour sanitizers (build/fuzz), then runs each one for a
# fixed time on its seeds from content/, the inputs kept in fuzz/corpus/ and
# what earlier runs found. Exits non-zero when a target crashes; the crashing
# input is left in build/fuzz/artifacts/.
#
#   FUZZ_SECONDS=600 scripts/fuzz.sh      run each target longer (default 10 s)
#   FUZZ_BUILD_DIR=...                    another build folder
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
seconds="${FUZZ_SECONDS:-10}"

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
      -DTESSALY_FUZZ=ON -DTESSALY_BUILD_APP=OFF -DTESSALY_BUILD_TESTS=OFF -DTESSALY_BUILD_BENCH=OFF
cmake --build "$build" -j"$(nproc)" --target tessaly_fuzz

mkdir -p "$build/artifacts"
failed=()
passed=0
while read -r target; do
  [ -n "$target" ] || continue
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  inputs=("$corpus" "$build/fuzz/seeds/$target")
  if [ -d "$root/fuzz/corpus/$target" ]; then inputs+=("$root/fuzz/corpus/$target"); fi
  # A target's own dictionary (fuzz/<target>.dict), else the JSON one.
  dict="$root/fuzz/$target.dict"
  [ -f "$dict" ] || dict="$root/fuzz/json.dict"
  echo "== $target: ${seconds} s"
  # The readers narrate every refusal on standard output: closed (-close_fd_mask=1).
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -close_fd_mask=1 -print_final_stats=1 \
         -dict="$dict" -artifact_prefix="$build/artifacts/$target-" "${inputs[@]}"; then
    failed+=("$target")
  else
    passed=$((passed + 1))
  fi
done < "$build/fuzz/targets.txt"

if [ ${#failed[@]} -ne 0 ]; then
  echo "Crashes in ${failed[*]}; the inputs are in $build/artifacts/" >&2
fi
echo "fuzz: $passed passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
