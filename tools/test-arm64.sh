#!/usr/bin/env bash
# Cross-builds the game and its tests for arm64 (the processor of phones) and
# runs the whole test suite through qemu's user-mode emulator: engine units,
# game logic, scenario scripts, the rendered tests on both GL paths (Mesa's
# arm64 software renderer, emulated too) and a short run of the save-file
# fuzzer (address and undefined-behaviour checks; no leak check under the
# emulator). Benchmarks are not built: timings under emulation mean nothing.
#   tools/test-arm64.sh [ctest options...]   e.g. -R scenario, -LE rendered
# The build lives in build-arm64/ (the fuzzer in build-arm64-fuzz/);
# FUZZ_SECONDS bounds the fuzzer (default 30 s).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
tools/arm64/deps.sh
jobs=$(nproc)
toolchain="$PWD/tools/arm64/toolchain.cmake"
cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCATRUN_TESTS=ON >/dev/null
cmake --build build-arm64 -j "$jobs"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
ctest --test-dir build-arm64 --output-on-failure -j "$jobs" "$@"
FUZZ_SECONDS="${FUZZ_SECONDS:-30}" tests/fuzz/run.sh build-arm64-fuzz -DCMAKE_TOOLCHAIN_FILE="$toolchain"
