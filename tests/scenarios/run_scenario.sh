#!/usr/bin/env bash
# Runs one scenario script through catrun in a fresh user-data folder.
# Scripts named *_bad_* are malformed on purpose and must exit 2. A script
# with a namesake in next/ goes on there: the game starts a second time in
# the same folder, as after closing the app.
set -u
catrun=$1
file=$2
shift 2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
expected=0
case "$(basename "$file")" in *_bad_*) expected=2 ;; esac
"$catrun" --headless --user-data "$dir" --seed 1 --script "$file" "$@"
rc=$?
if [ "$rc" -ne "$expected" ]; then
  echo "catrun exited $rc, expected $expected" >&2
  exit 1
fi
next="$(dirname "$file")/next/$(basename "$file")"
if [ -f "$next" ]; then
  "$catrun" --headless --user-data "$dir" --seed 1 --script "$next" "$@"
  rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "catrun exited $rc on the second start ($next)" >&2
    exit 1
  fi
fi
