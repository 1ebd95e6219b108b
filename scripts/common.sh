# Shared by run.sh and test.sh: packages, configure, build.
set -euo pipefail
KIV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# KIV_SANITIZAR=1: a build of its own with AddressSanitizer and UndefinedBehaviorSanitizer (test.sh runs it on SQLite)
KIV_CMAKE_ARGS=()
if [[ "${KIV_SANITIZAR:-0}" == 1 ]]; then
  KIV_BUILD="${KIV_BUILD:-$KIV_ROOT/build-sanitizadores}"
  KIV_CMAKE_ARGS=(-DKIV_SANITIZE=ON -DKIV_BUILD_BENCH=OFF)
fi
KIV_BUILD="${KIV_BUILD:-$KIV_ROOT/build}"

kiv_missing_packages() {
  local missing=()
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < "$KIV_ROOT/scripts/packages.txt"
  echo "${missing[@]:-}"
}

kiv_install_packages() {
  local missing
  missing="$(kiv_missing_packages)"
  [[ -z "${missing// /}" ]] && return 0
  if [[ "$(id -u)" == 0 ]]; then
    echo "== Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/dev/null
    # shellcheck disable=SC2086
    apt-get install -y -q --no-install-recommends $missing >/dev/null
  else
    echo "Missing system packages. Run as root:"
    echo "  apt-get install -y $missing"
    exit 1
  fi
}

kiv_configure() {
  if [[ ! -f "$KIV_BUILD/build.ninja" ]]; then
    cmake -S "$KIV_ROOT" -B "$KIV_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${KIV_CMAKE_ARGS[@]}" "$@"
  fi
}

# Fails, naming the package, when configure used a CMake package that the list does not bring in on a fresh machine.
kiv_check_packages() {
  "$KIV_ROOT/scripts/check-packages.sh" "$KIV_BUILD" "$KIV_ROOT/scripts/packages.txt"
}

kiv_build() {
  local jobs
  jobs="${KIV_JOBS:-$(nproc)}"
  kiv_configure "$@"
  cmake --build "$KIV_BUILD" -j "$jobs"
}
