// The main of the tests that build widgets (forms, the grid widget, the shell): a QApplication on the offscreen
// platform and GoogleTest, or, when a test started this program again as a helper process, that helper alone.
#include "nProcessoTeste.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (const int codigo = ExecutarProcessoTesteSolicitado(); codigo >= 0) return codigo;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
