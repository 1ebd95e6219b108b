// The fixture task screen (nCatalogoTeste.h) as a user reaches it: registered before the program builds its menu,
// opened from "Cadastros/Testes/Tarefas" in the real shell on a fresh embedded database, typed into with QTest, the
// tables read back. Its kind's page, check lists, a link with its description, group boxes that close, four details
// on one page control and items numbered in the task, the whole saved in one transaction, a refusal in a grid cell,
// the same module in "config" beside the open screen and in "lote" inside a frame, details side by side.
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "nCatalogoTeste.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "ui/nEditores_U.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Ncatalogoteste;

namespace {

using Nfixtures::Linhas;

// Notes and people side by side, below the items.
class TnCadTarefaLadoTeste : public TnCadTarefaTeste {
public:
  void DepoisConfigurar() override {
    CriarDetalhe(QStringLiteral("TnCadTarefaItemTeste"), QStringLiteral("ID"),
                 CriarPageControl(QStringLiteral("pgcItens"), 180));
    TnPageControlCadastro* lado = CriarPageControl(QStringLiteral("pnlLado"), 180, true);
    CriarDetalhe(QStringLiteral("TnCadTarefaNotaTeste"), QStringLiteral("ID"), lado);
    CriarDetalhe(QStringLiteral("TnCadTarefaPessoaTeste"), QStringLiteral("ID"), lado);
  }
};

std::vector<Nutilform::TnDefinicaoClasse> ClassesTela() {
  auto r = ClassesComMenu();
  auto lado = Nutilform::DefinirClasse<TnCadTarefaLadoTeste>(QStringLiteral("TnCadTarefaLadoTeste"));
  lado.GerarPrincAction = MenuTeste(QStringLiteral("Tarefas lado a lado"), 11);
  r.push_back(lado);
  return r;
}

// The visible tab captions of a tab widget.
QStringList Abas(const QTabWidget* ATabs) {
  QStringList r;
  for (int i = 0; i < ATabs->count(); ++i)
    if (ATabs->isTabVisible(i)) r << ATabs->tabText(i);
  return r;
}

using Ncadastrotela::Campo;
using Ncadastrotela::Clicar;

class CadastroCatalogoTela : public ::testing::Test {
protected:
  void SetUp() override {
    SabadoUtil() = false;
    FClasses = std::make_unique<Nutilform::TnRegistroClassesEscopo>(ClassesTela());
    FShell = std::make_unique<TnShellTeste>();
    ASSERT_TRUE(FShell->Iniciar());
    CriarTabelas();
    CriarExemplo();
  }
  void TearDown() override {
    FShell.reset();
    FClasses.reset();
  }
  TnFrmCadastro* Abrir(const QString& ACaption = QStringLiteral("Tarefas")) {
    QString caminho;
    for (const QString& c : FShell->CaminhosMenu())
      if (c.endsWith(u'/' + ACaption)) caminho = c;
    EXPECT_FALSE(caminho.isEmpty()) << FShell->CaminhosMenu().join(", ").toStdString();
    return dynamic_cast<TnFrmCadastro*>(FShell->AcionarMenu(caminho));
  }
  static bool Dentro(const QWidget* AFilho, const QWidget* APai) {
    for (const QWidget* w = AFilho; w; w = w->parentWidget())
      if (w == APai) return true;
    return false;
  }
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FClasses;
  std::unique_ptr<TnShellTeste> FShell;
};

TEST_F(CadastroCatalogoTela, TelaDeCatalogoCompleta) {
  TnFrmCadastro* j = Abrir();
  ASSERT_NE(j, nullptr);
  // four details on one page control
  QTabWidget* detalhes = j->PaginasDetalhes("pgcTarefa");
  ASSERT_NE(detalhes, nullptr);
  EXPECT_EQ(Abas(detalhes), (QStringList{"Itens", "Notas", "Impostos", "Pessoas"}));
  // the kind's page alone, without tab headers (task 1 is weekly)
  QTabWidget* paginas = j->PaginasCampos();
  ASSERT_NE(paginas, nullptr);
  EXPECT_FALSE(paginas->tabBar()->isVisible());
  EXPECT_EQ(Abas(paginas), QStringList{"Semanal"});
  // a group box holds its fields up to the next box or page
  auto* identificacao = j->findChild<QGroupBox*>("grpNOME");
  auto* periodicidade = j->findChild<QGroupBox*>("grpTIPO");
  auto* execucao = j->findChild<QGroupBox*>("grpATIVO");
  ASSERT_TRUE(identificacao && periodicidade && execucao);
  EXPECT_TRUE(Dentro(Campo(j, "NOME"), identificacao));
  EXPECT_TRUE(Dentro(Campo(j, "TIPO"), periodicidade));
  EXPECT_FALSE(Dentro(periodicidade, identificacao));
  EXPECT_FALSE(Dentro(execucao, periodicidade));
  EXPECT_FALSE(Dentro(Campo(j, "INTERVALO"), periodicidade));  // on its page
  for (const char* c : {"ATIVO", "PESSOAID", "MINUTOS"}) EXPECT_TRUE(Dentro(Campo(j, c), execucao)) << c;
  // the link's description beside its code; the captions of the grid
  ASSERT_NE(j->DescricaoLink("PESSOAID"), nullptr);
  EXPECT_EQ(j->DescricaoLink("PESSOAID")->text(), "Ana");
  EXPECT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), "Semanal"));
  EXPECT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), "Segunda, Quarta"));
  EXPECT_TRUE(j->AcaoToolButton("Duplicar")->isEnabled());

  // a new monthly task
  ASSERT_TRUE(Clicar(j, "Novo"));
  TnShellTeste::Digitar(Campo(j, "NOME"), "Balancete");
  auto* tipo = qobject_cast<QComboBox*>(Campo(j, "TIPO"));
  ASSERT_NE(tipo, nullptr);
  tipo->setFocus();
  QTest::keyClick(tipo, Qt::Key_End);  // "Mensal"
  // leaving the kind goes to its first field, on its page
  Campo(j, "NOME")->setFocus(Qt::TabFocusReason);  // the user moves on
  ASSERT_TRUE(TnShellTeste::Aguardar([] {
    return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "DIAMES";
  }));
  EXPECT_EQ(Abas(paginas), QStringList{"Mensal"});
  TnShellTeste::Digitar(Campo(j, "DIAMES"), "10");
  auto* meses = qobject_cast<QListWidget*>(Campo(j, "MESES"));
  ASSERT_NE(meses, nullptr);
  ASSERT_EQ(meses->count(), 12);
  meses->setFocus();
  for (int linha : {0, 11}) {
    meses->setCurrentRow(linha);
    QTest::keyClick(meses, Qt::Key_Space);
  }
  // an unknown code is refused on its field and what was typed stays
  TnShellTeste::Digitar(Campo(j, "PESSOAID"), "9");
  EXPECT_EQ(FShell->Dialogos().Mensagens().constLast(), QStringLiteral("Código '9' não encontrado em 'Pessoas'."));
  EXPECT_EQ(j->ErroCampo("PESSOAID"), QStringLiteral("Código '9' não encontrado em 'Pessoas'."));
  EXPECT_EQ(qobject_cast<QLineEdit*>(Campo(j, "PESSOAID"))->text(), "9");
  TnShellTeste::Digitar(Campo(j, "PESSOAID"), "2");
  EXPECT_EQ(j->DescricaoLink("PESSOAID")->text(), "Bruno");
  ASSERT_TRUE(Clicar(j, "Gravar"));
  EXPECT_EQ(Linhas("select NOME, TIPO, DIAMES, MESES, PESSOAID, ATIVO from TAREFA where ID = 4"),
            QStringList{"Balancete|3|10|1;12|2|1"});

  // its items, numbered within it, from the page of the details
  detalhes->setCurrentIndex(0);
  TnFrmCadastro* itens = j->FormDetalhe("TnCadTarefaItemTeste");
  ASSERT_NE(itens, nullptr);
  for (const char* item : {"Fechar livros", "Enviar"}) {
    ASSERT_TRUE(Clicar(itens, "Novo"));
    TnShellTeste::Digitar(Campo(itens, "NOME"), QString::fromLatin1(item));
    ASSERT_TRUE(Clicar(itens, "Gravar"));
  }
  EXPECT_EQ(Linhas("select SEQ, NOME from TAREFAITEM where TAREFAID = 4 order by SEQ"),
            (QStringList{"1|Fechar livros", "2|Enviar"}));

  // the task renamed with a repeated item pending: the task's Save writes neither
  ASSERT_TRUE(Clicar(itens, "Novo"));
  TnShellTeste::Digitar(Campo(itens, "NOME"), "Enviar");
  TnShellTeste::Digitar(Campo(j, "NOME"), "Balancete anual");
  ASSERT_TRUE(Clicar(j, "Gravar"));
  EXPECT_EQ(FShell->Dialogos().Mensagens().constLast(), QStringLiteral("Este item já existe na tarefa."));
  EXPECT_EQ(Linhas("select NOME from TAREFA where ID = 4"), QStringList{"Balancete"});
  EXPECT_EQ(Nfixtures::Numero("select count(*) from TAREFAITEM where TAREFAID = 4"), 2);
  ASSERT_TRUE(Clicar(j, "Gravar"));  // the rename alone now
  EXPECT_EQ(Linhas("select NOME from TAREFA where ID = 4"), QStringList{"Balancete anual"});

  // "Duplicar" copies the current task
  ASSERT_TRUE(Clicar(j, "Duplicar"));
  EXPECT_EQ(Linhas("select NOME from TAREFA where ID = 5"), QStringList{QStringLiteral("Balancete anual (cópia)")});
  EXPECT_EQ(j->DM().FieldByName("ID").AsInteger(), 5);

  // a detail page hidden at run time
  j->DM().SetDetalheVisivel("TnCadTarefaImpostoTeste", false);
  EXPECT_EQ(Abas(detalhes), (QStringList{"Itens", "Notas", "Pessoas"}));
  j->DM().SetDetalheVisivel("TnCadTarefaImpostoTeste", true);
  EXPECT_EQ(Abas(detalhes).size(), 4);
}

TEST_F(CadastroCatalogoTela, RecusaNaGradeFicaNaCelulaComOTexto) {
  TnFrmCadastro* j = Abrir();
  ASSERT_NE(j, nullptr);
  TnFrmCadastro* itens = j->FormDetalhe("TnCadTarefaItemTeste");
  ASSERT_NE(itens, nullptr);
  QTreeView* v = itens->Grade()->View();
  j->activateWindow();
  QApplication::setActiveWindow(j);
  ASSERT_TRUE(TnShellTeste::ClicarLinha(itens->Grade(), "Conferir notas"));
  const QModelIndex celula = v->currentIndex().siblingAtColumn(
      itens->Grade()->Gerente()->GetColuna("NOME")->ColunaModelo());
  v->scrollTo(celula);
  QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(celula).center());
  QCoreApplication::processEvents();
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "ab");
  QPointer<QLineEdit> primeiro(editor);
  QTest::keyClick(editor, Qt::Key_Return);
  // the reason shown, and the cell open again with what was typed
  ASSERT_TRUE(TnShellTeste::Aguardar([&] {
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return e && e != primeiro && Dentro(e, v) && e->text() == "ab";
  }));
  EXPECT_EQ(FShell->Dialogos().Mensagens().constLast(), QStringLiteral("O item precisa de ao menos três letras."));
  EXPECT_EQ(itens->Grade()->DelegateEdicao()->UltimoErro(), QStringLiteral("O item precisa de ao menos três letras."));
  EXPECT_EQ(itens->DM().FieldByName("NOME").AsString(), "Conferir notas");  // the row as it was
  // mended in the cell, it is taken
  auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  e->selectAll();
  QTest::keyClicks(e, "Conferir livros");
  QTest::keyClick(e, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(itens->DM().FieldByName("NOME").AsString(), "Conferir livros");
  ASSERT_TRUE(Clicar(itens, "Gravar"));
  EXPECT_EQ(Linhas("select NOME from TAREFAITEM where TAREFAID = 1"), QStringList{"Conferir livros"});
}

// A button pressed while the refusal's message waits for the user: the row is deleted under it. The grid that the
// message comes back to holds other rows; the cell of the gone row is not opened again, nothing else is touched.
TEST_F(CadastroCatalogoTela, BotaoApertadoDuranteAMensagemDaRecusa) {
  class TnDialogosComAcao : public TnDialogosRoteirizados {
  public:
    std::function<void()> Acao;  // run once, while the message is open
    int nMessageDlg(const QString& AMensagem, TnMsgDlgType ATipo, const QStringList& ABotoes, int APadrao) override {
      if (auto a = std::exchange(Acao, {})) a();
      return TnDialogosRoteirizados::nMessageDlg(AMensagem, ATipo, ABotoes, APadrao);
    }
  };
  TnFrmCadastro* j = Abrir();
  ASSERT_NE(j, nullptr);
  TnFrmCadastro* itens = j->FormDetalhe("TnCadTarefaItemTeste");
  ASSERT_NE(itens, nullptr);
  QTreeView* v = itens->Grade()->View();
  j->activateWindow();
  QApplication::setActiveWindow(j);
  ASSERT_TRUE(TnShellTeste::ClicarLinha(itens->Grade(), "Conferir notas"));
  const int linhas = v->model()->rowCount();
  const QModelIndex celula = v->currentIndex().siblingAtColumn(
      itens->Grade()->Gerente()->GetColuna("NOME")->ColunaModelo());
  v->scrollTo(celula);
  QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(celula).center());
  QCoreApplication::processEvents();
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);

  auto servico = std::make_shared<TnDialogosComAcao>();
  const std::shared_ptr<TnServicoDialogos> anterior = Ndialogs::Servico();
  Ndialogs::DefinirServico(servico);
  const auto restaurar = qScopeGuard([&] { Ndialogs::DefinirServico(anterior); });
  bool excluiu = false;
  servico->Acao = [&] {
    servico->ResponderBotao(QStringLiteral("Sim"));  // the delete question
    excluiu = Clicar(itens, "Excluir");
  };
  editor->selectAll();
  QTest::keyClicks(editor, "ab");
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(TnShellTeste::Aguardar([&] { return excluiu; }));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(servico->Mensagens().contains(QStringLiteral("O item precisa de ao menos três letras.")));
  EXPECT_EQ(v->model()->rowCount(), linhas - 1);
  // no cell open on what is left
  EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()) && Dentro(QApplication::focusWidget(), v), false);
  for (int i = 0; i < v->model()->rowCount(); ++i)
    EXPECT_NE(v->model()->index(i, celula.column()).data().toString(), QStringLiteral("Conferir notas"));
}

TEST_F(CadastroCatalogoTela, ConfigAoLadoDaTelaNormalELoteNumQuadro) {
  TnFrmCadastro* normal = Abrir();
  ASSERT_NE(normal, nullptr);
  // the company copy, in a new instance shown modally, while the normal screen stays open
  bool editou = false;
  FShell->AoAbrir("Tarefas", [&](QWidget* w) {
    auto* f = dynamic_cast<TnFrmCadastro*>(w);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f, normal);
    EXPECT_EQ(f->DM().nClientDataSet().RecordCount(), 1);
    TnShellTeste::Digitar(Campo(f, "MINUTOS"), "20");
    EXPECT_TRUE(Clicar(f, "Gravar"));
    editou = true;
    TnShellTeste::Fechar(f);
  });
  {
    auto config = Nutilform::CriarDMNovoComo<TnCadTarefaTeste>("TnCadTarefaTeste");
    config->EditarRegistro(3);
  }
  EXPECT_TRUE(editou);
  EXPECT_EQ(Nfixtures::Numero("select MINUTOS from TAREFA where ID = 3"), 20);
  // the normal screen still browses and saves, its details its own
  ASSERT_TRUE(TnShellTeste::ClicarLinha(normal->Grade(), "Folha"));
  TnShellTeste::Digitar(Campo(normal, "NOME"), "Folha semanal");
  ASSERT_TRUE(Clicar(normal, "Gravar"));
  EXPECT_EQ(Linhas("select NOME from TAREFA where ID = 2"), QStringList{"Folha semanal"});
  TnFrmCadastro* itens = normal->FormDetalhe("TnCadTarefaItemTeste");
  ASSERT_NE(itens, nullptr);
  ASSERT_TRUE(Clicar(itens, "Novo"));
  TnShellTeste::Digitar(Campo(itens, "NOME"), "Conferir folha");
  ASSERT_TRUE(Clicar(itens, "Gravar"));
  EXPECT_EQ(Linhas("select SEQ, NOME from TAREFAITEM where TAREFAID = 2"), QStringList{"1|Conferir folha"});

  // the module in "lote" inside a frame: only the chosen datum editable, nothing written
  QWidget quadro;
  quadro.setWindowTitle("Alteração em lote");
  auto* l = new QVBoxLayout(&quadro);
  auto lote = Nutilform::CriarDMNovoComo<TnCadTarefaTeste>("TnCadTarefaTeste");
  lote->SetSufixo("lote");
  auto* f = dynamic_cast<TnFrmCadastro*>(lote->CriarFormEmbutido(&quadro));
  ASSERT_NE(f, nullptr);
  l->addWidget(f);
  quadro.resize(1000, 700);
  quadro.show();
  EXPECT_FALSE(f->isWindow());
  EXPECT_EQ(f->window(), &quadro);
  lote->SetEnableAllFields(false);
  lote->EdEnabledFieldVerificarInterface("NOME", true);
  EXPECT_TRUE(Campo(f, "NOME")->isEnabled());
  EXPECT_FALSE(Campo(f, "MINUTOS")->isEnabled());
  TnShellTeste::Digitar(Campo(f, "NOME"), "Em lote");
  ASSERT_TRUE(Clicar(f, "Gravar"));
  EXPECT_EQ(lote->FieldByName("NOME").AsString(), "Em lote");
  EXPECT_EQ(Nfixtures::Numero("select count(*) from TAREFA where NOME = 'Em lote'"), 0);
  lote.reset();  // the frame loses the form, the normal screen keeps its own
  EXPECT_EQ(quadro.findChildren<TnFrmCadastro*>().size(), 0);
  ASSERT_TRUE(TnShellTeste::ClicarLinha(normal->Grade(), QStringLiteral("Apuração")));
  EXPECT_EQ(itens->DM().nClientDataSet().RecordCount(), 1);
}

TEST_F(CadastroCatalogoTela, DetalhesLadoALado) {
  TnFrmCadastro* j = Abrir("Tarefas lado a lado");
  ASSERT_NE(j, nullptr);
  auto* lado = j->findChild<QSplitter*>("pnlLado");
  ASSERT_NE(lado, nullptr);
  EXPECT_EQ(lado->orientation(), Qt::Horizontal);
  ASSERT_EQ(lado->count(), 2);
  EXPECT_TRUE(Dentro(j->FormDetalhe("TnCadTarefaNotaTeste"), lado->widget(0)));
  EXPECT_TRUE(Dentro(j->FormDetalhe("TnCadTarefaPessoaTeste"), lado->widget(1)));
  ASSERT_NE(j->PaginasDetalhes("pgcItens"), nullptr);
  EXPECT_EQ(Abas(j->PaginasDetalhes("pgcItens")), QStringList{"Itens"});
  j->DM().SetDetalheVisivel("TnCadTarefaNotaTeste", false);
  EXPECT_FALSE(lado->widget(0)->isVisible());
  EXPECT_TRUE(lado->widget(1)->isVisible());
}

}  // namespace
