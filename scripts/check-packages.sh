#!/usr/bin/env bash
# Fresh-machine check, run after configure: every CMake package that configure found must come from a Debian package
# that scripts/packages.txt brings in through its hard dependencies. The list is installed without recommends, so a
# package that is only recommended (or was on the machine already) passes here and fails on a fresh machine.
# usage: check-packages.sh [build folder] [package list]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
list="${2:-$root/scripts/packages.txt}"
cache="$build/CMakeCache.txt"
[[ -f "$cache" ]] || { echo "check-packages: $cache not found: configure first" >&2; exit 2; }
[[ -f "$list" ]] || { echo "check-packages: $list not found" >&2; exit 2; }

mapfile -t listed < <(grep -vE '^[[:space:]]*(#|$)' "$list" | sed 's/[[:space:]]*#.*//; s/[[:space:]]//g')
# Package names only (no arch suffix, no virtual <names>): what apt-get install --no-install-recommends pulls in.
closure="$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
             --no-enhances "${listed[@]}" 2>/dev/null | grep -vE '^[[:space:]<]' | sed 's/:.*//' | sort -u)"
[[ -n "$closure" ]] || { echo "check-packages: apt-cache gave no dependencies for $list" >&2; exit 2; }

faults=()
checked=0
while IFS='=' read -r var dir; do
  [[ -d "$dir" ]] || continue  # NOTFOUND and header folders of find modules
  config="$(find "$dir" -maxdepth 1 \( -name '*Config.cmake' -o -name '*-config.cmake' \) 2>/dev/null | sort | head -1)"
  [[ -n "$config" ]] || continue
  checked=$((checked + 1))
  owners="$(dpkg -S "$config" 2>/dev/null | sed 's/: .*//' | tr ',' '\n' | sed 's/^ *//; s/:.*//' | sort -u || true)"
  if [[ -z "$owners" ]]; then
    faults+=("${var%%:*}: $config belongs to no Debian package")
    continue
  fi
  found=0
  for p in $owners; do grep -qxF "$p" <<<"$closure" && found=1; done
  ((found)) || faults+=("${var%%:*}: package $(echo $owners) ($config) is not brought in by $(basename "$list")")
done < <(grep -E '^[A-Za-z0-9_.+-]+_DIR:PATH=' "$cache")

if ((${#faults[@]})); then
  echo "== Fresh-machine check FAILED: configure used CMake packages that a fresh install of the list lacks:" >&2
  printf '   %s\n' "${faults[@]}" >&2
  echo "   List the missing package(s) in $list." >&2
  exit 1
fi
echo "== Fresh-machine check: the $checked CMake packages configure found all come from $(basename "$list")"
