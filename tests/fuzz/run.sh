#!/usr/bin/env bash
# Builds the save-file fuzzer with clang (address and undefined-behaviour
# checks) and runs it for a bounded number of inputs.
#   tests/fuzz/run.sh [build-dir [cmake options...]]
#     (default: build-fuzz at the repo's root; tools/test-arm64.sh passes the
#     arm64 toolchain file)
# FUZZ_RUNS and FUZZ_SECONDS change the bounds (200000 inputs, 60 s).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build-fuzz}"
shift $(($# > 0 ? 1 : 0))
gen=()
if command -v ninja >/dev/null; then gen=(-G Ninja); fi
cmake -S "$here" -B "$build" "${gen[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DSAVE_FUZZ_RUNS="${FUZZ_RUNS:-200000}" -DSAVE_FUZZ_SECONDS="${FUZZ_SECONDS:-60}" "$@" >/dev/null
cmake --build "$build" --target save_fuzz -j "$(nproc)"
ctest --test-dir "$build" -R '^save_fuzz$' --output-on-failure
