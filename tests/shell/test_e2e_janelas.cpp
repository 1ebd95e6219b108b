// The windows as a user keeps them: the grid's layout and the window's size come back as they were left (a
// registration window's splitters too), a window fits a 1366x768 laptop with OK and Fechar in view (a registration
// window with ten rows of its record list, its fields whole and five rows of each detail grid), typed work is not lost to a stray Esc or to closing the
// program, and Qt's own dialogs speak Portuguese on a machine whose locale is C.
#include "app/nGerenteGrid_U.h"
#include "core/Nutil_U.h"
#include "db/nClientDataSet_U.h"
#include "nFiltroEventoTeste.h"
#include "nFixturesModulo.h"
#include "nProcessoTeste.h"
#include "nShellTeste.h"
#include "ui/nFrmMenu_U.h"
#include "ui/nFraProgresso_U.h"
#include "app/nDMClientDataSet_U.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nEditores_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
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

}  // namespace

// Run as a helper process on a 1366x768 screen: every window the menus and the toolbar open, checked on it at its
// first opening (the configuration folder is new). Under a window manager (test_e2e_gerenciador_janelas.cpp runs it
// there too) each window is checked once the manager has framed it and the program has fitted it again.
int JanelasDoMenuNaTela() {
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
  const bool gerenciada = QGuiApplication::platformName() == QStringLiteral("xcb");
  const auto conferir = [&](QWidget* AJanela, const QString& AOrigem) {
    if (!AJanela) return;
    QCoreApplication::processEvents();
    if (gerenciada)
      TnShellTeste::Aguardar(
          [AJanela] {
            return AJanela->frameGeometry().top() < AJanela->geometry().top() &&
                   TnShellTeste::ForaDaTela(AJanela).isEmpty();
          });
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

namespace {

const TnRegistroProcessoTeste gNotebook("JanelasNaTelaDoNotebook", JanelasDoMenuNaTela);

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
  if (cancelar != QStringLiteral("Cancelar")) {
    std::fprintf(stderr, "botão Cancel: %s\n", qPrintable(cancelar));
    ++falhas;
  }
  return falhas;
}
const TnRegistroProcessoTeste gPortugues("DialogosDoQtEmPortugues", DialogosDoQtEmPortugues);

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
  QPointer<QWidget> janela = shell.AcionarMenu(QStringLiteral("Movimentos/Gerar Agenda"));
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
  ASSERT_TRUE(janela && janela->isVisible());
  EXPECT_EQ(data->text(), digitado);

  // closing the program asks the same, and "Não" keeps both windows
  shell.Dialogos().ResponderBotao(QStringLiteral("Não"));
  shell.Janela().close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(shell.Janela().isVisible());
  ASSERT_TRUE(janela && janela->isVisible());
  EXPECT_EQ(data->text(), digitado);

  shell.Dialogos().ResponderBotao(QStringLiteral("Sim"));
  QTest::keyClick(janela, Qt::Key_Escape);
  EXPECT_TRUE(Fechada(shell));

  // the agenda is a working window: Esc leaves it open
  const QPointer<QWidget> agenda = shell.ClicarBotaoBarra(kAgenda);
  ASSERT_NE(agenda, nullptr);
  QTest::keyClick(agenda, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_TRUE(agenda && agenda->isVisible());
}

// A long query can be cancelled from its progress frame: the window keeps working and its grid holds what it held
// before (or nothing), never part of the new result.
TEST(ShellJanelas, ConsultaCanceladaDeixaAGradeComoEstava) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  const QPointer<QWidget> janela = shell.ClicarBotaoBarra(kAgenda);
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
    ASSERT_TRUE(janela && janela->isVisible());
  }
  // and it answers again
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  EXPECT_EQ(linhas(), antes);
}

// The menu entry of a window that is open but minimised brings it back, not minimised, and in front.
TEST(ShellJanelas, MenuTrazDeVoltaAJanelaMinimizada) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  const QString menu = QStringLiteral("Cadastros/Atividades");
  QWidget* janela = shell.AcionarMenu(menu);
  ASSERT_NE(janela, nullptr);
  janela->showMinimized();
  ASSERT_TRUE(TnShellTeste::Aguardar([janela] { return janela->isMinimized(); }));
  shell.ItemMenu(menu)->trigger();
  EXPECT_TRUE(TnShellTeste::Aguardar([janela] { return !janela->isMinimized() && janela->isVisible(); }));
  EXPECT_EQ(shell.JanelasAbertas(), QList<QWidget*>{janela});
}

// The agenda keeps the width it opened at while its filters fill with the names of what was typed (a window that
// widens moves OK from under the pointer); it grows only taller for the lines of names.
TEST(ShellJanelas, AgendaGuardaSuaLarguraEnquantoOsFiltrosSePreenchem) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* agenda = shell.ClicarBotaoBarra(kAgenda);
  ASSERT_NE(agenda, nullptr);
  QCoreApplication::processEvents();
  const int largura = agenda->width();
  for (const char* campo : {"pProcedimento", "pDepartamento", "pFluxos", "pAtividades"}) {
    SCOPED_TRACE(campo);
    TnShellTeste::Digitar(TnShellTeste::Campo(agenda, campo), "1");
    QCoreApplication::processEvents();
    EXPECT_EQ(agenda->width(), largura);
  }
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
}

namespace {

// The width of every field shown in a registration window and in its details, by form and field.
QMap<QString, int> LargurasCampos(QWidget* AJanela) {
  QMap<QString, int> r;
  for (auto* e : AJanela->findChildren<TnEditor*>()) {
    QWidget* form = e->Controle();
    while (form && !qobject_cast<TnFrmCadastro*>(form)) form = form->parentWidget();
    if (form && e->Controle()->isVisible()) r.insert(form->objectName() + u'.' + e->Def().Nome, e->Controle()->width());
  }
  return r;
}

// "Fluxos" opened from its menu, its fields' widths read once shown.
QMap<QString, int> AbrirFluxos(TnShellTeste& AShell) {
  QWidget* j = AShell.AcionarMenu(QStringLiteral("Cadastros/Fluxos"));
  if (!j) return {};
  QCoreApplication::processEvents();
  const QMap<QString, int> r = LargurasCampos(j);
  TnShellTeste::Fechar(j);
  Fechada(AShell);
  return r;
}

// A company copy's "Fluxos", as the configuration maintenance opens it ("Editar" on its first flow): a splitter moved,
// then closed.
void MexerNaCopiaDaEmpresa(TnShellTeste& AShell) {
  QWidget* m = AShell.ClicarBotaoBarra(QStringLiteral("Configurações Empresas"));
  ASSERT_NE(m, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(m, "pConfiguracaoEmpresa"),
                        QString::number(Nfixtures::Numero("select min(ID) from KIVOCONFIGURACAO")));
  auto* fluxos = m->findChild<TnVisaoGrid*>("cxGridFluxos");
  ASSERT_NE(fluxos, nullptr);
  bool abriu = false;
  AShell.AoAbrir(QStringLiteral("Fluxos"), [&abriu](QWidget* AJanela) {
    abriu = true;
    auto* registro = AJanela->findChild<QSplitter*>(QStringLiteral("DivisorRegistro"));
    ASSERT_NE(registro, nullptr);
    const int total = registro->sizes().value(0) + registro->sizes().value(1);
    registro->setSizes({total - 200, 200});
    TnShellTeste::Fechar(AJanela);
  });
  TnGerentecxGrid& g = *fluxos->Gerente();
  TnDelegateBotaoGrid* editar = fluxos->DelegateBotao(*g.GetColuna(QStringLiteral("MOVIMENTAR")));
  ASSERT_NE(editar, nullptr);
  editar->Clicar(g.IndiceDoBookmark(g.BookmarkAtual(), QStringLiteral("MOVIMENTAR")), 0);
  EXPECT_TRUE(abriu);
  TnShellTeste::Fechar(m);
  Fechada(AShell);
}

}  // namespace

// One window's layout never spoils another's: a company copy's "Fluxos" keeps its own under a key of its own, and a
// stored layout that leaves a field narrower than it shows (a splitter dragged over the fields, an earlier version's
// file holding another window's splitters under this one's key) gives way to the layout the content asks for. In
// each case the template's "Fluxos" opens with every field as wide as at its first opening.
TEST(ShellJanelas, LayoutDeUmaJanelaNaoEstragaOutra) {
  const QString modelo = QStringLiteral("Cadastros/frmTnKivDMKIVOFLUXOS/0/divisores");
  struct Caso {
    const char* Nome;
    std::function<void(TnShellTeste&)> Estragar;
  };
  const Caso casos[] = {
      {"a cópia de uma empresa mexida e fechada", MexerNaCopiaDaEmpresa},
      {"o divisor arrastado por cima dos campos",
       [](TnShellTeste& AShell) {
         QWidget* j = AShell.AcionarMenu(QStringLiteral("Cadastros/Fluxos"));
         ASSERT_NE(j, nullptr);
         auto* registro = j->findChild<QSplitter*>(QStringLiteral("DivisorRegistro"));
         const int total = registro->sizes().value(0) + registro->sizes().value(1);
         registro->setSizes({30, total - 30});
         TnShellTeste::Fechar(j);
         Fechada(AShell);
       }},
      {"divisores de outra janela sob a chave desta",
       [&modelo](TnShellTeste& AShell) {
         AbrirFluxos(AShell);
         QSettings ini(Nutil::PastaConfiguracao() + QStringLiteral("/janelas.ini"), QSettings::IniFormat);
         ini.setValue(modelo, ini.value(modelo).toList().mid(2));
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnShellTeste shell({.Agora = kAgora});
    ASSERT_TRUE(shell.Iniciar());
    const QMap<QString, int> primeira = AbrirFluxos(shell);
    ASSERT_TRUE(primeira.size() >= 2);
    QFile::remove(Nutil::PastaConfiguracao() + QStringLiteral("/janelas.ini"));
    c.Estragar(shell);
    const QMap<QString, int> depois = AbrirFluxos(shell);
    for (auto it = primeira.cbegin(); it != primeira.cend(); ++it)
      EXPECT_GE(depois.value(it.key()), it.value()) << it.key().toStdString();
  }
  // the copy's layout is kept, under its own key
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  MexerNaCopiaDaEmpresa(shell);
  QSettings ini(Nutil::PastaConfiguracao() + QStringLiteral("/janelas.ini"), QSettings::IniFormat);
  EXPECT_TRUE(ini.contains(QStringLiteral("Cadastros/frmTnKivDMKIVOFLUXOS_config/0/divisores")));
  EXPECT_FALSE(ini.contains(modelo));
}

// The maintenance tools under "Utilitários" (an internal installation's) open as wide as their titles read in the
// title bar (its bold font beside the window manager's buttons), and show their answers whole: every line of the
// message list in view, none cut by a narrow window.
TEST(ShellJanelas, FerramentasDeManutencaoMostramTituloERespostaInteiros) {
  TnShellTeste shell({.ArquivosPrograma = {QStringLiteral("prev")}, .Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  struct Caso {
    QString Menu;
    bool Executar;  // OK answers at once on the sample office
  };
  const Caso casos[] = {{QStringLiteral("Utilitários/Ajustar Classificações de Atividades"), true},
                        {QStringLiteral("Utilitários/Ajustar estrutura de fluxos/atividades padrões"), true},
                        {QStringLiteral("Utilitários/KIVO - Gerador Arquivos Para Comparação"), false},
                        {QStringLiteral("Utilitários/Limpar Ocorrências da Agenda"), false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Menu.toStdString());
    QWidget* janela = shell.AcionarMenu(c.Menu);
    ASSERT_NE(janela, nullptr);
    QFont negrito = janela->font();
    negrito.setBold(true);
    EXPECT_GE(janela->width(), QFontMetrics(negrito).horizontalAdvance(janela->windowTitle()) + 100) << janela->width();
    if (c.Executar) {
      ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
      QCoreApplication::processEvents();
      auto* lista = janela->findChild<QListWidget*>(QStringLiteral("ListaMensagens"));
      ASSERT_TRUE(lista && lista->isVisible() && lista->count() > 0);
      for (int i = 0; i < lista->count(); ++i) {
        const QRect linha = lista->visualItemRect(lista->item(i));
        const QRect texto = lista->fontMetrics().boundingRect(
            QRect(0, 0, linha.width() - lista->iconSize().width() - 12, 10000), Qt::TextWordWrap, lista->item(i)->text());
        EXPECT_TRUE(lista->viewport()->rect().contains(linha) && texto.height() <= linha.height())
            << lista->item(i)->text().toStdString() << ": linha " << linha.width() << "x" << linha.height()
            << " na vista " << lista->viewport()->width() << "x" << lista->viewport()->height() << ", texto "
            << texto.height();
      }
    }
    shell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));
    TnShellTeste::Fechar(janela);
    ASSERT_TRUE(Fechada(shell));
  }
}

// "Permissões Fluxos e Empresas", its page "Empresas do Grupo": the group's companies get the height the module gives
// its pages where the screen has it (eight rows of the list and more, not five), and on the row of the longest names
// each code keeps its width, the name beside it giving way.
TEST(ShellJanelas, EmpresasDoGrupoTemEspaco) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  auto* janela = qobject_cast<TnFrmCadastro*>(shell.AcionarMenu(QStringLiteral("Configurações/Permissões Fluxos e Empresas")));
  ASSERT_NE(janela, nullptr);
  TnFrmCadastro* empresas = janela->FormDetalhe(QStringLiteral("TnKivDMGrupoUsuEstab"));
  ASSERT_NE(empresas, nullptr);
  QTabWidget* paginas = janela->PaginasDetalhes();
  ASSERT_NE(paginas, nullptr);
  paginas->setCurrentWidget(empresas);
  empresas->DM().nClientDataSet().Last();
  // once the page's layout has settled
  TnShellTeste::Aguardar([empresas] { return empresas->LinhasVisiveisGrade() >= 8; });
  EXPECT_GE(empresas->LinhasVisiveisGrade(), 8);
  for (const char* campo : {"CODIGOEMPRESA", "CODIGOESTAB"}) {
    TnEditor* codigo = empresas->Editor(QString::fromLatin1(campo));
    ASSERT_NE(codigo, nullptr);
    EXPECT_FALSE(empresas->DescricaoLink(QString::fromLatin1(campo))->text().isEmpty());
    EXPECT_GE(codigo->Editor()->width(), codigo->Editor()->sizeHint().width()) << campo;
  }
}
