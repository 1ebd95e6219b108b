// The one CSV writer: texts that a spreadsheet would run as formulas are kept as text, numbers and dates are not
// touched, and an export given up leaves no file.
#include "db/nClientDataSet_U.h"
#include "report/nCsv_U.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks CSV output at three levels: the cell made from a plain text, the cell made from a dataset
// field according to its type, and the bytes of a finished file. Caso pairs a text with the exact
// cell expected for the first level. The file level goes through both endings, a writer dropped
// midway and one concluded, under the same name.
struct Caso {
  const char* Nome;
  QString Texto;
  QString Celula;
};

TEST(Csv, TextoQueSeriaFormulaFicaTexto) {
  // The apostrophe goes in before the quoting: @SUM(1;2) becomes '@SUM(1;2), and its semicolon,
  // the separator, then puts the whole cell in quotes. A carriage return forces quotes too, a tab
  // does not, and inner quotes are doubled.
  const Caso casos[] = {
      {.Nome = "igual", .Texto = "=HYPERLINK(\"http://x\")", .Celula = "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {.Nome = "mais", .Texto = "+55 11 5555-0000", .Celula = "'+55 11 5555-0000"},
      {.Nome = "menos", .Texto = "-2+3+cmd|' /C calc'!A0", .Celula = "'-2+3+cmd|' /C calc'!A0"},
      {.Nome = "arroba", .Texto = "@SUM(1;2)", .Celula = "\"'@SUM(1;2)\""},
      {.Nome = "tabulação", .Texto = "\t=1+1", .Celula = "'\t=1+1"},
      {.Nome = "retorno", .Texto = "\r=1+1", .Celula = "\"'\r=1+1\""},
      {.Nome = "no meio não", .Texto = "a=b-c", .Celula = "a=b-c"},
      {.Nome = "ponto e vírgula", .Texto = "Silva; Júnior", .Celula = "\"Silva; Júnior\""},
      {.Nome = "aspas", .Texto = "dito \"assim\"", .Celula = "\"dito \"\"assim\"\"\""},
      {.Nome = "vazio", .Texto = "", .Celula = ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    EXPECT_EQ(Ncsv::Celula(c.Texto), c.Celula);
  }
}

TEST(Csv, NumerosEDatasPeloTipoDoCampo) {
  TnClientDataSet cds;
  cds.Definir({{.Nome = "SALDO", .Tipo = TnFieldType::ftInteger},
               {.Nome = "VALOR", .Tipo = TnFieldType::ftFloat},
               {.Nome = "DIA", .Tipo = TnFieldType::ftDate},
               {.Nome = "OBS", .Tipo = TnFieldType::ftString, .Tamanho = 40}});
  cds.Append();
  cds.FieldByName("SALDO").SetAsInteger(-5);
  cds.FieldByName("VALOR").SetAsFloat(-1.5);
  cds.FieldByName("DIA").SetAsDate(QDate(2026, 3, 1));
  cds.FieldByName("OBS").SetAsString(QStringLiteral("-5"));
  cds.Post();
  // A negative number starts with a minus, as a formula may, yet must come out without the
  // apostrophe.
  EXPECT_EQ(Ncsv::CelulaCampo(cds.FieldByName("SALDO")), cds.FieldByName("SALDO").DisplayText());
  EXPECT_TRUE(Ncsv::CelulaCampo(cds.FieldByName("SALDO")).startsWith(u'-'));
  EXPECT_TRUE(Ncsv::CelulaCampo(cds.FieldByName("VALOR")).startsWith(u'-'));
  EXPECT_EQ(Ncsv::CelulaCampo(cds.FieldByName("DIA")), QStringLiteral("01/03/2026"));
  // the same characters in a text column are text
  EXPECT_EQ(Ncsv::CelulaCampo(cds.FieldByName("OBS")), QStringLiteral("'-5"));
}

TEST(Csv, ArquivoSoComONomeQuandoConcluido) {
  QTemporaryDir dir;
  const QString nome = dir.filePath(QStringLiteral("dados.csv"));
  {
    // Destroying the writer without Concluir is what gives the export up, even with a line already
    // written.
    Ncsv::TnArquivoCsv arquivo(nome);
    arquivo.EscreverLinha({Ncsv::Celula(QStringLiteral("=1+1"))});
  }  // given up
  EXPECT_FALSE(QFile::exists(nome));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
  {
    Ncsv::TnArquivoCsv arquivo(nome);
    arquivo.EscreverLinha({Ncsv::Celula(QStringLiteral("Título")), Ncsv::Celula(QStringLiteral("=1+1"))});
    arquivo.EscreverLinhaVazia();
    // Concluir has to run before the writer leaves its scope, or the file would not appear under
    // its name.
    arquivo.Concluir();
  }
  QFile f(nome);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Expected are the UTF-8 byte order mark, í as C3 AD, a semicolon between cells and CRLF after
  // each line, the empty one included.
  EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBFT\xC3\xADtulo;'=1+1\r\n\r\n"));
}

}  // namespace
