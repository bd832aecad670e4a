#!/usr/bin/env bash
# Renders the README's screenshots with the real renderer (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCATRUN_TESTS=OFF >/dev/null
cmake --build build --target catrun
for script in tools/screenshots/*.cat; do
  dir=$(mktemp -d)  # each script starts a new game
  lang=en
  case "$script" in *_ru.cat) lang=ru ;; esac  # the Russian screens
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/catrun --user-data "$dir" --seed 5 --lang "$lang" \
    --script "$script" "$@"
  rm -rf "$dir"
done
# The past world on the phones' path as well.
dir=$(mktemp -d)
cp docs/screenshots/past_world.png "$dir/gl33.png"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/catrun --user-data "$dir" --seed 5 --gles \
  --script tools/screenshots/past_world.cat "$@"
mv docs/screenshots/past_world.png docs/screenshots/past_world_gles.png
mv "$dir/gl33.png" docs/screenshots/past_world.png
rm -rf "$dir"
