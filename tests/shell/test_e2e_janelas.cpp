// The windows as a user keeps them: the grid's layout and the window's size come back as they were left (a
// registration window's splitters too), a window fits a 1366x768 laptop with OK and Fechar in view (a registration
// window with ten rows of its record list, its fields whole and five rows of each detail grid), typed work is not lost to a stray Esc or to closing the
// program, and Qt's own dialogs speak Portuguese on a machine whose locale is C.
#include "app/nGerenteGrid_U.h"
#include "core/Nutil_U.h"
#include "db/nClientDataSet_U.h"
#include "nFixturesModulo.h"
#include "nProcessoTeste.h"
#include "nShellTeste.h"
#include "ui/nFrmMenu_U.h"
#include "ui/nFraProgresso_U.h"
#include "app/nDMClientDataSet_U.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTreeView>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));
const QString kAgenda = QStringLiteral("Agenda Tributária");

TnFrmPowerParam* Form(QWidget* AJanela) { return qobject_cast<TnFrmPowerParam*>(AJanela); }

bool Fechada(TnShellTeste& AShell) {
  return TnShellTeste::Aguardar([&AShell] { return AShell.JanelasAbertas().isEmpty(); });
}

// What is wrong with a registration window's room: fewer than ten rows of its record list, its fields behind a scroll
// bar, a detail grid in view with fewer than five rows (a detail keyed by its master's key alone, as an activity's
// periodicity, holds one row for its master: one row of it in view is enough). Empty when it has what it needs.
QStringList CadastroApertado(QWidget* AJanela) {
  QStringList r;
  auto* cad = qobject_cast<TnFrmCadastro*>(AJanela);
  if (!cad) return r;
  const QString titulo = AJanela->windowTitle();
  if (cad->LinhasVisiveisGrade() < 10)
    r << QStringLiteral("%1: %2 linhas da lista").arg(titulo).arg(cad->LinhasVisiveisGrade());
  for (auto* rolagem : AJanela->findChildren<QScrollArea*>(QStringLiteral("RolagemEdicao")))
    if (rolagem->isVisible() &&
        (rolagem->verticalScrollBar()->isVisible() || rolagem->horizontalScrollBar()->isVisible()))
      r << QStringLiteral("%1: campos com barra de rolagem").arg(titulo);
  for (auto* detalhe : AJanela->findChildren<TnFrmCadastro*>())
    if (detalhe->isVisible() && detalhe->LinhasVisiveisGrade() < (detalhe->UmaLinhaPorMestre() ? 1 : 5))
      r << QStringLiteral("%1: detalhe %2 com %3 linhas").arg(titulo, detalhe->DM().Caption()).arg(detalhe->LinhasVisiveisGrade());
  return r;
}

// Run as a helper process on a 1366x768 screen: every window the menus and the toolbar open, checked on it.
int JanelasNaTelaDoNotebook() {
  TnShellTeste shell({.Agora = kAgora});
  if (!shell.Iniciar()) return 90;
  const QSize tela = shell.Janela().screen()->size();
  if (tela != QSize(1366, 768)) {
    std::fprintf(stderr, "tela %dx%d\n", tela.width(), tela.height());
    return 91;
  }
  shell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));
  QStringList problemas;
  QStringList vistas;
  const auto conferir = [&](QWidget* AJanela, const QString& AOrigem) {
    if (!AJanela) return;
    QCoreApplication::processEvents();
    vistas << AOrigem + QStringLiteral(" -> ") + AJanela->windowTitle();
    problemas << TnShellTeste::ForaDaTela(AJanela) << CadastroApertado(AJanela);
    TnShellTeste::Fechar(AJanela);
    Fechada(shell);
  };
  for (const QString& caminho : shell.CaminhosMenu()) {
    QAction* item = shell.ItemMenu(caminho);
    if (!item || !item->isEnabled()) continue;
    // the movement dialogs ask for the occurrences first
    if (caminho == QStringLiteral("Movimentos/Movimentar Ocorrências") ||
        caminho == QStringLiteral("Utilitários/Movimentar ocorrências em lote"))
      shell.Dialogos().ResponderTexto(
          QString::number(Nfixtures::Numero(QStringLiteral("select min(ID) from KIVOATIVIDADEOCORRENCIAS"))));
    conferir(shell.AcionarMenu(caminho), caminho);
  }
  conferir(shell.ClicarBotaoBarra(kAgenda), QStringLiteral("[barra]"));
  for (const QString& p : problemas) std::fprintf(stderr, "%s\n", qPrintable(p));
  for (const QString& m : shell.Dialogos().Mensagens()) std::fprintf(stderr, "mensagem: %s\n", qPrintable(m));
  if (!vistas.join(u'\n').contains(QStringLiteral("Agenda Tributária")) ||
      !vistas.join(u'\n').contains(QStringLiteral("Movimentar Ocorrência")) ||
      !vistas.join(u'\n').contains(QStringLiteral("Gerar Agenda"))) {
    std::fprintf(stderr, "janelas vistas:\n%s\n", qPrintable(vistas.join(u'\n')));
    return 92;
  }
  return static_cast<int>(problemas.size());
}
const TnRegistroProcessoTeste gNotebook("JanelasNaTelaDoNotebook", JanelasNaTelaDoNotebook);

// Run as a helper process with the machine's locale C: Qt's own texts and the calendar in Portuguese.
int DialogosDoQtEmPortugues() {
  TnShellTeste shell({.Agora = kAgora});
  if (!shell.Iniciar()) return 90;
  QFileDialog arquivo(nullptr, QStringLiteral("Abrir"));
  arquivo.setOption(QFileDialog::DontUseNativeDialog);
  arquivo.setFileMode(QFileDialog::ExistingFile);
  QStringList botoes;
  for (QPushButton* b : arquivo.findChildren<QPushButton*>()) botoes << b->text().remove(u'&');
  QCalendarWidget calendario;
  const QString fevereiro = calendario.locale().standaloneMonthName(2);
  const QString cancelar = QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text().remove(u'&');
  int falhas = 0;
  if (!botoes.contains(QStringLiteral("Cancelar"))) {
    std::fprintf(stderr, "botões do diálogo de arquivo: %s\n", qPrintable(botoes.join(u',')));
    ++falhas;
  }
  if (fevereiro.compare(QStringLiteral("fevereiro"), Qt::CaseInsensitive) != 0) {
    std::fprintf(stderr, "mês 2: %s\n", qPrintable(fevereiro));
    ++falhas;
  }
  if (cancelar != QLatin1String("Cancelar")) {
    std::fprintf(stderr, "botão Cancel: %s\n", qPrintable(cancelar));
    ++falhas;
  }
  return falhas;
}
const TnRegistroProcessoTeste gPortugues("DialogosDoQtEmPortugues", DialogosDoQtEmPortugues);

// Calls back on every event of the application (installed for a test's scope).
class TnFiltroEvento : public QObject {
public:
  explicit TnFiltroEvento(std::function<void(QObject*, QEvent*)> AAcao) : FAcao(std::move(AAcao)) {}

protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    FAcao(AObjeto, AEvento);
    return QObject::eventFilter(AObjeto, AEvento);
  }

private:
  std::function<void(QObject*, QEvent*)> FAcao;
};

}  // namespace

TEST(ShellJanelas, LayoutDaGradeETamanhoDaJanelaVoltamComoFicaram) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.ClicarBotaoBarra(kAgenda);
  ASSERT_NE(janela, nullptr);
  TnVisaoGrid* grade = Form(janela)->Grade();
  TnGerentecxGrid& g = *grade->Gerente();
  // as the user does it: widen a column by its header, show another, sort by a header click
  const int secao = g.GetColuna(QStringLiteral("ATIVIDADE"))->ColunaModelo();
  grade->Cabecalho()->resizeSection(secao, 333);
  g.SetVisibleColumn(QStringLiteral("VENCLEGAL"), true);
  g.ClicarCabecalho(g.GetColuna(QStringLiteral("VENCEEM"))->ColunaModelo());
  janela->resize(1100, 650);
  janela->move(40, 30);
  const QStringList visiveis = g.GetVisibleColumns();
  ASSERT_TRUE(visiveis.contains(QStringLiteral("VENCLEGAL")));
  TnShellTeste::Fechar(janela);
  ASSERT_TRUE(Fechada(shell));

  // the file holds it, not only the process
  QFile ini(Nutil::PastaConfiguracao() + QStringLiteral("/grids.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QString texto = QString::fromUtf8(ini.readAll());
  EXPECT_TRUE(texto.contains(QStringLiteral("VENCLEGAL"), Qt::CaseInsensitive)) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("333"))) << texto.toStdString();

  janela = shell.ClicarBotaoBarra(kAgenda);
  ASSERT_NE(janela, nullptr);
  TnGerentecxGrid& g2 = *Form(janela)->Grade()->Gerente();
  EXPECT_EQ(g2.GetVisibleColumns(), visiveis);
  EXPECT_EQ(g2.GetColuna(QStringLiteral("ATIVIDADE"))->GetLargura(), 333);
  EXPECT_EQ(g2.GetSortDirectionColumn(QStringLiteral("VENCEEM")), QStringLiteral("asc"));
  EXPECT_EQ(janela->size(), QSize(1100, 650));
  EXPECT_EQ(janela->pos(), QPoint(40, 30));
}

// A registration window opens the first time at the size its content needs, and the next time as the user left it:
// its size, its place and its splitters.
TEST(ShellJanelas, CadastroVoltaComoFicouComSeusDivisores) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  auto* j = qobject_cast<TnFrmCadastro*>(shell.AcionarMenu(QStringLiteral("Cadastros/Atividades")));
  ASSERT_NE(j, nullptr);
  EXPECT_GE(j->LinhasVisiveisGrade(), 10);
  EXPECT_GE(j->width(), 900);
  auto* divisor = j->findChild<QSplitter*>(QStringLiteral("Divisor"));
  ASSERT_NE(divisor, nullptr);
  j->resize(1000, 700);
  j->move(60, 20);
  QCoreApplication::processEvents();
  QList<int> tamanhos = divisor->sizes();
  ASSERT_GE(tamanhos.size(), 2);
  tamanhos[0] -= 40;
  tamanhos[1] += 40;
  divisor->setSizes(tamanhos);
  tamanhos = divisor->sizes();
  TnShellTeste::Fechar(j);
  ASSERT_TRUE(Fechada(shell));

  j = qobject_cast<TnFrmCadastro*>(shell.AcionarMenu(QStringLiteral("Cadastros/Atividades")));
  ASSERT_NE(j, nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(j->size(), QSize(1000, 700));
  EXPECT_EQ(j->pos(), QPoint(60, 20));
  EXPECT_EQ(j->findChild<QSplitter*>(QStringLiteral("Divisor"))->sizes(), tamanhos);
}

TEST(ShellJanelas, CabemNumNotebookDe1366Por768) {
  auto processo = IniciarProcessoTeste(QStringLiteral("JanelasNaTelaDoNotebook"),
                                       [] {
                                         QProcessEnvironment e;
                                         e.insert(QStringLiteral("KIV_TELA_TESTE"), QStringLiteral("1366x768"));
                                         return e;
                                       }());
  const TnFimProcessoTeste fim = AguardarProcessoTeste(*processo, 240000);
  ASSERT_TRUE(fim.Terminou) << fim.Saida.toStdString();
  EXPECT_EQ(fim.Codigo, 0) << fim.Saida.toStdString();
}

TEST(ShellJanelas, DialogosDoQtEmPortuguesComLocaleC) {
  auto processo = IniciarProcessoTeste(QStringLiteral("DialogosDoQtEmPortugues"), [] {
    QProcessEnvironment e;
    e.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    e.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    e.insert(QStringLiteral("LANGUAGE"), QStringLiteral("C"));
    return e;
  }());
  const TnFimProcessoTeste fim = AguardarProcessoTeste(*processo, 120000);
  ASSERT_TRUE(fim.Terminou) << fim.Saida.toStdString();
  EXPECT_EQ(fim.Codigo, 0) << fim.Saida.toStdString();
}

TEST(ShellJanelas, EscComTrabalhoDigitadoPergunta) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.AcionarMenu(QStringLiteral("Movimentos/Gerar Agenda"));
  ASSERT_NE(janela, nullptr);
  // untouched: Esc closes without asking
  const size_t antes = shell.Dialogos().Registros().size();
  QTest::keyClick(janela, Qt::Key_Escape);
  ASSERT_TRUE(Fechada(shell));
  EXPECT_EQ(shell.Dialogos().Registros().size(), antes);

  janela = shell.AcionarMenu(QStringLiteral("Movimentos/Gerar Agenda"));
  ASSERT_NE(janela, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pData"), "31032026");
  auto* data = qobject_cast<QLineEdit*>(TnShellTeste::Campo(janela, "pData"));
  ASSERT_NE(data, nullptr);
  const QString digitado = data->text();
  shell.Dialogos().ResponderBotao(QStringLiteral("Não"));
  QTest::keyClick(janela, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(shell.Dialogos().Registros().back().Texto, QStringLiteral("Descartar as alterações?"));
  EXPECT_TRUE(janela->isVisible());
  EXPECT_EQ(data->text(), digitado);

  // closing the program asks the same, and "Não" keeps both windows
  shell.Dialogos().ResponderBotao(QStringLiteral("Não"));
  shell.Janela().close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(shell.Janela().isVisible());
  EXPECT_TRUE(janela->isVisible());
  EXPECT_EQ(data->text(), digitado);

  shell.Dialogos().ResponderBotao(QStringLiteral("Sim"));
  QTest::keyClick(janela, Qt::Key_Escape);
  EXPECT_TRUE(Fechada(shell));

  // the agenda is a working window: Esc leaves it open
  QWidget* agenda = shell.ClicarBotaoBarra(kAgenda);
  ASSERT_NE(agenda, nullptr);
  QTest::keyClick(agenda, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_TRUE(agenda->isVisible());
}

// A long query can be cancelled from its progress frame: the window keeps working and its grid holds what it held
// before (or nothing), never part of the new result.
TEST(ShellJanelas, ConsultaCanceladaDeixaAGradeComoEstava) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.ClicarBotaoBarra(kAgenda);
  ASSERT_NE(janela, nullptr);
  TnGerentecxGrid& g = *Form(janela)->Grade()->Gerente();
  const auto linhas = [&g] { return g.DataSet()->RecordCount(); };
  // the whole year of everybody: more rows than one report of the frame
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01012026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "31122026");
  auto* responsaveis = janela->findChild<QListWidget*>("pCodigoUsuario");
  ASSERT_NE(responsaveis, nullptr);
  for (int i = 0; i < responsaveis->count(); ++i) responsaveis->item(i)->setCheckState(Qt::Unchecked);
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  const int antes = linhas();
  ASSERT_GT(antes, 400);

  // the moment the frame shows, before the statement runs (a large office's fill of the grid is heard the same way,
  // between its reports, which a sample office's few hundred rows go through too fast to catch)
  for (const char* fase : {""}) {
    SCOPED_TRACE(fase);
    // watches the frame from inside the run (its cancel button is heard between reports), and cancels in that phase
    struct TnVigia {
      QString Fase;
      bool Ativo = true;
      bool Cancelou = false;
    };
    auto vigia = std::make_shared<TnVigia>(TnVigia{QString::fromLatin1(fase)});
    std::function<void()> vigiar = [vigia, &vigiar] {
      if (!vigia->Ativo || vigia->Cancelou) return;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<TnFraProgresso*>(w); p && p->isVisible() &&
            QString(p->TextoTotal() + p->TextoParcial()).startsWith(vigia->Fase)) {
          p->Cancelar();
          vigia->Cancelou = true;
          return;
        }
      QTimer::singleShot(0, vigiar);
    };
    QTimer::singleShot(0, vigiar);
    // the first phase: the moment the frame shows over the window, before the statement runs
    TnFiltroEvento aoMostrar([vigia](QObject* AObjeto, QEvent* AEvento) {
      if (vigia->Fase.isEmpty() && vigia->Ativo && !vigia->Cancelou && AEvento->type() == QEvent::Show)
        if (auto* p = dynamic_cast<TnFraProgresso*>(AObjeto)) {
          p->Cancelar();
          vigia->Cancelou = true;
        }
    });
    qApp->installEventFilter(&aoMostrar);
    const size_t dialogos = shell.Dialogos().Registros().size();
    ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
    vigia->Ativo = false;
    QCoreApplication::processEvents();
    EXPECT_TRUE(vigia->Cancelou);
    ASSERT_GT(shell.Dialogos().Registros().size(), dialogos);
    EXPECT_EQ(shell.Dialogos().Registros().back().Texto, QStringLiteral("Operação cancelada pelo usuário."));
    EXPECT_TRUE(linhas() == antes || linhas() == 0) << linhas();
    EXPECT_TRUE(janela->isVisible());
  }
  // and it answers again
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  EXPECT_EQ(linhas(), antes);
}
