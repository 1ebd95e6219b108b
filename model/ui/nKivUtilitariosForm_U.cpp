#include "model/ui/nKivUtilitariosForm_U.h"

#include "core/nException_U.h"
#include "ui/Nutilui_U.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

QAction* TnKivUtilitariosForm::ConfigurarAtalho(QWidget* AForm, const QString& ANome, const QString& AShortCut,
                                                const std::function<void()>& AProc) {
  if (!AForm) throw Exception(QStringLiteral("Formulário não informado para o atalho %1.").arg(ANome));
  // An action on the form itself: its shortcut works while the form is active, and nothing is drawn.
  auto* acao = new QAction(ANome, AForm);
  acao->setObjectName(AForm->objectName() + u'_' + ANome);
  acao->setShortcut(QKeySequence::fromString(AShortCut, QKeySequence::PortableText));
  acao->setShortcutContext(Qt::WindowShortcut);
  // Run from a Qt signal: a failure becomes an error message, never an exception through the event loop.
  QObject::connect(acao, &QAction::triggered, acao, [AProc] { Nutilui::ExecutarProtegido(AProc); });
  AForm->addAction(acao);
  return acao;
}
