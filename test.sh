#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL and runs every test on SQLite and PostgreSQL.
source "$(dirname "$0")/scripts/common.sh"
source "$KIV_ROOT/scripts/pg-test.sh"
kiv_install_packages
kiv_configure
kiv_check_packages
kiv_build
trap kiv_pg_stop EXIT
kiv_pg_start
export QT_QPA_PLATFORM=offscreen
cd "$KIV_BUILD"
# The test lists are discovered once per build of each program; one discovered without a server holds no
# PostgreSQL cases, so they are always discovered again here, where the server runs.
rm -f tests/*_tests.cmake
ctest --output-on-failure -j "${KIV_JOBS:-$(nproc)}" --timeout 600 "$@"
