// The program as a user meets it, through the end-to-end harness: the real start-up on a fresh embedded database,
// every menu entry and toolbar button walked, "Gerar Agenda" run from its menu on the sample office, and the
// README's pictures taken the same way.
#include "app/Nutilform_U.h"
#include "app/nAction_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "shell/nKivSMenu_U.h"
#include "ui/Nutilui_U.h"
#include "ui/nFrmMenu_U.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>
#include <map>

namespace {

using Nfixtures::Numero;

// 10/02/2026: the sample office's configurations start on 01/01/2026, its holidays cover 2026 on.
const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));

QString Textos(const QStringList& ALinhas) { return ALinhas.join(u'\n'); }

}  // namespace

TEST(ShellPrograma, JanelaPrincipalComTituloStatusEBarra) {
  TnShellTeste shell;
  ASSERT_TRUE(shell.Iniciar()) << Textos(shell.Dialogos().Mensagens()).toStdString();
  TnFrmMenu& janela = shell.Janela();
  EXPECT_TRUE(janela.isVisible());
  // the window's caption alone on its title bar; the application keeps its own title
  EXPECT_EQ(janela.windowTitle(), "Kivo - Korvane");
  EXPECT_EQ(Nutilui::TituloAplicacao(), "KIV - Korvane");
  EXPECT_EQ(QApplication::applicationDisplayName(), QApplication::applicationName());
  EXPECT_EQ(janela.TextoStatus(), "Usuário: ADMIN    Módulos carregados: 14 de 14");
  // the agenda's button opens it; the company configurations' button opens their maintenance
  QAction* agenda = shell.BotaoBarra("Agenda Tributária");
  ASSERT_NE(agenda, nullptr);
  EXPECT_TRUE(agenda->isEnabled());
  EXPECT_EQ(agenda->toolTip(), "Agenda Tributária");
  QAction* configuracoes = shell.BotaoBarra("Configurações Empresas");
  ASSERT_NE(configuracoes, nullptr);
  EXPECT_TRUE(configuracoes->isEnabled());
  QWidget* manutencao = shell.ClicarBotaoBarra("Configurações Empresas");
  ASSERT_NE(manutencao, nullptr);
  EXPECT_EQ(manutencao->windowTitle(), "Manutenção Configurações da Empresa");
  TnShellTeste::Fechar(manutencao);
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
}

// Every entry either opens something the user sees, says why it cannot, or is greyed. What opened is closed or cancelled, every
// confirmation is answered "Não", and nothing is confirmed with OK: later menus hold clearing and repair tools.
TEST(ShellPrograma, CadaEntradaDeMenuEBotaoAbreUmaJanelaOuEstaDesabilitada) {
  TnShellTeste shell;
  ASSERT_TRUE(shell.Iniciar());
  shell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Não"));
  const QStringList caminhos = shell.CaminhosMenu();
  EXPECT_TRUE(caminhos.contains("Movimentos/Gerar Agenda")) << Textos(caminhos).toStdString();

  struct TnEntrada {
    QString Nome;
    QAction* Acao;
    std::function<QWidget*()> Acionar;
  };
  std::vector<TnEntrada> entradas;
  for (const QString& c : caminhos)
    entradas.push_back({c, shell.ItemMenu(c), [&shell, c] { return shell.AcionarMenu(c); }});
  for (QAction* b : shell.Janela().BarraFerramentas()->actions())
    entradas.push_back({"[barra] " + b->text(), b, [&shell, t = b->text()] { return shell.ClicarBotaoBarra(t); }});

  QStringList abriram, desabilitadas;
  for (const TnEntrada& e : entradas) {
    SCOPED_TRACE(e.Nome.toStdString());
    ASSERT_NE(e.Acao, nullptr);
    if (!e.Acao->isEnabled()) {
      desabilitadas << e.Nome;
      continue;
    }
    const size_t dialogosAntes = shell.Dialogos().Registros().size();
    QWidget* janela = e.Acionar();
    const bool perguntou = shell.Dialogos().Registros().size() > dialogosAntes;
    EXPECT_TRUE((janela && janela->isVisible()) || perguntou) << "abriu nada";
    if (janela) {
      abriram << e.Nome + " -> " + janela->windowTitle();
      TnShellTeste::Fechar(janela);
    }
    EXPECT_TRUE(TnShellTeste::Aguardar([&] { return shell.JanelasAbertas().isEmpty(); }));
  }
  EXPECT_TRUE(abriram.contains("Movimentos/Gerar Agenda -> Gerar Agenda")) << Textos(abriram).toStdString();
  EXPECT_TRUE(abriram.contains("[barra] Agenda Tributária -> Agenda Tributária")) << Textos(abriram).toStdString();
  EXPECT_TRUE(abriram.contains("Movimentos/Agenda Tributária -> Agenda Tributária")) << Textos(abriram).toStdString();
  EXPECT_TRUE(desabilitadas.isEmpty()) << Textos(desabilitadas).toStdString();
  // what the dialog service saw can only be confirmations, all declined, and the occurrence codes the movement
  // dialogs ask for first, cancelled
  for (const TnDialogoRegistrado& d : shell.Dialogos().Registros()) {
    if (d.Tipo == TnTipoDialogo::InputQuery) {
      EXPECT_TRUE(d.Texto == "Código da ocorrência:" || d.Texto == "Códigos das ocorrências (ex.: 7;9;12..15):")
          << d.Texto.toStdString();
      EXPECT_EQ(d.Resposta, 0);
      continue;
    }
    // the portal's service types cannot be fetched in an office without the portal's access key: said, nothing opens
    if (d.Texto.startsWith(QStringLiteral("Ocorreu um erro ao buscar os tipos de atendimento do OZI"))) continue;
    EXPECT_EQ(d.TipoMensagem, TnMsgDlgType::mtConfirmation) << d.Texto.toStdString();
    EXPECT_EQ(d.Botoes.value(d.Resposta), "Não") << d.Texto.toStdString();
  }
  EXPECT_EQ(Nutilform::QuantidadeDMVivos(), 0);  // each screen went when it was closed
}

// João has few rights: the menu entries he may not use are greyed, and each says why in its hint.
TEST(ShellPrograma, EntradasSemPermissaoDizemPorQue) {
  TnShellTeste shell({.Usuario = QStringLiteral("JOAO")});
  ASSERT_TRUE(shell.Iniciar());
  QStringList desabilitadas;
  for (const QString& c : shell.CaminhosMenu()) {
    SCOPED_TRACE(c.toStdString());
    QAction* a = shell.ItemMenu(c);
    ASSERT_NE(a, nullptr);
    if (a->isEnabled()) {
      EXPECT_NE(a->toolTip(), TextoSemPermissao);
      continue;
    }
    desabilitadas << c;
    EXPECT_EQ(a->toolTip(), TextoSemPermissao);
  }
  EXPECT_FALSE(desabilitadas.isEmpty());
}

namespace {

// Generated occurrences per active company configuration, as the database holds them (ACondicao narrows them, on "o").
std::map<qint64, qint64> OcorrenciasPorConfiguracao(const QString& ACondicao = {}) {
  std::map<qint64, qint64> r;
  for (qint64 conf : Nfixtures::Coluna("select ID from KIVOCONFIGURACAO where DATADESATIVACAO is null order by ID"))
    r[conf] = Numero(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS o "
                                    "join KIVOFLUXOATIVIDADES fa on fa.ATIVIDADEID = o.ATIVIDADEID "
                                    "join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = fa.FLUXOID "
                                    "join KIVOCONFIGURACAO c on c.PROCEDIMENTOID = pf.PROCEDIMENTOID "
                                    "join KIVOATIVIDADES a on a.ID = o.ATIVIDADEID "
                                    "where c.ID = %1 and coalesce(a.ESPORADICO, '0') <> '1' %2")
                         .arg(conf)
                         .arg(ACondicao));
  return r;
}

// Opens "Gerar Agenda" from its menu, types the limit date and presses OK; the window, after the run.
QWidget* GerarAgendaPeloMenu(TnShellTeste& AShell, const QString& ADataDigitada) {
  QWidget* janela = AShell.AcionarMenu("Movimentos/Gerar Agenda");
  if (!janela) return nullptr;
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pData"), ADataDigitada);
  if (!TnShellTeste::Clicar(janela, "OK")) return nullptr;
  TnShellTeste::Aguardar([janela] { return !TnShellTeste::Arvore(janela).isEmpty(); });
  return janela;
}

}  // namespace

TEST(ShellPrograma, GerarAgendaPeloMenuNoEscritorioDeExemplo) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.AcionarMenu("Movimentos/Gerar Agenda");
  ASSERT_NE(janela, nullptr);
  EXPECT_EQ(janela->windowTitle(), "Gerar Agenda");
  EXPECT_FALSE(janela->isModal());
  // the three code fields show their hint whole
  for (const char* nome : {"pCodigoEmpresa", "pCodigoEstab", "pConfiguracaoEmpresaMulti"}) {
    SCOPED_TRACE(nome);
    auto* campo = qobject_cast<QLineEdit*>(TnShellTeste::Campo(janela, nome));
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(campo->placeholderText(), "ex.: 1;3;5..9");
    EXPECT_GE(campo->width(), campo->fontMetrics().horizontalAdvance(campo->placeholderText()) + 8);
  }

  // The sample office holds its calendar a year ahead already (to the end of February 2027): the run continues each
  // activity after its last generation date, into March.
  const qint64 antes = Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS o join KIVOATIVIDADES a on "
                              "a.ID = o.ATIVIDADEID where coalesce(a.ESPORADICO, '0') <> '1'");
  EXPECT_GT(antes, 0);
  EXPECT_GT(Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS where DATAVENCIMENTOLEGAL >= '2027-02-01'"), 0);
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS where DATAVENCIMENTOLEGAL >= '2027-03-01'"), 0);
  // the limit date typed without its slashes
  auto* data = qobject_cast<QLineEdit*>(TnShellTeste::Campo(janela, "pData"));
  ASSERT_NE(data, nullptr);
  TnShellTeste::Digitar(data, "31032027");
  EXPECT_EQ(data->text(), "31/03/2027");
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  ASSERT_TRUE(TnShellTeste::Aguardar([janela] { return !TnShellTeste::Arvore(janela).isEmpty(); }))
      << Textos(shell.Dialogos().Mensagens()).toStdString();
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();

  // the configuration the office deactivated has nothing to generate; then one success group with a line per
  // configuration, each count what the database now holds for it
  const QStringList arvore = TnShellTeste::Arvore(janela);
  ASSERT_EQ(arvore.size(), 7) << Textos(arvore).toStdString();
  EXPECT_TRUE(arvore.at(0).startsWith("As seguintes configurações não possuem ocorrências")) << arvore.at(0).toStdString();
  EXPECT_TRUE(arvore.at(1).startsWith(QStringLiteral("  %1 - ").arg(Numero(
      "select ID from KIVOCONFIGURACAO where DATADESATIVACAO is not null"))))
      << arvore.at(1).toStdString();
  EXPECT_EQ(arvore.at(2), "Agenda gerada com sucesso para 4 configurações de empresas");
  static const QRegularExpression linha(QStringLiteral(R"(^  (\d+) - .*  -  Quantidade Ocorrências Geradas: (\d+)$)"));
  std::map<qint64, qint64> daArvore;
  for (const QString& l : arvore.mid(3)) {
    const auto m = linha.match(l);
    ASSERT_TRUE(m.hasMatch()) << l.toStdString();
    daArvore[m.captured(1).toLongLong()] = m.captured(2).toLongLong();
  }
  EXPECT_EQ(daArvore, OcorrenciasPorConfiguracao(QStringLiteral("and o.DATAVENCIMENTOLEGAL >= '2027-03-01'")));
  qint64 total = 0;
  for (const auto& [conf, n] : daArvore) total += n;
  EXPECT_GT(total, 0);
  // the sample's sporadic occurrences are not generated, and the calendar there was stays as it was: only the new
  // month came in
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS o join KIVOATIVIDADES a on a.ID = o.ATIVIDADEID "
                   "where coalesce(a.ESPORADICO, '0') <> '1'"),
            antes + total);
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS where DATAVENCIMENTOLEGAL >= '2027-04-01'"), 0);

  // after the run the window grew to the summary (as wide as the screen allows) with the parameters still whole
  // above it: no field scrolled out of view, the tree with room for its lines
  auto* arvoreWidget = janela->findChild<QTreeWidget*>("ArvoreMensagens");
  ASSERT_NE(arvoreWidget, nullptr);
  EXPECT_GE(arvoreWidget->width(), arvoreWidget->sizeHint().width());
  EXPECT_GE(arvoreWidget->height(), 5 * arvoreWidget->fontMetrics().height());
  for (QTreeWidgetItemIterator it(arvoreWidget); *it; ++it)  // no line cut short
    EXPECT_GE(arvoreWidget->visualItemRect(*it).width(), arvoreWidget->fontMetrics().horizontalAdvance((*it)->text(0)))
        << (*it)->text(0).toStdString();
  auto* parametros = janela->findChild<QScrollArea*>();
  ASSERT_NE(parametros, nullptr);
  EXPECT_EQ(parametros->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(parametros->horizontalScrollBar()->maximum(), 0);

  // closing the window ends the dialog; the next opening starts afresh
  TnShellTeste::Fechar(janela);
  EXPECT_TRUE(TnShellTeste::Aguardar([] { return Nutilform::QuantidadeDMVivos() == 0; }));
  janela = shell.AcionarMenu("Movimentos/Gerar Agenda");
  ASSERT_NE(janela, nullptr);
  EXPECT_TRUE(TnShellTeste::Arvore(janela).isEmpty());
  EXPECT_TRUE(qobject_cast<QLineEdit*>(TnShellTeste::Campo(janela, "pData"))->text().isEmpty());
}

// The README's pictures, on request (KIV_SCREENSHOT_DIR), taken from the program as a user sees it; under
// xvfb-run for real fonts (scripts/capturas.sh).
TEST(ShellPrograma, CapturasDoReadme) {
  const QString pasta = qEnvironmentVariable("KIV_SCREENSHOT_DIR");
  if (pasta.isEmpty()) GTEST_SKIP() << "KIV_SCREENSHOT_DIR not set";
  ASSERT_TRUE(QDir().mkpath(pasta));
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  TnShellTeste::Aguardar([] { return false; }, 300);  // let the window settle
  EXPECT_TRUE(shell.Janela().grab().save(QDir(pasta).filePath("main-window.png")));
  QWidget* janela = GerarAgendaPeloMenu(shell, "31/03/2027");
  ASSERT_NE(janela, nullptr);
  TnShellTeste::Aguardar([] { return false; }, 300);
  EXPECT_TRUE(janela->grab().save(QDir(pasta).filePath("gerar-agenda.png")));
}
