#!/usr/bin/env bash
# Stutters in a minute of play through every look (bench/hitch_run.cat: the
# run's start and X-ray sweep, a last chance, the death and its continue,
# slow motion, the past world and back, leaving for the menu), rendered
# through SDL's off-screen driver at 1280x720 on OpenGL 3.3 and at 2400x1080
# on OpenGL ES 3.0, each with Mesa's shader cache off and on (the cache in a
# folder of its own, filled by one run before the timed ones). Prints
# catrun's frame-time line of each run (the frames after the game's first
# second) and the load average.
#   bench/hitch_run.sh [path/to/catrun] [ROUNDS]     (default build/catrun, 3 rounds)
set -euo pipefail
catrun=$(realpath "${1:-build/catrun}")
rounds=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

run() {  # size, cache (off|on), extra options...
  local size=$1 cache=$2
  shift 2
  rm -rf "$work/ud"
  mkdir -p "$work/ud"
  echo '{"/root/G":{"first_play":false}}' >"$work/ud/cat_released.json"
  local out
  if [ "$cache" = off ]; then
    out=$(MESA_SHADER_CACHE_DISABLE=true "$catrun" --seed 7 --user-data "$work/ud" --size "$size" --stats "$@" \
      --script "$here/hitch_run.cat" 2>&1) || { echo "$out" >&2; exit 1; }
  else
    out=$(MESA_SHADER_CACHE_DISABLE=false MESA_SHADER_CACHE_DIR="$work/cache-$size$*" "$catrun" --seed 7 \
      --user-data "$work/ud" --size "$size" --stats "$@" --script "$here/hitch_run.cat" 2>&1) ||
      { echo "$out" >&2; exit 1; }
  fi
  echo "$out" | grep '^stats: frame time' | sed 's/^stats: //'
}

for config in "1280x720" "2400x1080 --gles"; do
  read -r size extra <<<"$config"
  label="$size $([ -n "$extra" ] && echo "GLES 3.0" || echo "GL 3.3")"
  for cache in off on; do
    [ "$cache" = on ] && run "$size" on $extra >/dev/null  # fills the cache
    for round in $(seq 1 "$rounds"); do
      line=$(run "$size" "$cache" $extra)
      echo "$label, shader cache $cache, round $round: $line; load $(cut -d' ' -f1 /proc/loadavg)"
    done
  done
done
