// The batch alterations as a user reaches them: the real program on a fresh embedded database (the sample office),
// each dialog opened from the menu Utilitários, the template picked, entries of the check list clicked, the embedded
// screen edited, saved; the filter dialog "Aplicar Alterações em lote" answered when it shows, as the frames open it
// (its preview and its save under the progress frame, whose cancel button writes nothing); the database read
// afterwards. João, without the rights, finds the entries greyed. On request, the README's pictures.
#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "db/nClientDataSet_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "nVigiaProgresso.h"
#include "ui/nFraProgresso_U.h"
#include "tools/batch/nKivDPAlterarEmLoteFiltro_U.h"
#include "tools/batch/ui/nKivFrmAlterarEmLote_U.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using Nfixtures::Linhas;
using Nfixtures::Numero;

namespace {

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));
const QString kAtividades = QStringLiteral("Utilitários/Alterar Atividades em Lote");
const QString kFluxos = QStringLiteral("Utilitários/Alterar Fluxos em Lote");
const QString kProcedimentos = QStringLiteral("Utilitários/Alterar Procedimentos em Lote");
const QString kFiltro = QStringLiteral("Aplicar Alterações em lote");
const QString kICMS = QStringLiteral("ICMS - Apuração e Recolhimento");

qint64 Template(const char* ATabela, const QString& ANome) {
  return Numero(QStringLiteral("select ID from %1 where OWNERID is null and NOME=%2")
                    .arg(QString::fromLatin1(ATabela), Nfixtures::Literal(ANome)));
}

TnKivFrmAlterarEmLote* Frame(QWidget* AJanela) { return AJanela ? AJanela->findChild<TnKivFrmAlterarEmLote*>() : nullptr; }

QListWidgetItem* Item(TnKivFrmAlterarEmLote* AFrame, const QString& ACaption) {
  const QList<QListWidgetItem*> itens = AFrame->ListaDados()->findItems(ACaption, Qt::MatchExactly);
  return itens.isEmpty() ? nullptr : itens.first();
}

// Clicks the entry's check box, as the user does.
void Marcar(TnKivFrmAlterarEmLote* AFrame, const QString& ACaption) {
  QListWidget* l = AFrame->ListaDados();
  QListWidgetItem* item = Item(AFrame, ACaption);
  ASSERT_NE(item, nullptr) << ACaption.toStdString();
  l->scrollToItem(item);
  const QRect r = l->visualItemRect(item);
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
  QCoreApplication::processEvents();
}

QStringList Marcados(TnKivFrmAlterarEmLote* AFrame) {
  QStringList r;
  QListWidget* l = AFrame->ListaDados();
  for (int i = 0; i < l->count(); ++i)
    if (l->item(i)->checkState() == Qt::Checked) r << l->item(i)->text();
  return r;
}

void Popup(TnKivFrmAlterarEmLote* AFrame, const QString& AAcao) {
  for (QAction* a : AFrame->Menu()->actions())
    if (a->text() == AAcao) a->trigger();
  QCoreApplication::processEvents();
}

// The embedded screen's detail form on its page.
TnFrmCadastro* Detalhe(TnFrmCadastro* AForm, const char* APaginas, int AIndice, const char* AClasse) {
  QTabWidget* t = AForm->PaginasDetalhes(QString::fromLatin1(APaginas));
  if (!t) return nullptr;
  t->setCurrentIndex(AIndice);
  QCoreApplication::processEvents();
  return AForm->FormDetalhe(QString::fromLatin1(AClasse));
}

// Opens the dialog from the menu and the template on it.
QWidget* AbrirNoRegistro(TnShellTeste& AShell, const QString& ACaminho, const char* AParametro, qint64 AId) {
  QWidget* j = AShell.AcionarMenu(ACaminho);
  if (!j) return nullptr;
  TnShellTeste::Digitar(TnShellTeste::Campo(j, QString::fromLatin1(AParametro)), QString::number(AId));
  TnShellTeste::Clicar(j, "OK");
  QCoreApplication::processEvents();
  return j;
}

class AlteracaoLoteNoPrograma : public ::testing::Test {
protected:
  void SetUp() override {
    FShell = std::make_unique<TnShellTeste>(TnShellTeste::TnOpcoes{.Agora = kAgora});
    ASSERT_TRUE(FShell->Iniciar());
  }
  void TearDown() override { FShell.reset(); }
  QString Mensagens() const { return FShell->Dialogos().Mensagens().join(u'\n'); }
  std::unique_ptr<TnShellTeste> FShell;
};

// The template's periodicity and checklist reach every copy in an active configuration; the embedded screen wrote
// nothing of its own, nor did the "Atividades" screen open beside it.
TEST_F(AlteracaoLoteNoPrograma, AtividadePeriodicidadeEChecklistChegamAsCopias) {
  const qint64 icms = Template("KIVOATIVIDADES", kICMS);
  ASSERT_GT(icms, 0);
  const QString alvos = QStringLiteral("(select a.ID from KIVOATIVIDADES a join KIVOFLUXOATIVIDADES fa on fa.ATIVIDADEID=a.ID "
                                       "join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID=fa.FLUXOID join KIVOCONFIGURACAO c on "
                                       "c.PROCEDIMENTOID=pf.PROCEDIMENTOID where c.DATADESATIVACAO is null and a.OWNERID=%1)")
                            .arg(icms);
  const qint64 copias = Numero("select count(*) from " + alvos + " x");
  ASSERT_GT(copias, 0);
  const qint64 itens = Numero(QStringLiteral("select count(*) from KIVOATIVIDADECHECKLIST where ATIVIDADEID=%1").arg(icms));

  // the catalogue's screen open beside, on the same activity
  QString caminho;
  for (const QString& c : FShell->CaminhosMenu())
    if (c.startsWith(QStringLiteral("Cadastros/")) && c.endsWith(QStringLiteral("/Atividades"))) caminho = c;
  auto* cadastro = dynamic_cast<TnFrmCadastro*>(FShell->AcionarMenu(caminho));
  ASSERT_NE(cadastro, nullptr);

  QWidget* j = AbrirNoRegistro(*FShell, kAtividades, "pAtividade", icms);
  ASSERT_NE(j, nullptr);
  TnKivFrmAlterarEmLote* frame = Frame(j);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->FormEmbutido(), nullptr) << Mensagens().toStdString();
  auto* tabs = j->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Alteração em lote");
  Marcar(frame, "Periodicidade");
  Marcar(frame, "Checklist");
  EXPECT_EQ(Marcados(frame), (QStringList{"Periodicidade", "Checklist"}));

  auto* embutido = qobject_cast<TnFrmCadastro*>(frame->FormEmbutido());
  ASSERT_NE(embutido, nullptr);
  // the name was not ticked: it stays read-only
  QWidget* nome = Ncadastrotela::Campo(embutido, "NOME");
  ASSERT_NE(nome, nullptr);
  EXPECT_FALSE(nome->isEnabled());
  TnFrmCadastro* per = Detalhe(embutido, "pgcAtividade", 0, "TnKivDMKivoAtividadePeriod");
  ASSERT_NE(per, nullptr);
  TnShellTeste::Digitar(Ncadastrotela::Campo(per, "CADAXDIASMESESXDIAS"), "12");
  TnFrmCadastro* ck = Detalhe(embutido, "pgcAtividade", 1, "TnKivDMATIVIDADECHECKLIST");
  ASSERT_NE(ck, nullptr);
  ASSERT_TRUE(Ncadastrotela::Clicar(ck, "Novo"));
  TnShellTeste::Digitar(Ncadastrotela::Campo(ck, "NOME"), QStringLiteral("Arquivar o recibo"));
  ASSERT_TRUE(Ncadastrotela::Clicar(ck, "Gravar"));
  // the embedded screen's own save writes nothing
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADECHECKLIST where ATIVIDADEID=%1").arg(icms)), itens);

  int linhas = -1;
  FShell->AoAbrir(kFiltro, [&](QWidget* AFiltro) {
    ASSERT_TRUE(TnShellTeste::Clicar(AFiltro, "OK"));
    auto* f = qobject_cast<TnFrmPowerParam*>(AFiltro);
    ASSERT_NE(f, nullptr);
    linhas = f->Grade()->View()->model()->rowCount();
    ASSERT_TRUE(TnShellTeste::Clicar(AFiltro, "Gravar"));
  });
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  TnShellTeste::Aguardar([&] { return Mensagens().contains("Alteração em lote aplicada com sucesso"); });
  EXPECT_TRUE(Mensagens().contains("Alteração em lote aplicada com sucesso")) << Mensagens().toStdString();
  EXPECT_EQ(linhas, copias);  // one row per copy
  EXPECT_EQ(tabs->currentIndex(), 0);

  // the template and every copy: day 12, the new item last, once
  const QString todos = QStringLiteral("(select %1 ID union select ID from %2 x)").arg(QString::number(icms), alvos);
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADEPERIOD where CADAXDIASMESESXDIAS=12 and ATIVIDADEID in " + todos),
            copias + 1);
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADECHECKLIST where NOME='Arquivar o recibo' and ORDEM=" +
                   QString::number(itens + 1) + " and ATIVIDADEID in " + todos),
            copias + 1);
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADECHECKLIST where ATIVIDADEID=%1").arg(icms)), itens + 1);
  // the screen open beside still works on its own details
  EXPECT_NE(cadastro->DM().nClientDataSet().RecordCount(), 0);
}

// The preview and the save show the progress frame over the filter dialog, with its bar; the save cancelled from it
// writes nothing, says so and leaves the dialog open; saved again, the batch goes.
TEST_F(AlteracaoLoteNoPrograma, ProgressoNaJanelaECancelarNaoGravaNada) {
  const qint64 icms = Template("KIVOATIVIDADES", kICMS);
  ASSERT_GT(icms, 0);
  // the template and its copies in active configurations
  const QString nomes =
      QStringLiteral("select NOME from KIVOATIVIDADES where ID=%1 or ID in (select a.ID from KIVOATIVIDADES a join "
                     "KIVOFLUXOATIVIDADES fa on fa.ATIVIDADEID=a.ID join KIVOPROCEDIMENTOFLUXOS pf on "
                     "pf.FLUXOID=fa.FLUXOID join KIVOCONFIGURACAO c on c.PROCEDIMENTOID=pf.PROCEDIMENTOID where "
                     "c.DATADESATIVACAO is null and a.OWNERID=%1) order by ID")
          .arg(icms);
  const QStringList antes = Linhas(nomes);
  ASSERT_GT(antes.size(), 1);
  QWidget* j = AbrirNoRegistro(*FShell, kAtividades, "pAtividade", icms);
  ASSERT_NE(j, nullptr);
  TnKivFrmAlterarEmLote* frame = Frame(j);
  ASSERT_NE(frame, nullptr);
  auto* embutido = qobject_cast<TnFrmCadastro*>(frame->FormEmbutido());
  ASSERT_NE(embutido, nullptr);
  Marcar(frame, "Nome");
  TnShellTeste::Digitar(Ncadastrotela::Campo(embutido, "NOME"), QStringLiteral("ICMS - Apuracao Mensal"));

  bool previaComBarra = false, cancelouComBarra = false, gravouComBarra = false, continuouAberto = false;
  QStringList depoisDoCancelamento;
  FShell->AoAbrir(kFiltro, [&](QWidget* AFiltro) {
    {
      TnVigiaProgresso vigia;
      ASSERT_TRUE(TnShellTeste::Clicar(AFiltro, "OK"));
      previaComBarra = vigia.Barra && vigia.Maximo > 0;
    }
    {
      TnVigiaProgresso vigia(true);
      TnShellTeste::Clicar(AFiltro, "Gravar");
      cancelouComBarra = vigia.Cancelou;
    }
    depoisDoCancelamento = Linhas(nomes);
    continuouAberto = AFiltro->isVisible();
    TnVigiaProgresso vigia;
    ASSERT_TRUE(TnShellTeste::Clicar(AFiltro, "Gravar"));
    gravouComBarra = vigia.Barra && vigia.Maximo > 0;
  });
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  TnShellTeste::Aguardar([&] { return Mensagens().contains("Alteração em lote aplicada com sucesso"); });
  EXPECT_TRUE(previaComBarra);
  EXPECT_TRUE(cancelouComBarra);
  EXPECT_EQ(depoisDoCancelamento, antes);
  EXPECT_TRUE(continuouAberto);
  EXPECT_TRUE(Mensagens().contains(TnKivDPAlterarEmLoteFiltro::MsgAplicacaoCancelada)) << Mensagens().toStdString();
  EXPECT_TRUE(gravouComBarra);
  EXPECT_TRUE(Mensagens().contains("Alteração em lote aplicada com sucesso")) << Mensagens().toStdString();
  EXPECT_EQ(Linhas(nomes), QStringList(antes.size(), QStringLiteral("ICMS - Apuracao Mensal")));
}

// The check list's rules by clicks; the flows' filter dialog with its flows filter disabled, filled anyway and
// ignored; the template's reviewers reaching every copy.
TEST_F(AlteracaoLoteNoPrograma, FluxoRegrasDaListaEFiltroDesabilitado) {
  const qint64 fluxo = Template("KIVOFLUXOS", QStringLiteral("Apuração de Impostos"));
  ASSERT_GT(fluxo, 0);
  QWidget* j = AbrirNoRegistro(*FShell, kFluxos, "pFluxo", fluxo);
  TnKivFrmAlterarEmLote* frame = Frame(j);
  ASSERT_NE(frame, nullptr);
  Marcar(frame, "Atividades (incluir)");
  Marcar(frame, "Atividades (remover)");
  EXPECT_EQ(Marcados(frame), QStringList{"Atividades (remover)"});
  Popup(frame, "Marcar Todos");
  EXPECT_TRUE(Marcados(frame).contains("Atividades (sobrescrever)"));
  EXPECT_FALSE(Marcados(frame).contains("Atividades (incluir)"));
  EXPECT_FALSE(Marcados(frame).contains("Atividades (remover)"));
  Popup(frame, "Desmarcar Todos");
  EXPECT_TRUE(Marcados(frame).isEmpty());
  Popup(frame, "Inverter Seleção");
  EXPECT_EQ(Marcados(frame).size(), 6);
  Popup(frame, "Desmarcar Todos");
  // a ticked field is editable in the embedded screen, read-only again once unticked
  auto* embutido = qobject_cast<TnFrmCadastro*>(frame->FormEmbutido());
  ASSERT_NE(embutido, nullptr);
  QWidget* nome = Ncadastrotela::Campo(embutido, "NOME");
  ASSERT_NE(nome, nullptr);
  EXPECT_FALSE(nome->isEnabled());
  Marcar(frame, "Nome");
  EXPECT_TRUE(nome->isEnabled());
  Marcar(frame, "Nome");
  EXPECT_FALSE(nome->isEnabled());
  // the reviewers of one copy drifted: the batch gives every copy the template's again
  Marcar(frame, QStringLiteral("Responsáveis"));
  EXPECT_EQ(Marcados(frame), QStringList{QStringLiteral("Responsáveis")});
  const qint64 copia = Numero(QStringLiteral("select min(ID) from KIVOFLUXOS where OWNERID=%1").arg(fluxo));
  Nfixtures::Exec(QStringLiteral("delete from KIVOFLUXORESP where FLUXOID=%1").arg(copia));
  const QStringList revisores = Linhas(QStringLiteral("select CODIGOUSUARIO from KIVOFLUXORESP where FLUXOID=%1 order by 1").arg(fluxo));
  ASSERT_FALSE(revisores.isEmpty());

  const qint64 copias = Numero(QStringLiteral("select count(*) from KIVOFLUXOS f join KIVOPROCEDIMENTOFLUXOS pf on "
                                              "pf.FLUXOID=f.ID join KIVOCONFIGURACAO c on c.PROCEDIMENTOID=pf.PROCEDIMENTOID "
                                              "where c.DATADESATIVACAO is null and f.OWNERID=%1")
                                   .arg(fluxo));
  int linhas = -1;
  FShell->AoAbrir(kFiltro, [&](QWidget* AFiltro) {
    auto* f = qobject_cast<TnFrmPowerParam*>(AFiltro);
    ASSERT_NE(f, nullptr);
    QWidget* fluxos = TnShellTeste::Campo(AFiltro, "pFluxos");
    ASSERT_NE(fluxos, nullptr);
    EXPECT_FALSE(fluxos->isEnabled());
    EXPECT_TRUE(TnShellTeste::Campo(AFiltro, "pCodigoEmpresa")->isEnabled());
    f->DM().Param("pFluxos").SetAsString("999999");  // would leave no copy if it were read
    ASSERT_TRUE(TnShellTeste::Clicar(AFiltro, "OK"));
    linhas = f->Grade()->View()->model()->rowCount();
    ASSERT_TRUE(TnShellTeste::Clicar(AFiltro, "Gravar"));
  });
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  TnShellTeste::Aguardar([&] { return Mensagens().contains("Alteração em lote aplicada com sucesso"); });
  EXPECT_EQ(linhas, copias);
  EXPECT_EQ(Linhas(QStringLiteral("select CODIGOUSUARIO from KIVOFLUXORESP where FLUXOID=%1 order by 1").arg(copia)),
            revisores);
}

// The record's fields of the embedded screen get the room the window has, not a strip that scrolls.
TEST_F(AlteracaoLoteNoPrograma, CamposDoRegistroTemAlturaDaJanela) {
  QWidget* j = AbrirNoRegistro(*FShell, kAtividades, "pAtividade", Template("KIVOATIVIDADES", kICMS));
  TnKivFrmAlterarEmLote* frame = Frame(j);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->FormEmbutido(), nullptr) << Mensagens().toStdString();
  auto* rolagem = frame->FormEmbutido()->findChild<QWidget*>(QStringLiteral("RolagemEdicao"));
  ASSERT_NE(rolagem, nullptr);
  // the layout settles after the window is shown
  TnShellTeste::Aguardar([&] { return rolagem->height() >= j->height() / 2; });
  EXPECT_GE(rolagem->height(), j->height() / 2) << "janela " << j->height() << ", campos " << rolagem->height();
}

// OK on the parameters opens the template again: with something typed on the open one it asks first, and "Não"
// keeps what was typed.
TEST_F(AlteracaoLoteNoPrograma, OkDeNovoPerguntaAntesDeDescartar) {
  QWidget* j = AbrirNoRegistro(*FShell, kAtividades, "pAtividade", Template("KIVOATIVIDADES", kICMS));
  TnKivFrmAlterarEmLote* frame = Frame(j);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->FormEmbutido(), nullptr) << Mensagens().toStdString();
  Marcar(frame, "Nome");
  auto* embutido = qobject_cast<TnFrmCadastro*>(frame->FormEmbutido());
  ASSERT_NE(embutido, nullptr);
  const auto nome = [&frame] {
    auto* campo = qobject_cast<QLineEdit*>(Ncadastrotela::Campo(qobject_cast<TnFrmCadastro*>(frame->FormEmbutido()), "NOME"));
    return campo ? campo->text() : QStringLiteral("(sem campo)");
  };
  TnShellTeste::Digitar(Ncadastrotela::Campo(embutido, "NOME"), QStringLiteral("ICMS - Novo nome"));

  FShell->Dialogos().ResponderBotao(QStringLiteral("Não"));
  TnShellTeste::Clicar(j, "OK");
  EXPECT_EQ(FShell->Dialogos().RespostasPendentes(), 0);  // it asked
  ASSERT_EQ(frame->FormEmbutido(), embutido);             // the same screen, not opened again
  EXPECT_EQ(Marcados(frame), QStringList{"Nome"});
  EXPECT_EQ(nome(), "ICMS - Novo nome");

  FShell->Dialogos().ResponderBotao(QStringLiteral("Sim"));
  TnShellTeste::Clicar(j, "OK");
  EXPECT_EQ(FShell->Dialogos().RespostasPendentes(), 0);
  EXPECT_TRUE(Marcados(frame).isEmpty());
  ASSERT_NE(frame->FormEmbutido(), nullptr);
  EXPECT_EQ(nome(), kICMS);
}

// Nothing ticked: the alert, and no filter dialog.
TEST_F(AlteracaoLoteNoPrograma, SemMarcarNadaAvisa) {
  const qint64 procedimento = Template("KIVOPROCEDIMENTOS", QStringLiteral("Obrigações Mensais"));
  QWidget* j = AbrirNoRegistro(*FShell, kProcedimentos, "pCODKPROCEDIMENTO", procedimento);
  ASSERT_NE(Frame(j), nullptr);
  ASSERT_NE(Frame(j)->FormEmbutido(), nullptr) << Mensagens().toStdString();
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  EXPECT_EQ(FShell->Dialogos().Mensagens().value(0), "Selecione pelo menos um campo para alteração em lote");
  EXPECT_EQ(FShell->JanelaPorTitulo(kFiltro), nullptr);
}

// A procedure batch that would take flows with occurrences out of the copies: the preview marks those copies
// "Falha", says how many, and saving stays off; closing it writes nothing. Without that entry the name reaches the
// template and every copy.
TEST_F(AlteracaoLoteNoPrograma, ProcedimentoComFalhaNaoGravaSemElaGrava) {
  const qint64 procedimento = Template("KIVOPROCEDIMENTOS", QStringLiteral("Obrigações Mensais"));
  ASSERT_GT(procedimento, 0);
  const QString nomes = QStringLiteral("select p.NOME from KIVOPROCEDIMENTOS p join KIVOCONFIGURACAO c on "
                                       "c.PROCEDIMENTOID=p.ID where c.DATADESATIVACAO is null and p.OWNERID=%1 order by p.ID")
                            .arg(procedimento);
  const QStringList antes = Linhas(nomes);
  ASSERT_FALSE(antes.isEmpty());
  QWidget* j = AbrirNoRegistro(*FShell, kProcedimentos, "pCODKPROCEDIMENTO", procedimento);
  TnKivFrmAlterarEmLote* frame = Frame(j);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(qobject_cast<TnKivFrmAlterarProcedimentosEmLote*>(frame), nullptr);
  auto* embutido = qobject_cast<TnFrmCadastro*>(frame->FormEmbutido());
  ASSERT_NE(embutido, nullptr);
  Marcar(frame, "Nome");
  Marcar(frame, "Fluxos (remover)");
  TnShellTeste::Digitar(Ncadastrotela::Campo(embutido, "NOME"), QStringLiteral("Obrigacoes d'Abril"));

  int falhas = -1;
  bool gravou = true;
  FShell->AoAbrir(kFiltro, [&](QWidget* AFiltro) {
    auto* f = qobject_cast<TnFrmPowerParam*>(AFiltro);
    ASSERT_NE(f, nullptr);
    // the procedures' batch takes companies and establishments only
    EXPECT_FALSE(TnShellTeste::Campo(AFiltro, "pProcedimentos")->isEnabled());
    EXPECT_FALSE(TnShellTeste::Campo(AFiltro, "pFluxos")->isEnabled());
    ASSERT_TRUE(TnShellTeste::Clicar(AFiltro, "OK"));
    const QAbstractItemModel* m = f->Grade()->View()->model();
    int status = -1;
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal).toString() == "Status") status = c;
    ASSERT_GE(status, 0);
    falhas = 0;
    for (int r = 0; r < m->rowCount(); ++r) falhas += m->index(r, status).data().toString() == "Falha" ? 1 : 0;
    gravou = TnShellTeste::Clicar(AFiltro, "Gravar");
    TnShellTeste::Fechar(AFiltro);
  });
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  TnShellTeste::Aguardar([&] { return falhas >= 0 && FShell->JanelaPorTitulo(kFiltro) == nullptr; });
  ASSERT_GT(falhas, 0);
  EXPECT_FALSE(gravou);
  EXPECT_TRUE(Mensagens().contains(
      QStringLiteral("A validação da alteração em lote encontrou %1 problema(s). Verifique as observações na grid.").arg(falhas)))
      << Mensagens().toStdString();
  EXPECT_FALSE(Mensagens().contains("Alteração em lote aplicada com sucesso"));
  EXPECT_EQ(Linhas(nomes), antes);

  // the flows entry off: the name alone goes
  Marcar(frame, "Fluxos (remover)");
  int linhas = -1;
  FShell->AoAbrir(kFiltro, [&](QWidget* AFiltro) {
    ASSERT_TRUE(TnShellTeste::Clicar(AFiltro, "OK"));
    linhas = qobject_cast<TnFrmPowerParam*>(AFiltro)->Grade()->View()->model()->rowCount();
    ASSERT_TRUE(TnShellTeste::Clicar(AFiltro, "Gravar"));
  });
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  TnShellTeste::Aguardar([&] { return Mensagens().contains("Alteração em lote aplicada com sucesso"); });
  EXPECT_TRUE(Mensagens().contains("Alteração em lote aplicada com sucesso")) << Mensagens().toStdString();
  EXPECT_EQ(linhas, antes.size());
  EXPECT_EQ(Linhas(nomes), QStringList(antes.size(), QStringLiteral("Obrigacoes d'Abril")));
  EXPECT_EQ(Linhas(QStringLiteral("select NOME from KIVOPROCEDIMENTOS where ID=%1").arg(procedimento)),
            QStringList{QStringLiteral("Obrigacoes d'Abril")});
}

TEST(AlteracaoLoteSemDireito, MariaAbreAsTres) {
  TnShellTeste maria({.Agora = kAgora, .Usuario = "MARIA"});
  ASSERT_TRUE(maria.Iniciar());
  for (const QString& c : {kAtividades, kFluxos, kProcedimentos}) {
    ASSERT_NE(maria.ItemMenu(c), nullptr) << c.toStdString();
    EXPECT_TRUE(maria.ItemMenu(c)->isEnabled()) << c.toStdString();
  }
}

TEST(AlteracaoLoteSemDireito, JoaoVeAsEntradasApagadas) {
  TnShellTeste joao({.Agora = kAgora, .Usuario = "JOAO"});
  ASSERT_TRUE(joao.Iniciar());
  for (const QString& c : {kAtividades, kFluxos, kProcedimentos}) {
    SCOPED_TRACE(c.toStdString());
    QAction* item = joao.ItemMenu(c);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
  }
  EXPECT_EQ(joao.AcionarMenu(kAtividades), nullptr);
}

// The README's pictures (KIV_SCREENSHOT_DIR; scripts/capturas.sh runs it under xvfb-run), as Maria: "Alterar
// Atividades em Lote" on the ICMS template with its periodicity and checklist ticked, and the preview of its copies.
TEST(AlteracaoLoteCapturas, CapturasDoReadme) {
  const QString pasta = qEnvironmentVariable("KIV_SCREENSHOT_DIR");
  if (pasta.isEmpty()) GTEST_SKIP() << "KIV_SCREENSHOT_DIR not set";
  TnShellTeste shell({.Agora = kAgora, .Usuario = "MARIA"});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* j = AbrirNoRegistro(shell, kAtividades, "pAtividade", Template("KIVOATIVIDADES", kICMS));
  TnKivFrmAlterarEmLote* frame = Frame(j);
  ASSERT_NE(frame, nullptr);
  Marcar(frame, "Periodicidade");
  Marcar(frame, "Checklist");
  TnShellTeste::Aguardar([] { return false; }, 300);
  EXPECT_TRUE(j->grab().save(QDir(pasta).filePath("alterar-atividades-lote.png")));
  shell.AoAbrir(kFiltro, [&](QWidget* AFiltro) {
    TnShellTeste::Clicar(AFiltro, "OK");
    TnShellTeste::Aguardar([] { return false; }, 300);
    EXPECT_TRUE(AFiltro->grab().save(QDir(pasta).filePath("alteracao-lote-previa.png")));
    TnShellTeste::Fechar(AFiltro);
  });
  TnShellTeste::Clicar(j, "Gravar");
}

}  // namespace
