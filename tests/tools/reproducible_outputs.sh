#!/usr/bin/env bash
# What the tools generate is the same from run to run: two runs of the asset
# generator give byte-identical files, and the scene data in the tree is
# what the scene generators write today.
#   reproducible_outputs.sh MAKE_ASSETS SOURCE_DIR
set -u
make_assets=$1 src=$2 failures=0
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "$*" >&2; failures=$((failures + 1)); }

# Two runs into fresh folders: every file the same, byte for byte.
"$make_assets" "$dir/first" >/dev/null || fail "make_assets failed"
"$make_assets" "$dir/second" >/dev/null || fail "make_assets failed on its second run"
[ -n "$(find "$dir/first" -type f -name '*.png' -print -quit)" ] || fail "make_assets wrote no pictures"
diff -r "$dir/first" "$dir/second" >&2 || fail "two runs of make_assets wrote different files"

# Every scene generator into a fresh folder; each file it writes must be the
# checked-in one. cat_skeleton.py edits cat.json in place, so it gets a copy.
out=$dir/scenes
mkdir -p "$out/ui" "$out/objects" "$out/segments"
cp "$src/scenes/cat.json" "$out/cat.json"
for gen in "$src"/tools/scene_gen/*.py; do
  python3 "$gen" "$out" >/dev/null || fail "tools/scene_gen/$(basename "$gen") failed"
done
written=0
while IFS= read -r -d '' f; do
  rel=${f#"$out"/}
  written=$((written + 1))
  cmp -s "$f" "$src/scenes/$rel" ||
    fail "scenes/$rel is not what tools/scene_gen writes today (run the generators and commit the result)"
done < <(find "$out" -type f -name '*.json' -print0)
[ "$written" -gt 20 ] || fail "the scene generators wrote only $written files"
exit $((failures > 0))
