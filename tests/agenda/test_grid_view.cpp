// The agenda's grid view: the column operations that saved configurations read and restore (visibility and order,
// grouping, sorting), served over a parameter dialog's grid manager without any widget, and the column kept last
// while the user drags others.
#include "agenda/nKivGridView_U.h"
#include "app/nDMPowerParam_U.h"
#include "app/nGerenteGrid_U.h"
#include "db/nClientDataSet_U.h"
#include "nTesteBanco.h"

#include <gtest/gtest.h>

namespace {

// Field names in mixed case: the view's lists come back upper-case.
std::unique_ptr<TnClientDataSet> CriarOcorrencias() {
  auto ds = TnClientDataSet::Novo({{.Nome = "Id", .Tipo = TnFieldType::ftLargeint, .Obrigatorio = true},
                                   {.Nome = "Empresa", .Tipo = TnFieldType::ftString, .Tamanho = 60},
                                   {.Nome = "Atividade", .Tipo = TnFieldType::ftString, .Tamanho = 60},
                                   {.Nome = "Status", .Tipo = TnFieldType::ftInteger},
                                   {.Nome = "Movimentar", .Tipo = TnFieldType::ftString, .Tamanho = 10}});
  ds->CarregarLinha({1, "Alfa", "DCTF", 0, "Mover"});
  ds->CarregarLinha({2, "Beta", "SPED", 1, "Mover"});
  ds->FinalizarCarga();
  return ds;
}

// A dialog with its grid over the occurrences, and the view the window hands its view model.
struct TnDialogoGrid {
  std::unique_ptr<TnClientDataSet> Ds = CriarOcorrencias();
  TnDMPowerParamcxGrid DP;
  TnKivViewGridPadraoCx View{DP};
  TnDialogoGrid() { DP.SetDataSetGrid(Ds.get()); }
  TnGerentecxGrid& Grid() { return *DP.GetGerenteGrid(); }
  int Index(const QString& AColuna) { return Grid().GetColuna(AColuna)->GetIndex(); }
  // What the user's drag of a column header does.
  void Arrastar(const QString& AColuna, int APosicao) { Grid().MoverColuna(*Grid().GetColuna(AColuna), APosicao); }
};

}  // namespace

TEST(GridView, NomesDoGridEmMaiusculasNaOrdemDoGerente) {
  TnDialogoGrid d;
  EXPECT_EQ(d.View.GetNomesColunas(), (QStringList{"ID", "EMPRESA", "ATIVIDADE", "STATUS", "MOVIMENTAR"}));
  EXPECT_EQ(d.View.GetVisibleColumns(), d.View.GetNomesColunas());
  EXPECT_TRUE(d.View.ColumnExists("empresa"));
  EXPECT_TRUE(d.View.ColumnIsVisible("EMPRESA"));
}

// Only "asc" and "desc", exactly so, sort; any other text removes the column's sort.
TEST(GridView, DirecaoDeOrdenacao) {
  struct Caso {
    QString Direcao;
    QString Esperado;
  };
  const std::vector<Caso> casos = {{"asc", "asc"}, {"desc", "desc"}, {"ASC", ""}, {"Desc", ""}, {"", ""},
                                   {"ascending", ""}};
  TnDialogoGrid d;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Direcao.toStdString());
    d.View.SetSortDirectionColumn("EMPRESA", "asc");  // sorted before: a wrong text must remove the sort
    d.View.SetSortDirectionColumn("EMPRESA", c.Direcao);
    EXPECT_EQ(d.View.GetSortDirectionColumn("EMPRESA"), c.Esperado);
  }
  EXPECT_EQ(d.View.GetSortDirectionColumn("ATIVIDADE"), "");  // never sorted
}

// Grouped columns come back in the grid's column order, not in the order of the grouping levels; a new grouped
// column becomes the innermost level.
TEST(GridView, GruposNaOrdemDasColunas) {
  TnDialogoGrid d;
  d.View.SetGroupColumn("STATUS", true);
  d.View.SetGroupColumn("EMPRESA", true);
  EXPECT_EQ(d.View.GetGroupColumns(), (QStringList{"EMPRESA", "STATUS"}));
  EXPECT_EQ(d.Grid().Agrupamento(), (QStringList{"Status", "Empresa"}));  // levels: STATUS outermost
  d.View.SetGroupColumn("STATUS", false);
  EXPECT_EQ(d.View.GetGroupColumns(), QStringList{"EMPRESA"});
  d.View.SetGroupColumn("ATIVIDADE", true);
  d.View.SetGroupColumn("ID", true);
  d.View.RemoveAllGroups();
  EXPECT_TRUE(d.View.GetGroupColumns().isEmpty());
}

TEST(GridView, VisiveisDaEsquerdaParaADireitaDepoisDeOUsuarioArrastar) {
  TnDialogoGrid d;
  d.View.SetVisibleColumn("ID", false);
  d.Arrastar("STATUS", 0);
  EXPECT_EQ(d.View.GetVisibleColumns(), (QStringList{"STATUS", "EMPRESA", "ATIVIDADE", "MOVIMENTAR"}));
  d.View.SetColumnPosition("EMPRESA", 4);
  d.View.SetVisibleColumn("ID", true);
  EXPECT_EQ(d.View.GetVisibleColumns(), (QStringList{"STATUS", "ID", "ATIVIDADE", "MOVIMENTAR", "EMPRESA"}));
  EXPECT_FALSE(d.View.ColumnIsVisible("XPTO"));
}

// The list of a saved layout: a name the grid does not know keeps its place in the list, so the next name lands
// at its own list position (among all the view's columns); every other column is hidden.
TEST(GridView, ListaDeColunasVisiveisComNomeDesconhecido) {
  TnDialogoGrid d;
  TnKivCXGridHelpers::SetVisibleColumns(d.Grid(), "ATIVIDADE;XPTO;ID");
  EXPECT_EQ(d.Index("ATIVIDADE"), 0);
  EXPECT_EQ(d.Index("ID"), 2);
  EXPECT_EQ(d.View.GetVisibleColumns(), (QStringList{"ATIVIDADE", "ID"}));
  for (const char* c : {"EMPRESA", "STATUS", "MOVIMENTAR"}) EXPECT_FALSE(d.View.ColumnIsVisible(c));
}

// Showing or hiding all columns touches nothing but the visible flags.
TEST(GridView, VisibilidadeDeTodasNaoMexeNoResto) {
  TnDialogoGrid d;
  d.View.SetGroupColumn("EMPRESA", true);
  d.View.SetSortDirectionColumn("ATIVIDADE", "desc");
  d.View.SetColumnPosition("MOVIMENTAR", 0);
  const QStringList ordem = d.View.GetNomesColunas();
  for (const bool visivel : {false, true}) {
    SCOPED_TRACE(visivel);
    d.View.SetVisibleAllColumns(visivel);
    for (const QString& c : ordem) EXPECT_EQ(d.View.ColumnIsVisible(c), visivel) << c.toStdString();
    EXPECT_EQ(d.View.GetGroupColumns(), QStringList{"EMPRESA"});
    EXPECT_EQ(d.View.GetSortDirectionColumn("ATIVIDADE"), "desc");
    EXPECT_EQ(d.Index("MOVIMENTAR"), 0);
  }
}

TEST(GridView, NomesDesconhecidosSaoIgnorados) {
  TnDialogoGrid d;
  const QStringList antes = d.View.GetVisibleColumns();
  EXPECT_NO_THROW({
    d.View.SetVisibleColumn("XPTO", false);
    d.View.SetGroupColumn("XPTO", true);
    d.View.SetColumnPosition("XPTO", 0);
    d.View.SetSortDirectionColumn("XPTO", "asc");
  });
  EXPECT_FALSE(d.View.ColumnExists("XPTO"));
  EXPECT_EQ(d.View.GetSortDirectionColumn("XPTO"), "");
  EXPECT_TRUE(d.View.GetGroupColumns().isEmpty());
  EXPECT_EQ(d.View.GetVisibleColumns(), antes);
}

// The view asks the dialog for its grid at every call: a view made before the grid has data works afterwards.
TEST(GridView, ViewAntesDosDadosDoGrid) {
  TnDMPowerParamcxGrid dp;
  TnKivViewGridPadraoCx view(dp);
  EXPECT_FALSE(view.ColumnExists("EMPRESA"));
  auto ds = CriarOcorrencias();
  dp.SetDataSetGrid(ds.get());
  EXPECT_TRUE(view.ColumnExists("EMPRESA"));
  EXPECT_EQ(&view.DP(), &dp);
}

// The agenda keeps MOVIMENTAR last: whatever the user drags where, it goes back to the end, after the handler the
// window installed before has run.
TEST(GridView, ColunaMantidaNoFinal) {
  struct Caso {
    QString Coluna;
    int Destino;
  };
  const std::vector<Caso> casos = {{"EMPRESA", 0}, {"MOVIMENTAR", 0}, {"ID", 2}, {"MOVIMENTAR", 1}};
  TnDialogoGrid d;
  QList<int> vistoAntes;  // MOVIMENTAR's place as the earlier handler saw it
  const TnConexao conexao =
      d.Grid().OnColunaMovida.Conectar([&](TnGerenteColuna&) { vistoAntes << d.Index("MOVIMENTAR"); });
  TnKivCXGridHelpers::GarantirColunaSempreNoFinal(d.Grid(), "MOVIMENTAR");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Coluna.toStdString() + " -> " + std::to_string(c.Destino));
    vistoAntes.clear();
    d.Arrastar(c.Coluna, c.Destino);
    EXPECT_EQ(d.View.GetVisibleColumns().constLast(), "MOVIMENTAR");
    ASSERT_EQ(vistoAntes.size(), 1);
    if (c.Coluna == "MOVIMENTAR") {
      EXPECT_LT(vistoAntes.at(0), 4);  // the earlier handler ran before the move to the end
    }
  }
}

// One view serves the view model (parameters) and the configuration manager (columns) of the same dialog.
TEST(GridView, UmaViewParaParametrosEColunas) {
  TnDialogoGrid d;
  d.DP.AddParam({.Nome = "pSituacoes", .Tipo = TnTipoParametro::Texto});
  auto view = std::make_shared<TnKivViewGridPadraoCx>(d.DP);
  const std::shared_ptr<InKivViewPadrao> paraViewModel = view;
  const std::shared_ptr<InKivViewGridPadrao> paraConfiguracoes = view;
  paraViewModel->SetValorParametroAsString("pSituacoes", "0;1");
  paraConfiguracoes->SetVisibleColumn("STATUS", false);
  EXPECT_EQ(paraConfiguracoes->GetValorParametroAsString("pSituacoes"), "0;1");
  EXPECT_EQ(d.DP.Param("pSituacoes").GetAsString(), "0;1");
  EXPECT_FALSE(paraConfiguracoes->ColumnIsVisible("STATUS"));
  paraConfiguracoes->SetVisible("pSituacoes", false);
  EXPECT_FALSE(d.DP.Param("pSituacoes").Visivel());
}

// What a saved configuration keeps of the grid: the layout read from one dialog's grid and applied to another's,
// all without a window.
TEST(GridView, LayoutLidoEReaplicadoSemJanela) {
  TnDialogoGrid d;
  d.View.SetVisibleColumn("ID", false);
  d.View.SetGroupColumn("STATUS", true);
  d.View.SetSortDirectionColumn("EMPRESA", "desc");
  d.View.SetColumnPosition("MOVIMENTAR", 0);
  const QString json = d.Grid().LayoutJson();
  TnDialogoGrid outro;
  outro.Grid().AplicarLayoutJson(json);
  EXPECT_EQ(outro.View.GetVisibleColumns(), (QStringList{"MOVIMENTAR", "EMPRESA", "ATIVIDADE", "STATUS"}));
  EXPECT_EQ(outro.View.GetGroupColumns(), QStringList{"STATUS"});
  EXPECT_EQ(outro.View.GetSortDirectionColumn("EMPRESA"), "desc");
  EXPECT_FALSE(outro.View.ColumnIsVisible("ID"));
  EXPECT_EQ(outro.Grid().LayoutJson(), json);
}
