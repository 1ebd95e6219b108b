// Faults found reviewing the database layer: dates bound as parameters under a client time zone other than the
// server's, statements that failed inside a transaction and were never rolled back, comments in translated SQL,
// refresh of a dataset read from a connection other than the process one, byte-sized integers as literals.
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "nTesteBanco.h"

#include <ctime>

namespace {

// The office's desktops run on Brazilian time; the server may well run on UTC.
class TnFusoCliente {
public:
  explicit TnFusoCliente(const char* AFuso) : FAnterior(qgetenv("TZ")), FTinha(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", AFuso);
    tzset();
  }
  ~TnFusoCliente() {
    if (FTinha) qputenv("TZ", FAnterior);
    else qunsetenv("TZ");
    tzset();
  }

private:
  QByteArray FAnterior;
  bool FTinha;
};

class RevisaoDbTest : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutildb::ExecutarSQLDireto("CREATE TABLE T (ID BIGINT NOT NULL PRIMARY KEY, NOME VARCHAR(60), DATA TIMESTAMP)");
  }
  int Contar(const QString& ACond = {}) { return Nutildb::PegarValorCampo("T", "count(*)", ACond).toInt(); }
};
KIV_TESTE_BANCO(RevisaoDbTest);

TEST_P(RevisaoDbTest, DataEmParametroIgualAoLiteralEmQualquerFuso) {
  TnFusoCliente fuso("America/Sao_Paulo");
  if (EhPG()) Nutildb::ExecutarSQLDireto("SET TimeZone = 'UTC'");
  const QDate dia(2026, 1, 2);
  const QDateTime dezHoras(dia, QTime(10, 0));
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, DATA) VALUES (1, :D)", {{"D", dia}});
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, DATA) VALUES (2, :D)", {{"D", dezHoras}});
  EXPECT_EQ(Contar("ID = 1 AND DATA = " + Nutil::ValorParaSQL(dia)), 1);
  EXPECT_EQ(Contar("ID = 2 AND DATA = " + Nutil::ValorParaSQL(dezHoras)), 1);
  auto ds = Nutildb::ExecutarSQL("SELECT DATA FROM T WHERE DATA >= :DE AND DATA < :ATE ORDER BY ID",
                                 {{"DE", dia}, {"ATE", dia.addDays(1)}});
  ASSERT_EQ(ds->RecordCount(), 2);
  EXPECT_EQ(ds->FieldByName("DATA").AsDateTime(), QDateTime(dia, QTime(0, 0)));
  ds->Next();
  EXPECT_EQ(ds->FieldByName("DATA").AsDateTime(), dezHoras);
}

// A failure caught inside a transaction and never rolled back: PostgreSQL answers COMMIT with a silent rollback,
// so whatever the job did must either be kept or the commit must say it was not.
TEST_P(RevisaoDbTest, CommitNaoPerdeEmSilencioOQueFoiFeito) {
  TnDMConexao& con = nDMConexao();
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (1)");
  bool confirmou = true;
  try {
    con.EmTransacao([&] {
      Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (2)");
      try {
        Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (1)");
      } catch (const EnDatabaseError&) {
      }
    });
  } catch (const EnDatabaseError& e) {
    confirmou = false;
    EXPECT_TRUE(e.Message().startsWith("A transação foi desfeita")) << e.what();
  }
  EXPECT_EQ(Contar("ID = 2"), confirmou ? 1 : 0);
  EXPECT_EQ(con.Profundidade(), 0);
  EXPECT_EQ(confirmou, !EhPG());

  // Rolled back to its own savepoint, the failure is handled: the transaction goes on and commits on both.
  con.EmTransacao([&] {
    Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (3)");
    EXPECT_THROW(con.EmTransacao([&] { Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (1)"); }),
                 EnDatabaseError);
    Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (4)");
  });
  EXPECT_EQ(Contar("ID IN (3, 4)"), 2);
  // and a failure does not outlive its transaction
  con.EmTransacao([&] { Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (5)"); });
  EXPECT_EQ(Contar("ID = 5"), 1);
}

// A self-executing batch left pending runs when it is freed; if it fails there it cannot raise, and the
// transaction around it must not confirm the half that ran.
TEST_P(RevisaoDbTest, LotePendenteQueFalhaAoSerLiberadoDesfazATransacao) {
  TnDMConexao& con = nDMConexao();
  EXPECT_THROW(con.EmTransacao([&] {
    Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (10)");
    TAutoExecBlockCommand lote(&con, 10);
    lote.Add("INSERT INTO T (ID) VALUES (1)");
    lote.Add("INSERT INTO T (ID) VALUES (1)");
  }),
               EnDatabaseError);
  EXPECT_EQ(Contar(), 0);
  EXPECT_EQ(con.Profundidade(), 0);
  con.EmTransacao([&] {
    TAutoExecBlockCommand lote(&con, 10);
    lote.Add("INSERT INTO T (ID) VALUES (1)");
  });
  EXPECT_EQ(Contar(), 1);
}

TEST_P(RevisaoDbTest, TradutorDeixaComentariosIntactos) {
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, NOME) VALUES (1, 'ação')");
  for (const char* sql : {"SELECT -- o nome d'ele\n {UCASE(NOME)} AS N FROM T",
                          "SELECT /* {fn x, d'ele */ {UCASE(NOME)} AS N FROM T",
                          "SELECT {UCASE(NOME)} AS N FROM T -- {sem fim"}) {
    SCOPED_TRACE(sql);
    auto ds = Nutildb::ExecutarSQL(sql);
    EXPECT_EQ(ds->FieldByName("N").AsString(), QString("AÇÃO"));
  }
}

TEST_P(RevisaoDbTest, RefreshSQLUsaAConexaoDeOndeLeu) {
  auto outra = NovaConexao();
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (1)");
  auto ds = Nutildb::ExecutarSQL("SELECT ID FROM T ORDER BY ID", {}, outra.get());
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (2)");
  auto processo = Ndmconexao_u::Retirar();  // the process connection is not the one the rows came from
  try {
    Nutildb::RefreshSQL(*ds);
    EXPECT_EQ(ds->RecordCount(), 2);
    outra.reset();
    try {
      Nutildb::RefreshSQL(*ds);
      ADD_FAILURE() << "refresh over a closed connection";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains("já foi fechada")) << e.what();
    }
  } catch (...) {
    Ndmconexao_u::Definir(std::move(processo));
    throw;
  }
  Ndmconexao_u::Definir(std::move(processo));
}

TEST(RevisaoLiteralTest, InteirosDeUmByteSaoNumeros) {
  const auto dialeto = CriarDialeto(3);
  EXPECT_EQ(Nutil::ValorParaSQL(QVariant::fromValue(quint8(3)), TnFieldType::ftUnknown, *dialeto), QString("3"));
  EXPECT_EQ(Nutil::ValorParaSQL(QVariant::fromValue(qint8(-2)), TnFieldType::ftUnknown, *dialeto), QString("-2"));
}

TEST_P(RevisaoDbTest, SequenciaQueFalhaNaoDeixaConfirmarEmSilencio) {
  // A sequence that does not exist, asked for and caught inside a job: on PostgreSQL the failed statement aborted
  // the transaction, so committing must raise instead of losing the job's rows without a word.
  TnDMConexao& con = nDMConexao();
  bool confirmou = true;
  try {
    con.EmTransacao([&] {
      Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (1)");
      EXPECT_THROW(Nutilsequence::PegarProximaSequence("GLNAOEXISTE"), Exception);
    });
  } catch (const EnDatabaseError& e) {
    confirmou = false;
    EXPECT_TRUE(e.Message().startsWith("A transação foi desfeita")) << e.what();
  }
  EXPECT_EQ(confirmou, !EhPG());
  EXPECT_EQ(Contar("ID = 1"), confirmou ? 1 : 0);
  EXPECT_EQ(con.Profundidade(), 0);
}

}  // namespace
