#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL and runs every test on SQLite and PostgreSQL.
# KIV_SANITIZAR=1 builds into build-sanitizadores with AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# tests on SQLite only.
source "$(dirname "$0")/scripts/common.sh"
source "$KIV_ROOT/scripts/pg-test.sh"
kiv_install_packages
kiv_configure
kiv_check_packages
kiv_build
timeout=600
if [[ "${KIV_SANITIZAR:-0}" == 1 ]]; then
  # The sanitized run is for the program's own faults: on SQLite only, every report fatal, slower than a plain run.
  unset KIV_TEST_PG
  export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:strict_init_order=1:detect_leaks=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$KIV_ROOT/scripts/lsan.supp:print_suppressions=0"
  timeout=2400
else
  trap kiv_pg_stop EXIT
  kiv_pg_start
fi
export QT_QPA_PLATFORM=offscreen
cd "$KIV_BUILD"
# The test lists are discovered once per build of each program; one discovered without a server holds no
# PostgreSQL cases, so they are always discovered again here, where the server runs.
rm -f tests/*_tests.cmake
ctest --output-on-failure -j "${KIV_JOBS:-$(nproc)}" --timeout "$timeout" "$@"
