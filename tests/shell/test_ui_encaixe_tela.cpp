// Every kind of window the program shows (a registration window, a tall parameter dialog, a progress frame) keeps
// its frame inside the screen however the window manager's events come: a place it gives after the program fitted
// the window, a size as tall as the screen, or both before the program hears of either. A window the user moves
// himself stays where he puts it, until it shows again. The test plays the window manager through the window's
// platform window, whose moves and resizes reach the program as the window manager's do.
#include "nShellTeste.h"
#include "ui/nFraProgresso_U.h"
#include "ui/nFrmMenu_U.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));

QRect Area(const QWidget* AJanela) { return AJanela->screen()->availableGeometry(); }

bool Dentro(const QWidget* AJanela) { return Area(AJanela).contains(AJanela->frameGeometry()); }

QString Onde(const QWidget* AJanela) {
  const QRect f = AJanela->frameGeometry();
  return QStringLiteral("moldura %1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
}

// What the window manager does to the window, as a sequence of its events.
struct TnSequencia {
  QString Nome;
  std::function<void(QWidget*)> Eventos;
};

// One kind of window: opens it over the running program.
struct TnTipoJanela {
  QString Nome;
  std::function<QWidget*(TnShellTeste&)> Abrir;
};

std::vector<TnSequencia> Sequencias() {
  return {
      {QStringLiteral("posta acima da tela depois de encaixada"),
       [](QWidget* AJanela) {
         AJanela->windowHandle()->setFramePosition(QPoint(AJanela->frameGeometry().x(), Area(AJanela).top() - 20));
       }},
      {QStringLiteral("alta como a tela e posta embaixo antes de o programa ouvir uma das duas"),
       [](QWidget* AJanela) {
         QWindow* w = AJanela->windowHandle();
         w->resize(w->width(), Area(AJanela).height());
         w->setFramePosition(Area(AJanela).bottomRight() - QPoint(200, 100));
       }},
      {QStringLiteral("posta à esquerda e acima, depois larga como a tela"),
       [](QWidget* AJanela) {
         QWindow* w = AJanela->windowHandle();
         w->setFramePosition(Area(AJanela).topLeft() - QPoint(60, 40));
         QCoreApplication::processEvents();
         w->resize(Area(AJanela).width() + 100, w->height());
       }},
  };
}

std::vector<TnTipoJanela> Tipos() {
  return {
      {QStringLiteral("cadastro"),
       [](TnShellTeste& AShell) { return AShell.AcionarMenu(QStringLiteral("Cadastros/Atividades")); }},
      {QStringLiteral("diálogo de parâmetros alto"),
       [](TnShellTeste& AShell) {
         return AShell.AcionarMenu(QStringLiteral("Utilitários/Alterar Procedimentos em Lote"));
       }},
      {QStringLiteral("quadro de progresso"),
       [](TnShellTeste& AShell) -> QWidget* {
         auto* quadro = new TnFraProgresso(&AShell.Janela());
         quadro->setAttribute(Qt::WA_DeleteOnClose);
         quadro->MostrarTexto(QStringLiteral("Lendo as ocorrências"));
         return quadro;
       }},
  };
}

}  // namespace

TEST(EncaixeNaTela, MolduraDentroDaTelaEmQualquerOrdemDosEventosDoGerenciador) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  for (const TnTipoJanela& tipo : Tipos()) {
    for (const TnSequencia& s : Sequencias()) {
      SCOPED_TRACE(QString(tipo.Nome + QStringLiteral(": ") + s.Nome).toStdString());
      const QPointer<QWidget> janela = tipo.Abrir(shell);
      ASSERT_TRUE(janela);
      ASSERT_TRUE(TnShellTeste::Aguardar([&] { return Dentro(janela); })) << Onde(janela).toStdString();
      // the showing over, what it left for the event loop done: the program has fitted the window
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      s.Eventos(janela);
      // the frame inside the screen, and OK and Fechar inside the window once its layout follows
      EXPECT_TRUE(TnShellTeste::Aguardar(
          [&] { return janela && Dentro(janela) && TnShellTeste::ForaDaTela(janela).isEmpty(); }))
          << Onde(janela).toStdString();
      if (janela) {
        EXPECT_EQ(TnShellTeste::ForaDaTela(janela), QStringList());
      }
      shell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));
      TnShellTeste::Fechar(janela);
    }
  }
}

// Dragged by its title bar partly past the screen's right edge, the window stays where the user put it, later moves
// of that showing included; shown again, it is fitted again.
TEST(EncaixeNaTela, MovidaPeloUsuarioFicaOndeEleAPosAteMostrarDeNovo) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  for (const TnTipoJanela& tipo : Tipos()) {
    SCOPED_TRACE(tipo.Nome.toStdString());
    const QPointer<QWidget> janela = tipo.Abrir(shell);
    ASSERT_TRUE(janela);
    ASSERT_TRUE(TnShellTeste::Aguardar([&] { return Dentro(janela); })) << Onde(janela).toStdString();
    const QRect antes = janela->frameGeometry();
    const QRect g = janela->geometry();
    ASSERT_LT(antes.top(), g.top()) << "sem barra de título";
    // dragged by its title bar: the pointer goes first, the window manager moves the window under it
    const QPoint pegada(g.left() - antes.left() + 10, (g.top() - antes.top()) / 2);
    const auto arrastar = [&](const QPoint& AMoldura) {
      QCursor::setPos(AMoldura + pegada);
      janela->windowHandle()->setFramePosition(AMoldura);
      return TnShellTeste::Aguardar([&] { return janela->frameGeometry().topLeft() == AMoldura; });
    };
    // a few pixels first, within the screen, then past its edge
    ASSERT_TRUE(arrastar(antes.topLeft() + QPoint(4, 0))) << Onde(janela).toStdString();
    const QPoint lugar(Area(janela).right() - 200, antes.top());
    ASSERT_TRUE(arrastar(lugar)) << Onde(janela).toStdString();
    ASSERT_TRUE(arrastar(lugar + QPoint(20, 0))) << Onde(janela).toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(janela->frameGeometry().topLeft(), lugar + QPoint(20, 0));
    QCursor::setPos(Area(janela).bottomLeft());

    janela->hide();
    janela->show();
    EXPECT_TRUE(TnShellTeste::Aguardar([&] { return janela && Dentro(janela); })) << Onde(janela).toStdString();
    shell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));
    TnShellTeste::Fechar(janela);
  }
}
