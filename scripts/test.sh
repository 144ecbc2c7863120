#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test; compiles the benchmarks in Release so they cannot rot; then
# fuzzes each file reader for a short, fixed time and soaks the program for a
# minute (scripts/soak.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs="$(nproc)"

cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=Debug -DTESSALY_SANITIZE=ON -DTESSALY_BUILD_BENCH=OFF
cmake --build "$root/build/test" -j"$jobs"
(cd "$root/build/test" && ctest --output-on-failure -j"$jobs")

cmake -S "$root" -B "$root/build/bench" -DCMAKE_BUILD_TYPE=Release \
      -DTESSALY_BUILD_APP=OFF -DTESSALY_BUILD_TESTS=OFF -DTESSALY_BUILD_BENCH=ON
cmake --build "$root/build/bench" -j"$jobs" --target tessaly_bench

"$root/scripts/fuzz.sh"

# A minute of random use of the program under the sanitizers (77: skipped).
"$root/scripts/soak.sh" 1 || [ $? -eq 77 ]
