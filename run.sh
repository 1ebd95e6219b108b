#!/usr/bin/env bash
# Installs what is missing, builds, and starts nKiv on the embedded database.
source "$(dirname "$0")/scripts/common.sh"
kiv_install_packages
kiv_build
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "== No display: starting under xvfb-run"
  exec xvfb-run -a "$KIV_BUILD/bin/nKiv" "$@"
fi
exec "$KIV_BUILD/bin/nKiv" "$@"
