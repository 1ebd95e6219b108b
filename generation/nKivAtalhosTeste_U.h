#pragma once
// The hidden shortcuts a dialog offers a test-automation tool (only in test-automation mode): the dialog names them
// and what they do, without a window; its widget part puts them on the form (TnKivUtilitariosForm::ConfigurarAtalho).
#include <QString>
#include <functional>

struct TnKivAtalhoTeste {
  QString Nome;    // the action's name, after the form's
  QString Atalho;  // "Ctrl+Shift+E"
  std::function<void()> Acao;
};
