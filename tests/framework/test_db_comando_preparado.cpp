// TnComandoPreparado on a real database: each kind of value bound stores what its literal stores, multi-row
// statements run again with new values, the rows affected, and failures raised as the connection classifies them.
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nComandoPreparado_U.h"
#include "db/nDMConexao_U.h"
#include "nTesteBanco.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>

namespace {

class ComandoPreparadoTest : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutildb::ExecutarSQLDireto(
        "CREATE TABLE T (ID BIGINT NOT NULL PRIMARY KEY, NOME VARCHAR(60), ATIVO CHAR(1), DATA TIMESTAMP, "
        "QTD INTEGER, VALOR DOUBLE PRECISION)");
  }
  // The columns of row AId as texts, "<nulo>" for null.
  QStringList Linha(qint64 AId) {
    QSqlQuery q(nDMConexao().Banco());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT NOME, ATIVO, DATA, QTD, VALOR FROM T WHERE ID = %1").arg(AId)));
    QStringList r;
    if (!q.next()) return r;
    for (int i = 0; i < q.record().count(); ++i)
      r << (q.value(i).isNull() ? QStringLiteral("<nulo>") : Nutil::ValorParaSQL(q.value(i)));
    return r;
  }
};
KIV_TESTE_BANCO(ComandoPreparadoTest);

struct TnCasoValor {
  const char* Nome;
  QVariant Nome_, Ativo, Data, Qtd, Valor;
};

TEST_P(ComandoPreparadoTest, CadaValorGravaOQueSeuLiteralGrava) {
  const TnCasoValor casos[] = {
      {"textos, sim, data, inteiros", QStringLiteral("O'Brien – ação; --"), true, QDate(2026, 2, 28), 42, 2.5},
      {"texto vazio não é nulo, não, data e hora", QStringLiteral(""), false,
       QDateTime(QDate(2026, 3, 5), QTime(17, 45, 12)), qint64(-7), -0.125},
      {"nulos", QVariant(), QVariant(), QDate(), QVariant(), QVariant()},
      {"inteiros de outros tamanhos", QStringLiteral("x"), QStringLiteral("1"), QDateTime(), quint64(9),
       float(1.5)},
  };
  // Two rows per statement, then run again with the next values: the statement is prepared once.
  TnComandoPreparado cmd(QStringLiteral("INSERT INTO T (ID, NOME, ATIVO, DATA, QTD, VALOR) VALUES "
                                        "(?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?)"));
  qint64 id = 0;
  for (const TnCasoValor& c : casos) {
    SCOPED_TRACE(c.Nome);
    const QVariant valores[] = {c.Nome_, c.Ativo, c.Data, c.Qtd, c.Valor};
    const qint64 preparado = ++id, literal = ++id;
    cmd.Definir(0, preparado);
    for (int i = 0; i < 5; ++i) cmd.Definir(1 + i, valores[i]);
    // The second row: the same values, except the largest id the column holds.
    const qint64 grande = std::numeric_limits<qint64>::max() - literal;
    cmd.Definir(6, grande);
    for (int i = 0; i < 5; ++i) cmd.Definir(7 + i, valores[i]);
    EXPECT_EQ(cmd.Executar(), 2);
    QStringList literais;
    for (const QVariant& v : valores) literais << Nutil::ValorParaSQL(v);
    Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO T (ID, NOME, ATIVO, DATA, QTD, VALOR) VALUES (%1, %2)")
                                   .arg(literal)
                                   .arg(literais.join(QStringLiteral(", "))));
    EXPECT_EQ(Linha(preparado), Linha(literal));
    EXPECT_EQ(Linha(grande), Linha(literal));
  }
  EXPECT_EQ(Nutildb::PegarValorCampo("T", "count(*)", "NOME = ''").toInt(), 2 + 1);

  // A null text is bound as null, as Qt's drivers bind it (its literal is the empty text).
  TnComandoPreparado nulo(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (?, ?)"));
  nulo.Definir(0, ++id);
  nulo.Definir(1, QString());
  nulo.Executar();
  EXPECT_EQ(Linha(id).value(0), QStringLiteral("<nulo>"));
}

TEST_P(ComandoPreparadoTest, LinhasAfetadasEFalhasClassificadas) {
  TnComandoPreparado inserir(QStringLiteral("INSERT INTO T (ID, QTD) VALUES (?, ?)"));
  for (int i = 1; i <= 3; ++i) {
    inserir.Definir(0, i);
    inserir.Definir(1, i % 2);
    EXPECT_EQ(inserir.Executar(), 1);
  }
  TnComandoPreparado atualizar(QStringLiteral("UPDATE T SET QTD = QTD + 10 WHERE QTD = ?"));
  atualizar.Definir(0, 1);
  EXPECT_EQ(atualizar.Executar(), 2);
  EXPECT_EQ(atualizar.Executar(), 0);  // the values stay bound: none left with 1

  // A repeated key and a missing value fail with the connection's classification; the statement runs again
  // afterwards with other values.
  inserir.Definir(0, 2);
  try {
    inserir.Executar();
    FAIL();
  } catch (const EnDatabaseError& e) {
    EXPECT_TRUE(e.EhViolacaoChave()) << e.what();
  }
  inserir.Definir(0, QVariant());
  try {
    inserir.Executar();
    FAIL();
  } catch (const EnDatabaseError& e) {
    EXPECT_EQ(e.Tipo(), TnTipoErroBanco::NaoNulo) << e.what();
  }
  inserir.Definir(0, 4);
  EXPECT_EQ(inserir.Executar(), 1);
  EXPECT_EQ(Nutildb::PegarValorCampo("T", "count(*)", "").toInt(), 4);

  // A statement the database refuses fails where it is prepared.
  EXPECT_THROW(TnComandoPreparado(QStringLiteral("INSERT INTO TABELA_QUE_NAO_EXISTE (ID) VALUES (?)")), EnDatabaseError);
}

}  // namespace
