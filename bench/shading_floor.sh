#!/usr/bin/env bash
# How much of a rendered run frame's CPU work is the 3D surfaces' shading:
# runs ../shared/refscene/cpu_ratio.py on the game as it is, and on the game
# with the standard 3D material's fragment stage cut down to
#   images: the surface's colour times its image (no light, fog, emission,
#           glow, dither or black and white), and
#   flat:   the surface's colour alone (no image either),
# each from a scratch copy of the data folder whose shaders/ holds the cut
# stage (catrun reads shaders from its data folder before its built-in copy).
# What the "images" line prints is the least a frame can cost while every
# surface still shows its image.
#   bench/shading_floor.sh [path/to/catrun] [SIZE] [EXTRA catrun OPTIONS...]
#   e.g. bench/shading_floor.sh build/catrun 1280x720 --quality low
# Run it from the project's root, like cpu_ratio.py.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
catrun=$(realpath "${1:-build/catrun}")
size=${2:-1280x720}
shift $(($# > 2 ? 2 : $#))
ratio=${REFSCENE:-$root/../shared/refscene}/cpu_ratio.py   # REFSCENE: where the reference scene lives
data=$(dirname "$catrun")/data
[ -d "$data" ] || { echo "no data folder beside $catrun (built by tools/run.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cut_stage() {  # variant name, body of main()
  local dir=$work/$1
  mkdir -p "$dir"
  for entry in "$data"/*; do
    [ "$(basename "$entry")" = shaders ] || ln -s "$(realpath "$entry")" "$dir/"
  done
  cp -r "$(realpath "$data/shaders")" "$dir/shaders"
  python3 - "$dir/shaders/mesh.frag.glsl" "$2" <<'EOF'
import sys
path, body = sys.argv[1], sys.argv[2]
text = open(path).read()
head = text.index("void main() {")
open(path, "w").write(text[:head] + "void main() {\n" + body + "\n}\n")
EOF
}

cut_stage images '#ifdef NO_TEXTURE
    o_color = u_albedo;
#else
    o_color = u_albedo * texture(u_albedo_tex, v_uv);
#endif'
cut_stage flat '    o_color = vec4(u_albedo.rgb * 0.5, u_albedo.a);'

for variant in game images flat; do
  opts=()
  [ "$variant" = game ] || opts=(--data "$work/$variant")
  line=$(python3 "$ratio" "$catrun" "$size" "$@" "${opts[@]}" | tail -1)
  echo "$variant: $line"
done
