#!/usr/bin/env bash
# Installs those of the given Debian packages that are missing, with apt-get
# (through sudo when not run as root), after an apt-get update.
#   tools/install-missing.sh [--architecture ARCH] PACKAGE...
# --architecture first adds a foreign architecture to dpkg (multiarch), for
# packages named PACKAGE:ARCH. apt-get never removes a package here: what
# would need a removal stops the install instead.
set -euo pipefail
architecture=
if [ "${1:-}" = "--architecture" ]; then
  architecture=$2
  shift 2
fi
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
if [ -n "$architecture" ] && ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
  "${sudo_cmd[@]}" dpkg --add-architecture "$architecture"
fi
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends --no-remove "${missing[@]}"
