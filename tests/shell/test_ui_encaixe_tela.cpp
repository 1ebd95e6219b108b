// Every kind of window the program shows (a registration window, a tall parameter dialog, a progress frame) keeps
// its frame inside the screen wherever the program places it: a place or a size it asks for after the window shows
// (above the screen, taller and wider than the screen). A move the program did not ask for (the user dragging the
// window by its title bar, the window manager's own placement) is left as it is, past the screen's edges too, for the
// rest of that showing: a later resize of the program's only keeps the window within the screen's size. The test
// plays the window manager and the user's drag through the window's platform window, whose moves and resizes reach
// the program as the window system's do.
#include "nShellTeste.h"
#include "ui/nFraProgresso_U.h"
#include "ui/nFrmMenu_U.h"

#include <QCoreApplication>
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

// The window's frame put at AMoldura by the window system, as a window manager moves a window: the window's own
// place, the frame around it.
void PorMoldura(QWidget* AJanela, const QPoint& AMoldura) {
  QWindow* w = AJanela->windowHandle();
  w->setPosition(AMoldura + QPoint(w->frameMargins().left(), w->frameMargins().top()));
}

// What the window manager, or the user's drag, does to the window after it opened: events of the window system.
std::vector<TnSequencia> Sequencias() {
  return {
      {QStringLiteral("arrastada para além da borda direita"),
       [](QWidget* AJanela) { PorMoldura(AJanela, QPoint(Area(AJanela).right() - 200, AJanela->frameGeometry().top())); }},
      {QStringLiteral("posta acima da tela"),
       [](QWidget* AJanela) { PorMoldura(AJanela, QPoint(AJanela->frameGeometry().x(), Area(AJanela).top() - 20)); }},
      {QStringLiteral("alta como a tela e posta embaixo antes de o programa ouvir uma das duas"),
       [](QWidget* AJanela) {
         QWindow* w = AJanela->windowHandle();
         w->resize(w->width(), Area(AJanela).height());
         PorMoldura(AJanela, Area(AJanela).bottomRight() - QPoint(200, 100));
       }},
      {QStringLiteral("posta à esquerda e acima, depois larga como a tela"),
       [](QWidget* AJanela) {
         PorMoldura(AJanela, Area(AJanela).topLeft() - QPoint(60, 40));
         QCoreApplication::processEvents();
         QWindow* w = AJanela->windowHandle();
         w->resize(Area(AJanela).width() + 100, w->height());
       }},
  };
}

// What the program itself asks of a shown window: each must end inside the screen.
std::vector<TnSequencia> PedidosDoPrograma() {
  return {
      {QStringLiteral("movida acima e à esquerda da tela"),
       [](QWidget* AJanela) { AJanela->move(Area(AJanela).topLeft() - QPoint(50, 30)); }},
      {QStringLiteral("alta e larga como mais que a tela"),
       [](QWidget* AJanela) { AJanela->resize(Area(AJanela).size() + QSize(200, 200)); }},
      {QStringLiteral("posta embaixo à direita e crescida"),
       [](QWidget* AJanela) {
         AJanela->move(Area(AJanela).bottomRight() - QPoint(100, 80));
         AJanela->resize(AJanela->width() + 300, AJanela->height() + 300);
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

// Each window once it opened and was fitted; then what the program asks of it.
TEST(EncaixeNaTela, PedidosDoProgramaDentroDaTela) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  for (const TnTipoJanela& tipo : Tipos()) {
    for (const TnSequencia& s : PedidosDoPrograma()) {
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

// Put somewhere by the window system after it opened (dragged by the user, placed by the window manager), past the
// screen's edges too: the window stays there, also when the program resizes it afterwards (kept within the screen's
// size, not moved); shown again, it is fitted again.
TEST(EncaixeNaTela, ColocadaPorOutroFicaOndeFoiPostaAteMostrarDeNovo) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  for (const TnTipoJanela& tipo : Tipos()) {
    for (const TnSequencia& s : Sequencias()) {
      SCOPED_TRACE(QString(tipo.Nome + QStringLiteral(": ") + s.Nome).toStdString());
      const QPointer<QWidget> janela = tipo.Abrir(shell);
      ASSERT_TRUE(janela);
      ASSERT_TRUE(TnShellTeste::Aguardar([&] { return Dentro(janela); })) << Onde(janela).toStdString();
      ASSERT_LT(janela->frameGeometry().top(), janela->geometry().top()) << "sem barra de título";
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      s.Eventos(janela);
      // where the window system put it, once the program has heard all of it
      QRect posta;
      ASSERT_TRUE(TnShellTeste::Aguardar([&] {
        const QRect agora = janela->frameGeometry();
        const bool parada = agora == posta;
        posta = agora;
        QCoreApplication::processEvents();
        return parada && !Dentro(janela);
      })) << Onde(janela).toStdString();
      for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
      EXPECT_EQ(janela->frameGeometry(), posta) << Onde(janela).toStdString();
      // the program grows it: within the screen's size, at the same place (where the tests' screen lets it stay: at
      // every resize it pushes a window above or left of the screen back by its border, itself)
      if (posta.left() >= 0 && posta.top() >= 0) {
        janela->resize(janela->width() + Area(janela).width(), janela->height() + 10);
        QCoreApplication::processEvents();
        EXPECT_EQ(janela->frameGeometry().topLeft(), posta.topLeft()) << Onde(janela).toStdString();
        EXPECT_LE(janela->frameGeometry().width(), Area(janela).width()) << Onde(janela).toStdString();
      }

      janela->hide();
      janela->show();
      EXPECT_TRUE(TnShellTeste::Aguardar([&] { return janela && Dentro(janela); })) << Onde(janela).toStdString();
      shell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));
      TnShellTeste::Fechar(janela);
    }
  }
}
