#!/usr/bin/env bash
# catrun started in odd ways: each gets a clear message and its exit status
# (2: a bad command line or script), never a crash or a silent success.
set -u
catrun=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
run_prefix=()  # a command that catrun runs under, for some cases
# expect STATUS TEXT-IN-STDERR ARGS...
expect() {
  local want=$1 text=$2
  shift 2
  local err rc
  # A bounded time and memory: a start that hangs or reads without end fails here.
  err=$(ulimit -v 8000000; timeout 60 "${run_prefix[@]}" "$catrun" "$@" 2>&1 >/dev/null)
  rc=$?
  if [ "$rc" -ne "$want" ] || ! grep -qF -- "$text" <<<"$err"; then
    echo "catrun $*: exit $rc (expected $want), said: ${err:-nothing} (expected: $text)" >&2
    failures=$((failures + 1))
  fi
}
printf 'frames 1\n' >"$dir/ok.cat"
mkdir "$dir/folder.cat"
expect 2 "is a folder" --headless --user-data "$dir/u" --script "$dir/folder.cat"
# A script must be a plain file of a script's size.
mkfifo "$dir/fifo.cat"
expect 2 "is not a regular file" --headless --user-data "$dir/u" --script "$dir/fifo.cat"
expect 2 "is not a regular file" --headless --user-data "$dir/u" --script /dev/zero
truncate -s 17M "$dir/huge.cat"
expect 2 "is too large" --headless --user-data "$dir/u" --script "$dir/huge.cat"
# A --user-data folder that another process holds (flock(1) here, as a
# running game does): the runner refuses it and saves nothing there.
mkdir "$dir/held"
run_prefix=(flock "$dir/held")
expect 2 "is in use" --headless --user-data "$dir/held" --script "$dir/ok.cat"
run_prefix=()
[ -z "$(ls -A "$dir/held")" ] || { echo "a runner saved into a folder in use" >&2; failures=$((failures + 1)); }
touch "$dir/plain-file"
expect 2 "is not a folder" --headless --user-data "$dir/plain-file" --script "$dir/ok.cat"
expect 2 "cannot make the folder" --headless --user-data "$dir/$(printf 'n%.0s' $(seq 300))" --script "$dir/ok.cat"
expect 2 "is too large" --headless --size 16384x16384 --script "$dir/ok.cat"
expect 2 "is too large" --size 8192x8192 --script "$dir/ok.cat"
deep=$(printf '[%.0s' $(seq 100000))$(printf ']%.0s' $(seq 100000))
printf 'set G.coins %s\n' "$deep" >"$dir/deep_set.cat"
printf 'expect G.coins %s\n' "$deep" >"$dir/deep_expect.cat"
expect 2 "nests deeper" --headless --user-data "$dir/u" --script "$dir/deep_set.cat"
expect 2 "nests deeper" --headless --user-data "$dir/u" --script "$dir/deep_expect.cat"
# --record plays in a window; a recording's start save stands beside it.
expect 2 "--record plays in a window" --headless --record "$dir/r.cat"
expect 2 "--record plays in a window" --record "$dir/r.cat" --script "$dir/ok.cat"
expect 2 "--record needs a value" --record
expect 1 "cannot write the recording" --record "$dir/no/such/folder/r.cat"
printf 'start-save ../ok.cat\nframes 1\n' >"$dir/escape.cat"
expect 2 "is not a plain file name" --headless --script "$dir/escape.cat"
printf 'frames 1\nseed 3\n' >"$dir/late_seed.cat"
expect 2 "late_seed.cat:2: seed 3: the start comes before" --headless --user-data "$dir/u" --script "$dir/late_seed.cat"
printf 'start-save none\nframes 1\n' >"$dir/fresh.cat"
expect 0 "" --headless --user-data "$dir/fresh" --script "$dir/fresh.cat"
expect 2 "already holds a save" --headless --user-data "$dir/fresh" --script "$dir/fresh.cat"
# And the sound forms still run.
expect 0 "" --headless --user-data "$dir/u" --script "$dir/ok.cat"
[ -f "$dir/u/cat_released.json" ] || { echo "the good run saved nothing" >&2; failures=$((failures + 1)); }
exit $((failures > 0))
