// Reading rows through TnComandoPreparado on a real database: every stored kind of value reads as the client
// dataset converts what Qt's driver returns (the path the readers used before), the statement runs again with new
// values, a result left half read does not block the next run, and misuse raises a clear error.
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nComandoPreparado_U.h"
#include "db/nDMConexao_U.h"
#include "nTesteBanco.h"

#include <QSqlQuery>
#include <limits>

namespace {

class ComandoPreparadoLeituraTest : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutildb::ExecutarSQLDireto(
        "CREATE TABLE T (ID BIGINT NOT NULL PRIMARY KEY, NOME VARCHAR(60), ATIVO CHAR(1), DIA TIMESTAMP, "
        "MOMENTO TIMESTAMP, QTD INTEGER, VALOR DOUBLE PRECISION)");
    const qint64 maior = std::numeric_limits<qint64>::max();
    // ID, NOME, ATIVO, DIA, MOMENTO, QTD, VALOR as literals, the way the program writes them.
    const QVariantList linhas[] = {
        {1, QStringLiteral("Ação – São João d'El-Rei"), true, QDate(2026, 2, 28),
         QDateTime(QDate(2026, 3, 5), QTime(17, 45, 12)), 42, 2.5},
        {2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {3, QStringLiteral(""), false, QDate(2024, 2, 29), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), -7,
         -0.125},
        {maior, QStringLiteral("S"), QStringLiteral("S"), QDate(1999, 1, 1), QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
         std::numeric_limits<int>::min(), 1e15},
    };
    for (const QVariantList& l : linhas) {
      QStringList literais;
      for (const QVariant& v : l) literais << Nutil::ValorParaSQL(v);
      Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO T (ID, NOME, ATIVO, DIA, MOMENTO, QTD, VALOR) VALUES (%1)")
                                     .arg(literais.join(QStringLiteral(", "))));
    }
    // A date-time with milliseconds in ISO form, and a blank yes/no: read through the general conversion.
    Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, ATIVO, MOMENTO) VALUES (4, ' ', '2026-03-05T17:45:12.250')");
  }
};
KIV_TESTE_BANCO(ComandoPreparadoLeituraTest);

const QString kSelect =
    QStringLiteral("SELECT ID, NOME, ATIVO, DIA, MOMENTO, QTD, VALOR FROM T WHERE ID >= ? ORDER BY ID");

// The column as text, for failures.
std::string Descrever(const QDateTime& ADt) {
  return ADt.isValid() ? ADt.toString(Qt::ISODateWithMs).toStdString() + " fuso " + std::to_string(ADt.timeSpec())
                       : std::string("<inválida>");
}

TEST_P(ComandoPreparadoLeituraTest, CadaValorLidoComoOLeitorDoDriverOLe) {
  // Buffered: PostgreSQL's driver ends a forward-only result when another one opens on the connection.
  QSqlQuery q(nDMConexao().Banco());
  ASSERT_TRUE(q.prepare(kSelect));
  TnComandoPreparado c(kSelect);
  for (const qint64 desde : {qint64(0), qint64(3)}) {  // run again with a new value: fewer rows
    SCOPED_TRACE(desde);
    q.bindValue(0, desde);
    ASSERT_TRUE(q.exec());
    c.Definir(0, desde);
    int linhas = 0;
    while (c.Proxima()) {
      ASSERT_TRUE(q.next());
      ++linhas;
      SCOPED_TRACE(q.value(0).toLongLong());
      for (int col = 0; col < 7; ++col) {
        SCOPED_TRACE(col);
        const QVariant v = q.value(col);
        EXPECT_EQ(c.Nulo(col), v.isNull());
        EXPECT_EQ(c.Texto(col), nConverterValor(TnFieldType::ftString, v).toString());
        EXPECT_EQ(c.Texto(col).isNull(), v.isNull());
        EXPECT_EQ(c.Valor(col).isNull(), v.isNull());
      }
      for (int col : {0, 5}) EXPECT_EQ(c.Inteiro(col), nConverterValor(TnFieldType::ftLargeint, q.value(col)).toLongLong());
      EXPECT_EQ(c.Logico(2), nConverterValor(TnFieldType::ftBoolean, q.value(2)).toBool());
      for (int col : {3, 4}) {
        const QDateTime esperado = nConverterValor(TnFieldType::ftDateTime, q.value(col)).toDateTime();
        const QDateTime lido = c.DataHora(col);
        EXPECT_EQ(Descrever(lido), Descrever(esperado));
        EXPECT_EQ(c.Data(col), esperado.date());
      }
    }
    EXPECT_FALSE(q.next());
    EXPECT_EQ(linhas, desde == 0 ? 5 : 3);
  }
}

TEST_P(ComandoPreparadoLeituraTest, ValoresLidos) {
  // The reads themselves, not only their agreement with the driver's path.
  TnComandoPreparado c(kSelect);
  c.Definir(0, 0);
  ASSERT_TRUE(c.Proxima());
  EXPECT_EQ(c.Inteiro(0), 1);
  EXPECT_EQ(c.Texto(1), QStringLiteral("Ação – São João d'El-Rei"));
  EXPECT_TRUE(c.Logico(2));
  EXPECT_EQ(c.DataHora(3), QDateTime(QDate(2026, 2, 28), QTime(0, 0)));
  EXPECT_EQ(c.DataHora(4), QDateTime(QDate(2026, 3, 5), QTime(17, 45, 12)));
  EXPECT_EQ(c.DataHora(4).timeSpec(), Qt::LocalTime);
  EXPECT_EQ(c.Inteiro(5), 42);
  ASSERT_TRUE(c.Proxima());  // the nulls
  EXPECT_EQ(c.Inteiro(5), 0);
  EXPECT_FALSE(c.Logico(2));
  EXPECT_FALSE(c.DataHora(3).isValid());
  ASSERT_TRUE(c.Proxima());
  EXPECT_EQ(c.Texto(1), QStringLiteral(""));
  EXPECT_FALSE(c.Texto(1).isNull());  // an empty text is not null
  EXPECT_FALSE(c.Logico(2));
  ASSERT_TRUE(c.Proxima());
  EXPECT_EQ(c.DataHora(4), QDateTime(QDate(2026, 3, 5), QTime(17, 45, 12, 250)));
  ASSERT_TRUE(c.Proxima());
  EXPECT_EQ(c.Inteiro(0), std::numeric_limits<qint64>::max());
  EXPECT_EQ(c.Inteiro(5), std::numeric_limits<int>::min());
  EXPECT_TRUE(c.Logico(2));
  EXPECT_FALSE(c.Proxima());
  // After the last row the next call runs the statement again.
  ASSERT_TRUE(c.Proxima());
  EXPECT_EQ(c.Inteiro(0), 1);
  // An integer bound without a QVariant, and a null, as Definir binds them.
  c.DefinirInteiro(0, 3);
  int linhas = 0;
  while (c.Proxima()) ++linhas;
  EXPECT_EQ(linhas, 3);
  c.DefinirNulo(0);
  EXPECT_FALSE(c.Proxima());  // nothing compares with null
  if (!EhPG()) EXPECT_THROW(c.DefinirInteiro(1, 1), Exception);  // a placeholder the statement lacks
}

TEST_P(ComandoPreparadoLeituraTest, ResultadoInterrompidoEUsoIndevido) {
  TnComandoPreparado c(kSelect);
  EXPECT_THROW(c.Inteiro(0), Exception);  // no row read yet
  c.Definir(0, 0);
  ASSERT_TRUE(c.Proxima());
  EXPECT_THROW(c.Texto(7), Exception);
  EXPECT_THROW(c.Texto(-1), Exception);
  // Left half read: new values start a new result, and the table can be written meanwhile.
  c.Definir(0, 3);
  TnComandoPreparado apagar(QStringLiteral("DELETE FROM T WHERE ID = ?"));
  apagar.Definir(0, 4);
  EXPECT_EQ(apagar.Executar(), 1);
  QList<qint64> ids;
  while (c.Proxima()) ids << c.Inteiro(0);
  EXPECT_EQ(ids, (QList<qint64>{3, std::numeric_limits<qint64>::max()}));
  // A statement the database refuses while running raises the connection's error and runs again afterwards.
  TnComandoPreparado divisao(QStringLiteral("SELECT CAST(? AS INTEGER) / 0"));
  divisao.Definir(0, 1);
  if (EhPG()) EXPECT_THROW(divisao.Proxima(), EnDatabaseError);
  else {
    ASSERT_TRUE(divisao.Proxima());  // SQLite divides by zero into null
    EXPECT_TRUE(divisao.Nulo(0));
  }
  EXPECT_THROW(c.Inteiro(0), Exception);  // the read ended with its result
}

}  // namespace
