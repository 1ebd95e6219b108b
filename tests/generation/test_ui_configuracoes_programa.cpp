// The company-configuration dialogs in the running program, on the sample office: opened from their menus (and
// from the main window's and the maintenance dialog's toolbars), filled and pressed with QTest, the tables read
// afterwards. The README's pictures of both dialogs are taken here too, on request.
#include "app/Nutilform_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "core/nConfiguracoes_U.h"
#include "generation/nKivCriadorConfiguracao_U.h"
#include "generation/nKivDPCriarConfiguracoesEmpresas_U.h"
#include "generation/nKivDPEditarConfiguracaoEmpresa_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "ui/nEditorData_U.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nFrmConGrid_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using Nutiltexto::Latin1;

namespace {

using Nfixtures::Coluna;
using Nfixtures::Exec;
using Nfixtures::Linhas;
using Nfixtures::Numero;
using TnCriar = TnKivDPCriarConfiguracoesEmpresas;
using TnEditar = TnKivDPEditarConfiguracaoEmpresa;

// The fixed clock handed to each shell the tests start. The dates typed further on are chosen
// against it: the activations of 1 March and 1 April 2026 lie after it, and the clinic unit's
// deactivation of 1 January 2026 lies before it. Moving this moment means checking those dates
// too.
const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));
// Menu levels are separated by a slash, so this is the entry inside the menu "Configurações". The
// entry's text is also the window's title.
const QString kMenuCriar = QStringLiteral("Configurações/Criar Configurações de Empresas");

QString Textos(const QStringList& ALinhas) { return ALinhas.join(u'\n'); }

// Searches the window's whole tree of children by object name and type. A null window, an unknown
// name or a widget of another class gives nullptr, so a caller has to check the result before it
// dereferences it.
TnVisaoGrid* Grade(QWidget* AJanela, const char* ANome) {
  return AJanela ? AJanela->findChild<TnVisaoGrid*>(QString::fromLatin1(ANome)) : nullptr;
}

// The cell of the grid's row whose ACampo holds AValor, in the view's model.
QModelIndex Celula(TnVisaoGrid& AGrade, const QString& AChave, const QVariant& AValor, const QString& ACampo) {
  // The key is looked up in the dataset but the caller needs an index of the view's model, so the
  // row found is carried over by its bookmark.
  TnGerentecxGrid& g = *AGrade.Gerente();
  TnClientDataSet& cds = *g.DataSet();
  // Locate moves the dataset's current record to the row found, and it stays there afterwards.
  // When no row matches, an invalid index goes back, which Marcar and DigitarData turn into a test
  // failure.
  if (!cds.Locate(AChave, {AValor})) return {};
  return g.IndiceDoBookmark(cds.GetBookmark(), ACampo);
}

// The selection check of a row, as a click on it does.
void Marcar(TnVisaoGrid& AGrade, const QModelIndex& ACelula, bool AMarcar) {
  // A failed ASSERT leaves only this helper, not the test that called it. The test goes on and
  // fails again at its own later checks.
  ASSERT_TRUE(ACelula.isValid());
  // The change goes through the model with CheckStateRole instead of writing SELECIONADO in the
  // dataset, so whatever the model does on a tick is part of the test.
  ASSERT_TRUE(AGrade.View()->model()->setData(ACelula, AMarcar ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}

// A date typed into the cell's editor, as the user does: the editor opened, the digits, Enter.
void DigitarData(TnVisaoGrid& AGrade, const QModelIndex& ACelula, const QString& ATexto) {
  ASSERT_TRUE(ACelula.isValid());
  QTreeView* v = AGrade.View();
  // Focus and current cell are set before the editor opens, so that the keys and the Enter that
  // follow act on this cell.
  v->setFocus();
  v->setCurrentIndex(ACelula);
  v->edit(ACelula);
  QApplication::processEvents();
  // Qt's item views create cell editors as children of the viewport, so the search starts there.
  // Finding none means that the cell did not go into edit mode with the date editor.
  auto* editor = v->viewport()->findChild<TnEditorData*>();
  ASSERT_NE(editor, nullptr) << "a célula não abriu o editor de data";
  // The text is digits only, day, month and year without separators: "01032026" must end up as 1
  // March 2026. The editor supplies the rest of the format.
  QTest::keyClicks(editor, ATexto);
  QTest::keyClick(editor, Qt::Key_Return);
  // Qt's stock delegates commit an Enter through a queued call. The events are processed here so
  // that the value is in the dataset before the caller reads it.
  QApplication::processEvents();
}

// The shell goes back in a unique_ptr, so its lifetime is the caller's scope; tests that change
// user close the first shell by ending a block. An empty login is the default user, whom the tests
// treat as the administrator.
std::unique_ptr<TnShellTeste> Iniciar(const QString& ALogin = {}) {
  auto shell = std::make_unique<TnShellTeste>(TnOpcoesShellTeste{.Agora = kAgora, .Usuario = ALogin});
  // EXPECT and not ASSERT, because googletest's fatal assertions need a function returning void. A
  // failed start is therefore reported, with the dialogs' messages, and the shell is still
  // returned.
  EXPECT_TRUE(shell->Iniciar()) << Textos(shell->Dialogos().Mensagens()).toStdString();
  return shell;
}

// An option of a check-list field ticked, as the user clicks it.
void MarcarItem(QWidget* AJanela, const char* ALista, const QString& ATexto) {
  // The cast gives null both when the field is missing and when it is no check list, and the next
  // check stops on either.
  auto* lista = qobject_cast<QListWidget*>(TnShellTeste::Campo(AJanela, QString::fromLatin1(ALista)));
  ASSERT_NE(lista, nullptr) << ALista;
  const auto itens = lista->findItems(ATexto, Qt::MatchExactly);
  // The match must be exact and unique, because options can begin alike: the right to a screen and
  // the same text followed by " / Editar" are two items of one list.
  ASSERT_EQ(itens.size(), 1) << ATexto.toStdString();
  // The state is set and not toggled, so an option that was already ticked stays ticked.
  itens.first()->setCheckState(Qt::Checked);
}

// Copies made for a company carry their template's ID in OWNERID, so the null filter leaves only
// templates, however many configurations a test has created by then. The lowest ID makes the
// choice repeatable.
qint64 ProcedimentoModelo() { return Numero(QStringLiteral("select min(ID) from KIVOPROCEDIMENTOS where OWNERID is null")); }

}  // namespace

TEST(ConfiguracoesPrograma, CriaConfiguracoesDeDuasFiliaisPeloMenu) {
  auto shell = Iniciar();
  // a new client's branch; the sample's clinic unit lost its configuration in January
  Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) values (1, 2, 'Padaria Pão Dourado - "
       "Loja 2', 'LOJA 2')");
  QWidget* janela = shell->AcionarMenu(kMenuCriar);
  ASSERT_NE(janela, nullptr);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Criar Configurações de Empresas"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  auto* abas = janela->findChild<QTabWidget*>();
  ASSERT_NE(abas, nullptr);
  EXPECT_EQ(abas->tabText(abas->currentIndex()), QStringLiteral("Empresas"));
  TnVisaoGrid* empresas = Grade(janela, "GradeEmpresas");
  TnVisaoGrid* atividades = Grade(janela, "GradeAtividades");
  ASSERT_TRUE(empresas && atividades && Grade(janela, "GradeFluxos"));
  // The two candidates are the branch 1/2 inserted above and the clinic unit 3/2. Both are located
  // by key further down, so the order of the rows does not matter.
  ASSERT_EQ(empresas->View()->model()->rowCount(), 2);

  // the template procedure typed into its field on this tab: its flows and activities, all ticked
  const qint64 procedimento = ProcedimentoModelo();
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, TnCriar::pProcedimento), QString::number(procedimento));
  // More than one activity is required so that one can be unticked and the copy still has
  // something to hold.
  ASSERT_GT(atividades->View()->model()->rowCount(), 1) << Textos(shell->Dialogos().Mensagens()).toStdString();
  TnClientDataSet& ativs = *atividades->Gerente()->DataSet();
  ativs.Last();
  // The ID is read before anything else moves the dataset. It is a template activity's ID, and it
  // is compared later with the OWNERID of the copied activities.
  const qint64 desmarcada = ativs.FieldByName("CODIGOATIVIDADE").AsLargeInt();
  Marcar(*atividades, Celula(*atividades, "CODIGOATIVIDADE", desmarcada, "SELECIONADO"), false);

  // the clinic unit ticked and dated with F11; the branch's date typed in its cell, which ticks it
  TnClientDataSet& ests = *empresas->Gerente()->DataSet();
  // A composite key is given as field names joined by semicolons with the values in the same
  // order: company 3, establishment 2.
  ASSERT_TRUE(ests.Locate("CODIGOEMPRESA;CODIGOESTAB", {3, 2}));
  Marcar(*empresas, empresas->Gerente()->IndiceDoBookmark(ests.GetBookmark(), "SELECIONADO"), true);
  // The answer is queued before the click, because the button asks for the date while the click is
  // still being handled. The same order holds for each ResponderTexto and ResponderBotao in these
  // tests.
  shell->Dialogos().ResponderTexto(QStringLiteral("01/04/2026"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, TnCriar::CaptionDefinirData));
  ASSERT_TRUE(ests.Locate("CODIGOEMPRESA;CODIGOESTAB", {1, 2}));
  DigitarData(*empresas, empresas->Gerente()->IndiceDoBookmark(ests.GetBookmark(), "DATA"), QStringLiteral("01032026"));
  // The row is located again because typing in the grid may have moved the dataset's current
  // record, and the check below reads whatever record is current.
  ASSERT_TRUE(ests.Locate("CODIGOEMPRESA;CODIGOESTAB", {1, 2}));
  EXPECT_TRUE(ests.FieldByName("SELECIONADO").AsBoolean());

  shell->Dialogos().ResponderBotao(QStringLiteral("Sim"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Gravar")) << Textos(shell->Dialogos().Mensagens()).toStdString();
  auto* mensagens = janela->findChild<QListWidget*>(QStringLiteral("ListaMensagens"));
  ASSERT_NE(mensagens, nullptr);
  ASSERT_EQ(mensagens->count(), 1) << Textos(shell->Dialogos().Mensagens()).toStdString();
  EXPECT_EQ(mensagens->item(0)->text(), QStringLiteral("Concluído"));
  // Both establishments now have an active configuration, so neither is a candidate any more and
  // the list goes from two rows to none.
  EXPECT_EQ(empresas->View()->model()->rowCount(), 0);

  // Three rows are expected although two were created: 3/1 was already configured in the sample
  // and shows that the saving left it alone. The null DATADESATIVACAO keeps the clinic unit's old,
  // ended configuration out. Linhas joins the columns with a bar, so "1|2|1" is company 1,
  // establishment 2, status 1.
  EXPECT_EQ(Linhas("select CODIGOEMPRESA, CODIGOESTAB, STATUS from KIVOCONFIGURACAO where DATADESATIVACAO is null "
                   "and ((CODIGOEMPRESA = 1 and CODIGOESTAB = 2) or CODIGOEMPRESA = 3) order by 1, 2"),
            (QStringList{"1|2|1", "3|1|1", "3|2|1"}));
  // Each establishment must carry its own date: the one typed in the cell for 1/2, 1 March, and
  // the one given to the button for 3/2, 1 April.
  for (const auto& [estab, dia] : {std::pair{QStringLiteral("CODIGOEMPRESA = 1 and CODIGOESTAB = 2"), QDate(2026, 3, 1)},
                                   std::pair{QStringLiteral("CODIGOEMPRESA = 3 and CODIGOESTAB = 2"), QDate(2026, 4, 1)}}) {
    SCOPED_TRACE(estab.toStdString());
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("select DATAATIVACAO, PROCEDIMENTOID from KIVOCONFIGURACAO where ") +
                                   estab + QStringLiteral(" and DATADESATIVACAO is null"));
    ASSERT_FALSE(ds->IsEmpty());
    EXPECT_EQ(ds->Fields(0).AsDate(), dia);
    // The configuration points at a procedure of its own and not at the template. The following
    // queries start from this copy.
    const qint64 copia = ds->Fields(1).AsLargeInt();
    // the copy of the template with its flows; the unticked activity left out
    EXPECT_EQ(Numero(QStringLiteral("select OWNERID from KIVOPROCEDIMENTOS where ID = %1").arg(copia)), procedimento);
    // Walks from the copied procedure through its flows to its activities and returns the template
    // activity behind each one. The copies have new IDs, so only OWNERID can be compared with what
    // was unticked.
    const QList<qint64> modelos = Coluna(QStringLiteral(
        "select a.OWNERID from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOATIVIDADES fa on fa.FLUXOID = pf.FLUXOID join "
        "KIVOATIVIDADES a on a.ID = fa.ATIVIDADEID where pf.PROCEDIMENTOID = %1").arg(copia));
    EXPECT_FALSE(modelos.contains(desmarcada));
    // Counts links between flows and activities on both sides, not distinct activities. A template
    // with 8 links must give a copy with 7. This relies on the unticked activity being in just one
    // flow of the template; if it were in two, the difference would be 2.
    EXPECT_EQ(modelos.size(), Numero(QStringLiteral("select count(*) from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOATIVIDADES "
                                                    "fa on fa.FLUXOID = pf.FLUXOID where pf.PROCEDIMENTOID = %1")
                                         .arg(procedimento)) - 1);
  }
  TnShellTeste::Fechar(janela);
  // The window may still be listed just after it is closed, so the check waits for the list to
  // empty instead of reading it once.
  EXPECT_TRUE(TnShellTeste::Aguardar([&] { return shell->JanelasAbertas().isEmpty(); }));
}

// A staff member without the screen's right finds its entry greyed; Maria, with every right, opens it and lists what
// her groups reach.
TEST(ConfiguracoesPrograma, CriacaoPeloDireitoDaTela) {
  {
    // The block ends João's session, and destroys its shell, before Maria's begins.
    auto joao = Iniciar(QStringLiteral("JOAO"));
    QAction* item = joao->ItemMenu(kMenuCriar);
    ASSERT_NE(item, nullptr) << Textos(joao->CaminhosMenu()).toStdString();
    // The entry has to exist and be disabled. The null check above keeps a renamed entry from
    // being mistaken for a missing right.
    EXPECT_FALSE(item->isEnabled());
  }
  auto maria = Iniciar(QStringLiteral("MARIA"));
  QWidget* janela = maria->AcionarMenu(kMenuCriar);
  ASSERT_NE(janela, nullptr);
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  TnVisaoGrid* empresas = Grade(janela, "GradeEmpresas");
  ASSERT_NE(empresas, nullptr);
  // This test inserts no branch 1/2, so of the two candidates seen in the test before only the
  // clinic unit remains.
  ASSERT_EQ(empresas->View()->model()->rowCount(), 1);
  TnClientDataSet& ests = *empresas->Gerente()->DataSet();
  ests.First();
  EXPECT_EQ(ests.FieldByName("RAZAOSOCIAL").AsString(), QStringLiteral("Clínica Vida Plena - Unidade Jardins - VIDA PLENA JARDINS"));
  // The end of the unit's former configuration, which is why it is offered again: at the shell's
  // date of 10 February it is already past.
  EXPECT_EQ(ests.FieldByName("DATAULTIMADESATIV").AsDate(), QDate(2026, 1, 1));
  TnShellTeste::Fechar(janela);
}

namespace {

const QString kTituloManutencao = QStringLiteral("Manutenção Configurações da Empresa");
// The toolbar button's caption differs from the title of the window it opens, so the two are kept
// as separate constants.
const QString kBotaoManutencao = QStringLiteral("Configurações Empresas");

// A button of a grid cell clicked where the user clicks it: the row's cell of that field, the button's share of it.
void ClicarBotaoCelula(TnVisaoGrid& AGrade, TnBookmark ALinha, const QString& ACampo, int ABotao) {
  TnGerentecxGrid& g = *AGrade.Gerente();
  // The cell is found by bookmark and field name, so neither sorting nor the order of the columns
  // changes which button is pressed.
  const QModelIndex cel = g.IndiceDoBookmark(ALinha, ACampo);
  ASSERT_TRUE(cel.isValid());
  TnDelegateBotaoGrid* d = AGrade.DelegateBotao(*g.GetColuna(ACampo));
  ASSERT_NE(d, nullptr);
  QTreeView* v = AGrade.View();
  // The cell is brought into view first, because visualRect is relative to the viewport: a row
  // scrolled out of sight would give a point outside it and the click would miss.
  v->scrollTo(cel);
  QApplication::processEvents();
  // One cell holds several buttons. The delegate that paints them also says which part of the
  // cell's rectangle belongs to button ABotao, so the test repeats no layout arithmetic.
  const QRect ret = d->RetanguloBotao(v->visualRect(cel), ABotao);
  ASSERT_TRUE(ret.isValid() && !ret.isEmpty());
  // The mouse event goes to the viewport and not to the view, since that is the widget which
  // receives clicks on cells and whose coordinates the rectangle uses.
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, ret.center());
  QApplication::processEvents();
}

TnBookmark Linha(TnVisaoGrid& AGrade, const QString& ACampo, const QVariant& AValor) {
  TnClientDataSet& cds = *AGrade.Gerente()->DataSet();
  // A row that is not found gives -1. One that is found also becomes the dataset's current record.
  return cds.Locate(ACampo, {AValor}) ? cds.GetBookmark() : -1;
}

// The maintenance dialog on a configuration: typed into its field and loaded as leaving it does.
QWidget* AbrirManutencao(TnShellTeste& AShell, qint64 AConfiguracao) {
  QWidget* janela = AShell.ClicarBotaoBarra(kBotaoManutencao);
  // A window that did not open is passed on as nullptr, and each caller asserts on it before going
  // further.
  if (!janela) return nullptr;
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, TnEditar::pConfiguracaoEmpresa), QString::number(AConfiguracao));
  return janela;
}

QStringList BotoesBarra(QWidget* AJanela) {
  // Collects the visible actions in toolbar order, so callers compare contents, order and state at
  // once. A hidden action is missing from the list, while a disabled one is listed with the suffix
  // " (desabilitado)"; that is how the tests tell the two apart. The save and cancel actions are
  // left out by object name. A window of another class gives an empty list.
  QStringList r;
  if (auto* form = qobject_cast<TnFrmPowerParam*>(AJanela))
    for (QAction* a : form->BarraFerramentas()->actions())
      if (a->isVisible() && !a->objectName().startsWith(QStringLiteral("actGravar")) &&
          !a->objectName().startsWith(QStringLiteral("actCancelar")))
        r << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (desabilitado)"));
  return r;
}

// Answers the look-up of that title once it shows: the rows of those ids ticked, OK pressed.
void ResponderConsulta(TnShellTeste& AShell, const QString& ATitulo, const QList<qint64>& AIds) {
  // Only registers the handler, so it must be called before the click that opens the look-up. The
  // IDs are captured by value because the handler runs after this function has returned.
  AShell.AoAbrir(ATitulo, [AIds](QWidget* AJanela) {
    auto* f = dynamic_cast<TnFrmConGrid*>(AJanela);
    ASSERT_NE(f, nullptr);
    TnGerentecxGrid& g = *f->Grade()->Gerente();
    TnClientDataSet& cds = *g.DataSet();
    for (qint64 id : AIds) {
      // The primary key may name several fields joined by semicolons. Only the first is used:
      // "A;B" gives "A", which one ID can be matched against.
      ASSERT_TRUE(cds.Locate(f->DM().ChavePrimaria().section(u';', 0, 0), {id})) << id;
      // The tick belongs to column 0, whatever column the bookmark's index points at, hence
      // siblingAtColumn(0).
      ASSERT_TRUE(g.Modelo()->setData(g.IndiceDoBookmark(cds.GetBookmark()).siblingAtColumn(0), Qt::Checked,
                                      Qt::CheckStateRole));
    }
    // Reached only when each ID was found and ticked. A failed ASSERT above leaves the handler
    // with OK not pressed.
    QTest::mouseClick(f->BotaoOk(), Qt::LeftButton);
  });
}

// A configuration of the new branch 1/2, made as the creation dialog makes it, without occurrences.
qint64 ConfiguracaoSemOcorrencias() {
  Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) values (1, 2, 'Padaria Pão Dourado - Loja 2')");
  // Drives the creator directly, in the order procedure, flows with their activities, company and
  // date, then execution. It is quicker than the dialog and gives the maintenance tests a
  // configuration that can still be deleted.
  TnKivCriadorConfiguracoesEmpresas c;
  c.SetProcedimento(ProcedimentoModelo());
  // Each flow is added with its full list of activities, which matches a dialog where nothing was
  // unticked.
  for (qint64 fluxo : Coluna(QStringLiteral("select FLUXOID from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID = %1 order by 1")
                                 .arg(ProcedimentoModelo())))
    c.AdicionarFluxo(fluxo, Coluna(QStringLiteral("select ATIVIDADEID from KIVOFLUXOATIVIDADES where FLUXOID = %1 order by 1")
                                       .arg(fluxo)));
  c.AdicionarEmpresa(1, 2, QDate(2026, 3, 1));
  c.Executar(nullptr);
  // No filter on DATADESATIVACAO is needed: the branch has just been inserted, so this is its one
  // configuration.
  return Numero("select ID from KIVOCONFIGURACAO where CODIGOEMPRESA = 1 and CODIGOESTAB = 2");
}

}  // namespace

// From the main window's button: the flows moved, an activity deleted and one added back from the look-up, an
// activity copy edited beside the open "Atividades" screen; the configuration deactivated, reactivated and deleted,
// every configuration button disabled afterwards; another configuration, with occurrences, cannot be deleted.
TEST(ConfiguracoesPrograma, ManutencaoDeUmaConfiguracao) {
  auto shell = Iniciar();
  // Made before the dialog opens, because AbrirManutencao loads it by its ID.
  const qint64 conf = ConfiguracaoSemOcorrencias();
  QAction* botao = shell->BotaoBarra(kBotaoManutencao);
  ASSERT_NE(botao, nullptr);
  ASSERT_TRUE(botao->isEnabled());
  QWidget* janela = AbrirManutencao(*shell, conf);
  ASSERT_NE(janela, nullptr);
  EXPECT_EQ(janela->windowTitle(), kTituloManutencao);
  TnVisaoGrid* fluxos = Grade(janela, "cxGridFluxos");
  TnVisaoGrid* atividades = Grade(janela, "cxGridAtividades");
  ASSERT_TRUE(fluxos && atividades);
  ASSERT_EQ(fluxos->View()->model()->rowCount(), 2) << Textos(shell->Dialogos().Mensagens()).toStdString();
  // "Reativar" is absent from this list because it is hidden while the configuration is active. It
  // turns up after the deactivation below.
  EXPECT_EQ(BotoesBarra(janela), (QStringList{TnEditar::CaptionAdicionarFluxos, TnEditar::CaptionDesativar,
                                              TnEditar::CaptionExcluir, TnEditar::CaptionConfigurarEmpresas,
                                              TnEditar::CaptionGerarAgenda}));
  const qint64 procedimento = Numero(QStringLiteral("select PROCEDIMENTOID from KIVOCONFIGURACAO where ID = %1").arg(conf));
  // Lists the flows by the ID of their template in the order of CLASSIFICACAO. These IDs stay the
  // same when flows are moved, so two runs of the query can be compared: from [A, B] to [B, A].
  const QString ordem = QStringLiteral("select f.OWNERID from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOS f on f.ID = "
                                       "pf.FLUXOID where pf.PROCEDIMENTOID = %1 order by pf.CLASSIFICACAO").arg(procedimento);
  const QList<qint64> antes = Coluna(ordem);

  // the second flow to the top, from its order button
  shell->Dialogos().ResponderBotao(QStringLiteral("Mover para o início"));
  ClicarBotaoCelula(*fluxos, Linha(*fluxos, "ORDEM", 2), "MOVIMENTAR", TnEditar::bfClassificacao);
  EXPECT_EQ(Coluna(ordem), (QList<qint64>{antes[1], antes[0]})) << Textos(shell->Dialogos().Mensagens()).toStdString();

  // an activity of the current flow deleted: "Não" first keeps it
  const TnBookmark primeiraLinha = atividades->Gerente()->BookmarkDoIndice(atividades->View()->model()->index(0, 0));
  TnClientDataSet& ativs = *atividades->Gerente()->DataSet();
  ativs.GotoBookmark(primeiraLinha);
  // Two IDs are kept before the row disappears: the copy's, to prove the deletion, and its
  // template's, which is what the look-up will offer for adding it back.
  const qint64 copia = ativs.FieldByName("CODIGOATIVIDADE").AsLargeInt();
  const qint64 modelo = ativs.FieldByName("OWNERID").AsLargeInt();
  const int quantas = atividades->View()->model()->rowCount();
  shell->Dialogos().ResponderBotao(QStringLiteral("Não"));
  ClicarBotaoCelula(*atividades, primeiraLinha, "MOVIMENTAR", TnEditar::baRemover);
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADES where ID = %1").arg(copia)), 1);
  shell->Dialogos().ResponderBotao(QStringLiteral("Sim"));
  // The row is looked up again by its ID instead of reusing the earlier bookmark, so the test does
  // not depend on what the refused deletion did to the grid.
  ClicarBotaoCelula(*atividades, Linha(*atividades, "CODIGOATIVIDADE", copia), "MOVIMENTAR", TnEditar::baRemover);
  // The activity's own record has to be gone and not just its link to the flow, since the copy
  // belongs to this procedure alone.
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADES where ID = %1").arg(copia)), 0)
      << Textos(shell->Dialogos().Mensagens()).toStdString();
  EXPECT_EQ(atividades->View()->model()->rowCount(), quantas - 1);

  // added back from the activities' look-up, through the flow's button
  ResponderConsulta(*shell, QStringLiteral("Atividades"), {modelo});
  // The button used is the current flow's, which is the one whose activities the second grid
  // shows. That is why the row count below must return to its former value.
  ClicarBotaoCelula(*fluxos, fluxos->Gerente()->BookmarkAtual(), "MOVIMENTAR", TnEditar::bfAdicionarAtividade);
  EXPECT_EQ(atividades->View()->model()->rowCount(), quantas) << Textos(shell->Dialogos().Mensagens()).toStdString();
  // The activity added back is a new copy, so it is searched for by OWNERID within this procedure.
  // Exactly one must be there: the first copy was deleted and the template itself is not linked.
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADES a join KIVOFLUXOATIVIDADES fa on fa.ATIVIDADEID = "
                                  "a.ID join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = fa.FLUXOID where pf.PROCEDIMENTOID "
                                  "= %1 and a.OWNERID = %2").arg(procedimento).arg(modelo)),
            1);

  // an activity copy edited in the catalogue's screen over it, with that screen open beside: it keeps its details
  QWidget* cadastro = shell->AcionarMenu(QStringLiteral("Cadastros/Atividades"));
  ASSERT_NE(cadastro, nullptr);
  auto* telaAtividades = dynamic_cast<TnFrmCadastro*>(cadastro);
  ASSERT_NE(telaAtividades, nullptr);
  // Remembers the record shown by the independent screen, to prove later that the edit did not
  // move it.
  const qint64 naTela = telaAtividades->DM().FieldByName("ID").AsLargeInt();
  // Opening the catalogue screen made it the active window; the maintenance dialog is brought back
  // before its grid is clicked.
  janela->activateWindow();
  ativs.Last();
  const qint64 editada = ativs.FieldByName("CODIGOATIVIDADE").AsLargeInt();
  // Tells whether the handler ran to the point of saving. Without it, a screen that did not open
  // would skip the checks inside the handler and go unnoticed. The locals are captured by
  // reference, as the handler has to run before the click returns.
  bool editou = false;
  shell->AoAbrir(QStringLiteral("Atividades"), [&](QWidget* w) {
    auto* f = dynamic_cast<TnFrmCadastro*>(w);
    ASSERT_NE(f, nullptr);
    // Both screens have the title "Atividades", so the pointer is compared to make sure a second
    // form was opened instead of the existing one being reused.
    ASSERT_NE(f, telaAtividades);
    // The form opened for the copy holds that single record, so the user cannot wander from it to
    // other activities.
    EXPECT_EQ(f->DM().nClientDataSet().RecordCount(), 1);
    TnShellTeste::Digitar(Ncadastrotela::Campo(f, "PRAZOINTERNO"), "4");
    EXPECT_TRUE(Ncadastrotela::Clicar(f, "Gravar"));
    editou = true;
    TnShellTeste::Fechar(f);
  });
  ClicarBotaoCelula(*atividades, Linha(*atividades, "CODIGOATIVIDADE", editada), "MOVIMENTAR", TnEditar::baEditar);
  EXPECT_TRUE(editou) << Textos(shell->Dialogos().Mensagens()).toStdString();
  EXPECT_EQ(Numero(QStringLiteral("select PRAZOINTERNO from KIVOATIVIDADES where ID = %1").arg(editada)), 4);
  // The screen beside must still stand on the same record and, in the next check, still have its
  // detail form.
  EXPECT_EQ(telaAtividades->DM().FieldByName("ID").AsLargeInt(), naTela);
  EXPECT_NE(telaAtividades->FormDetalhe(QStringLiteral("TnKivDMATIVIDADECHECKLIST")), nullptr);
  TnShellTeste::Fechar(cadastro);

  // deactivated with a date, reactivated, deleted
  shell->Dialogos().ResponderTexto(QStringLiteral("31/03/2026"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, TnEditar::CaptionDesativar));
  // The record stays and only gains a date. The configuration is ended, not removed.
  EXPECT_EQ(Nfixtures::Valor(QStringLiteral("select count(*) from KIVOCONFIGURACAO where ID = %1 and DATADESATIVACAO is "
                                            "not null").arg(conf)).toInt(),
            1)
      << Textos(shell->Dialogos().Mensagens()).toStdString();
  // One button more than before: "Desativar" stays in its place but disabled, and "Reativar" shows
  // up right after it.
  EXPECT_EQ(BotoesBarra(janela), (QStringList{TnEditar::CaptionAdicionarFluxos,
                                              TnEditar::CaptionDesativar + QStringLiteral(" (desabilitado)"),
                                              TnEditar::CaptionReativar, TnEditar::CaptionExcluir,
                                              TnEditar::CaptionConfigurarEmpresas, TnEditar::CaptionGerarAgenda}));
  shell->Dialogos().ResponderBotao(QStringLiteral("Sim"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, TnEditar::CaptionReativar));
  EXPECT_EQ(Nfixtures::Valor(QStringLiteral("select count(*) from KIVOCONFIGURACAO where ID = %1 and DATADESATIVACAO is "
                                            "null").arg(conf)).toInt(),
            1);
  shell->Dialogos().ResponderBotao(QStringLiteral("Sim"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, TnEditar::CaptionExcluir));
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOCONFIGURACAO where ID = %1").arg(conf)), 0);
  EXPECT_EQ(shell->Dialogos().Mensagens().last(), QStringLiteral("Configuração excluída com sucesso"));
  EXPECT_EQ(fluxos->View()->model()->rowCount(), 0);
  // With nothing loaded, the three buttons that act on a configuration are disabled and "Reativar"
  // is hidden again. The last two remain enabled, as they do not need one.
  EXPECT_EQ(BotoesBarra(janela), (QStringList{TnEditar::CaptionAdicionarFluxos + QStringLiteral(" (desabilitado)"),
                                              TnEditar::CaptionDesativar + QStringLiteral(" (desabilitado)"),
                                              TnEditar::CaptionExcluir + QStringLiteral(" (desabilitado)"),
                                              TnEditar::CaptionConfigurarEmpresas, TnEditar::CaptionGerarAgenda}));

  // the sample's configurations have their calendar: none can be deleted
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, TnEditar::pConfiguracaoEmpresa),
                        QString::number(Numero("select min(ID) from KIVOCONFIGURACAO")));
  // The user is the same administrator who has just deleted another configuration, so the disabled
  // button comes from the occurrences and not from a missing right.
  EXPECT_TRUE(BotoesBarra(janela).contains(TnEditar::CaptionExcluir + QStringLiteral(" (desabilitado)")))
      << Textos(BotoesBarra(janela)).toStdString();
  TnShellTeste::Fechar(janela);
  EXPECT_TRUE(TnShellTeste::Aguardar([&] { return shell->JanelasAbertas().isEmpty(); }));
}

// Maria has all six flags and every screen; João neither the screen nor the flags; a user the administrator gives the
// screen and flags 1 and 4 in "Usuários e Direitos" deactivates and reactivates, and is refused the rest.
TEST(ConfiguracoesPrograma, ManutencaoPelosDireitosDeCadaUm) {
  {
    auto maria = Iniciar(QStringLiteral("MARIA"));
    QWidget* janela = AbrirManutencao(*maria, Numero("select min(ID) from KIVOCONFIGURACAO"));
    ASSERT_NE(janela, nullptr);
    // "Excluir" is disabled here for the same reason as at the end of the previous test: the
    // sample's configuration has occurrences. Being listed at all shows that Maria has the right.
    EXPECT_EQ(BotoesBarra(janela), (QStringList{TnEditar::CaptionAdicionarFluxos, TnEditar::CaptionDesativar,
                                                TnEditar::CaptionExcluir + QStringLiteral(" (desabilitado)"),
                                                TnEditar::CaptionConfigurarEmpresas, TnEditar::CaptionGerarAgenda}));
    EXPECT_TRUE(Grade(janela, "cxGridAtividades")->Gerente()->ColumnIsVisible("MOVIMENTAR"));
    TnShellTeste::Fechar(janela);
  }
  {
    auto joao = Iniciar(QStringLiteral("JOAO"));
    QAction* botao = joao->BotaoBarra(kBotaoManutencao);
    ASSERT_NE(botao, nullptr);
    // Both ways in are checked, the toolbar button here and the menu entry next, as they are
    // separate actions.
    EXPECT_FALSE(botao->isEnabled());
    EXPECT_FALSE(joao->ItemMenu(QStringLiteral("Configurações/Manutenção Configurações da Empresa"))->isEnabled());
  }
  // The new user has to outlive the administrator's shell, so both shells share a database file.
  // The folder is declared before them and is therefore destroyed last, after the shell that has
  // the file open.
  QTemporaryDir pasta;
  TnConfiguracaoBanco banco;
  banco.Tipo = TnTipoBanco::SQLite;
  banco.Caminho = pasta.filePath(QStringLiteral("kiv.db"));
  {
    // The block closes the administrator's shell before Ana's opens the same file.
    TnShellTeste admin({.Banco = banco, .Agora = kAgora});
    ASSERT_TRUE(admin.Iniciar());
    QWidget* janela = admin.AcionarMenu(QStringLiteral("Configurações/Usuários e Direitos"));
    ASSERT_NE(janela, nullptr);
    ASSERT_TRUE(TnShellTeste::Clicar(janela, "Novo"));
    TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pLogin"), "ANA");
    TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pNome"), "Ana Souza");
    MarcarItem(janela, "pAcoes", QStringLiteral("Configurações / Manutenção Configurações da Empresa"));
    MarcarItem(janela, "pAcoes", QStringLiteral("Configurações / Manutenção Configurações da Empresa / Editar"));
    MarcarItem(janela, "pAcoes",
               QStringLiteral("Configurações / Manutenção Configurações da Empresa / Desativar Procedimento"));
    ASSERT_TRUE(TnShellTeste::Clicar(janela, "Gravar")) << Textos(admin.Dialogos().Mensagens()).toStdString();
    // The two ticked rights are stored as one number, the sum of their flags: 1 + 4 = 5. The right
    // to the screen itself is a separate tick and does not enter this sum.
    EXPECT_EQ(Numero("select DIREITOSEMPRESA from USUARIODIREITO d join USUARIO u on u.CODIGOUSUARIO = d.CODIGOUSUARIO "
                     "where u.NOMEUSUARIO = 'ANA'"),
              5);
    TnShellTeste::Fechar(janela);
  }
  TnShellTeste ana({.Banco = banco, .Agora = kAgora, .Usuario = QStringLiteral("ANA")});
  ASSERT_TRUE(ana.Iniciar());
  QWidget* janela = AbrirManutencao(ana, Numero("select min(ID) from KIVOCONFIGURACAO"));
  ASSERT_NE(janela, nullptr);
  // Rights that are missing hide their buttons instead of greying them; otherwise the other
  // captions would appear with the suffix.
  EXPECT_EQ(BotoesBarra(janela), (QStringList{TnEditar::CaptionDesativar}));
  TnVisaoGrid* atividades = Grade(janela, "cxGridAtividades");
  ASSERT_TRUE(atividades->Gerente()->ColumnIsVisible("MOVIMENTAR"));
  // The column is shown as a whole, so a button without its right can still be pressed. The
  // refusal comes at the click, as a message.
  ClicarBotaoCelula(*atividades, atividades->Gerente()->BookmarkAtual(), "MOVIMENTAR", TnEditar::baEditar);
  EXPECT_EQ(ana.Dialogos().Mensagens().last(), TnEditar::MsgSemDireitoEditarFluxoAtividade);
  // The maintenance dialog is the one window open, so the refused edit opened no registration
  // screen behind the message.
  EXPECT_TRUE(ana.JanelasAbertas().size() == 1);
}

namespace {

// A registration screen of the menu "Cadastros" by its caption.
TnFrmCadastro* AbrirCadastro(TnShellTeste& AShell, const QString& ACaption) {
  // The prefix and the suffix are tested apart so that entries in submenus are found as well. The
  // slash before the caption makes it match a whole entry: "Atividades" does not match a path
  // ending in "/Tipos de Atividades". The first match is used, and a window of another class gives
  // nullptr.
  for (const QString& c : AShell.CaminhosMenu())
    if (c.startsWith(QStringLiteral("Cadastros/")) && c.endsWith(u'/' + ACaption))
      return dynamic_cast<TnFrmCadastro*>(AShell.AcionarMenu(c));
  return nullptr;
}

// A detail's form, its page shown first.
TnFrmCadastro* PaginaDetalhe(TnFrmCadastro* AForm, const char* APaginas, int AIndice, const char* AClasse) {
  QTabWidget* t = AForm->PaginasDetalhes(QString::fromLatin1(APaginas));
  if (!t) return nullptr;
  // The page is selected and the events processed before the form is asked for, so that a detail
  // prepared when its page is shown is ready by then.
  t->setCurrentIndex(AIndice);
  QCoreApplication::processEvents();
  return AForm->FormDetalhe(QString::fromLatin1(AClasse));
}

// The null OWNERID restricts the search to catalogue records, because a company's copy may have
// the same name. The table name goes into the SQL as it is, and the searched name goes through
// Literal.
qint64 IdPeloNome(const char* ATabela, const QString& ANome) {
  return Numero(QStringLiteral("select ID from %1 where NOME = %2 and OWNERID is null")
                    .arg(Latin1(ATabela), Nfixtures::Literal(ANome)));
}

}  // namespace

// The office's whole road, as the administrator walks it: a new monthly obligation in "Atividades", put into a new
// flow ("Fluxos") and the flow into a new procedure ("Procedimento"); a new client's branch configured on that
// procedure; its calendar generated from the maintenance dialog's "Gerar Agenda"; and the obligation's occurrences
// in the "Agenda Tributária" for that company, on their due dates.
TEST(ConfiguracoesPrograma, CaminhoDoEscritorioDaObrigacaoAteAAgenda) {
  auto shell = Iniciar();
  // typed key by key: plain letters
  const QString obrigacao = QStringLiteral("DES - Declaracao Eletronica de Servicos");
  const QString nomeFluxo = QStringLiteral("Servicos Municipais");
  const QString nomeProcedimento = QStringLiteral("Obrigacoes Municipais");

  // the obligation: on day 20 of every month
  TnFrmCadastro* atividades = AbrirCadastro(*shell, QStringLiteral("Atividades"));
  ASSERT_NE(atividades, nullptr);
  ASSERT_TRUE(Ncadastrotela::Clicar(atividades, "Novo"));
  TnShellTeste::Digitar(Ncadastrotela::Campo(atividades, "NOME"), obrigacao);
  TnShellTeste::Digitar(Ncadastrotela::Campo(atividades, "ATIVIDADETIPOID"),
                        QString::number(Numero("select min(ID) from KIVOATIVIDADETIPOS")));
  // 1 January 2026, earlier than the branch's start in March, so the obligation's own start date
  // does not cut the calendar short.
  TnShellTeste::Digitar(Ncadastrotela::Campo(atividades, "APARTIRDE"), "01012026");
  // Saturday answered: ticked, then cleared
  for (int i = 0; i < 2; ++i)
    QTest::mouseClick(Ncadastrotela::Campo(atividades, "ISSATURDAYWORKINGDAY"), Qt::LeftButton, {}, QPoint(5, 5));
  // The main record is saved before its detail page is touched, because the detail rows refer to
  // its ID. The flow and the procedure below follow the same order: save, read the ID back, then
  // fill the detail.
  ASSERT_TRUE(Ncadastrotela::Clicar(atividades, "Gravar"));
  const qint64 atividade = IdPeloNome("KIVOATIVIDADES", obrigacao);
  ASSERT_GT(atividade, 0) << Textos(shell->Dialogos().Mensagens()).toStdString();
  TnFrmCadastro* periodo = PaginaDetalhe(atividades, "pgcAtividade", 0, "TnKivDMKivoAtividadePeriod");
  ASSERT_NE(periodo, nullptr);
  auto* tipo = qobject_cast<QComboBox*>(Ncadastrotela::Campo(periodo, "TIPOPERIODICIDADE"));
  ASSERT_NE(tipo, nullptr);
  // The type is chosen with the keyboard: each Down moves one entry, and four of them must reach
  // the type stored as 4. The query after the saving confirms it with "4|20", the type and the
  // day.
  tipo->setFocus();
  for (int k = 0; k < 4; ++k) QTest::keyClick(tipo, Qt::Key_Down);
  TnShellTeste::Digitar(Ncadastrotela::Campo(periodo, "CADAXDIASMESESXDIAS"), "20");
  auto* meses = qobject_cast<QListWidget*>(Ncadastrotela::Campo(periodo, "CADAXDIASMESESXMESES"));
  ASSERT_NE(meses, nullptr);
  // All the months are ticked, so the rule yields one due date in each month.
  for (int i = 0; i < meses->count(); ++i) meses->item(i)->setCheckState(Qt::Checked);
  ASSERT_TRUE(Ncadastrotela::Clicar(periodo, "Gravar")) << Textos(shell->Dialogos().Mensagens()).toStdString();
  ASSERT_EQ(Linhas(QStringLiteral("select TIPOPERIODICIDADE, CADAXDIASMESESXDIAS from KIVOATIVIDADEPERIOD where "
                                  "ATIVIDADEID = %1").arg(atividade)),
            QStringList{"4|20"})
      << Textos(shell->Dialogos().Mensagens()).toStdString();
  TnShellTeste::Fechar(atividades);

  // the flow with it
  TnFrmCadastro* fluxos = AbrirCadastro(*shell, QStringLiteral("Fluxos"));
  ASSERT_NE(fluxos, nullptr);
  ASSERT_TRUE(Ncadastrotela::Clicar(fluxos, "Novo"));
  TnShellTeste::Digitar(Ncadastrotela::Campo(fluxos, "NOME"), nomeFluxo);
  TnShellTeste::Digitar(Ncadastrotela::Campo(fluxos, "DEPARTAMENTOID"),
                        QString::number(Numero("select min(ID) from KIVODEPARTAMENTOS")));
  ASSERT_TRUE(Ncadastrotela::Clicar(fluxos, "Gravar"));
  const qint64 fluxo = IdPeloNome("KIVOFLUXOS", nomeFluxo);
  ASSERT_GT(fluxo, 0) << Textos(shell->Dialogos().Mensagens()).toStdString();
  TnFrmCadastro* doFluxo = PaginaDetalhe(fluxos, "pgcFluxo", 0, "TnKivDMFLUXOATIVIDADES");
  ASSERT_NE(doFluxo, nullptr);
  // The look-up's answer is registered before the button is pressed, since the look-up opens
  // during that click.
  ResponderConsulta(*shell, QStringLiteral("Atividades"), {atividade});
  ASSERT_TRUE(Ncadastrotela::Clicar(doFluxo, "Inserir Atividades"));
  ASSERT_EQ(Numero(QStringLiteral("select count(*) from KIVOFLUXOATIVIDADES where FLUXOID = %1 and ATIVIDADEID = %2")
                       .arg(fluxo)
                       .arg(atividade)),
            1)
      << Textos(shell->Dialogos().Mensagens()).toStdString();
  TnShellTeste::Fechar(fluxos);

  // the procedure with the flow
  TnFrmCadastro* procedimentos = AbrirCadastro(*shell, QStringLiteral("Procedimento"));
  ASSERT_NE(procedimentos, nullptr);
  ASSERT_TRUE(Ncadastrotela::Clicar(procedimentos, "Novo"));
  TnShellTeste::Digitar(Ncadastrotela::Campo(procedimentos, "NOME"), nomeProcedimento);
  ASSERT_TRUE(Ncadastrotela::Clicar(procedimentos, "Gravar"));
  const qint64 procedimento = IdPeloNome("KIVOPROCEDIMENTOS", nomeProcedimento);
  ASSERT_GT(procedimento, 0) << Textos(shell->Dialogos().Mensagens()).toStdString();
  // This detail is taken directly from the form, with no page to select first.
  TnFrmCadastro* doProcedimento = procedimentos->FormDetalhe(QStringLiteral("TnKivDMProcedimentoFluxo"));
  ASSERT_NE(doProcedimento, nullptr);
  ResponderConsulta(*shell, QStringLiteral("Fluxos"), {fluxo});
  ASSERT_TRUE(Ncadastrotela::Clicar(doProcedimento, "Inserir Fluxos"));
  ASSERT_EQ(Numero(QStringLiteral("select count(*) from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID = %1 and FLUXOID = %2")
                       .arg(procedimento)
                       .arg(fluxo)),
            1)
      << Textos(shell->Dialogos().Mensagens()).toStdString();
  TnShellTeste::Fechar(procedimentos);

  // the new client's branch configured on it from March
  Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB, CODIGOTABFERIADO) values (1, 2, "
       "'Padaria Pão Dourado - Loja 2', 'LOJA 2', 1)");
  // Links the branch to the user group with the lowest code. The other tests that add this branch
  // do without this row and without a holiday table; here the calendar is also generated and
  // consulted.
  Exec("insert into KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) select min(CODKGRUPOUSU), 1, 2 "
       "from KIVOGRUPOUSU");
  QWidget* criar = shell->AcionarMenu(kMenuCriar);
  ASSERT_NE(criar, nullptr);
  ASSERT_TRUE(TnShellTeste::Clicar(criar, "OK"));
  TnShellTeste::Digitar(TnShellTeste::Campo(criar, TnCriar::pProcedimento), QString::number(procedimento));
  TnVisaoGrid* empresas = Grade(criar, "GradeEmpresas");
  ASSERT_NE(empresas, nullptr);
  TnClientDataSet& ests = *empresas->Gerente()->DataSet();
  ASSERT_TRUE(ests.Locate("CODIGOEMPRESA;CODIGOESTAB", {1, 2}));
  // Typing the date also ticks the row, so no separate tick is needed. The clinic unit, listed as
  // well, stays unticked and gets no configuration.
  DigitarData(*empresas, empresas->Gerente()->IndiceDoBookmark(ests.GetBookmark(), "DATA"), QStringLiteral("01032026"));
  shell->Dialogos().ResponderBotao(QStringLiteral("Sim"));
  ASSERT_TRUE(TnShellTeste::Clicar(criar, "Gravar")) << Textos(shell->Dialogos().Mensagens()).toStdString();
  const qint64 conf = Numero("select ID from KIVOCONFIGURACAO where CODIGOEMPRESA = 1 and CODIGOESTAB = 2");
  ASSERT_GT(conf, 0) << Textos(shell->Dialogos().Mensagens()).toStdString();
  TnShellTeste::Fechar(criar);

  // its calendar to the end of May, from the maintenance dialog's toolbar
  QWidget* manutencao = AbrirManutencao(*shell, conf);
  ASSERT_NE(manutencao, nullptr);
  bool gerou = false;
  shell->AoAbrir(QStringLiteral("Gerar Agenda"), [&](QWidget* AJanela) {
    // The dialog must arrive with the configuration already filled in, taken from the maintenance
    // dialog it was opened from. Only the end date is left to type.
    EXPECT_EQ(qobject_cast<QLineEdit*>(TnShellTeste::Campo(AJanela, "pConfiguracaoEmpresaMulti"))->text(),
              QString::number(conf));
    TnShellTeste::Digitar(TnShellTeste::Campo(AJanela, "pData"), "31052026");
    EXPECT_TRUE(TnShellTeste::Clicar(AJanela, "OK"));
    // value(0) gives an empty string when the tree has no rows, so the check fails cleanly instead
    // of reading past the end. Only the beginning of the message is compared.
    gerou = TnShellTeste::Arvore(AJanela).value(0).startsWith(QStringLiteral("Agenda gerada com sucesso"));
    EXPECT_TRUE(gerou) << Textos(TnShellTeste::Arvore(AJanela)).toStdString();
    TnShellTeste::Fechar(AJanela);
  });
  ASSERT_TRUE(TnShellTeste::Clicar(manutencao, TnEditar::CaptionGerarAgenda));
  // Fails as well when the window did not open, in which case none of the handler's checks would
  // have run.
  EXPECT_TRUE(gerou);
  TnShellTeste::Fechar(manutencao);

  // the agenda of that branch shows the obligation on its due dates
  QWidget* agenda = shell->ClicarBotaoBarra(QStringLiteral("Agenda Tributária"));
  ASSERT_NE(agenda, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(agenda, "pDataInicial"), "01032026");
  TnShellTeste::Digitar(TnShellTeste::Campo(agenda, "pDataFinal"), "31052026");
  TnShellTeste::Digitar(TnShellTeste::Campo(agenda, "pCodigoEmpresa"), "1");
  TnShellTeste::Digitar(TnShellTeste::Campo(agenda, "pCodigoEstab"), "2");
  // Each user is unticked, so the search runs with no user chosen. If the field is not a check
  // list, the step is skipped.
  if (auto* usuarios = qobject_cast<QListWidget*>(TnShellTeste::Campo(agenda, "pCodigoUsuario")))
    for (int i = 0; i < usuarios->count(); ++i) usuarios->item(i)->setCheckState(Qt::Unchecked);
  ASSERT_TRUE(TnShellTeste::Clicar(agenda, "OK"));
  auto* form = qobject_cast<TnFrmPowerParam*>(agenda);
  ASSERT_TRUE(form && form->Grade());
  TnGerentecxGrid& g = *form->Grade()->Gerente();
  TnClientDataSet& linhas = *g.DataSet();
  QStringList vistos;
  // Reads the rows from the dataset under the grid, so the result does not depend on columns
  // hidden or rows scrolled out of sight.
  for (linhas.First(); !linhas.Eof(); linhas.Next())
    vistos << linhas.FieldByName("Atividade").AsString() + u' ' + linhas.FieldByName("VencLegal").AsDate().toString("dd/MM/yyyy");
  // Makes the comparison independent of the agenda's order. Sorting as text gives the right order
  // only because the name and the day are equal in all the rows; with different days, "05/04"
  // would come before "20/03".
  vistos.sort();
  // From the start on 1 March to the end on 31 May, day 20 occurs three times. In 2026 these are a
  // Friday, a Monday and a Wednesday, so the weekend rules do not shift the dates.
  EXPECT_EQ(vistos, (QStringList{obrigacao + " 20/03/2026", obrigacao + " 20/04/2026", obrigacao + " 20/05/2026"}))
      << Textos(shell->Dialogos().Mensagens()).toStdString();
  TnShellTeste::Fechar(agenda);
}

// The README's pictures of both dialogs over the sample office (KIV_SCREENSHOT_DIR; scripts/capturas.sh runs it under
// xvfb-run): the creation dialog on its tab "Empresas" with the template procedure loaded and the clinic unit dated,
// and the maintenance of the bakery's configuration.
TEST(ConfiguracoesPrograma, CapturasDoReadme) {
  const QString pasta = qEnvironmentVariable("KIV_SCREENSHOT_DIR");
  // An unset variable and an empty one both read as empty, and the test is then skipped before a
  // shell is started.
  if (pasta.isEmpty()) GTEST_SKIP() << "KIV_SCREENSHOT_DIR not set";
  auto shell = Iniciar();
  Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB, INSCRFEDERAL) values (1, 2, "
       "'Padaria Pão Dourado - Loja 2', 'LOJA 2', '11.222.333/0002-62')");
  QWidget* criar = shell->AcionarMenu(kMenuCriar);
  ASSERT_NE(criar, nullptr);
  // A fixed size keeps the pictures the same from one run to the next.
  criar->resize(1300, 720);
  ASSERT_TRUE(TnShellTeste::Clicar(criar, "OK"));
  TnShellTeste::Digitar(TnShellTeste::Campo(criar, TnCriar::pProcedimento), QString::number(ProcedimentoModelo()));
  TnVisaoGrid* empresas = Grade(criar, "GradeEmpresas");
  ASSERT_NE(empresas, nullptr);
  TnClientDataSet& ests = *empresas->Gerente()->DataSet();
  ASSERT_TRUE(ests.Locate("CODIGOEMPRESA;CODIGOESTAB", {3, 2}));
  DigitarData(*empresas, empresas->Gerente()->IndiceDoBookmark(ests.GetBookmark(), "DATA"), QStringLiteral("01032026"));
  // The condition is false by design, so this waits out its whole limit while the events run and
  // the window finishes painting before it is captured.
  TnShellTeste::Aguardar([] { return false; }, 300);
  // The folder has to exist already, as saving a picture does not create it. A failed save is
  // reported, but the second picture is still attempted.
  EXPECT_TRUE(criar->grab().save(QDir(pasta).filePath(QStringLiteral("criar-configuracoes.png"))));
  shell->Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));  // the typed date discarded
  TnShellTeste::Fechar(criar);
  // The first dialog has to be gone before the next one is opened and captured.
  TnShellTeste::Aguardar([&] { return shell->JanelasAbertas().isEmpty(); });

  QWidget* manutencao = AbrirManutencao(
      *shell, Numero("select ID from KIVOCONFIGURACAO where CODIGOEMPRESA = 1 and CODIGOESTAB = 1"));
  ASSERT_NE(manutencao, nullptr);
  manutencao->resize(1300, 720);
  TnShellTeste::Aguardar([] { return false; }, 300);
  EXPECT_TRUE(manutencao->grab().save(QDir(pasta).filePath(QStringLiteral("manutencao-configuracao.png"))));
}
