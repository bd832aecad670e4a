#!/usr/bin/env bash
# Installs what the arm64 cross build and its emulated test run need, beside
# the native packages of tools/deps.sh: the arm64 architecture for dpkg, the
# cross compiler, qemu's user-mode emulator and the arm64 builds of the
# libraries (SDL2, GL/GLES with Mesa's software renderer, GoogleTest, the
# sanitizer and fuzzer runtimes of the native clang).
#   tools/arm64/deps.sh --list   prints the packages, one a line
# The arm64 libraries install beside the native ones; apt-get never removes a
# package for them (a conflict stops the install instead).
set -euo pipefail
clang_major=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
packages=(
  g++-aarch64-linux-gnu qemu-user-static
  libsdl2-dev:arm64
  libgl1-mesa-dri:arm64 libegl1:arm64 libgles2:arm64 libegl-dev:arm64 libgles-dev:arm64 libgl-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64
  "libclang-rt-${clang_major:-14}-dev:arm64"
)
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
exec "$(dirname "$0")/../install-missing.sh" --architecture arm64 "${packages[@]}"
