// The framework's readers of what other systems of the suite send: the portal's dates (TnXmlConversores::DateOzi),
// digits of codes and registrations, and the zip of a help-desk call's attachments.
#include "core/Nutil_U.h"
#include "core/Nutilcompress_U.h"
#include "core/nException_U.h"
#include "core/nXmlConversores_U.h"
#include "nFixturesModulo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Nfixtures::Erro;

// Each check compares a converter's result with a fixed value, or takes the text that Erro gives
// back for a failing call and holds it against the expected message, or only requires it not to be
// empty. The date cases run both readers over one table. The zip case works on real files in a
// temporary folder: two calls build one archive, which is then read back whole.
TEST(Conversores, DataDoPortal) {
  // 03/25/2026 must fail because there is no month 25: the slashed form is day first, with no
  // fallback to month first.
  const struct {
    const char* Texto;
    QDateTime Esperado;  // invalid: not a portal date
  } casos[] = {
      {"25/03/2026", QDateTime(QDate(2026, 3, 25), QTime(0, 0))},
      {" 25/03/2026 ", QDateTime(QDate(2026, 3, 25), QTime(0, 0))},
      {"25/03/2026 14:30", QDateTime(QDate(2026, 3, 25), QTime(14, 30))},
      {"25/03/2026 14:30:15", QDateTime(QDate(2026, 3, 25), QTime(14, 30, 15))},
      {"2026-03-25", QDateTime(QDate(2026, 3, 25), QTime(0, 0))},
      {"2026-03-25T14:30:15", QDateTime(QDate(2026, 3, 25), QTime(14, 30, 15))},
      {"31/02/2026", {}},
      {"03/25/2026", {}},
      {"25/03/2026 25:00", {}},
      {"25/03/2026 x", {}},
      {"", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Texto);
    // An empty Esperado serves twice: it is the invalid value TentarDateOzi must return, and below
    // it selects the branch where DateOzi must raise.
    EXPECT_EQ(TnXmlConversores::TentarDateOzi(QString::fromLatin1(c.Texto)), c.Esperado);
    if (c.Esperado.isValid()) EXPECT_EQ(TnXmlConversores::DateOzi(QString::fromLatin1(c.Texto)), c.Esperado);
    else
      EXPECT_EQ(Erro([&] { TnXmlConversores::DateOzi(QString::fromLatin1(c.Texto)); }),
                QStringLiteral("Data do Korvane Ozi inválida: \"%1\"").arg(QString::fromLatin1(c.Texto)));
  }
}

// Registrations stay text while the integer reader gives a number, so 00012 becomes 12.
TEST(Conversores, DigitosDeCodigosEInscricoes) {
  EXPECT_EQ(Nutil::LimparStrToInscricaoFederal(QStringLiteral("12.345.678/0001-95")), QStringLiteral("12345678000195"));
  EXPECT_EQ(Nutil::LimparStrToInscricaoFederal(QStringLiteral("sem")), QString());
  EXPECT_EQ(Nutil::LimparStrToInteger(QStringLiteral("00012")), 12);
  EXPECT_EQ(Nutil::LimparStrToInteger(QStringLiteral("Filial 3")), 3);
  EXPECT_EQ(Erro([] { Nutil::LimparStrToInteger(QStringLiteral("abc")); }),
            QStringLiteral("'abc' não é um número inteiro válido."));
  // Eleven digits exceed 2147483647, the largest 32-bit integer: the result must be an error, not
  // a wrapped number.
  EXPECT_FALSE(Erro([] { Nutil::LimparStrToInteger(QStringLiteral("99999999999")); }).isEmpty());
}

TEST(Conversores, ZipCriadoEAcrescentado) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QDir pasta(dir.path());
  // The file closes when f leaves scope, so its bytes are on disk before the zip reads them.
  const auto gravar = [&](const QString& ANome, const QByteArray& ABytes) {
    QFile f(pasta.filePath(ANome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
  };
  // The explicit length keeps the zero byte; without it the array would end after %PDF.
  gravar(QStringLiteral("Nota fiscal é.pdf"), QByteArray("%PDF\x00\x01", 6));
  gravar(QStringLiteral("lista.txt"), QByteArray(200000, 'a'));
  const QString zip = pasta.filePath(QStringLiteral("chamado.zip"));
  // one call per file, as the call dialog adds them: the second adds to the zip the first made
  Nutilcompress::CompressLista({QStringLiteral("Nota fiscal é.pdf")}, dir.path(), zip);
  Nutilcompress::CompressLista({QStringLiteral("lista.txt")}, dir.path(), zip);
  // List equality also fixes the order: the first file added comes first.
  EXPECT_EQ(Nutilcompress::LerZip(zip),
            (QList<QPair<QString, QByteArray>>{{QStringLiteral("Nota fiscal é.pdf"), QByteArray("%PDF\x00\x01", 6)},
                                               {QStringLiteral("lista.txt"), QByteArray(200000, 'a')}}));
  EXPECT_LT(QFileInfo(zip).size(), 10000);  // compressed

  EXPECT_FALSE(Erro([&] { Nutilcompress::CompressLista({QStringLiteral("falta.pdf")}, dir.path(), zip); }).isEmpty());
  // lista.txt exists but is no zip, so this failure differs from a missing file.
  EXPECT_FALSE(Erro([&] { Nutilcompress::LerZip(pasta.filePath(QStringLiteral("lista.txt"))); }).isEmpty());
}

}  // namespace
