// The grid manager without any widget: sorting on several keys the way people read names, grouping with totals and
// collapsed groups, the check-box selection column, column operations and the user's moves, the per-user layout,
// the cursor shared with the dataset, and the grid of a parameter dialog. Everything here runs where no widget may
// be made.
#include <gtest/gtest.h>

#include <QBrush>
#include <QItemSelectionModel>
#include <QMap>
#include <QSettings>

#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMPowerParam_U.h"
#include "core/Nutiltexto_U.h"
#include "nGradeTeste.h"
#include "nTesteBanco.h"

using namespace Ngradeteste;
using Nutiltexto::Latin1;

// ---------------------------------------------------------------------------------------------------------------
TEST(GerenteGridOrdenacao, TextosComparadosSemAcentoNemCaixaEOutrosTiposPorValor) {
  struct Caso {
    QVariant A, B;
    int Esperado;
  };
  const std::vector<Caso> casos = {
      {QStringLiteral("Álvaro"), QStringLiteral("Bruno"), -1},  // by code "Á" comes after "B"
      {QStringLiteral("alvaro"), QStringLiteral("ÁLVARO"), 0},
      {QStringLiteral("Conceição"), QStringLiteral("Concha"), -1},
      {QStringLiteral("Érica"), QStringLiteral("Eduardo"), 1},
      {QVariant(), QStringLiteral("a"), -1},  // null first
      {QVariant(), QVariant(), 0},
      {10, 9, 1},  // numbers by value, not by text
      {qlonglong(3), 3.5, -1},
      {QDate(2024, 1, 31), QDate(2024, 2, 1), -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QString(c.A.toString() + " x " + c.B.toString()).toStdString());
    EXPECT_EQ(Nutilgrid::CompararValores(c.A, c.B), c.Esperado);
    EXPECT_EQ(Nutilgrid::CompararValores(c.B, c.A), -c.Esperado);
  }
}

TEST(GerenteGridOrdenacao, VariasChavesComAcentosLadoALado) {
  auto ds = CriarPessoas();
  TnGerentecxGrid grid(ds.get());
  struct Caso {
    TnChaves Chaves;
    std::string Esperado;
  };
  const std::vector<Caso> casos = {
      // the three spellings of Álvaro are one name: the second key decides among them
      {{{"NOME", Qt::AscendingOrder}, {"IDADE", Qt::AscendingOrder}}, "3,2,4,7,1,5,6"},
      {{{"nome", Qt::AscendingOrder}, {"idade", Qt::DescendingOrder}}, "7,4,2,3,1,5,6"},
      {{{"NOME", Qt::DescendingOrder}, {"IDADE", Qt::AscendingOrder}}, "6,5,1,3,2,4,7"},
      // equal keys keep the dataset's order
      {{{"DEPTO", Qt::AscendingOrder}, {"NOME", Qt::AscendingOrder}}, "2,5,3,4,1,7,6"},
      {{{"XPTO", Qt::AscendingOrder}, {"ATIVO", Qt::AscendingOrder}}, "2,3,5,1,4,6,7"},
      {{}, "1,2,3,4,5,6,7"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Esperado);
    grid.SetOrdenacao(c.Chaves);
    EXPECT_EQ(Arvore(grid), c.Esperado);
  }
  grid.SetOrdenacao({{"NOME", Qt::AscendingOrder}, {"IDADE", Qt::DescendingOrder}});
  EXPECT_EQ(grid.GetSortDirectionColumn("NOME"), "asc");
  EXPECT_EQ(grid.GetSortDirectionColumn("IDADE"), "desc");
  EXPECT_EQ(grid.GetSortDirectionColumn("DEPTO"), "");

  // a value edited in place moves its row when a later key changes
  ds->Locate("ID", {7});
  ds->Edit();
  ds->FieldByName("IDADE").SetAsInteger(20);
  ds->Post();
  EXPECT_EQ(Arvore(grid), "4,2,3,7,1,5,6");
}

// ---------------------------------------------------------------------------------------------------------------
TEST(GerenteGridAgrupamento, LinhasDeGrupoComValorETotal) {
  auto ds = CriarPessoas();
  TnGerentecxGrid grid(ds.get());
  struct Caso {
    QStringList Grupos;
    TnChaves Chaves;
    std::string Esperado;
  };
  const std::vector<Caso> casos = {
      {{"DEPTO"},
       {{"NOME", Qt::AscendingOrder}},
       "Departamento: Contábil (TOTAL: 2){2,5} | Departamento: Fiscal (TOTAL: 3){3,4,1} | "
       "Departamento: Pessoal (TOTAL: 2){7,6}"},
      // a grouped column's own direction orders the groups
      {{"DEPTO"},
       {{"DEPTO", Qt::DescendingOrder}, {"IDADE", Qt::AscendingOrder}},
       "Departamento: Pessoal (TOTAL: 2){7,6} | Departamento: Fiscal (TOTAL: 3){3,4,1} | "
       "Departamento: Contábil (TOTAL: 2){5,2}"},
      {{"DEPTO", "ATIVO"},
       {},
       "Departamento: Contábil (TOTAL: 2){Ativo: Não (TOTAL: 2){2,5}} | "
       "Departamento: Fiscal (TOTAL: 3){Ativo: Não (TOTAL: 1){3} | Ativo: Sim (TOTAL: 2){1,4}} | "
       "Departamento: Pessoal (TOTAL: 2){Ativo: Sim (TOTAL: 2){6,7}}"},
      // grouping is by the exact value: the spellings sort together but never share or split a group
      {{"NOME"},
       {{"IDADE", Qt::DescendingOrder}},
       "Nome: Alvaro (TOTAL: 1){4} | Nome: alvaro (TOTAL: 1){3} | Nome: Álvaro (TOTAL: 2){7,2} | "
       "Nome: Bruno (TOTAL: 1){1} | Nome: Carla (TOTAL: 1){5} | Nome: Zeca (TOTAL: 1){6}"},
      {{}, {}, "1,2,3,4,5,6,7"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Grupos.join(';').toStdString());
    grid.SetAgrupamento(c.Grupos);
    grid.SetOrdenacao(c.Chaves);
    EXPECT_EQ(Arvore(grid), c.Esperado);
    EXPECT_EQ(grid.Agrupamento(), c.Grupos);
  }

  // group rows are not rows of the dataset
  grid.SetAgrupamento({"DEPTO"});
  const QModelIndex grupo = grid.Modelo()->index(0, 0);
  EXPECT_EQ(grupo.data(TnPapelGrid::TotalGrupo).toInt(), 2);
  EXPECT_EQ(grid.BookmarkDoIndice(grupo), -1);
  EXPECT_EQ(grid.GetGroupColumns(), QStringList{"DEPTO"});
  grid.SetGroupColumn("IDADE", true);
  EXPECT_EQ(grid.Agrupamento(), (QStringList{"DEPTO", "IDADE"}));
  grid.RemoveAllGroups();
  EXPECT_TRUE(grid.GetGroupColumns().isEmpty());
}

TEST(GerenteGridAgrupamento, AgruparMostraOResultadoNumaSoReconstrucaoComLinhasDeDadosSemFilhos) {
  auto ds = CriarPessoas();
  TnGerentecxGrid grid(ds.get());
  int resets = 0;
  QObject::connect(grid.Modelo(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
  // a view lays out a large grid once per reset: the new order and the new groups come in one
  for (const QStringList& grupos : {QStringList{"DEPTO"}, QStringList{"DEPTO", "IDADE"}, QStringList{}}) {
    SCOPED_TRACE(grupos.join(';').toStdString());
    resets = 0;
    grid.SetAgrupamento(grupos);
    EXPECT_EQ(resets, 1);
  }
  grid.SetAgrupamento({"DEPTO"});
  EXPECT_EQ(Arvore(grid),
            "Departamento: Contábil (TOTAL: 2){2,5} | Departamento: Fiscal (TOTAL: 3){1,3,4} | "
            "Departamento: Pessoal (TOTAL: 2){6,7}");
  // group rows may have children, data rows never: the view expands every group without visiting each row
  const QAbstractItemModel& m = *grid.Modelo();
  const QModelIndex grupo = m.index(0, 0);
  EXPECT_FALSE(m.flags(grupo) & Qt::ItemNeverHasChildren);
  for (int c = 0; c < m.columnCount(); ++c) EXPECT_TRUE(m.flags(m.index(0, c, grupo)) & Qt::ItemNeverHasChildren);
  grid.SetAgrupamento({});
  EXPECT_TRUE(m.flags(m.index(0, 1)) & Qt::ItemNeverHasChildren);
}

TEST(GerenteGridAgrupamento, TotaisAcompanhamAlteracoesDoDataSet) {
  auto ds = CriarPessoas();
  TnGerentecxGrid grid(ds.get());
  grid.SetAgrupamento({"DEPTO"});
  grid.SetFormatoTotalGrupo("Total: %1");
  const auto expandido = [&](int AGrupo) { return !grid.GrupoRecolhido(grid.Modelo()->index(AGrupo, 0)); };
  grid.SetGrupoRecolhido(grid.Modelo()->index(1, 0), true);  // the user closes "Fiscal"
  // the grouped value changes where the row stands: the counts must follow
  ds->Locate("ID", {6});
  ds->Edit();
  ds->FieldByName("DEPTO").SetAsString("Fiscal");
  ds->Post();
  EXPECT_EQ(Arvore(grid),
            "Departamento: Contábil (Total: 2){2,5} | Departamento: Fiscal (Total: 4){1,3,4,6} | "
            "Departamento: Pessoal (Total: 1){7}");
  EXPECT_TRUE(expandido(0));
  EXPECT_FALSE(expandido(1));  // rebuilt groups remember which were closed
  ds->SetFilter("IDADE >= 35");
  ds->SetFiltered(true);
  EXPECT_EQ(Arvore(grid), "Departamento: Fiscal (Total: 3){1,4,6} | Departamento: Pessoal (Total: 1){7}");
  ds->Locate("ID", {1});
  ds->Delete();
  EXPECT_EQ(Arvore(grid), "Departamento: Fiscal (Total: 2){4,6} | Departamento: Pessoal (Total: 1){7}");
  // a dataset that goes first leaves an empty grid, not a dangling one
  ds.reset();
  EXPECT_EQ(grid.Modelo()->rowCount(), 0);
  EXPECT_EQ(grid.DataSet(), nullptr);
  EXPECT_TRUE(grid.Colunas().empty());
}

// ---------------------------------------------------------------------------------------------------------------
TEST(GerenteGridColunas, SetVisibleColumnsMostraSoAsListadasNaOrdemDaLista) {
  auto ds = CriarPessoas();
  TnGerentecxGrid grid(ds.get());
  struct Caso {
    QString Lista;
    QStringList Esperado;
  };
  const std::vector<Caso> casos = {
      {"NOME;ID", {"NOME", "ID"}},
      {"ATIVO;IDADE;DEPTO;NOME;ID", {"ATIVO", "IDADE", "DEPTO", "NOME", "ID"}},
      {"depto;XPTO;nome", {"DEPTO", "NOME"}},  // unknown names skipped, case ignored
      {"", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Lista.toStdString());
    TnKivCXGridHelpers::SetVisibleColumns(grid, c.Lista);
    EXPECT_EQ(Texto(grid.GetVisibleColumns()), Texto(c.Esperado));
  }
  EXPECT_EQ(grid.GetNomesColunas(), (QStringList{"ID", "NOME", "DEPTO", "IDADE", "ATIVO"}));
  EXPECT_FALSE(grid.ColumnIsVisible("ID"));
  EXPECT_FALSE(grid.ColumnExists("XPTO"));
  EXPECT_EQ(grid.GetColuna("xpto"), nullptr);
}

TEST(GerenteGridColunas, ColunaGarantidaVoltaAoFinalQuandoOUsuarioMoveColunas) {
  auto ds = CriarPessoas();
  TnGerentecxGrid grid(ds.get());
  TnKivCXGridHelpers::SetVisibleColumns(grid, "ID;ATIVO;NOME;DEPTO");
  TnKivCXGridHelpers::GarantirColunaSempreNoFinal(grid, "ATIVO");
  QStringList movidas;
  const TnConexao conexao = grid.OnColunaMovida.Conectar([&](TnGerenteColuna& c) { movidas << c.FieldName(); });
  // the user drags DEPTO to the front
  grid.MoverColuna(*grid.GetColuna("DEPTO"), 0);
  EXPECT_EQ(grid.GetVisibleColumns(), (QStringList{"DEPTO", "ID", "NOME", "ATIVO"}));
  // and then the kept column
  grid.MoverColuna(*grid.GetColuna("ATIVO"), 0);
  EXPECT_EQ(grid.GetVisibleColumns(), (QStringList{"DEPTO", "ID", "NOME", "ATIVO"}));
  EXPECT_EQ(movidas, (QStringList{"DEPTO", "ATIVO"}));
  // positions set by code are not user moves
  grid.SetColumnPosition("NOME", 0);
  EXPECT_EQ(grid.GetVisibleColumns().first(), "NOME");
  EXPECT_EQ(movidas.size(), 2);
}

// ---------------------------------------------------------------------------------------------------------------
TEST(GerenteGridSelecao, CabecalhoMarcaEDesmarcaTodasAsLinhas) {
  auto ds = CriarPessoas();
  TnGerentecxGrid grid(ds.get());
  grid.SetColunaSelecao(true);
  const int sel = 0;  // the fixed column carries the check
  const auto clicarCabecalho = [&] { grid.ClicarCabecalho(sel); };
  const auto marcarLinha = [&](qint64 AId, bool AValor) {
    const QModelIndex i = grid.IndiceDoBookmark(BookmarkDoId(*ds, AId));
    ASSERT_TRUE(
        grid.Modelo()->setData(i.siblingAtColumn(sel), AValor ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
  };
  const auto ids = [&] {
    QStringList r;
    for (TnBookmark bm : grid.BookmarksSelecionados()) {
      ds->GotoBookmark(bm);
      r << ds->FieldByName("ID").AsString();
    }
    return r.join(',');
  };

  struct Passo {
    std::function<void()> Acao;
    Qt::CheckState Estado;
    QString Ids;
  };
  const std::vector<Passo> passos = {
      {[] {}, Qt::Unchecked, ""},
      {clicarCabecalho, Qt::Checked, "1,2,3,4,5,6,7"},
      {[&] { marcarLinha(4, false); }, Qt::PartiallyChecked, "1,2,3,5,6,7"},
      {clicarCabecalho, Qt::Checked, "1,2,3,4,5,6,7"},  // not all marked: the header marks all
      {clicarCabecalho, Qt::Unchecked, ""},
      {[&] { marcarLinha(2, true); }, Qt::PartiallyChecked, "2"},
      // the check belongs to the row, not to the place: sorting and grouping keep it on ID 2
      {[&] {
         grid.SetAgrupamento({"DEPTO"});
         grid.SetOrdenacao({{"NOME", Qt::DescendingOrder}});
       },
       Qt::PartiallyChecked, "2"},
      // only the rows shown count, and the header marks only those; ID 2 stays marked while filtered out
      {[&] {
         ds->SetFilter("DEPTO = 'Fiscal'");
         ds->SetFiltered(true);
       },
       Qt::Unchecked, ""},
      {clicarCabecalho, Qt::Checked, "1,3,4"},
      {[&] { ds->SetFiltered(false); }, Qt::PartiallyChecked, "1,2,3,4"},  // in the dataset's order
  };
  for (size_t p = 0; p < passos.size(); ++p) {
    SCOPED_TRACE(p);
    passos[p].Acao();
    EXPECT_EQ(grid.EstadoSelecaoTodos(), passos[p].Estado);
    EXPECT_EQ(grid.Modelo()->headerData(sel, Qt::Horizontal, TnPapelGrid::MarcadoTodos).toInt(), passos[p].Estado);
    EXPECT_EQ(ids().toStdString(), passos[p].Ids.toStdString());
  }
  const QModelIndex i2 = grid.IndiceDoBookmark(BookmarkDoId(*ds, 1));
  EXPECT_EQ(i2.siblingAtColumn(sel).data(Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST(GerenteGridLinhas, CoresBotoesECursorPorLinha) {
  auto ds = CriarPessoas();
  TnGerentecxGrid grid(ds.get());
  grid.SetOrdenacao({{"NOME", Qt::AscendingOrder}});
  const TnBookmark bm5 = BookmarkDoId(*ds, 5);
  grid.SetCoresLinha([&](TnBookmark b) { return b == bm5 ? QColor(Qt::yellow) : QColor(); },
                     [&](TnBookmark) { return QColor(Qt::red); });
  const QModelIndex i5 = grid.IndiceDoBookmark(bm5, "NOME");
  EXPECT_EQ(i5.data().toString(), "Carla");
  EXPECT_EQ(i5.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
  EXPECT_EQ(i5.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
  EXPECT_FALSE(grid.IndiceDoBookmark(BookmarkDoId(*ds, 1)).data(Qt::BackgroundRole).isValid());

  QList<TnBookmark> clicados;
  grid.GetColuna("IDADE")->SetBotao("Mover", [&](TnBookmark b) { clicados << b; });
  grid.GetColuna("IDADE")->ClicarBotao(bm5);
  EXPECT_EQ(clicados, QList<TnBookmark>{bm5});

  // the dataset's cursor and the grid's current row follow each other
  ds->Locate("ID", {6});
  EXPECT_EQ(grid.BookmarkAtual(), ds->GetBookmark());
  grid.SelectionModel()->setCurrentIndex(grid.IndiceDoBookmark(BookmarkDoId(*ds, 3)).siblingAtColumn(0),
                                         QItemSelectionModel::ClearAndSelect);
  ds->Locate("ID", {1});
  grid.SetBookmarkAtual(BookmarkDoId(*ds, 3));
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 3);
  EXPECT_EQ(grid.BookmarkAtual(), ds->GetBookmark());

  // read-only columns refuse edits through the view's model; the rest write to the dataset
  grid.GetColuna("NOME")->SetReadOnly(true);
  EXPECT_FALSE(grid.Modelo()->setData(grid.IndiceDoBookmark(bm5, "NOME"), "Outra"));
  EXPECT_TRUE(grid.Modelo()->setData(grid.IndiceDoBookmark(bm5, "DEPTO"), "Pessoal"));
  ds->GotoBookmark(bm5);
  EXPECT_EQ(ds->FieldByName("NOME").AsString(), "Carla");
  EXPECT_EQ(ds->FieldByName("DEPTO").AsString(), "Pessoal");
  grid.SetGridReadOnly(true);
  EXPECT_FALSE(grid.Modelo()->flags(grid.IndiceDoBookmark(bm5, "DEPTO")) & Qt::ItemIsEditable);
}

// A column of several buttons, each run by its index as a click on it would; a focus request makes the row current.
TEST(GerenteGridLinhas, VariosBotoesPorColunaClicadosPeloIndice) {
  auto ds = CriarPessoas();
  TnGerentecxGrid grid(ds.get());
  const TnBookmark bm5 = BookmarkDoId(*ds, 5);
  QStringList clicados;
  const auto botao = [&](const char* ANome) {
    return [&clicados, ANome](TnBookmark b) { clicados << QStringLiteral("%1 %2").arg(Latin1(ANome)).arg(b); };
  };
  TnGerenteColuna& c = *grid.GetColuna("IDADE");
  c.SetBotoes({{"Editar", "Editar a pessoa", botao("editar")},
               {"Remover", "Remover a pessoa", botao("remover")},
               {"Sem ação", "nunca mostrado", {}},
               {"Ordem", "Classificação", botao("ordem")}});
  ASSERT_EQ(c.Botoes().size(), 3u) << "um botão sem ação fica de fora";
  EXPECT_EQ(c.Botoes()[2].Hint, "Classificação");
  for (int i : {2, 0, 1, 3, -1}) c.ClicarBotao(bm5, i);
  EXPECT_EQ(clicados, (QStringList{QStringLiteral("ordem %1").arg(bm5), QStringLiteral("editar %1").arg(bm5),
                                   QStringLiteral("remover %1").arg(bm5)}));
  // a button whose handler fails shows why and the grid goes on
  Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
  c.SetBotoes({{"Falhar", {}, [](TnBookmark) { throw Exception(QStringLiteral("Recusado.")); }}});
  c.ClicarBotao(bm5);
  EXPECT_EQ(dialogos->Mensagens(), QStringList{QStringLiteral("Recusado.")});
  c.SetBotao({}, {});
  EXPECT_FALSE(c.TemBotao());

  QList<QPair<TnBookmark, QString>> pedidos;
  QObject::connect(&grid, &TnGerentecxGrid::FocoCelulaPedido,
                   [&](TnBookmark b, const QString& ACampo) { pedidos.append({b, ACampo}); });
  ds->First();
  grid.FocarCelula(bm5, "DEPTO");
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 5);
  EXPECT_EQ(pedidos, (QList<QPair<TnBookmark, QString>>{{bm5, QStringLiteral("DEPTO")}}));
  grid.FocarCelula(9999, "DEPTO");
  EXPECT_EQ(pedidos.size(), 1);
}

// ---------------------------------------------------------------------------------------------------------------
namespace {

enum class TnArmazenamentoTeste { Callback, Ini };
void PrintTo(TnArmazenamentoTeste AArmazenamento, std::ostream* AOut) {
  *AOut << (AArmazenamento == TnArmazenamentoTeste::Callback ? "Callback" : "Ini");
}

class GerenteGridLayout : public ::testing::TestWithParam<TnArmazenamentoTeste> {
 protected:
  void SetUp() override {
    if (GetParam() == TnArmazenamentoTeste::Callback)
      TnGerentecxGrid::DefinirArmazenamentoLayoutPadrao(
          {[this](const QString& k) { return FGuardados.value(k); },
           [this](const QString& k, const QString& j) { FGuardados[k] = j; }});
  }
  void TearDown() override { TnGerentecxGrid::DefinirArmazenamentoLayoutPadrao({}); }

  TnAmbienteTeste FAmbiente;  // the INI file goes to a temporary configuration folder
  QMap<QString, QString> FGuardados;
};

TnConfiguracaoUsuario Usuario(int ACodigo) {
  TnConfiguracaoUsuario u;
  u.Codigo = ACodigo;
  u.NomeUsuario = QStringLiteral("usuario%1").arg(ACodigo);
  return u;
}

}  // namespace

TEST_P(GerenteGridLayout, LayoutGravadoVoltaParaOMesmoUsuario) {
  auto ds = CriarPessoas();
  {
    TnUsuarioLogadoEscopo usuario(Usuario(7));
    TnGerentecxGrid grid(ds.get(), nullptr, "gradePessoas");
    EXPECT_FALSE(grid.RestaurarLayout());
    grid.SetVisibleColumn("IDADE", false);
    grid.SetColumnPosition("NOME", 0);
    grid.GetColuna("DEPTO")->SetLargura(150);
    grid.SetOrdenacao({{"NOME", Qt::DescendingOrder}, {"ID", Qt::AscendingOrder}});
    grid.SetAgrupamento({"ATIVO"});
  }  // a restored grid saves itself when it goes

  struct Caso {
    int Usuario;
    bool Restaurado;
    QStringList Visiveis;
  };
  const std::vector<Caso> casos = {
      {7, true, {"NOME", "ID", "DEPTO", "ATIVO"}},
      {8, false, {"ID", "NOME", "DEPTO", "IDADE", "ATIVO"}},  // one layout per user
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Usuario);
    TnUsuarioLogadoEscopo usuario(Usuario(c.Usuario));
    TnGerentecxGrid grid(ds.get(), nullptr, "gradePessoas");
    EXPECT_EQ(grid.RestaurarLayout(), c.Restaurado);
    EXPECT_EQ(Texto(grid.GetVisibleColumns()), Texto(c.Visiveis));
    if (!c.Restaurado) continue;
    EXPECT_EQ(grid.GetColuna("DEPTO")->GetLargura(), 150);
    EXPECT_EQ(grid.Ordenacao(), (TnChaves{{"NOME", Qt::DescendingOrder}, {"ID", Qt::AscendingOrder}}));
    EXPECT_EQ(grid.Agrupamento(), QStringList{"ATIVO"});
    EXPECT_EQ(Arvore(grid), "Ativo: Não (TOTAL: 3){5,2,3} | Ativo: Sim (TOTAL: 4){6,1,4,7}");
    // the dataset's resets (a filter here) must not bring the hidden column back
    ds->SetFilter("IDADE > 26");
    ds->SetFiltered(true);
    EXPECT_EQ(Texto(grid.GetVisibleColumns()), Texto(c.Visiveis));
    EXPECT_EQ(Arvore(grid), "Ativo: Não (TOTAL: 2){5,2} | Ativo: Sim (TOTAL: 4){6,1,4,7}");
    ds->SetFiltered(false);
    grid.SetGravarCfgGrid(false);
  }
}

TEST_P(GerenteGridLayout, TextoDanificadoNaoImpedeAGrade) {
  auto ds = CriarPessoas();
  TnUsuarioLogadoEscopo usuario(Usuario(3));
  TnGerentecxGrid grid(ds.get(), nullptr, "gradeDanificada");
  grid.SetGravarCfgGrid(false);
  struct Caso {
    QString Json;
    bool Aceito;
  };
  const std::vector<Caso> casos = {
      {"{\"colunas\": [", false},
      {"[1, 2]", false},
      {"{\"colunas\": [{\"campo\": 5}]}", false},
      {"{\"ordenacao\": [{\"campo\": \"NOME\", \"ordem\": \"para cima\"}]}", false},
      // fields the grid no longer has are skipped; new fields keep their place after the saved ones
      {"{\"colunas\": [{\"campo\": \"SUMIU\"}, {\"campo\": \"DEPTO\", \"visivel\": false}, {\"campo\": \"ID\"}]}",
       true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Json.toStdString());
    if (c.Aceito)
      EXPECT_NO_THROW(grid.AplicarLayoutJson(c.Json));
    else
      EXPECT_THROW(grid.AplicarLayoutJson(c.Json), Exception);
  }
  EXPECT_EQ(grid.GetVisibleColumns(), (QStringList{"ID", "NOME", "IDADE", "ATIVO"}));
  EXPECT_EQ(grid.GetColuna("DEPTO")->GetIndex(), 0);

  // a damaged saved layout is skipped (and logged) when the grid opens
  grid.SalvarLayout();
  const QString chave = grid.ChaveLayout();
  if (GetParam() == TnArmazenamentoTeste::Callback)
    FGuardados[chave] = "{nada";
  else
    QSettings(FAmbiente.Pasta() + "/grids.ini", QSettings::IniFormat).setValue("Layouts/" + chave, "{nada");
  TnGerentecxGrid outra(ds.get(), nullptr, "gradeDanificada");
  outra.SetGravarCfgGrid(false);
  EXPECT_FALSE(outra.RestaurarLayout());
  EXPECT_EQ(outra.GetVisibleColumns(), (QStringList{"ID", "NOME", "DEPTO", "IDADE", "ATIVO"}));
}

INSTANTIATE_TEST_SUITE_P(Armazenamento, GerenteGridLayout,
                         ::testing::Values(TnArmazenamentoTeste::Callback, TnArmazenamentoTeste::Ini),
                         [](const auto& AInfo) {
                           return std::string(AInfo.param == TnArmazenamentoTeste::Callback ? "Callback" : "Ini");
                         });

// ---------------------------------------------------------------------------------------------------------------
// The grid of a parameter dialog lives in the data module: columns, grouping, sorting and the layout's JSON are set
// and read back with no form and no widget at all.
TEST(GerenteGridDoDialogo, ColunasAgrupamentoELayoutSemJanela) {
  auto ds = CriarPessoas();
  std::string layout;
  {
    TnDMPowerParamcxGrid dm;
    dm.SetDataSetGrid(ds.get());
    TnGerentecxGrid& grid = *dm.GetGerenteGrid();
    EXPECT_EQ(dm.GetGerenteGrid(), &grid);  // made once, kept by the dialog
    EXPECT_EQ(dm.Form(), nullptr);
    TnKivCXGridHelpers::SetVisibleColumns(grid, "NOME;DEPTO;IDADE");
    grid.SetAgrupamento({"DEPTO"});
    grid.SetOrdenacao({{"IDADE", Qt::DescendingOrder}});
    grid.GetColuna("NOME")->SetLargura(180);
    EXPECT_EQ(Arvore(grid),
              "Departamento: Contábil (TOTAL: 2){2,5} | Departamento: Fiscal (TOTAL: 3){1,4,3} | "
              "Departamento: Pessoal (TOTAL: 2){6,7}");
    layout = grid.LayoutJson().toStdString();
  }
  TnDMPowerParamcxGrid outro;
  outro.SetDataSetGrid(ds.get());
  TnGerentecxGrid& grid = *outro.GetGerenteGrid();
  grid.AplicarLayoutJson(QString::fromStdString(layout));
  EXPECT_EQ(grid.GetVisibleColumns(), (QStringList{"NOME", "DEPTO", "IDADE"}));
  EXPECT_EQ(grid.GetGroupColumns(), QStringList{"DEPTO"});
  EXPECT_EQ(grid.GetSortDirectionColumn("IDADE"), "desc");
  EXPECT_EQ(grid.GetColuna("NOME")->GetLargura(), 180);
  EXPECT_EQ(grid.LayoutJson().toStdString(), layout);
  EXPECT_EQ(Arvore(grid),
            "Departamento: Contábil (TOTAL: 2){2,5} | Departamento: Fiscal (TOTAL: 3){1,4,3} | "
            "Departamento: Pessoal (TOTAL: 2){6,7}");
}

// The search box of a look-up: rows are kept when any column shows the typed text, whatever its case or accents; the
// sort keys still apply; an empty text gives every row back.
TEST(GerenteGridPesquisa, FiltraAsLinhasPeloTextoEmQualquerColuna) {
  auto ds = CriarPessoas();
  TnGerentecxGrid grid(ds.get());
  grid.SetOrdenacao({{"ID", Qt::DescendingOrder}});
  struct Caso {
    const char* Texto;
    std::string Esperado;
  };
  const std::vector<Caso> casos = {
      {"alvaro", "7,4,3,2"},  // Álvaro, alvaro and Alvaro alike
      {"ÁLV", "7,4,3,2"},
      {"contab", "5,2"},      // another column, without its accent
      {"4", "7,4,1"},         // any column: ages 45 and 40, id 4
      {"  zeca ", "6"},
      {"ninguém", ""},
      {"", "7,6,5,4,3,2,1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Texto);
    grid.SetTextoPesquisa(QString::fromUtf8(c.Texto));
    EXPECT_EQ(Arvore(grid), c.Esperado);
  }
}
