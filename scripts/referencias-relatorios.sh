#!/usr/bin/env bash
# Writes the references of what each report prints (tests/tools/referencias/<class>.<user>.<kind>; the kinds are in
# tests/tools/test_ui_relatorios_referencia.cpp): every reference is written afresh into a folder of its own, from
# the embedded database, and only the missing ones are taken from there into the tests. With report classes named
#   scripts/referencias-relatorios.sh TnKivDPRelatAtividadesPorPeriodo ...
# the references of those reports are taken again too. Each file taken is shown as its difference from what was
# there; a reference that no registered report writes any more is named (the test fails on it until it is removed).
# Read the differences before committing them: the test then holds every report to what was written.
# KIV_REFERENCIAS_NOVAS=<folder>: take the references written there already (no build, no run);
# KIV_PASTA_REFERENCIAS=<folder>: the references taken into (the tests' own by default).
source "$(dirname "$0")/common.sh"
referencias="${KIV_PASTA_REFERENCIAS:-$KIV_ROOT/tests/tools/referencias}"
novas="${KIV_REFERENCIAS_NOVAS:-}"
if [[ -z "$novas" ]]; then
  kiv_install_packages
  kiv_configure
  cmake --build "$KIV_BUILD" -j "${KIV_JOBS:-$(nproc)}" --target tests_tools_ui
  novas="$(mktemp -d)"
  trap 'rm -rf "$novas"' EXIT
  # the sample office lives on the embedded database: PostgreSQL is compared with what it prints, never written from
  saida="$novas/.saida"
  if ! env -u KIV_TEST_PG KIV_GRAVAR_REFERENCIAS="$novas" QT_QPA_PLATFORM=offscreen \
      "$KIV_BUILD/bin/tests_tools_ui" --gtest_filter='*RelatoriosReferencia.CadaRelatorio*' >"$saida" 2>&1; then
    cat "$saida"
    echo "== A report failed while its references were written: nothing was taken." >&2
    exit 1
  fi
fi

declare -A nomeados=()
for classe in "$@"; do
  if ! compgen -G "$novas/$classe.*" >/dev/null; then
    echo "== No registered report is called '$classe': nothing was taken." >&2
    exit 1
  fi
  nomeados["$classe"]=1
done

mkdir -p "$referencias"
tomadas=0
for nova in "$novas"/*; do
  [[ -f "$nova" ]] || continue
  nome="$(basename "$nova")"
  destino="$referencias/$nome"
  antes=/dev/null
  if [[ -f "$destino" ]]; then
    # an existing reference is written only on purpose: its report named
    [[ -n "${nomeados[${nome%%.*}]:-}" ]] || continue
    cmp -s "$nova" "$destino" && continue
    antes="$destino"
  fi
  diff -u --label "a/$nome" --label "b/$nome" "$antes" "$nova" || true
  cp "$nova" "$destino"
  tomadas=$((tomadas + 1))
done
echo "== $tomadas reference(s) written in $referencias"
for velha in "$referencias"/*; do
  [[ -f "$velha" && ! -f "$novas/$(basename "$velha")" ]] || continue
  echo "== $(basename "$velha"): no registered report writes it any more; remove it (the test fails on it)"
done
