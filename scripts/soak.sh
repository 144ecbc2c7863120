#!/usr/bin/env bash
# Soak test: the sanitizer build of the program (build/test, as scripts/test.sh
# builds it) on a private Xvfb display and a private JACK server, driven at
# random for MINUTES minutes by clicks, drags, keys and window resizes across
# the four projects. Fails on a crash, a sanitizer report, a frozen update
# trace or resident memory that keeps growing (see tests/e2e/soak.py).
#
#     scripts/soak.sh MINUTES [SEED]
#
# A failure names its seed; the same seed makes the same random choices.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
minutes="${1:?usage: scripts/soak.sh MINUTES [SEED]}"
"$root/scripts/install-deps.sh"

if [ ! -f "$root/build/test/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=Debug -DTESSALY_SANITIZE=ON -DTESSALY_BUILD_BENCH=OFF
fi
cmake --build "$root/build/test" -j"$(nproc)" --target tessaly

exec python3 "$root/tests/e2e/soak.py" --program "$root/build/test/app/tessaly" --content "$root/content" \
     --minutes "$minutes" ${2:+--seed "$2"}
