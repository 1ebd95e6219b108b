#!/usr/bin/env bash
# scripts/referencias-relatorios.sh takes from the references written afresh only the missing ones, or those of the
# reports named, shows the difference of each file it takes, names a reference no report writes any more, and takes
# nothing for a report that does not exist. Run over folders of its own (KIV_REFERENCIAS_NOVAS, KIV_PASTA_REFERENCIAS).
set -euo pipefail
script="$1/scripts/referencias-relatorios.sh"
pasta="$(mktemp -d)"
trap 'rm -rf "$pasta"' EXIT
mkdir -p "$pasta/novas" "$pasta/referencias"
printf 'Total Geral 7\n' >"$pasta/novas/TnA.administrador.pdf.txt"
printf 'Total Geral 3\n' >"$pasta/novas/TnB.JOAO.csv"
printf 'Nenhuma ocorrência no período.\n' >"$pasta/novas/TnC.JOAO.vazio.pdf.txt"
printf 'Total Geral 8\n' >"$pasta/referencias/TnA.administrador.pdf.txt"   # a report broken on purpose: kept
printf 'Total Geral 3\n' >"$pasta/referencias/TnB.JOAO.csv"
printf 'Total Geral 1\n' >"$pasta/referencias/TnVelho.JOAO.csv"            # of a report no longer registered
falhas=0
falha() {
  echo "FAILED: $*"
  falhas=$((falhas + 1))
}
rodar() { KIV_REFERENCIAS_NOVAS="$pasta/novas" KIV_PASTA_REFERENCIAS="$pasta/referencias" bash "$script" "$@" 2>&1; }
conteudo() { cat "$pasta/referencias/$1"; }

# no report named: the missing reference alone, shown whole
saida="$(rodar)" || falha "no arguments: exit $?"
echo "$saida"
[[ "$(conteudo TnC.JOAO.vazio.pdf.txt)" == "Nenhuma ocorrência no período." ]] || falha "the missing reference was not written"
grep -qx '+Nenhuma ocorrência no período.' <<<"$saida" || falha "the missing reference's text was not shown"
[[ "$(conteudo TnA.administrador.pdf.txt)" == "Total Geral 8" ]] || falha "an existing reference was rewritten"
grep -q 'TnA' <<<"$saida" && falha "an existing reference was shown as taken"
grep -q '== TnVelho.JOAO.csv: no registered report writes it' <<<"$saida" || falha "the stale reference was not named"
grep -q '== 1 reference(s) written' <<<"$saida" || falha "the count of references written"

# the report named: its reference again, with its difference
saida="$(rodar TnA TnB)" || falha "named: exit $?"
echo "$saida"
[[ "$(conteudo TnA.administrador.pdf.txt)" == "Total Geral 7" ]] || falha "the named report's reference was not rewritten"
grep -qx -- '-Total Geral 8' <<<"$saida" && grep -qx '+Total Geral 7' <<<"$saida" || falha "the difference was not shown"
grep -q 'TnB' <<<"$saida" && falha "an unchanged reference was shown"
grep -q '== 1 reference(s) written' <<<"$saida" || falha "the count of references written"

# a report that does not exist: nothing taken
printf 'Total Geral 9\n' >"$pasta/novas/TnA.administrador.pdf.txt"
if saida="$(rodar TnA TnInexistente)"; then falha "an unknown report was accepted"; fi
echo "$saida"
grep -q "No registered report is called 'TnInexistente'" <<<"$saida" || falha "the unknown report was not named"
[[ "$(conteudo TnA.administrador.pdf.txt)" == "Total Geral 7" ]] || falha "a reference was taken beside an unknown report"

[[ $falhas == 0 ]] || exit 1
echo "OK"
