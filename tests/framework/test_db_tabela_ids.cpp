// TnTabelaIds on a real database: ids handed over as single ids or as runs, in several statements, come back exactly
// as given and keyed (a repeated id refused), once filled or from the start; a table made again starts empty and one
// emptied keeps taking rows; rows with columns after the id, ids read from a query, a table whose ids repeat; the
// other way, the ids of a query read back ascending; names that are not identifiers refused.
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nTabelaIds_U.h"
#include "nTesteBanco.h"

#include <QList>
#include <numeric>

namespace {

class TabelaIdsTest : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  static QList<qint64> Coluna(const QString& ASql) {
    QList<qint64> r;
    auto d = Nutildb::ExecutarSQL(ASql);
    for (d->First(); !d->Eof(); d->Next()) r << d->Fields(0).AsLargeInt();
    return r;
  }
  static QStringList Linhas(const QString& ASql) {
    QStringList r;
    auto d = Nutildb::ExecutarSQL(ASql);
    for (d->First(); !d->Eof(); d->Next()) {
      QStringList c;
      for (int i = 0; i < d->FieldCount(); ++i) c << (d->Fields(i).IsNull() ? QStringLiteral("-") : d->Fields(i).AsString());
      r << c.join(u'|');
    }
    return r;
  }
};
KIV_TESTE_BANCO(TabelaIdsTest);

QList<qint64> Seguidos(qint64 ADe, qint64 AAte) {
  QList<qint64> r(AAte - ADe + 1);
  std::iota(r.begin(), r.end(), ADe);
  return r;
}

TEST_P(TabelaIdsTest, IdsVoltamComoDadosEChaveados) {
  struct Caso {
    const char* Nome;
    QList<qint64> Ids;
    qsizetype Lote;
  };
  const QList<qint64> esparsos{8, 10, 12, 40, 99999999999LL};
  const Caso casos[] = {
      {"nenhum", {}, 10},
      {"esparsos, um comando", esparsos, 10},
      {"seguidos em faixas, vários comandos", Seguidos(1, 25) + Seguidos(101, 130), 7},
      {"faixas e esparsos no mesmo lote", Seguidos(1, 6) + esparsos, 100},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnTabelaIds t(QStringLiteral("KIVTMPTESTEIDS"));
    t.Criar();
    int lotes = 0;
    t.Incluir(std::span<const qint64>(c.Ids.constData(), size_t(c.Ids.size())), [&] { ++lotes; }, c.Lote);
    t.Chavear();
    EXPECT_EQ(lotes, (c.Ids.size() + c.Lote - 1) / c.Lote);
    // read back as the program reads ids (a dataset would take SQLite's INTEGER key for 32 bits)
    EXPECT_EQ(TnTabelaIds::Selecionar(t.Ids() + QStringLiteral(" order by ID")), c.Ids);
    if (!c.Ids.isEmpty())
      EXPECT_THROW(Nutildb::ExecutarSQLDireto(QStringLiteral("insert into KIVTMPTESTEIDS (ID) values (%1)").arg(c.Ids[0])),
                   EnDatabaseError);
  }
}

TEST_P(TabelaIdsTest, FeitaDeNovoVemVaziaEsvaziadaContinuaRecebendo) {
  const QList<TnTabelaIds::TnColuna> colunas{{QStringLiteral("STATUS"), QStringLiteral("INTEGER")},
                                             {QStringLiteral("HISTID"), QStringLiteral("BIGINT")}};
  // keyed from the start, as a table filled chunk after chunk is
  TnTabelaIds t(QStringLiteral("KIVTMPTESTELINHAS"), colunas);
  t.Criar(true);
  t.IncluirLinhas(QStringLiteral("[[7,1,5000000000],[8,null,null]]"));
  EXPECT_EQ(Linhas("select ID, STATUS, HISTID from KIVTMPTESTELINHAS order by ID"),
            (QStringList{"7|1|5000000000", "8|-|-"}));
  EXPECT_THROW(t.IncluirLinhas(QStringLiteral("[[8,1,1]]")), EnDatabaseError);
  // the statement prepared for the first rows takes the next ones
  t.Esvaziar();
  t.IncluirLinhas(QStringLiteral("[[9,2,1]]"));
  EXPECT_EQ(Linhas("select ID, STATUS, HISTID from KIVTMPTESTELINHAS"), QStringList{"9|2|1"});
  t.Criar();
  EXPECT_EQ(Coluna(t.Ids()), QList<qint64>());
  t.IncluirLinhas(QStringLiteral("[[1,0,0]]"));
  EXPECT_EQ(Coluna(t.Ids()), QList<qint64>{1});

  // ids read from a query; ids that repeat, in a table without a key
  TnTabelaIds lidos(QStringLiteral("KIVTMPTESTELIDOS"));
  lidos.Criar();
  lidos.IncluirConsulta(QStringLiteral("select ID from KIVTMPTESTELINHAS union all select 5"));
  lidos.Chavear();
  EXPECT_EQ(Coluna(lidos.Ids() + QStringLiteral(" order by ID")), (QList<qint64>{1, 5}));
  TnTabelaIds pares(QStringLiteral("KIVTMPTESTEPARES"), {{QStringLiteral("VALOR"), QStringLiteral("BIGINT")}},
                    TnTabelaIds::TnChave::Nenhuma);
  pares.Criar();
  pares.IncluirLinhas(QStringLiteral("[[4,1],[4,2]]"));
  pares.Chavear();
  EXPECT_EQ(Linhas("select ID, VALOR from KIVTMPTESTEPARES order by VALOR"), (QStringList{"4|1", "4|2"}));
}

TEST_P(TabelaIdsTest, IdsDeUmaConsultaEmOrdemENomesConferidos) {
  Nutildb::ExecutarSQLDireto(QStringLiteral("CREATE TABLE T (ID BIGINT NOT NULL PRIMARY KEY)"));
  for (qint64 id : {30, 10, 20}) Nutildb::ExecutarSQLDireto(QStringLiteral("insert into T (ID) values (%1)").arg(id));
  EXPECT_EQ(TnTabelaIds::Selecionar(QStringLiteral("select ID from T order by ID")), (QList<qint64>{10, 20, 30}));
  EXPECT_EQ(TnTabelaIds::Selecionar(QStringLiteral("select ID from T where ID > 99 order by ID")), QList<qint64>());
  EXPECT_EQ(TnTabelaIds::IdsOrdenados({5, 3, 5, 1}), (QList<qint64>{1, 3, 5}));
  for (const QString& nome : {QStringLiteral("T; DROP TABLE T"), QStringLiteral("")})
    EXPECT_THROW(TnTabelaIds{nome}, Exception) << nome.toStdString();
  EXPECT_THROW(TnTabelaIds(QStringLiteral("X"), {{QStringLiteral("A"), QStringLiteral("INTEGER) --")}}), Exception);
}

}  // namespace
