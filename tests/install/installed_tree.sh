#!/usr/bin/env bash
# The build as a player gets it: `cmake --install` into a folder, the tree
# moved elsewhere and started from a third place runs the game and finds its
# data; catrun holds no path of the machine that built it; and the Debian
# package (cpack) holds the same tree under /usr and says what it depends on.
#   installed_tree.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "$*" >&2
  failures=$((failures + 1))
}

# A short flow that needs the scenes, the translations and the fonts.
cat >"$work/flow.cat" <<'CAT'
frames 1
expect Menu.shown true
expect Menu/Record/Label.text "Best distance\n0 m"
press Menu/play
wait 1
expect G.in_game true
CAT

# runs TREE LABEL: catrun of the tree, started from an unrelated folder, with
# no variable pointing at its data.
runs() {
  local bin=$1/bin/catrun label=$2 out
  mkdir -p "$work/elsewhere"
  out=$(cd "$work/elsewhere" && env -u CATRUN_DATA SDL_AUDIODRIVER=dummy "$bin" --headless --seed 1 \
    --user-data "$work/user-$label" --script "$work/flow.cat" 2>&1)
  [ $? -eq 0 ] || fail "$label: the flow failed: $out"
}

cmake --install "$build" --prefix "$work/installed" >/dev/null || fail "cmake --install failed"
mv "$work/installed" "$work/moved"
runs "$work/moved" moved
[ -f "$work/moved/share/catrun/fonts/game.ttf" ] || fail "the generated font is not installed"
[ -f "$work/moved/share/catrun/scenes/main.json" ] || fail "the scenes are not installed"

# No folder of the build machine in the binary: neither the sources nor the build.
for dir in "$(cd "$source" && pwd -P)" "$(cd "$build" && pwd -P)"; do
  if grep -qaF "$dir" "$work/moved/bin/catrun"; then fail "catrun holds the path $dir"; fi
done

# Told where the data is, a lone binary runs too (--data, then the variable).
mkdir "$work/lone" && cp "$work/moved/bin/catrun" "$work/lone/"
(cd "$work/lone" && SDL_AUDIODRIVER=dummy ./catrun --headless --data "$work/moved/share/catrun" \
  --user-data "$work/u1" --script "$work/flow.cat" >/dev/null 2>&1) || fail "--data DIR did not find the data"
(cd "$work/lone" && CATRUN_DATA="$work/moved/share/catrun" SDL_AUDIODRIVER=dummy ./catrun --headless \
  --user-data "$work/u2" --script "$work/flow.cat" >/dev/null 2>&1) || fail "CATRUN_DATA did not find the data"
# And without, it says where it looked.
err=$(cd "$work/lone" && env -u CATRUN_DATA SDL_AUDIODRIVER=dummy ./catrun --headless --user-data "$work/u3" \
  --script "$work/flow.cat" 2>&1 >/dev/null)
grep -qF "data is not found" <<<"$err" || fail "a binary with no data said: $err"

# The Debian package.
if command -v dpkg-deb >/dev/null; then
  (cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) ||
    fail "cpack failed: $(tail -5 "$work/cpack.log")"
  deb=$(ls "$work"/pkg/*.deb 2>/dev/null | head -1)
  if [ -n "$deb" ]; then
    dpkg-deb --field "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2"
    dpkg-deb -x "$deb" "$work/root"
    runs "$work/root/usr" package
  else
    fail "cpack made no .deb"
  fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed tree: runs from anywhere, holds no build path; the package holds the same"
