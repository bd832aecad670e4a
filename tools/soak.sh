#!/usr/bin/env bash
# Long random play under AddressSanitizer and UBSan: the random player of the
# game tests (tests/play/random_play.*) on seeds 1..SEEDS, HOURS of simulated
# time each, in fresh user-data folders. Any finding of the player (a stuck
# game, a negative count, a reward paid twice, a save that does not read
# back, progress lost across an app restart) or of the sanitizers fails it.
#   tools/soak.sh SEEDS HOURS        e.g. tools/soak.sh 24 2
# SOAK_JOBS seeds run at once (default 4); logs go to build-soak/soak-logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
  echo "usage: tools/soak.sh SEEDS HOURS" >&2
  exit 2
fi
seeds=$1 hours=$2 jobs=${SOAK_JOBS:-4}
build=build-soak
checks="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCATRUN_TESTS=ON \
  -DCMAKE_CXX_FLAGS="$checks" -DCMAKE_C_FLAGS="$checks" -DCMAKE_EXE_LINKER_FLAGS="$checks" >/dev/null
cmake --build "$build" --target soak -j "${BUILD_JOBS:-8}"
logs=$build/soak-logs
rm -rf "$logs"
mkdir -p "$logs"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
start=$(date +%s)
seq 1 "$seeds" | xargs -P "$jobs" -I{} sh -c \
  '"$0"/tests/soak {} "$1" >"$2"/seed-{}.log 2>&1; echo $? >"$2"/seed-{}.rc' "$build" "$hours" "$logs"
failed=0 sequences=0 sim_hours=0 findings=0
for s in $(seq 1 "$seeds"); do
  rc=$(cat "$logs/seed-$s.rc")
  line=$(grep "^seed $s: " "$logs/seed-$s.log" || true)
  if [ -n "$line" ]; then
    sequences=$((sequences + $(echo "$line" | sed -E 's/.* ([0-9]+) sequences.*/\1/')))
    findings=$((findings + $(echo "$line" | sed -E 's/.* ([0-9]+) findings$/\1/')))
    sim_hours=$(awk -v a="$sim_hours" -v b="$(echo "$line" | sed -E 's/^seed [0-9]+: ([0-9.e+]+) simulated.*/\1/')" 'BEGIN{print a+b}')
  fi
  if [ "$rc" != 0 ]; then
    failed=$((failed + 1))
    echo "seed $s failed (exit $rc): $logs/seed-$s.log" >&2
    grep -E "finding|ERROR: AddressSanitizer|runtime error" "$logs/seed-$s.log" | head -5 >&2 || true
  fi
done
echo "soak: $seeds seeds, $sim_hours simulated hours, $sequences sequences, $findings findings, $failed seeds failed, $(( $(date +%s) - start )) s"
[ "$failed" -eq 0 ]
