#!/usr/bin/env bash
# Builds the game for a phone's browser (WebGL 2 through the GL ES 3.0
# path) into build-web/ and serves the page on 127.0.0.1, printing its
# address. SDL2 is built for the web once, from Debian's source package of
# the version the native build uses, and kept in build-web/sdl.
#   tools/web.sh [--build-only] [--port N]   (default port 8080; 0: any free one)
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --port) port=$2; shift ;;
    *) echo "usage: tools/web.sh [--build-only] [--port N]" >&2; exit 2 ;;
  esac
  shift
done
tools/deps.sh
root=$(pwd)
out="$root/build-web"
# Debian's emscripten runs its JS optimizer on Debian's node modules.
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc)

sdl="$out/sdl"
if [ ! -f "$sdl/prefix/lib/libSDL2.a" ]; then
  tools/web/sdl-source.sh "$sdl"
  emcmake cmake -S "$sdl/sdl" -B "$sdl/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_INSTALL_PREFIX="$sdl/prefix" >"$sdl/configure.log"
  cmake --build "$sdl/build" -j "$jobs" >"$sdl/build.log"
  cmake --install "$sdl/build" >/dev/null
fi

# The game with -O2: -O3 makes a larger download for no frame time the
# browser shows.
emcmake cmake -S . -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE="-O2" -DCATRUN_TESTS=OFF \
  -DSDL2_DIR="$sdl/prefix/lib/cmake/SDL2" >/dev/null
cmake --build "$out/game" -j "$jobs" --target catrun
echo "The page: $out/game/index.html (catrun.js, catrun.wasm, catrun.data beside it)"
[ "$serve" -eq 1 ] || exit 0
exec python3 tools/web/serve.py "$out/game" "$port"
