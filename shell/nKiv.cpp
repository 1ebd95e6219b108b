// nKiv: hands the project runner the module's title, splash and main window; the runner runs the application.
#include "shell/nKivInicio_U.h"
#include "shell/nKivSMenu_U.h"
#include "shell/nKivSSplash_U.h"

#include <QApplication>

namespace {
TnFrmMenu* gKivSMenu = nullptr;  // the main window while it lives
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Korvane"));
  QApplication::setApplicationName(QStringLiteral("KIV"));
  return NkivInicio::ExecutarProjeto(
      QStringLiteral("KIV - Korvane"), [] { return std::unique_ptr<TnFrmSplash>(std::make_unique<TnKivSSplash>()); },
      [] { return std::unique_ptr<TnFrmMenu>(std::make_unique<TnKivSMenu>()); }, &gKivSMenu);
}
