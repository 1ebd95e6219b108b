#pragma once
// The utility operations that work on a form's widgets (TnKivUtilitarios keeps the rest, without widgets).
#include <QString>
#include <functional>

class QAction;
class QWidget;

class TnKivUtilitariosForm {
public:
  // A shortcut on the form that runs AProc, with no visible control: an action named form name + "_" + ANome. A
  // failure of AProc is shown as an error message.
  static QAction* ConfigurarAtalho(QWidget* AForm, const QString& ANome, const QString& AShortCut,
                                   const std::function<void()>& AProc);
};
