// The main of the tests of data modules, data-access objects and engines: a bare QCoreApplication, so that a data
// module that makes a widget aborts its test instead of passing.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
