#!/usr/bin/env bash
# Writes the references of what each report prints (tests/tools/referencias/<class>.<user>.csv): every report of the
# module's registry with the example values of its registration, over the sample office made on a fixed day, as the
# administrator and as João, on the embedded database (tests/tools/test_relatorios_referencia.cpp). A new report gets
# its two files; a report whose output changed on purpose gets them again. Read the difference (git diff) before
# committing it: the test then holds every report to what was written.
source "$(dirname "$0")/common.sh"
kiv_install_packages
kiv_configure
cmake --build "$KIV_BUILD" -j "${KIV_JOBS:-$(nproc)}" --target tests_tools
# the sample office lives on the embedded database: PostgreSQL is compared with what it prints, never written from
env -u KIV_TEST_PG KIV_GRAVAR_REFERENCIAS=1 QT_QPA_PLATFORM=offscreen \
  "$KIV_BUILD/bin/tests_tools" --gtest_filter='*RelatoriosReferencia.*'
git -C "$KIV_ROOT" status --short -- tests/tools/referencias
