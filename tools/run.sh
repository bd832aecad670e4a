#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to catrun.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCATRUN_TESTS=OFF >/dev/null
cmake --build build --target catrun
exec build/catrun "$@"
