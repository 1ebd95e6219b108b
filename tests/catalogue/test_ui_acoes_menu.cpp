// The library's load lets long jobs show the framework's progress frame over their window; unloading takes it back.
#include "model/ui/nKivPkPbPacote_U.h"
#include "model/nKivUtilitarios_U.h"
#include "nTesteBanco.h"
#include "ui/nFraProgresso_U.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

TEST(AcoesMenu, CargaDaBibliotecaMostraOProgresso) {
  TnAmbienteTeste ambiente;
  const auto framesDeProgresso = [] {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets()) n += qobject_cast<TnFraProgresso*>(w) ? 1 : 0;
    return n;
  };
  QWidget janela;
  int durante = -1;
  nKivInicializarPacote();
  TnKivUtilitarios::ExecutarComMensagem(&janela, "Gerando...", [&] { durante = framesDeProgresso(); });
  EXPECT_EQ(durante, 1);
  nKivFinalizarPacote();
  TnKivUtilitarios::ExecutarComMensagem(&janela, "Gerando...", [&] { durante = framesDeProgresso(); });
  EXPECT_EQ(durante, 0);
}
