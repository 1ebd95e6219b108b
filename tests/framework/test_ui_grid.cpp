// The grid widget, a view bound to a grid manager: the header shows the manager's columns, order, widths and the
// select-all check; the user's drags, clicks, header menu and collapsed groups reach the manager; button cells and
// the current row work through it; and a parameter dialog's form shows the grid its data module set up.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QMap>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMPowerParam_U.h"
#include "nGradeTeste.h"
#include "nTesteBanco.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

using namespace Ngradeteste;

namespace {

// The visible columns as the header shows them, left to right.
QStringList ColunasNaTela(const TnVisaoGrid& AVisao) {
  const QHeaderView* h = AVisao.View()->header();
  QStringList r;
  for (int v = 0; v < h->count(); ++v) {
    const int l = h->logicalIndex(v);
    if (h->isSectionHidden(l)) continue;
    for (TnGerenteColuna* c : AVisao.Gerente()->Colunas())
      if (c->ColunaModelo() == l) r << c->FieldName();
  }
  return r;
}

// What a drag in the header does.
void Arrastar(TnVisaoGrid& AVisao, const QString& AColuna, int APosicaoVisual) {
  QHeaderView* h = AVisao.View()->header();
  h->moveSection(h->visualIndex(AVisao.Gerente()->GetColuna(AColuna)->ColunaModelo()), APosicaoVisual);
}

}  // namespace

TEST(VisaoGrid, ColunasDoGerenteNoCabecalho) {
  auto ds = CriarPessoas();
  TnGerentecxGrid grid(ds.get());
  TnVisaoGrid visao(grid);
  struct Caso {
    QString Lista;
    QStringList Esperado;
  };
  const std::vector<Caso> casos = {
      {"NOME;ID", {"NOME", "ID"}},
      {"ATIVO;IDADE;DEPTO;NOME;ID", {"ATIVO", "IDADE", "DEPTO", "NOME", "ID"}},
      {"depto;XPTO;nome", {"DEPTO", "NOME"}},
      {"", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Lista.toStdString());
    TnKivCXGridHelpers::SetVisibleColumns(grid, c.Lista);
    EXPECT_EQ(Texto(ColunasNaTela(visao)), Texto(c.Esperado));
  }
  // a second view of the same manager shows the same
  TnVisaoGrid outra(grid);
  EXPECT_EQ(ColunasNaTela(outra), ColunasNaTela(visao));
}

TEST(VisaoGrid, ColunaGarantidaVoltaAoFinalQuandoOUsuarioArrasta) {
  auto ds = CriarPessoas();
  TnGerentecxGrid grid(ds.get());
  TnVisaoGrid visao(grid);
  TnKivCXGridHelpers::SetVisibleColumns(grid, "ID;ATIVO;NOME;DEPTO");
  TnKivCXGridHelpers::GarantirColunaSempreNoFinal(grid, "ATIVO");
  QStringList movidas;
  const TnConexao conexao = grid.OnColunaMovida.Conectar([&](TnGerenteColuna& c) { movidas << c.FieldName(); });
  Arrastar(visao, "DEPTO", 0);  // the user puts DEPTO first
  EXPECT_EQ(grid.GetVisibleColumns(), (QStringList{"DEPTO", "ID", "NOME", "ATIVO"}));
  Arrastar(visao, "ATIVO", 0);  // and then drags the kept column to the front
  EXPECT_EQ(grid.GetVisibleColumns(), (QStringList{"DEPTO", "ID", "NOME", "ATIVO"}));
  EXPECT_EQ(ColunasNaTela(visao), (QStringList{"DEPTO", "ID", "NOME", "ATIVO"}));
  EXPECT_EQ(movidas, (QStringList{"DEPTO", "ATIVO"}));
  // positions set by code are not user moves
  grid.SetColumnPosition("NOME", 0);
  EXPECT_EQ(ColunasNaTela(visao).first(), "NOME");
  EXPECT_EQ(movidas.size(), 2);
}

TEST(VisaoGrid, CliqueNoCabecalhoMarcaTodasEOrdena) {
  auto ds = CriarPessoas();
  TnGerentecxGrid grid(ds.get());
  grid.SetColunaSelecao(true);
  TnVisaoGrid visao(grid);
  visao.resize(700, 300);
  visao.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&visao, 60000));
  QHeaderView* h = visao.View()->header();
  ASSERT_EQ(h->visualIndex(0), 0);  // the virtual column comes first
  const auto clicar = [&](int ASecao, Qt::KeyboardModifiers AModificadores = {}) {
    QTest::mouseClick(h->viewport(), Qt::LeftButton, AModificadores,
                      QPoint(h->sectionViewportPosition(ASecao) + 8, h->height() / 2));
  };
  clicar(0);
  EXPECT_EQ(grid.EstadoSelecaoTodos(), Qt::Checked);
  EXPECT_EQ(grid.BookmarksSelecionados().size(), 7);
  clicar(0);
  EXPECT_EQ(grid.EstadoSelecaoTodos(), Qt::Unchecked);
  // a field's header sorts by it, a second click inverts
  const int nome = grid.GetColuna("NOME")->ColunaModelo();
  clicar(nome);
  EXPECT_EQ(grid.GetSortDirectionColumn("NOME"), "asc");
  clicar(nome);
  EXPECT_EQ(grid.GetSortDirectionColumn("NOME"), "desc");
  clicar(grid.GetColuna("IDADE")->ColunaModelo(), Qt::ShiftModifier);
  EXPECT_EQ(grid.Ordenacao(), (TnChaves{{"NOME", Qt::DescendingOrder}, {"IDADE", Qt::AscendingOrder}}));
}

TEST(VisaoGrid, MenuDoCabecalhoAgrupaPelaColuna) {
  auto ds = CriarPessoas();
  TnGerentecxGrid grid(ds.get());
  TnVisaoGrid visao(grid);
  const int coluna = grid.GetColuna("DEPTO")->ColunaModelo();
  std::unique_ptr<QMenu> menu(visao.CriarMenuCabecalho(coluna, nullptr));
  QAction* agrupar = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == "Agrupar por esta coluna") agrupar = a;
  ASSERT_NE(agrupar, nullptr);
  agrupar->trigger();
  EXPECT_EQ(grid.Agrupamento(), QStringList{"DEPTO"});
  EXPECT_EQ(grid.Modelo()->rowCount(), 3);
}

TEST(VisaoGrid, GrupoFechadoNaTelaContinuaFechado) {
  auto ds = CriarPessoas();
  TnGerentecxGrid grid(ds.get());
  grid.SetAgrupamento({"DEPTO"});
  TnVisaoGrid visao(grid);
  const auto expandido = [&](int AGrupo) { return visao.View()->isExpanded(grid.Modelo()->index(AGrupo, 0)); };
  visao.View()->collapse(grid.Modelo()->index(1, 0));  // the user closes "Fiscal"
  EXPECT_TRUE(grid.GrupoRecolhido(grid.Modelo()->index(1, 0)));
  // the grouped value changes where the row stands: the groups are rebuilt
  ds->Locate("ID", {6});
  ds->Edit();
  ds->FieldByName("DEPTO").SetAsString("Fiscal");
  ds->Post();
  EXPECT_TRUE(expandido(0));
  EXPECT_FALSE(expandido(1));
  grid.ExpandirGrupos(true);
  EXPECT_TRUE(expandido(1));
  grid.ExpandirGrupos(false);
  EXPECT_FALSE(expandido(0));
  EXPECT_FALSE(expandido(2));
}

TEST(VisaoGrid, BotoesECursorPelaTela) {
  auto ds = CriarPessoas();
  TnGerentecxGrid grid(ds.get());
  TnVisaoGrid visao(grid);
  const TnBookmark bm5 = BookmarkDoId(*ds, 5);
  QList<TnBookmark> clicados;
  grid.GetColuna("IDADE")->SetBotao("Mover", [&](TnBookmark b) { clicados << b; });
  TnDelegateBotaoGrid* botao = visao.DelegateBotao(*grid.GetColuna("IDADE"));
  ASSERT_NE(botao, nullptr);
  EXPECT_EQ(visao.View()->itemDelegateForIndex(grid.IndiceDoBookmark(bm5, "IDADE")), botao);
  botao->Clicar(grid.IndiceDoBookmark(bm5, "IDADE"));
  EXPECT_EQ(clicados, QList<TnBookmark>{bm5});
  // several buttons share the cell: a click lands on the one under the pointer, whose hint the cell shows
  QStringList porBotao;
  grid.GetColuna("IDADE")->SetBotoes({{"A", "Primeiro", [&](TnBookmark) { porBotao << "A"; }},
                                      {"B", "Segundo", [&](TnBookmark) { porBotao << "B"; }}});
  botao = visao.DelegateBotao(*grid.GetColuna("IDADE"));
  ASSERT_NE(botao, nullptr);
  visao.resize(800, 400);
  visao.show();
  const QModelIndex celula = grid.IndiceDoBookmark(bm5, "IDADE");
  const QRect ret = visao.View()->visualRect(celula);
  ASSERT_GT(ret.width(), 4);
  const QPoint segundo = botao->RetanguloBotao(ret, 1).center();
  QTest::mouseClick(visao.View()->viewport(), Qt::LeftButton, {}, segundo);
  botao->Clicar(celula, 0);
  EXPECT_EQ(porBotao, (QStringList{"B", "A"}));
  EXPECT_EQ(visao.DicaCelula(celula, segundo), "Segundo");
  EXPECT_EQ(visao.DicaCelula(celula, botao->RetanguloBotao(ret, 0).center()), "Primeiro");
  // a focus request puts the keyboard on that cell
  visao.activateWindow();
  const TnBookmark bm3 = BookmarkDoId(*ds, 3);
  grid.FocarCelula(bm3, "NOME");
  EXPECT_EQ(visao.View()->currentIndex(), grid.IndiceDoBookmark(bm3, "NOME"));
  grid.GetColuna("IDADE")->SetBotao({}, {});
  EXPECT_EQ(visao.DelegateBotao(*grid.GetColuna("IDADE")), nullptr);

  // the dataset's cursor and the view's current row follow each other
  ds->Locate("ID", {6});
  EXPECT_EQ(grid.BookmarkDoIndice(visao.View()->currentIndex()), ds->GetBookmark());
  visao.View()->setCurrentIndex(grid.IndiceDoBookmark(BookmarkDoId(*ds, 3)).siblingAtColumn(0));
  ds->Locate("ID", {1});
  visao.View()->setCurrentIndex(grid.IndiceDoBookmark(BookmarkDoId(*ds, 3)));
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 3);
  // a sort resets the model: the view keeps the dataset's row current
  grid.SetOrdenacao({{"NOME", Qt::DescendingOrder}});
  EXPECT_EQ(grid.BookmarkDoIndice(visao.View()->currentIndex()), ds->GetBookmark());
}

TEST(VisaoGrid, ViewSemGerenteFicaVazia) {
  auto ds = CriarPessoas();
  auto grid = std::make_unique<TnGerentecxGrid>(ds.get());
  TnVisaoGrid visao(*grid);
  EXPECT_EQ(visao.View()->model(), grid->Modelo());
  grid.reset();
  EXPECT_EQ(visao.Gerente(), nullptr);
  EXPECT_EQ(visao.View()->model(), nullptr);
}

// The layout restored into the manager shows in the header, and the model's resets do not undo it.
TEST(VisaoGrid, LayoutRestauradoAparecenaTela) {
  TnAmbienteTeste ambiente;
  QMap<QString, QString> guardados;
  TnGerentecxGrid::DefinirArmazenamentoLayoutPadrao({[&](const QString& k) { return guardados.value(k); },
                                                     [&](const QString& k, const QString& j) { guardados[k] = j; }});
  auto ds = CriarPessoas();
  {
    TnGerentecxGrid grid(ds.get(), nullptr, "gradePessoas");
    grid.RestaurarLayout();
    grid.SetVisibleColumn("IDADE", false);
    grid.SetColumnPosition("NOME", 0);
    grid.GetColuna("DEPTO")->SetLargura(150);
  }
  TnGerentecxGrid grid(ds.get(), nullptr, "gradePessoas");
  grid.SetGravarCfgGrid(false);
  ASSERT_TRUE(grid.RestaurarLayout());
  TnVisaoGrid visao(grid);
  const QStringList visiveis{"NOME", "ID", "DEPTO", "ATIVO"};
  EXPECT_EQ(ColunasNaTela(visao), visiveis);
  EXPECT_EQ(visao.View()->header()->sectionSize(grid.GetColuna("DEPTO")->ColunaModelo()), 150);
  ds->SetFilter("IDADE > 26");
  ds->SetFiltered(true);
  EXPECT_EQ(ColunasNaTela(visao), visiveis);
  // a width the user drags is the manager's
  visao.View()->header()->resizeSection(grid.GetColuna("NOME")->ColunaModelo(), 210);
  EXPECT_EQ(grid.GetColuna("NOME")->GetLargura(), 210);
  TnGerentecxGrid::DefinirArmazenamentoLayoutPadrao({});
}

// The form of a grid dialog shows the grid its data module set up without any window, and a second form after the
// first went shows it the same.
TEST(VisaoGrid, FormDoDialogoMostraAGradeDoDataModule) {
  auto ds = CriarPessoas();
  TnDMPowerParamcxGrid dm;
  dm.SetDataSetGrid(ds.get());
  TnGerentecxGrid& grid = *dm.GetGerenteGrid();
  grid.AplicarLayoutJson(R"({"colunas": [{"campo": "NOME"}, {"campo": "IDADE", "visivel": false},
                                         {"campo": "DEPTO", "largura": 170}],
                             "agrupamento": ["ATIVO"]})");
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    TnFrmPowerParam* form = dm.CriarForm();
    TnVisaoGrid* visao = form->Grade();
    ASSERT_NE(visao, nullptr);
    EXPECT_EQ(visao->Gerente(), &grid);
    EXPECT_TRUE(form->isAncestorOf(visao));
    EXPECT_EQ(ColunasNaTela(*visao), (QStringList{"NOME", "DEPTO", "ID", "ATIVO"}));
    EXPECT_EQ(visao->View()->header()->sectionSize(grid.GetColuna("DEPTO")->ColunaModelo()), 170);
    EXPECT_EQ(visao->View()->model()->rowCount(), 2);  // the two groups of ATIVO
    dm.DestruirForm();
  }
  EXPECT_EQ(grid.GetVisibleColumns(), (QStringList{"NOME", "DEPTO", "ID", "ATIVO"}));
}
