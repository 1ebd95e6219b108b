// The rules every screen follows, tried on screens of both kinds the program generates (a parameter panel and a
// registration form), as the office's staff use them: a value being typed is taken by the action clicked next (a tool
// button takes no focus); a refused value keeps its field without a loop of messages; the mouse wheel scrolls past a
// filter instead of changing it; a number field can be emptied.
#include "app/nGerenteGrid_U.h"
#include "db/nClientDataSet_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nDMPowerParam_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nFrmConGrid_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using Nfixtures::Numero;

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));

TnFrmPowerParam* Form(QWidget* AJanela) { return qobject_cast<TnFrmPowerParam*>(AJanela); }

// Typed into the field as the user does, who then goes for a button at once: no Tab, no Enter.
void DigitarSemSair(QWidget* ACampo, const QString& ATexto) {
  QWidget* janela = ACampo->window();
  janela->activateWindow();
  QApplication::setActiveWindow(janela);
  ACampo->setFocus(Qt::TabFocusReason);
  if (auto* linha = qobject_cast<QLineEdit*>(ACampo)) linha->selectAll();
  QTest::keyClicks(ACampo, ATexto);
  QCoreApplication::processEvents();
}

QString NomeDoFoco() {
  QWidget* w = QApplication::focusWidget();
  return w ? w->objectName() : QString();
}

// The messages shown since AAntes.
QStringList MensagensDesde(TnShellTeste& AShell, qsizetype AAntes) { return AShell.Dialogos().Mensagens().mid(AAntes); }

// A turn of the mouse wheel over the widget, towards the user (the page goes down), as the mouse gives it.
void Rolar(QWidget* AWidget) {
  const QPointF centro = QPointF(AWidget->rect().center());
  QWheelEvent roda(centro, AWidget->mapToGlobal(centro), QPoint(0, 0), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(AWidget, &roda);
  QCoreApplication::processEvents();
}

// The scroll bar of the panel that holds the widget, nullptr outside one.
QScrollBar* BarraDoPainel(QWidget* AWidget) {
  for (QWidget* w = AWidget->parentWidget(); w; w = w->parentWidget())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area->verticalScrollBar();
  return nullptr;
}

}  // namespace

// ---- an action takes what is being typed --------------------------------------------------------------------------

// "Atividades Por Período": both dates typed and "PDF" clicked straight away: the report is written, nothing is
// missing.
TEST(ShellRegrasTelas, BotaoDaBarraTomaADataDigitadaNoPainel) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.AcionarMenu(QStringLiteral("Relatórios/Atividades Por Período"));
  ASSERT_NE(janela, nullptr);
  DigitarSemSair(TnShellTeste::Campo(janela, "pDataInicial"), "01012026");
  DigitarSemSair(TnShellTeste::Campo(janela, "pDataFinal"), "31032026");
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("periodo.pdf"));
  shell.Dialogos().ResponderArquivo(pdf);
  const qsizetype antes = shell.Dialogos().Mensagens().size();
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "PDF"));
  // The only message is the one that says where the file went: a date left out would have been refused first.
  EXPECT_EQ(MensagensDesde(shell, antes),
            QStringList{QStringLiteral("Relatório gravado em ") + QDir::toNativeSeparators(pdf)})
      << "a data digitada não foi tomada";
  EXPECT_EQ(Form(janela)->DM().Param(QStringLiteral("pDataFinal")).GetAsDate(), QDate(2026, 3, 31));
  EXPECT_TRUE(QFile::exists(pdf));
}

// "Fluxos": a new flow's department code typed and "Gravar" clicked straight away: saved with it.
TEST(ShellRegrasTelas, GravarDoCadastroTomaOCodigoDigitado) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  auto* j = qobject_cast<TnFrmCadastro*>(shell.AcionarMenu(QStringLiteral("Cadastros/Fluxos")));
  ASSERT_NE(j, nullptr);
  const qint64 depto = Numero("select max(ID) from KIVODEPARTAMENTOS");
  ASSERT_TRUE(Ncadastrotela::Clicar(j, "Novo"));
  TnShellTeste::Digitar(Ncadastrotela::Campo(j, "NOME"), QStringLiteral("Balancete mensal"));
  DigitarSemSair(Ncadastrotela::Campo(j, "DEPARTAMENTOID"), QString::number(depto));
  ASSERT_TRUE(Ncadastrotela::Clicar(j, "Gravar"));
  EXPECT_EQ(Numero("select DEPARTAMENTOID from KIVOFLUXOS where NOME='Balancete mensal'"), depto)
      << shell.Dialogos().Mensagens().join(u'\n').toStdString();
}

// ---- a refused value keeps its field, told once -------------------------------------------------------------------

// "Criar Configurações de Empresas": a procedure that is no template is refused once; clicking elsewhere keeps the
// field without the message again; Esc puts back the empty field and lets the user go; a new attempt is told again,
// and the field's own look-up is reached and mends it.
TEST(ShellRegrasTelas, CodigoRecusadoNoPainelSemLacoDeMensagens) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  const QPointer<QWidget> janela = shell.AcionarMenu(QStringLiteral("Configurações/Criar Configurações de Empresas"));
  ASSERT_NE(janela, nullptr);
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  auto* procedimento = qobject_cast<QLineEdit*>(TnShellTeste::Campo(janela, "pProcedimento"));
  auto* empresas = janela->findChild<TnVisaoGrid*>(QStringLiteral("GradeEmpresas"));
  ASSERT_TRUE(procedimento && empresas);
  const auto clicarNaGrade = [empresas, janela] {
    QApplication::setActiveWindow(janela);  // back from the look-up, as the window manager gives it back
    QTest::mouseClick(empresas->View()->viewport(), Qt::LeftButton, {}, QPoint(30, 10));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  };
  const qsizetype antes = shell.Dialogos().Mensagens().size();
  TnShellTeste::Digitar(procedimento, "999");
  EXPECT_EQ(MensagensDesde(shell, antes), QStringList{QStringLiteral("Procedimento Inválido")});
  QCoreApplication::processEvents();
  EXPECT_EQ(NomeDoFoco(), QStringLiteral("pProcedimento"));

  clicarNaGrade();
  clicarNaGrade();
  EXPECT_EQ(MensagensDesde(shell, antes).size(), 1) << MensagensDesde(shell, antes).join(u'\n').toStdString();
  EXPECT_EQ(NomeDoFoco(), QStringLiteral("pProcedimento"));

  // Esc: the value it had (empty), and the user may leave; the window stays
  QTest::keyClick(procedimento, Qt::Key_Escape);
  EXPECT_EQ(procedimento->text(), QString());
  ASSERT_TRUE(janela && janela->isVisible());
  clicarNaGrade();
  EXPECT_NE(NomeDoFoco(), QStringLiteral("pProcedimento"));
  EXPECT_EQ(MensagensDesde(shell, antes).size(), 1);

  // a new attempt is told again; the look-up button is reached and its pick ends the refusal
  TnShellTeste::Digitar(procedimento, "998");
  EXPECT_EQ(MensagensDesde(shell, antes).size(), 2);
  const qint64 modelo = Numero("select min(ID) from KIVOPROCEDIMENTOS where OWNERID is null");
  shell.AoAbrir(QStringLiteral("Procedimento"), [modelo](QWidget* AJanela) {
    auto* consulta = dynamic_cast<TnFrmConGrid*>(AJanela);
    ASSERT_NE(consulta, nullptr);
    ASSERT_TRUE(consulta->DM().nClientDataSet().Locate(QStringLiteral("ID"), {modelo}));
    QTest::mouseClick(consulta->BotaoOk(), Qt::LeftButton);
  });
  QTest::mouseClick(Form(janela)->BotaoLookUp(QStringLiteral("pProcedimento")), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(procedimento->text(), QString::number(modelo));
  clicarNaGrade();
  EXPECT_EQ(MensagensDesde(shell, antes).size(), 2) << MensagensDesde(shell, antes).join(u'\n').toStdString();
  auto* fluxos = janela->findChild<TnVisaoGrid*>(QStringLiteral("GradeFluxos"));
  ASSERT_NE(fluxos, nullptr);
  EXPECT_GT(fluxos->View()->model()->rowCount(), 0);
}

// "Fluxos": a department code nobody has is refused once; clicking the name keeps the code's field without the message
// again; Esc shows the field's value and lets the user go.
TEST(ShellRegrasTelas, CodigoRecusadoNoCadastroSemLacoDeMensagens) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  auto* j = qobject_cast<TnFrmCadastro*>(shell.AcionarMenu(QStringLiteral("Cadastros/Fluxos")));
  ASSERT_NE(j, nullptr);
  ASSERT_TRUE(Ncadastrotela::Clicar(j, "Novo"));
  QWidget* nome = Ncadastrotela::Campo(j, "NOME");
  auto* depto = qobject_cast<QLineEdit*>(Ncadastrotela::Campo(j, "DEPARTAMENTOID"));
  ASSERT_TRUE(nome && depto);
  const qsizetype antes = shell.Dialogos().Mensagens().size();
  TnShellTeste::Digitar(depto, "98765");
  ASSERT_EQ(MensagensDesde(shell, antes).size(), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), depto);
  for (int i = 0; i < 2; ++i) {
    QTest::mouseClick(nome, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(MensagensDesde(shell, antes).size(), 1) << MensagensDesde(shell, antes).join(u'\n').toStdString();
  EXPECT_EQ(QApplication::focusWidget(), depto);
  // Gravar over the refused code refuses it again, on its field
  EXPECT_FALSE(Ncadastrotela::Clicar(j, "Gravar") && Numero("select count(*) from KIVOFLUXOS where DEPARTAMENTOID=98765") > 0);
  EXPECT_EQ(MensagensDesde(shell, antes).size(), 2);

  QTest::keyClick(depto, Qt::Key_Escape);
  EXPECT_EQ(depto->text(), QString());
  EXPECT_TRUE(j->isVisible());
  QTest::mouseClick(nome, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), nome);
  EXPECT_EQ(MensagensDesde(shell, antes).size(), 2);
}

// ---- the wheel scrolls past a filter ------------------------------------------------------------------------------

// The agenda's filter panel on a laptop's screen and the activities' form: the wheel over a combo or a number the
// user is not working in leaves its value and scrolls the panel under it (where it has something to scroll).
TEST(ShellRegrasTelas, RodaDoMouseNaoMudaCampoSemFoco) {
  struct Caso {
    QString Nome;
    QString Menu;
    QString Campo;
  };
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  for (const Caso& c : {Caso{.Nome = "agenda", .Menu = "Movimentos/Agenda Tributária", .Campo = "pSomenteAtividadesReabertas"},
                        Caso{.Nome = "limpeza", .Menu = "Utilitários/Limpar Ocorrências da Agenda",
                             .Campo = "pCodigoOcorrenciaInicial"},
                        Caso{.Nome = "atividades", .Menu = "Cadastros/Atividades", .Campo = "PRAZOINTERNO"}}) {
    SCOPED_TRACE(c.Nome.toStdString());
    QWidget* janela = shell.AcionarMenu(c.Menu);
    ASSERT_NE(janela, nullptr);
    QWidget* campo = TnShellTeste::Campo(janela, c.Campo);
    ASSERT_NE(campo, nullptr);
    if (auto* cad = qobject_cast<TnFrmCadastro*>(janela)) ASSERT_TRUE(Ncadastrotela::Clicar(cad, "Novo"));
    // the panel short, so that it scrolls
    janela->resize(janela->width(), 300);
    QCoreApplication::processEvents();
    const auto valor = [campo] {
      if (auto* combo = qobject_cast<QComboBox*>(campo)) return combo->currentText();
      return qobject_cast<QAbstractSpinBox*>(campo)->text();
    };
    const QString antes = valor();
    QScrollBar* barra = BarraDoPainel(campo);
    ASSERT_NE(barra, nullptr);
    const int posicao = barra->value();
    QWidget* outro = qobject_cast<QWidget*>(janela->focusWidget());
    ASSERT_NE(outro, campo);
    Rolar(campo);
    Rolar(campo);
    EXPECT_EQ(valor(), antes);
    if (barra->maximum() > posicao) EXPECT_GT(barra->value(), posicao);
    // the wheel does not take the focus either
    EXPECT_NE(QApplication::focusWidget(), campo);
    TnShellTeste::Fechar(janela);
    shell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));
    TnShellTeste::Aguardar([&shell] { return shell.JanelasAbertas().isEmpty(); });
  }
}

// ---- a number field can be emptied --------------------------------------------------------------------------------

// "Limpar Ocorrências da Agenda": a code typed into "Ocorrência Inicial" and then deleted stays deleted.
TEST(ShellRegrasTelas, CodigoNumericoApagadoFicaVazio) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.AcionarMenu(QStringLiteral("Utilitários/Limpar Ocorrências da Agenda"));
  ASSERT_NE(janela, nullptr);
  auto* campo = qobject_cast<QAbstractSpinBox*>(TnShellTeste::Campo(janela, "pCodigoOcorrenciaInicial"));
  ASSERT_NE(campo, nullptr);
  const TnParam& p = Form(janela)->DM().Param(QStringLiteral("pCodigoOcorrenciaInicial"));
  TnShellTeste::Digitar(campo, "123");
  ASSERT_EQ(p.GetAsLargeInt(), 123);
  // deleted key by key, as the user does, then Tab
  campo->setFocus();
  QTest::keyClick(campo, Qt::Key_End);
  for (int i = 0; i < 3; ++i) QTest::keyClick(campo, Qt::Key_Backspace);
  QTest::keyClick(campo, Qt::Key_Tab);
  QCoreApplication::processEvents();
  EXPECT_TRUE(p.IsNull()) << p.GetAsString().toStdString();
  EXPECT_EQ(campo->text().trimmed(), QString());
  // and the same with the text selected and Delete
  TnShellTeste::Digitar(campo, "45");
  TnShellTeste::Digitar(campo, "");
  EXPECT_TRUE(p.IsNull()) << p.GetAsString().toStdString();
}

// ---- a window reads its rows again --------------------------------------------------------------------------------

// "Atividades" by F5 and "Fluxos" by its tool button: a row another desktop changed comes back as it now is, the
// window on the same record (not the first one).
TEST(ShellRegrasTelas, CadastroLeDeNovoPorF5EPeloBotao) {
  struct Caso {
    QString Nome;
    QString Menu;
    QString Tabela;
    bool PeloBotao;
  };
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  for (const Caso& c : {Caso{.Nome = "atividades", .Menu = "Cadastros/Atividades", .Tabela = "KIVOATIVIDADES", .PeloBotao = false},
                        Caso{.Nome = "fluxos", .Menu = "Cadastros/Fluxos", .Tabela = "KIVOFLUXOS", .PeloBotao = true}}) {
    SCOPED_TRACE(c.Nome.toStdString());
    auto* j = qobject_cast<TnFrmCadastro*>(shell.AcionarMenu(c.Menu));
    ASSERT_NE(j, nullptr);
    TnClientDataSet& cds = j->DM().nClientDataSet();
    ASSERT_GE(cds.RecordCount(), 2);
    cds.Last();  // a record other than the first
    QCoreApplication::processEvents();
    const qint64 id = cds.FieldByName("ID").AsLargeInt();
    Nfixtures::Exec(QStringLiteral("update %1 set NOME='Renomeado por outra mesa' where ID=%2").arg(c.Tabela).arg(id));
    if (c.PeloBotao) {
      ASSERT_TRUE(Ncadastrotela::Clicar(j, "Atualizar"));
    } else {
      QApplication::setActiveWindow(j);
      QTest::keyClick(j, Qt::Key_F5);
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(cds.FieldByName("ID").AsLargeInt(), id);
    EXPECT_EQ(qobject_cast<QLineEdit*>(Ncadastrotela::Campo(j, "NOME"))->text(), QStringLiteral("Renomeado por outra mesa"));
    TnShellTeste::Fechar(j);
    TnShellTeste::Aguardar([&shell] { return shell.JanelasAbertas().isEmpty(); });
  }
}

// Unsaved work is asked about first: "Não" keeps it and reads nothing, "Sim" drops it and reads the rows.
TEST(ShellRegrasTelas, CadastroComAlteracaoPerguntaAntesDeLerDeNovo) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  auto* j = qobject_cast<TnFrmCadastro*>(shell.AcionarMenu(QStringLiteral("Cadastros/Fluxos")));
  ASSERT_NE(j, nullptr);
  const qint64 id = j->DM().nClientDataSet().FieldByName("ID").AsLargeInt();
  auto* nome = qobject_cast<QLineEdit*>(Ncadastrotela::Campo(j, "NOME"));
  ASSERT_NE(nome, nullptr);
  TnShellTeste::Digitar(nome, QStringLiteral("Digitado sem gravar"));
  Nfixtures::Exec(QStringLiteral("update KIVOFLUXOS set INFORMACOES='Mudou lá fora' where ID=%1").arg(id));

  shell.Dialogos().ResponderBotao(QStringLiteral("Não"));
  EXPECT_FALSE(Ncadastrotela::Clicar(j, "Atualizar") && nome->text() != QStringLiteral("Digitado sem gravar"));
  EXPECT_EQ(shell.Dialogos().Registros().back().Texto, QStringLiteral("Descartar as alterações e ler os registros novamente?"));
  EXPECT_EQ(nome->text(), QStringLiteral("Digitado sem gravar"));

  shell.Dialogos().ResponderBotao(QStringLiteral("Sim"));
  ASSERT_TRUE(Ncadastrotela::Clicar(j, "Atualizar"));
  EXPECT_NE(nome->text(), QStringLiteral("Digitado sem gravar"));
  EXPECT_EQ(j->DM().nClientDataSet().FieldByName("INFORMACOES").AsString(), QStringLiteral("Mudou lá fora"));
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOFLUXOS where NOME='Digitado sem gravar'")), 0);
}
