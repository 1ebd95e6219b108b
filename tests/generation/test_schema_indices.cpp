// The occurrence tables' indexes on a new database and on one upgraded from the first schema version: the ticket
// indexes hold only the occurrences of a ticket, the narrower history index is gone, and lookups by ticket still
// find their rows.
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"

#include <gtest/gtest.h>

namespace {

using namespace Nfixtures;

class SchemaIndicesOcorrencias : public TnTesteBanco {
protected:
  // The definition of an index as the database keeps it; empty when there is none.
  QString Definicao(const QString& AIndice) const {
    const QString sql =
        EhPG() ? QStringLiteral("select indexdef from pg_indexes where schemaname = current_schema() and "
                                "upper(indexname) = '%1'")
               : QStringLiteral("select sql from sqlite_master where type = 'index' and upper(name) = '%1'");
    auto ds = Nutildb::ExecutarSQL(sql.arg(AIndice));
    return ds->IsEmpty() ? QString() : ds->Fields(0).AsString();
  }

  void ConferirIndices() {
    for (const char* indice : {"KIVOATIVIDADEOCORRENCIAS_IDCHAMADO", "KIVOATIVIDADEOCORRENCIAS_NROCHAMADO"}) {
      const QString d = Definicao(QString::fromLatin1(indice)).toUpper();
      EXPECT_TRUE(d.contains(QStringLiteral("WHERE")) && d.contains(QStringLiteral("IS NOT NULL"))) << indice << ": "
                                                                                                   << d.toStdString();
    }
    EXPECT_EQ(Definicao(QStringLiteral("KIVOOCORRENCIAHISTORICOS_OCORRENCIA")), QString());
    EXPECT_FALSE(Definicao(QStringLiteral("KIVOOCORRENCIAHISTORICOS_CONCLUSAO")).isEmpty());
    EXPECT_EQ(Nschema::VersaoAtual(nDMConexao(), QStringLiteral("generation")),
              Nschema::LerSchemaModulo(QStringLiteral("generation")).last().Versao);
    EXPECT_EQ(Nschema::VersaoAtual(nDMConexao(), QStringLiteral("occurrences")),
              Nschema::LerSchemaModulo(QStringLiteral("occurrences")).last().Versao);

    Exec("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) values (1, 'DCTF', 1, '0')");
    Exec("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, IDCHAMADO, NROCHAMADO) values (1, 1, 'T-1', '77')");
    Exec("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID) values (2, 1)");
    EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS where IDCHAMADO = 'T-1'"), 1);
    EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS where NROCHAMADO = '77'"), 1);
    EXPECT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS where IDCHAMADO is null"), 1);
  }
};
KIV_TESTE_BANCO(SchemaIndicesOcorrencias);

// The database of a program that knew only the first versions of the occurrence tables.
class SchemaIndicesVersao1 : public SchemaIndicesOcorrencias {
protected:
  QStringList ModulosSchema() const override {
    QStringList m = Nschema::ModulosDisponiveis();
    m.removeAll(QStringLiteral("generation"));
    m.removeAll(QStringLiteral("occurrences"));
    m.removeAll(QStringLiteral("agenda"));
    m.removeAll(QStringLiteral("catalogue"));
    m.removeAll(QStringLiteral("tools"));
    return m;
  }
};
KIV_TESTE_BANCO(SchemaIndicesVersao1);

}  // namespace

TEST_P(SchemaIndicesOcorrencias, BancoNovo) { ConferirIndices(); }

TEST_P(SchemaIndicesVersao1, AtualizacaoEmOrdem) {
  QList<QPair<QString, QList<Nschema::TnSecaoSchema>>> primeiras;
  for (const char* m : {"generation", "occurrences"})
    primeiras.append({QString::fromLatin1(m), Nschema::LerSchemaModulo(QString::fromLatin1(m)).mid(0, 1)});
  Nschema::Aplicar(nDMConexao(), primeiras);
  ASSERT_EQ(Nschema::VersaoAtual(nDMConexao(), QStringLiteral("generation")), 1);
  ASSERT_FALSE(Definicao(QStringLiteral("KIVOOCORRENCIAHISTORICOS_OCORRENCIA")).isEmpty());

  EXPECT_TRUE(Nschema::Atualizar(nDMConexao()));
  ConferirIndices();
}
