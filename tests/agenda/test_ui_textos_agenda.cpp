// The agenda utilities' form chores, which need a screen.
#include "agenda/ui/nKivUtilitariosAgendaForm_U.h"

#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using U = TnKivUtilitariosAgendaForm;

TEST(KivTextosAgenda, CentralizarForm) {
  QWidget w;
  w.resize(301, 101);
  U::CentralizarForm(&w);
  const QRect tela = w.screen()->geometry();
  // The screen's own origin is added, so this holds on a second monitor too; the frame is measured
  // with its borders, and an odd remainder is cut by integer division.
  EXPECT_EQ(w.frameGeometry().left(), tela.x() + (tela.width() - w.frameGeometry().width()) / 2);
  EXPECT_EQ(w.frameGeometry().top(), tela.y() + (tela.height() - w.frameGeometry().height()) / 2);
}
