#!/usr/bin/env bash
# Fetches Debian's source package of SDL2, the version the native build
# uses (libsdl2-dev's), and unpacks it into DIR/sdl. apt is given a deb-src
# entry for the system's own Debian archive for this one call, with lists of
# its own under DIR: the system's apt set-up is not changed.
#   tools/web/sdl-source.sh DIR
set -euo pipefail
dir=$(realpath -m "$1")
version=$(dpkg-query -W -f='${Version}\n' "libsdl2-dev:$(dpkg --print-architecture)")
apt_dir="$dir/apt"
rm -rf "$apt_dir" "$dir/sdl"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d" "$dir/download"
# The system's Debian entries, as source entries.
: >"$apt_dir/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" | grep -i debian >>"$apt_dir/sources.list" || true
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  grep -qi debian "$f" || continue
  sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
mkdir -p "$apt_dir/cache/archives/partial"
apt-get "${apt_opts[@]}" update >/dev/null
(cd "$dir/download" && apt-get "${apt_opts[@]}" source --download-only "libsdl2=$version" >/dev/null)
dpkg-source --no-check -x "$dir"/download/libsdl2_*.dsc "$dir/sdl" >/dev/null
echo "SDL2 $version source in $dir/sdl"
