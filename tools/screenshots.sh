#!/usr/bin/env bash
# Renders the README's screenshots with the real renderer (no display needed).
# Every script renders in English at 16:9 into docs/screenshots/ (a *_ru.cat
# in Russian); a few of the run's screens also in Russian and on a 19.5:9
# phone (1560 x 720), into ru/, wide/ and ru_wide/ beside them. Options
# given to this script go to every catrun run (e.g. --quality low).
set -euo pipefail
extra=("$@")
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCATRUN_TESTS=OFF >/dev/null
cmake --build build --target catrun
render() {  # script, then catrun's own options
  local script=$1 dir
  shift
  dir=$(mktemp -d)  # each script starts a new game
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/catrun --user-data "$dir" --seed 5 --script "$script" "$@" "${extra[@]}"
  rm -rf "$dir"
}
for script in tools/screenshots/*.cat; do
  lang=en
  case "$script" in *_ru.cat) lang=ru ;; esac  # the Russian screens
  render "$script" --lang "$lang" --size 1280x720
done
for screens in readme tutorial last_chance; do
  for variant in "ru ru 1280x720" "wide en 1560x720" "ru_wide ru 1560x720"; do
    read -r name lang size <<<"$variant"
    mkdir -p "docs/screenshots/$name"
    copy=$(mktemp --suffix .cat)
    sed "s|docs/screenshots/|docs/screenshots/$name/|" "tools/screenshots/$screens.cat" >"$copy"
    render "$copy" --lang "$lang" --size "$size"
    rm -f "$copy"
  done
done
# Only the variants the README shows are kept.
for name in ru wide ru_wide; do
  for shot in docs/screenshots/$name/*.png; do
    case "$(basename "$shot")" in menu.png|run.png|tutorial_step.png|last_chance.png|death.png) ;; *) rm "$shot" ;; esac
  done
done
# The past world on the phones' path as well.
dir=$(mktemp -d)
sed "s|docs/screenshots/past_world.png|docs/screenshots/past_world_gles.png|" tools/screenshots/past_world.cat >"$dir/gles.cat"
render "$dir/gles.cat" --gles --lang en --size 1280x720
rm -rf "$dir"
