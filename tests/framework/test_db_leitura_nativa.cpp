// A dataset read by Nutildb::ExecutarSQL holds what Qt's driver returns, cell by cell (the rows after the first are
// read from the database's own result, each cell as it is held, on the watched read of a server by another thread
// too): every kind of stored value, texts with accents, an empty text apart from null, bytes, dates, named values
// bound, fields of other types than the columns'; a read stopped half-way (the user's cancel) lets go of the
// database, so that the next statement, a write too, runs at once.
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "nTesteBanco.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>
#include <optional>

namespace {

class LeituraNativaTest : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    for (const QString& c : nDMConexao().Dialeto().TraduzirDDL(
             "CREATE TABLE T (ID BIGINT NOT NULL PRIMARY KEY, NOME VARCHAR(60), ATIVO CHAR(1), DIA TIMESTAMP, "
             "QTD INTEGER, VALOR DOUBLE PRECISION, NOTA TEXT, DADOS BLOB, DIA2 DATE, PEQ SMALLINT)"))
      Nutildb::ExecutarSQLDireto(c);
    const QVariantList linhas[] = {
        {1, QStringLiteral("Ação – São João d'El-Rei"), true, QDateTime(QDate(2026, 3, 5), QTime(17, 45, 12, 250)), 42,
         2.5, QStringLiteral("uma nota\ncom duas linhas"), QByteArray("\x00\x01\xff", 3), QDate(2026, 6, 15), 7},
        {2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {3, QStringLiteral(""), false, QDate(2024, 2, 29), -7, -0.125, QStringLiteral(""), QByteArray(),
         QDate(2024, 2, 29), -3},
        {std::numeric_limits<qint64>::max(), QStringLiteral("último"), QStringLiteral("S"), QDate(1999, 1, 1),
         std::numeric_limits<int>::min(), 1e15, QString(500, u'x'), QByteArray(70000, 'b'), QDate(1999, 12, 31),
         32767},
    };
    for (const QVariantList& l : linhas) {
      QStringList literais;
      for (const QVariant& v : l) literais << Nutil::ValorParaSQL(v);
      Nutildb::ExecutarSQLDireto(
          QStringLiteral("INSERT INTO T (ID, NOME, ATIVO, DIA, QTD, VALOR, NOTA, DADOS, DIA2, PEQ) VALUES (%1)")
              .arg(literais.join(QStringLiteral(", "))));
    }
    // enough rows to read well past the first
    Nutildb::ExecutarSQLDireto(
        "INSERT INTO T (ID, NOME, QTD) WITH RECURSIVE N(I) AS (SELECT 10 UNION ALL SELECT I + 1 FROM N WHERE I < 2000) "
        "SELECT I, 'nome ' || I, I FROM N");
  }

  // The rows as Qt's driver returns them, loaded as the dataset loads a read: into fields of the columns' types, or
  // into the fields of ACampos by name.
  std::unique_ptr<TnClientDataSet> PeloDriver(const QString& ASql, const TnParams& AParams,
                                              const std::vector<TnCampoDeclarado>& ACampos = {}) {
    auto r = std::make_unique<TnClientDataSet>();
    QSqlQuery q(nDMConexao().Banco());
    q.setForwardOnly(true);
    EXPECT_TRUE(q.prepare(Nutildb::TraduzirSQL(ASql, nDMConexao().Dialeto())));
    for (const auto& [nome, valor] : AParams) q.bindValue(nome, valor);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QVector<int> coluna;
    if (ACampos.empty()) {
      for (int i = 0; i < q.record().count(); ++i) {
        r->AddField(q.record().fieldName(i).toUpper(), nDMConexao().Dialeto().TipoCampo(q, i));
        coluna << i;
      }
    } else {
      for (const TnCampoDeclarado& c : ACampos) {
        r->AddField(c.Nome, c.Tipo, c.Tamanho);
        coluna << q.record().indexOf(c.Nome);
      }
    }
    QVector<QVariant> linha(coluna.size());
    while (q.next()) {
      for (int i = 0; i < linha.size(); ++i) linha[i] = q.value(coluna[i]);
      r->CarregarLinha(linha);
    }
    r->FinalizarCarga();
    return r;
  }

  // The same statement read by the program: into a new dataset, or into one with the fields of ACampos.
  static std::unique_ptr<TnClientDataSet> Lida(const QString& ASql, const TnParams& AParams,
                                               const std::vector<TnCampoDeclarado>& ACampos) {
    if (ACampos.empty()) return Nutildb::ExecutarSQL(ASql, AParams);
    auto r = std::make_unique<TnClientDataSet>();
    for (const TnCampoDeclarado& c : ACampos) r->AddField(c.Nome, c.Tipo, c.Tamanho);
    Nutildb::AbrirSQL(*r, ASql, AParams);
    return r;
  }

  static QStringList Celulas(TnClientDataSet& ADs) {
    QStringList r;
    for (ADs.First(); !ADs.Eof(); ADs.Next())
      for (int i = 0; i < ADs.FieldCount(); ++i) {
        const TnField& f = ADs.Fields(i);
        const QString valor = f.IsNull()                               ? QStringLiteral("<null>")
                              : f.DataType() == TnFieldType::ftBlob ? QStringLiteral("%1 bytes %2")
                                                                          .arg(f.AsBytes().size())
                                                                          .arg(qHash(f.AsBytes()))
                                                                    : f.AsString();
        r << f.FieldName() + u'=' + valor;
      }
    return r;
  }
};
KIV_TESTE_BANCO(LeituraNativaTest);

}  // namespace

TEST_P(LeituraNativaTest, CadaCelulaComoODriverADa) {
  using enum TnFieldType;
  struct Caso {
    const char* Nome;
    QString Sql;
    TnParams Params;
    std::vector<TnCampoDeclarado> Campos;
  };
  const std::vector<Caso> casos{
      {.Nome = "tudo", .Sql = QStringLiteral("SELECT * FROM T ORDER BY ID")},
      {.Nome = "campos de outros tipos",
       .Sql = QStringLiteral("SELECT ID, NOME, DIA, DIA DIATEXTO, DIA2, DIA2 DIA2TEXTO, QTD, PEQ, VALOR FROM T ORDER BY ID"),
       .Campos = {{.Nome = "NOME", .Tipo = ftString, .Tamanho = 60},
                  {.Nome = "ID", .Tipo = ftString, .Tamanho = 30},
                  {.Nome = "DIA", .Tipo = ftDate},
                  {.Nome = "DIATEXTO", .Tipo = ftString, .Tamanho = 30},
                  {.Nome = "DIA2", .Tipo = ftDateTime},
                  {.Nome = "DIA2TEXTO", .Tipo = ftString, .Tamanho = 30},
                  {.Nome = "QTD", .Tipo = ftFloat},
                  {.Nome = "PEQ", .Tipo = ftString, .Tamanho = 10},
                  {.Nome = "VALOR", .Tipo = ftString, .Tamanho = 30}}},
      {.Nome = "valores nomeados, um deles duas vezes",
       .Sql = QStringLiteral("SELECT ID, NOME, {UCASE(NOME)} MAIUSCULO, QTD + 1 SEGUINTE FROM T WHERE ID >= :DESDE AND "
                             "(QTD IS NULL OR QTD <> :FORA) AND ID <> :FORA ORDER BY ID DESC"),
       .Params = {{":DESDE", qint64(2)}, {":FORA", 15}}},
      {.Nome = "uma linha só", .Sql = QStringLiteral("SELECT ID, NOME FROM T WHERE ID = 1")},
      {.Nome = "nenhuma linha", .Sql = QStringLiteral("SELECT ID, NOME FROM T WHERE ID < 0")},
  };
  for (const bool acompanhada : {false, true})
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.Nome);
      SCOPED_TRACE(acompanhada ? "acompanhada" : "direta");
      std::unique_ptr<TnClientDataSet> lida;
      {
        // watched, a server's read runs in another thread
        std::optional<Nutildb::TnAcompanhamentoLeituraEscopo> escopo;
        if (acompanhada) escopo.emplace([](int) {}, 100);
        lida = Lida(c.Sql, c.Params, c.Campos);
      }
      std::unique_ptr<TnClientDataSet> driver = PeloDriver(c.Sql, c.Params, c.Campos);
      ASSERT_EQ(lida->FieldCount(), driver->FieldCount());
      for (int i = 0; i < lida->FieldCount(); ++i) {
        EXPECT_EQ(lida->Fields(i).FieldName(), driver->Fields(i).FieldName());
        EXPECT_EQ(lida->Fields(i).DataType(), driver->Fields(i).DataType()) << lida->Fields(i).FieldName().toStdString();
      }
      EXPECT_EQ(lida->RecordCount(), driver->RecordCount());
      EXPECT_EQ(Celulas(*lida), Celulas(*driver));
    }
  // the texts stand apart from null as stored
  std::unique_ptr<TnClientDataSet> d = Nutildb::ExecutarSQL(QStringLiteral("SELECT ID, NOME, NOTA FROM T WHERE ID <= 3 ORDER BY ID"));
  d->First();
  EXPECT_EQ(d->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Ação – São João d'El-Rei"));
  d->Next();
  EXPECT_TRUE(d->FieldByName(QStringLiteral("NOME")).IsNull());
  d->Next();
  EXPECT_FALSE(d->FieldByName(QStringLiteral("NOME")).IsNull());
  EXPECT_EQ(d->FieldByName(QStringLiteral("NOME")).AsString(), QString());
}

// A read the watcher stops after some rows lets go of the database at once: a write on the same table runs next,
// and a read runs whole again.
TEST_P(LeituraNativaTest, LeituraInterrompidaLiberaOBanco) {
  const QString sql = QStringLiteral("SELECT T1.ID, T1.NOME FROM T T1 JOIN T T2 ON T2.ID >= T1.ID ORDER BY T1.ID");
  for (const int aposLinhas : {100, 1000}) {
    SCOPED_TRACE(aposLinhas);
    int chamadas = 0;
    {
      const Nutildb::TnAcompanhamentoLeituraEscopo escopo(
          [&](int ALinhas) {
            ++chamadas;
            if (ALinhas >= aposLinhas && chamadas > 1) throw EAbort();
          },
          100);
      EXPECT_THROW(Nutildb::ExecutarSQL(sql), EAbort);
    }
    EXPECT_GT(chamadas, 1);
    EXPECT_EQ(Nutildb::ExecutarSQLDireto(QStringLiteral("UPDATE T SET QTD = QTD + 1 WHERE ID = 10")), 1);
    EXPECT_EQ(Nutildb::ExecutarSQL(QStringLiteral("SELECT ID FROM T WHERE ID >= 1000"))->RecordCount(), 1002);  // 1000 to 2000, and the largest id
  }
}
