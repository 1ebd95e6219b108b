#pragma once
// The agenda utilities that work on a window (TnKivUtilitariosAgenda keeps the rest, without widgets).
class QWidget;

class TnKivUtilitariosAgendaForm {
public:
  // Centres the form on its screen (the primary screen when it has none yet).
  static void CentralizarForm(QWidget* AForm);
};
