#!/usr/bin/env bash
# Installs the Debian packages Tessaly needs to build, run and test.
# Idempotent: only packages that are missing are installed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  # bench/boost_astar_bench.cpp compares the pather's A* with Boost.Graph's.
  libboost-graph-dev
  rapidjson-dev libglm-dev
  libsdl2-dev libx11-dev libepoxy-dev
  libfreetype-dev libfontconfig-dev fonts-liberation fonts-dejavu-core
  libstb-dev libtinyobjloader-dev
  # The inspector's windows: Dear ImGui with its SDL2 and OpenGL 3 back-ends in one static library.
  libimgui-dev
  # librtmidi-dev pulls JACK1's headers unless JACK2's are named with it; the
  # MIDI output probes ALSA and JACK through their own interfaces.
  librtmidi-dev libjack-jackd2-dev libasound2-dev jackd2 fluidsynth fluid-soundfont-gm
  xvfb xauth xdotool x11-apps libgl1-mesa-dri openbox
  python3
  # tools/path_tests/plot_search_times.py draws the benchmark maps' search times.
  python3-matplotlib
  # The file readers' fuzz targets (scripts/fuzz.sh): clang with libFuzzer and
  # the sanitizer run-times; llvm brings llvm-symbolizer for readable reports.
  clang libclang-rt-14-dev llvm
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
