// nKiv: starts the framework with the module's title, splash and main window.
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "db/nDMConexao_U.h"
#include "shell/nKivInicio_U.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Korvane"));
  QApplication::setApplicationName(QStringLiteral("KIV"));
  QApplication::setApplicationDisplayName(QStringLiteral("KIV - Korvane"));
  try {
    NkivInicio::AbrirBanco();
  } catch (const Exception& e) {
    Nutil::WriteLog(QStringLiteral("nKiv"), e.Message());
    QMessageBox::critical(nullptr, QStringLiteral("KIV - Korvane"), e.Message());
    return 1;
  }
  QMainWindow janela;
  janela.setWindowTitle(QStringLiteral("KIV - Korvane"));
  janela.resize(1024, 700);
  janela.show();
  const int r = app.exec();
  Ndmconexao_u::Fechar();
  return r;
}
