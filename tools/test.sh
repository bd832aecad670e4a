#!/usr/bin/env bash
# Builds everything and runs the whole test suite: engine units, game logic,
# scenario scripts, rendered tests on both GL paths (Mesa's software
# renderer, no display needed) and the save-file fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCATRUN_TESTS=ON >/dev/null
cmake --build build-test -j "$jobs"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
ctest --test-dir build-test --output-on-failure -j "$jobs"
# The save-file loader under libFuzzer with address and undefined-behaviour
# checks, for a bounded number of inputs (its own clang build).
FUZZ_SECONDS="${FUZZ_SECONDS:-60}" tests/fuzz/run.sh build-fuzz
# The web build in a real browser (headless Chromium).
tools/test-web.sh
