// "Limpar Ocorrências da Agenda" as a user reaches it: the real program on a fresh embedded database (the sample
// office), the dialog opened from the menu Utilitários, its fields typed, OK pressed and the warning answered "Sim".
// While the occurrences go, the progress frame shows over the window with its bar; its cancel button leaves every
// occurrence and row where it was, and the dialog says so. One occurrence a statement, so that a sample office's
// month takes steps enough for the frame to be seen.
#include "db/nClientDataSet_U.h"
#include "core/Nutiltexto_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "nVigiaProgresso.h"
#include "ui/nFraProgresso_U.h"
#include "tools/maintenance/nKivDPLimparOcorrencias_U.h"
#include "ui/nFrmPowerParam_U.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <utility>

using Nutiltexto::Latin1;

namespace {

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));

TEST(LimpezaNoPrograma, ProgressoNaJanelaECancelarNaoExcluiNada) {
  const int tamanho = std::exchange(TnKivDPLimparOcorrencias::TamanhoLote, 1);
  const auto restaurar = qScopeGuard([tamanho] { TnKivDPLimparOcorrencias::TamanhoLote = tamanho; });
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.AcionarMenu(QStringLiteral("Utilitários/Limpar Ocorrências da Agenda"));
  ASSERT_NE(janela, nullptr);
  auto* form = qobject_cast<TnFrmPowerParam*>(janela);
  ASSERT_NE(form, nullptr);
  // November's work, nobody has touched it yet
  const QString periodo = QStringLiteral("DATAVENCIMENTOLEGAL >= '2026-11-01' and DATAVENCIMENTOLEGAL < '2026-12-01'");
  const qint64 novembro = Nfixtures::Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS where " + periodo);
  ASSERT_GT(novembro, 2);
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01112026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "30112026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pCodigoEmpresaMulti"), "1..999");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pCodigoEstabMulti"), "1..999");

  struct Caso {
    const char* Nome;
    bool Cancelar;
  };
  for (const Caso& c : {Caso{"cancelada", true}, Caso{"até o fim", false}}) {
    SCOPED_TRACE(c.Nome);
    const QString antes = Nfixtures::FotoMovimentacao();
    TnVigiaProgresso vigia(c.Cancelar);
    shell.Dialogos().ResponderBotao(QStringLiteral("Sim"));
    ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
    EXPECT_TRUE(vigia.Barra) << "o quadro de progresso não mostrou a barra";
    QStringList mensagens;
    for (const TnMensagem& m : form->DM().Mensagens()) mensagens << m.Texto;
    if (c.Cancelar) {
      EXPECT_TRUE(vigia.Cancelou);
      EXPECT_EQ(mensagens, QStringList{TnKivDPLimparOcorrencias::MsgCancelada});
      EXPECT_EQ(Nfixtures::FotoMovimentacao(), antes);
    } else {
      EXPECT_GE(vigia.Maximo, novembro);  // a step an occurrence, at least
      EXPECT_EQ(vigia.Posicao, vigia.Maximo);
      EXPECT_EQ(mensagens, QStringList{QStringLiteral("%1 ocorrência(s) removida(s) com sucesso").arg(novembro)});
      EXPECT_EQ(Nfixtures::Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS where " + periodo), 0);
    }
    // the frame went with the job
    for (QWidget* w : QApplication::topLevelWidgets())
      EXPECT_FALSE(dynamic_cast<TnFraProgresso*>(w) && w->isVisible());
    auto* lista = form->ListaMensagens();
    ASSERT_NE(lista, nullptr);
    EXPECT_TRUE(lista->isVisible());
  }
}

// The companies and establishments typed are named on a line of their own under each field (cut to its width, whole
// in the tip), and the window grows for those lines: every field stays in view.
TEST(LimpezaNoPrograma, NomesSobOsCamposEAJanelaCresce) {
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.AcionarMenu(QStringLiteral("Utilitários/Limpar Ocorrências da Agenda"));
  auto* form = qobject_cast<TnFrmPowerParam*>(janela);
  ASSERT_NE(form, nullptr);
  const int altura = form->height();
  const auto nomes = [&](const char* AParam) { return form->findChild<QLabel*>(QStringLiteral("lkp") + Latin1(AParam)); };
  ASSERT_NE(nomes("pCodigoEmpresaMulti"), nullptr);
  EXPECT_FALSE(nomes("pCodigoEmpresaMulti")->isVisibleTo(form));  // nothing typed, nothing named

  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pCodigoEmpresaMulti"), "1..2");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pCodigoEstabMulti"), "1");
  for (const char* p : {"pCodigoEmpresaMulti", "pCodigoEstabMulti"}) {
    SCOPED_TRACE(p);
    QLabel* l = nomes(p);
    EXPECT_TRUE(l->isVisibleTo(form));
    EXPECT_TRUE(l->toolTip().startsWith(QStringLiteral("1 - "))) << l->toolTip().toStdString();
    // under its field, never wider than the field and its button
    const QWidget* controle = form->Controle(Latin1(p));
    EXPECT_GT(l->mapTo(form, QPoint()).y(), form->Editor(Latin1(p))->mapTo(form, QPoint()).y());
    EXPECT_LE(l->mapTo(form, QPoint(l->width(), 0)).x(), controle->mapTo(form, QPoint(controle->width(), 0)).x());
  }
  EXPECT_TRUE(nomes("pCodigoEmpresaMulti")->toolTip().contains(QStringLiteral("; 2 - ")));
  // an establishment by its own name, not its company's (the look-up shows the company's first)
  EXPECT_EQ(nomes("pCodigoEstabMulti")->toolTip(),
            QStringLiteral("1 - Padaria Pão Dourado; 1 - Comercial Horizonte - Matriz"));
  EXPECT_GT(form->height(), altura);
  for (const auto& p : form->DM().Params())
    EXPECT_FALSE(form->Controle(p->Nome())->visibleRegion().isEmpty()) << p->Nome().toStdString() << " fora de vista";

  // names longer than the field are cut, their end marked
  form->resize(320, form->height());
  QCoreApplication::processEvents();
  const QLabel* l = nomes("pCodigoEmpresaMulti");
  EXPECT_TRUE(l->text().endsWith(QChar(0x2026))) << l->text().toStdString();
  EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width());
}

}  // namespace
