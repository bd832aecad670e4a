#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages the game and its tests need, if missing.
#   tools/deps.sh --list   prints them, one a line (CI installs them itself)
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libglm-dev nlohmann-json3-dev libstb-dev
  libgl1-mesa-dri libegl1 libgles2 libegl-dev libgles-dev libgl-dev
  fonts-dejavu-core python3
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  xvfb xauth
  emscripten dpkg-dev python3 chromium
)
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
"$(dirname "$0")/install-missing.sh" "${packages[@]}"
# The browser tests' driver comes from npm; a node that brings its own npm
# (and conflicts with Debian's) needs nothing more.
command -v npm >/dev/null || "$(dirname "$0")/install-missing.sh" npm
