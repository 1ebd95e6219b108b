// nKiv: hands the project runner the module's title, splash and main window; the runner runs the application.
#include "shell/nKivPrograma_U.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return NkivPrograma::Executar();
}
