#!/usr/bin/env bash
# The frame of a segment spawn against a normal frame, in instructions: the
# count does not swing with the machine's load as times do. Runs the spawn
# benchmark (a busy run at full speed, about 170 spawns) under valgrind's
# callgrind and reads from its counts:
#   normal frame = (all frames - the spawns - the spare copies made ahead) / frames
#   spawn frame  = normal frame + one spawn
#   bench/spawn_instructions.sh [path/to/frame_cost_bench]   (needs valgrind)
set -euo pipefail
bench=${1:-build-bench/bench/frame_cost_bench}
command -v valgrind >/dev/null || { echo "spawn_instructions: needs valgrind" >&2; exit 2; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
valgrind --tool=callgrind --callgrind-out-file="$out" "$bench" --benchmark_filter=SegmentSpawn >/dev/null 2>&1

frame='game::Game::frame(double)'
spawn='game::Main::spawn(double)'
ahead='plat::TemplateLibrary::copy_ahead(unsigned long)'
# Inclusive instructions of a function, as callgrind_annotate adds them up.
inclusive() {
  callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null |
    awk -v f="$1" 'index($0, "???:" f " [") { gsub(",", "", $1); print $1; exit }'
}
# How often a function was called, from the call lines of the file.
calls() {
  FN="$1" perl -ne '
    if (/^(c?fn)=\((\d+)\)(?: (.*))?$/) { $name{$2} = $3 if defined $3; $cur = $2 if $1 eq "cfn"; next }
    if (/^calls=(\d+)/) { $calls{$cur} += $1 }
    END { for (keys %calls) { print "$calls{$_}\n" if $name{$_} eq $ENV{FN} } }' "$out"
}
awk -v F="$(inclusive "$frame")" -v S="$(inclusive "$spawn")" -v A="$(inclusive "$ahead")" \
    -v n="$(calls "$frame")" -v k="$(calls "$spawn")" 'BEGIN {
  normal = (F - S - A) / n; one = S / k
  printf "frames %d, spawns %d\n", n, k
  printf "normal frame %.0f instructions, one spawn %.0f, spare copies ahead %.0f a frame on average\n", normal, one, A / n
  printf "spawn frame / normal frame: %.2f\n", (normal + one) / normal
}'
