#!/usr/bin/env bash
# Sets up, builds (Release) and starts Tessaly from the content folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release \
      -DTESSALY_BUILD_TESTS=OFF -DTESSALY_BUILD_BENCH=OFF
cmake --build "$root/build/release" -j"$(nproc)"
cd "$root/content"
# The music needs somewhere to play: the script arranges a synthesizer.
exec "$root/scripts/music-sink.sh" "$root/build/release/app/tessaly" "$@"
