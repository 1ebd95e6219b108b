// The main of the tests of data modules, data-access objects and engines: a bare QCoreApplication, so that a data
// module that makes a widget aborts its test instead of passing. When a test started this program again as a helper
// process, that helper alone runs.
#include "nProcessoTeste.h"
#include "nVerificacaoEscritas.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (const int codigo = ExecutarProcessoTesteSolicitado(); codigo >= 0) return codigo;
  ::testing::InitGoogleTest(&argc, argv);
  VerificarEscritasNosTestes();
  return RUN_ALL_TESTS();
}
