// A failure names Qt's texts as texts, in every test program (support/nImpressaoTeste.h comes with the precompiled
// headers): a wrong text in an assertion reads "Ana", not the bytes of its characters.
#include <QStringList>
#include <gtest/gtest.h>

TEST(ImpressaoTeste, TextosDoQtComoTexto) {
  EXPECT_EQ(testing::PrintToString(QStringLiteral("Ação")), "\"Ação\"");
  EXPECT_EQ(testing::PrintToString(QStringList{"Ana", "Caio"}), "{\"Ana\", \"Caio\"}");
  EXPECT_EQ(testing::PrintToString(QStringList{}), "{}");
}
