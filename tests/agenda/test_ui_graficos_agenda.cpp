// The agenda's charts: each category's total over the rows the grid shows.
#include "agenda/ui/nKivFrmAgenda_U.h"
#include "db/nClientDataSet_U.h"

#include <gtest/gtest.h>

namespace {

using TnBarras = QList<QPair<QString, double>>;

// Adjacent literals join into one JSON text. FieldCategoria and Colunas must name columns of the
// dataset built in the test.
const char* const kModelos =
    R"({"Graficos":[{"Titulo":"Por Status","FieldCategoria":"Status","Colunas":"Quantidade"},)"
    R"({"Titulo":"Por Departamento","FieldCategoria":"Departamento","Colunas":"Quantidade"}]})";

}  // namespace

TEST(KivGraficosAgenda, TotaisPorCategoriaDasLinhasMostradas) {
  TnClientDataSet ds;
  ds.AddField(QStringLiteral("Id"), TnFieldType::ftLargeint);
  ds.AddField(QStringLiteral("Status"), TnFieldType::ftString, 60);
  ds.AddField(QStringLiteral("Departamento"), TnFieldType::ftString, 60);
  ds.AddField(QStringLiteral("Quantidade"), TnFieldType::ftInteger);
  const QVariant nulo;
  // a category null and one empty both count as "(vazio)"; the rows of one category are not together
  const std::vector<QVector<QVariant>> linhas = {
      {qlonglong(1), QStringLiteral("Pendente"), QStringLiteral("Fiscal"), 1},
      {qlonglong(2), QStringLiteral("Concluída no Prazo"), QStringLiteral("Pessoal"), 1},
      {qlonglong(3), QStringLiteral("Pendente"), nulo, 1},
      {qlonglong(4), QStringLiteral("Em Atraso"), QStringLiteral(""), 1},
      {qlonglong(5), QStringLiteral("Pendente"), QStringLiteral("Fiscal"), 1},
      {qlonglong(6), QStringLiteral("Concluída em Atraso"), QStringLiteral("Fiscal"), nulo},
  };
  for (const auto& l : linhas) ds.CarregarLinha(l);
  ds.FinalizarCarga();
  // The same object is asked again after the filter is set, so the totals must be computed at each
  // call and not kept from the first.
  TnKivGraficosAgenda graficos(ds, QString::fromUtf8(kModelos));
  ASSERT_EQ(graficos.Titulos(), (QStringList{QStringLiteral("Por Status"), QStringLiteral("Por Departamento")}));
  // Categories come in alphabetical order, not in the order loaded. "Pendente" adds rows 1, 3 and
  // 5; row 6 has a null quantity, so its category appears with 0.
  EXPECT_EQ(graficos.Valores(QStringLiteral("Por Status")),
            (TnBarras{{QStringLiteral("Concluída em Atraso"), 0},
                      {QStringLiteral("Concluída no Prazo"), 1},
                      {QStringLiteral("Em Atraso"), 1},
                      {QStringLiteral("Pendente"), 3}}));
  // Rows 3 and 4 share "(vazio)". "Fiscal" has three rows, but the null quantity of row 6 adds
  // nothing: 1 + 1 = 2.
  EXPECT_EQ(graficos.Valores(QStringLiteral("Por Departamento")),
            (TnBarras{{QStringLiteral("(vazio)"), 2}, {QStringLiteral("Fiscal"), 2}, {QStringLiteral("Pessoal"), 1}}));
  // a filter of the grid: the charts follow the rows shown
  ds.SetFilter(QStringLiteral("Id <> 1 and Id <> 4"));
  // Hiding rows 1 and 4 removes "Em Atraso" entirely, since no shown row has it, while "Concluída
  // em Atraso" keeps its 0 through row 6.
  ds.SetFiltered(true);
  EXPECT_EQ(graficos.Valores(QStringLiteral("Por Status")),
            (TnBarras{{QStringLiteral("Concluída em Atraso"), 0},
                      {QStringLiteral("Concluída no Prazo"), 1},
                      {QStringLiteral("Pendente"), 2}}));
  // Row 3 alone is left for "(vazio)", and row 5 alone gives "Fiscal" its 1.
  EXPECT_EQ(graficos.Valores(QStringLiteral("Por Departamento")),
            (TnBarras{{QStringLiteral("(vazio)"), 1}, {QStringLiteral("Fiscal"), 1}, {QStringLiteral("Pessoal"), 1}}));
}
