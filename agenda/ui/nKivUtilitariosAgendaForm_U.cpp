/*
 * Centres a window by its outer frame: on a screen starting at x 1920, 1920 wide, an 800-wide
 * window goes to 2480.
 */
#include "agenda/ui/nKivUtilitariosAgendaForm_U.h"

#include <QScreen>
#include <QWidget>

void TnKivUtilitariosAgendaForm::CentralizarForm(QWidget* AForm) {
  if (!AForm) return;
  const QScreen* tela = AForm->screen();
  if (!tela) return;
  const QRect area = tela->geometry();
  const QRect janela = AForm->frameGeometry();
  AForm->move(area.x() + (area.width() - janela.width()) / 2, area.y() + (area.height() - janela.height()) / 2);
}
