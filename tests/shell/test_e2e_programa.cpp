// The program as a user meets it, through the end-to-end harness: the real start-up on a fresh embedded database,
// and every menu entry and toolbar button walked.
#include "app/Nutilform_U.h"
#include "nShellTeste.h"
#include "shell/nKivSMenu_U.h"
#include "ui/Nutilui_U.h"
#include "ui/nFrmMenu_U.h"

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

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
  // the agenda's screen is not built yet: its button is greyed and says so; no configuration action, no button
  QAction* agenda = shell.BotaoBarra("Agenda Tributária");
  ASSERT_NE(agenda, nullptr);
  EXPECT_FALSE(agenda->isEnabled());
  EXPECT_EQ(agenda->toolTip(), "Agenda Tributária" + TnKivSMenu::TextoTelaIndisponivel);
  EXPECT_EQ(shell.BotaoBarra("Configurações Empresas"), nullptr);
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
}

// Every entry either opens something the user sees, or is greyed. What opened is closed or cancelled, every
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
  EXPECT_EQ(abriram, QStringList{"Movimentos/Gerar Agenda -> Gerar Agenda"});
  EXPECT_EQ(desabilitadas, QStringList{"[barra] Agenda Tributária"});
  // what the dialog service saw can only be confirmations, all declined
  for (const TnDialogoRegistrado& d : shell.Dialogos().Registros()) {
    EXPECT_EQ(d.TipoMensagem, TnMsgDlgType::mtConfirmation) << d.Texto.toStdString();
    EXPECT_EQ(d.Botoes.value(d.Resposta), "Não") << d.Texto.toStdString();
  }
  EXPECT_EQ(Nutilform::QuantidadeDMVivos(), 0);  // each screen went when it was closed
}
