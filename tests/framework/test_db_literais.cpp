// Literals, interval filters and the translation of ODBC escapes, for both dialects, without a database.
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDialeto_U.h"

#include <gtest/gtest.h>
#include <limits>

namespace {
// Compares the text written by the SQL helpers with expected text, on dialect objects made by
// CriarDialeto, where 3 gives the SQLite wording and 1 the PostgreSQL one. Each literal case is a
// row of this struct and runs as a test of its own, which renders the value once for each dialect.
// Values that must be refused are tested apart, since they end in an exception and have no text to
// compare. The interval and translation tests loop over local tables, so a mismatch in one row
// still lets the next rows run.
struct CasoLiteral {
  const char* Nome;
  QVariant Valor;
  TnFieldType Tipo;
  const char* SQLite;
  const char* PG;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasoLiteral. Without it a failure would show the struct as raw bytes.
void PrintTo(const CasoLiteral& ACaso, std::ostream* AOut) { *AOut << ACaso.Nome; }

class LiteralTest : public ::testing::TestWithParam<CasoLiteral> {};

TEST_P(LiteralTest, EscreveOLiteralDeCadaBanco) {
  const CasoLiteral& c = GetParam();
  EXPECT_EQ(Nutil::ValorParaSQL(c.Valor, c.Tipo, *CriarDialeto(3)).toStdString(), c.SQLite);
  EXPECT_EQ(Nutil::ValorParaSQL(c.Valor, c.Tipo, *CriarDialeto(1)).toStdString(), c.PG);
}

// Nome becomes part of the test's name, so it must be unique and hold only ASCII letters and
// digits. With ftUnknown the value's own type decides the form. Some rows guard precision:
// 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through double would end
// in 992. Milliseconds are cut and not rounded (12.999 s gives 12), and ftDate sets 17:45:12 to
// midnight.
INSTANTIATE_TEST_SUITE_P(
    Casos, LiteralTest,
    ::testing::Values(
        CasoLiteral{"Aspas", QStringLiteral("O'Brien; drop table x --"), TnFieldType::ftUnknown,
                    "'O''Brien; drop table x --'", "'O''Brien; drop table x --'"},
        CasoLiteral{"BarraInvertida", QStringLiteral("a\\'b"), TnFieldType::ftString, "'a\\''b'", "'a\\''b'"},
        CasoLiteral{"Nulo", QVariant(), TnFieldType::ftString, "NULL", "NULL"},
        CasoLiteral{"TextoVazioEmInteiroViraNulo", QStringLiteral(""), TnFieldType::ftSmallint, "NULL", "NULL"},
        CasoLiteral{"Inteiro64", QVariant(qint64(9007199254740993)), TnFieldType::ftUnknown, "9007199254740993",
                    "9007199254740993"},
        CasoLiteral{"TextoNumerico", QStringLiteral(" 42 "), TnFieldType::ftInteger, "42", "42"},
        CasoLiteral{"SimNao", QVariant(true), TnFieldType::ftUnknown, "'1'", "'1'"},
        CasoLiteral{"SimNaoTexto", QStringLiteral("N"), TnFieldType::ftBoolean, "'0'", "'0'"},
        CasoLiteral{"DataDiaInteiro", QDateTime(QDate(2026, 3, 5), QTime(17, 45, 12)), TnFieldType::ftDate,
                    "'2026-03-05 00:00:00'", "CAST('2026-03-05 00:00:00' AS TIMESTAMP)"},
        CasoLiteral{"QDateDiaInteiro", QDate(2026, 12, 31), TnFieldType::ftUnknown, "'2026-12-31 00:00:00'",
                    "CAST('2026-12-31 00:00:00' AS TIMESTAMP)"},
        CasoLiteral{"DataHoraAoSegundo", QDateTime(QDate(2026, 3, 5), QTime(17, 45, 12, 999)), TnFieldType::ftUnknown,
                    "'2026-03-05 17:45:12'", "CAST('2026-03-05 17:45:12' AS TIMESTAMP)"},
        CasoLiteral{"Real", QVariant(2.5), TnFieldType::ftUnknown, "2.5", "2.5"},
        CasoLiteral{"Blob", QVariant(QByteArray("\x01\xff", 2)), TnFieldType::ftUnknown, "X'01ff'",
                    "decode('01ff', 'hex')"},
        // the edges that still fit: the largest signed 64-bit value, unsigned or not, and the years 1 and 9999
        CasoLiteral{"SemSinalNoLimite", QVariant(quint64(9223372036854775807ULL)), TnFieldType::ftUnknown,
                    "9223372036854775807", "9223372036854775807"},
        CasoLiteral{"SemSinalEmCampoInteiro", QVariant(quint64(42)), TnFieldType::ftLargeint, "42", "42"},
        CasoLiteral{"MenorInteiro64", QVariant(std::numeric_limits<qint64>::min()), TnFieldType::ftLargeint,
                    "-9223372036854775808", "-9223372036854775808"},
        CasoLiteral{"Ano1", QDate(1, 1, 1), TnFieldType::ftUnknown, "'0001-01-01 00:00:00'",
                    "CAST('0001-01-01 00:00:00' AS TIMESTAMP)"},
        CasoLiteral{"Ano9999", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)), TnFieldType::ftUnknown,
                    "'9999-12-31 23:59:59'", "CAST('9999-12-31 23:59:59' AS TIMESTAMP)"}),
    [](const auto& info) { return std::string(info.param.Nome); });

TEST(LiteralErroTest, TextoNaoNumericoEmCampoInteiroERecusado) {
  auto d = CriarDialeto(3);
  // A number goes into the statement without quotes, so text for an integer field must be a number
  // as a whole; " 42 " passes in the cases above, with its blanks dropped.
  EXPECT_THROW(Nutil::ValorParaSQL(QStringLiteral("1 or 1=1"), TnFieldType::ftInteger, *d), Exception);
  // Has the form of a date, but February has no day 31.
  EXPECT_THROW(Nutil::ValorParaSQL(QStringLiteral("31/02/2026"), TnFieldType::ftDate, *d), Exception);
}

// What no column holds is refused with a message, never written as something else: an unsigned value beyond the
// signed 64-bit range (it came out as -1), a real number beyond it in an integer column, a year outside 1..9999.
TEST(LiteralErroTest, ValoresForaDoQueOBancoGuardaSaoRecusados) {
  // A null Mensagem means that only the beginning of the message is checked, against one of the
  // two texts below.
  struct Caso {
    const char* Nome;
    QVariant Valor;
    TnFieldType Tipo;
    const char* Mensagem;
  };
  const QString fora64 = QStringLiteral("Valor fora do limite de um número inteiro de 64 bits");
  const QString foraAnos = QStringLiteral("Data fora do intervalo aceito (anos 1 a 9999)");
  // 2^63 is 9223372036854775808, one more than the largest signed value, which the case
  // SemSinalNoLimite accepts. Year 10000 is likewise the first one past the accepted 9999.
  const Caso casos[] = {
      {"maior sem sinal", QVariant(std::numeric_limits<quint64>::max()), TnFieldType::ftUnknown,
       "Valor fora do limite de um número inteiro de 64 bits: '18446744073709551615'."},
      {"2^63 sem sinal", QVariant(quint64(9223372036854775808ULL)), TnFieldType::ftLargeint, nullptr},
      {"real grande em inteiro", QVariant(1e30), TnFieldType::ftLargeint, nullptr},
      {"real infinito em inteiro", QVariant(std::numeric_limits<double>::infinity()), TnFieldType::ftInteger, nullptr},
      {"ano 10000", QDate(10000, 1, 1), TnFieldType::ftUnknown, "Data fora do intervalo aceito (anos 1 a 9999): 01/01/10000."},
      {"ano 10000 com hora", QDateTime(QDate(10000, 6, 1), QTime(8, 0)), TnFieldType::ftDateTime, nullptr},
      {"antes de Cristo", QDate(-44, 3, 15), TnFieldType::ftDate, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // The refusal and its wording must be the same for both dialects.
    for (int tipoCon : {1, 3}) {
      try {
        const QString r = Nutil::ValorParaSQL(c.Valor, c.Tipo, *CriarDialeto(tipoCon));
        // Reached when no exception came. It records the failure without leaving the test, so the
        // remaining values are still tried.
        ADD_FAILURE() << "aceito como " << r.toStdString();
      } catch (const Exception& e) {
        if (c.Mensagem) EXPECT_EQ(e.Message(), QString::fromUtf8(c.Mensagem));
        // The type held by the value picks the expected beginning: QDate and QDateTime must
        // complain of the years, the numbers of the 64-bit limit.
        EXPECT_TRUE(e.Message().startsWith(c.Valor.typeId() == QMetaType::QDate || c.Valor.typeId() == QMetaType::QDateTime
                                               ? foraAnos
                                               : fora64))
            << e.what();
      }
    }
  }
}

// quint8 and qint8 are character types in C++, so code that took them for text would write the
// character of code 3 instead of the digit.
TEST(LiteralInteiroTest, InteirosDeUmByteSaoNumeros) {
  const auto dialeto = CriarDialeto(3);
  EXPECT_EQ(Nutil::ValorParaSQL(QVariant::fromValue(quint8(3)), TnFieldType::ftUnknown, *dialeto), QStringLiteral("3"));
  EXPECT_EQ(Nutil::ValorParaSQL(QVariant::fromValue(qint8(-2)), TnFieldType::ftUnknown, *dialeto),
            QStringLiteral("-2"));
}

TEST(EscaparLikeTest, EscapaCuringas) {
  // The input is 50%_a\b and the result 50\%\_a\\b. The backslash is doubled too, or it would act
  // as an escape for the character after it.
  EXPECT_EQ(Nutil::EscaparLike("50%_a\\b"), QStringLiteral("50\\%\\_a\\\\b"));
}

// Single codes are gathered into one IN, or an equals sign when there is just one, and a range
// becomes a BETWEEN with its ends put in order, so 9..5 reads as 5 to 9. The outer parentheses
// keep the OR together when the filter is joined to other conditions. Blank text gives an empty
// filter, which cannot follow an AND.
TEST(FilterIntervalTest, ListasEIntervalos) {
  struct {
    const char* Texto;
    const char* Esperado;
  } casos[] = {
      {"1;3;5..9", "(ID IN (1,3) OR ID BETWEEN 5 AND 9)"},
      {" 7 ", "(ID = 7)"},
      {"9..5", "(ID BETWEEN 5 AND 9)"},
      {"1; 2 ;", "(ID IN (1,2))"},
      {"  ", ""},
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(Nutilinclusao::FilterInterval("ID", c.Texto).toStdString(), c.Esperado) << c.Texto;
}

// The grammar is narrow: unsigned whole numbers, a semicolon between items and two complete ends
// in a range. A comma, a sign, an exponent or a missing end refuses the whole selection.
TEST(FilterIntervalTest, RecusaOQueNaoForCodigoOuIntervalo) {
  for (const char* t : {"1;drop table x", "5..a", "1,2", "1..2..3", "-1", "1 or 1=1", "..5", "1e3"}) {
    try {
      Nutilinclusao::FilterInterval("ID", t);
      ADD_FAILURE() << "aceitou " << t;
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().startsWith("Seleção inválida")) << e.what();
    }
  }
}

TEST(FilterIntervalTest, StrToIntArrayExpandeELimita) {
  EXPECT_EQ(Nutilinclusao::StrToIntArray("1;4..6"), (QList<qint64>{1, 4, 5, 6}));
  // Here a range is expanded into its numbers, both ends included, and this one would need about 8
  // GB as qint64. FilterInterval has no such cost, as it writes only the two ends.
  EXPECT_THROW(Nutilinclusao::StrToIntArray("1..999999999"), Exception);
}

TEST(TraducaoTest, EscapesPorBanco) {
  // {CURRENT_DATE()} is replaced by a literal, so the clock must stand still for the expected text
  // to hold; the 10:30 also shows that the time of day is dropped.
  Nutil::FixarRelogio(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
  auto s = CriarDialeto(3);
  auto p = CriarDialeto(1);
  // Quoted text is copied as it stands: the comma in 'x,y' does not split the arguments, and the
  // doubled quote in 'it''s {' does not end the text, so that brace opens nothing while {LCASE(b)}
  // after it is translated. Nested escapes are translated as well, with or without the fn prefix.
  struct {
    const char* Sql;
    const char* SQLite;
    const char* PG;
  } casos[] = {
      {"select {UCASE(nome)} from t", "select upper(nome) from t", "select upper(nome) from t"},
      {"{fn LTRIM({RTRIM(a)})}", "ltrim(rtrim(a))", "ltrim(rtrim(a))"},
      {"{CONCAT(a, 'x,y')}", "(a || 'x,y')", "(a || 'x,y')"},
      {"{EXTRACT(YEAR, d)}", "CAST(strftime('%Y', d) AS INTEGER)", "CAST(EXTRACT(YEAR FROM d) AS INTEGER)"},
      {"d <= {CURRENT_DATE()}", "d <= '2026-12-14 00:00:00'", "d <= CAST('2026-12-14 00:00:00' AS TIMESTAMP)"},
      {"x = '{UCASE(a)}'", "x = '{UCASE(a)}'", "x = '{UCASE(a)}'"},
      {"x = 'it''s {' || {LCASE(b)}", "x = 'it''s {' || lower(b)", "x = 'it''s {' || lower(b)"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(Nutildb::TraduzirSQL(c.Sql, *s).toStdString(), c.SQLite) << c.Sql;
    EXPECT_EQ(Nutildb::TraduzirSQL(c.Sql, *p).toStdString(), c.PG) << c.Sql;
  }
  // The null date takes the place of the fixed one, so that tests run later in the same process do
  // not inherit it.
  Nutil::FixarRelogio(QDateTime());
  // An unknown function or an unclosed brace raises here instead of reaching the database
  // untranslated.
  EXPECT_THROW(Nutildb::TraduzirSQL("{NADA(x)}", *s), Exception);
  EXPECT_THROW(Nutildb::TraduzirSQL("{UCASE(x)", *s), Exception);
}
}  // namespace
