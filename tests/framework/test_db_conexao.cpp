// The connection layer on a real database: SQL execution, literals round-trip, dates bound as parameters under a
// client time zone other than the server's, upper-casing, sequences, nested transactions and failures inside them
// that nobody rolled back, batches (one left pending that fails when freed), upserts, comments through the
// translator, refresh from the connection the rows came from, and the error classifier.
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nDMConexao_U.h"
#include "nTesteBanco.h"

#include <QSet>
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

class ConexaoTest : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutildb::ExecutarSQLDireto(
        "CREATE TABLE T (ID BIGINT NOT NULL PRIMARY KEY, NOME VARCHAR(60), ATIVO CHAR(1), DATA TIMESTAMP, "
        "QTD INTEGER)");
    Nutilsequence::CriarSequence("GLTESTE");
  }
  int Contar(const QString& ACond = {}) {
    return Nutildb::PegarValorCampo("T", "count(*)", ACond).toInt();
  }
};
KIV_TESTE_BANCO(ConexaoTest);

TEST_P(ConexaoTest, LiteraisVoltamComoForamEscritos) {
  const QString nome = "O'Brien – ação; --";
  const QDateTime dt(QDate(2026, 2, 28), QTime(23, 59, 58));
  Nutildb::ExecutarSQLDireto(QString("INSERT INTO T (ID, NOME, ATIVO, DATA, QTD) VALUES (%1, %2, %3, %4, %5)")
                                 .arg(Nutil::ValorParaSQL(qint64(9007199254740993)), Nutil::ValorParaSQL(nome),
                                      Nutil::ValorParaSQL(true), Nutil::ValorParaSQL(dt), Nutil::ValorParaSQL(QVariant())));
  auto ds = Nutildb::ExecutarSQL("SELECT ID, NOME, ATIVO, DATA, QTD FROM T");
  ASSERT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName("id").AsLargeInt(), 9007199254740993LL);
  EXPECT_EQ(ds->FieldByName("NOME").AsString(), nome);
  EXPECT_TRUE(ds->FieldByName("ATIVO").AsBoolean());
  EXPECT_EQ(ds->FieldByName("DATA").AsDateTime(), dt);
  EXPECT_EQ(ds->FieldByName("DATA").DataType(), TnFieldType::ftDateTime);
  EXPECT_TRUE(ds->FieldByName("QTD").IsNull());
}

TEST_P(ConexaoTest, DatasComparamPorDiaInteiroNosDoisBancos) {
  Nutildb::ExecutarSQLDireto(QString("INSERT INTO T (ID, DATA) VALUES (1, %1), (2, %2)")
                                 .arg(Nutil::ValorParaSQL(QDate(2026, 5, 10)),
                                      Nutil::ValorParaSQL(QDateTime(QDate(2026, 5, 11), QTime(0, 0)))));
  EXPECT_EQ(Contar("DATA <= " + Nutil::ValorParaSQL(QDateTime(QDate(2026, 5, 10), QTime(18, 0)), TnFieldType::ftDate)), 1);
  EXPECT_EQ(Contar("DATA BETWEEN " + Nutil::ValorParaSQL(QDate(2026, 5, 10)) + " AND " +
                   Nutil::ValorParaSQL(QDate(2026, 5, 11))),
            2);
  EXPECT_EQ(Contar("{EXTRACT(MONTH, DATA)} = 5"), 2);
}

TEST_P(ConexaoTest, UpperCaseUnicodeNosDoisBancos) {
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, NOME) VALUES (1, 'ação é ñ')");
  EXPECT_EQ(Nutildb::PegarValorCampo("T", "{UCASE(NOME)}", "ID = 1").toString(), QString("AÇÃO É Ñ"));
  EXPECT_EQ(Contar("{UCASE(NOME)} LIKE " + Nutil::ValorParaSQL(QString("%ÇÃO%"))), 1);
}

TEST_P(ConexaoTest, ExpressoesInteirasNaoPerdemBits) {
  auto ds = Nutildb::ExecutarSQL("SELECT 9007199254740993 AS GRANDE, 2 * 4611686018427387903 AS DOBRO, count(*) AS C FROM T");
  EXPECT_EQ(ds->FieldByName("GRANDE").AsLargeInt(), 9007199254740993LL);
  EXPECT_EQ(ds->FieldByName("DOBRO").AsLargeInt(), 9223372036854775806LL);
  EXPECT_EQ(ds->FieldByName("C").AsInteger(), 0);
}

TEST_P(ConexaoTest, PegarValorCampoSemLinhaENulo) {
  EXPECT_TRUE(Nutildb::PegarValorCampo("T", "NOME", "ID = 99").isNull());
  EXPECT_EQ(Nutil::VarToIntDef(Nutildb::PegarValorCampo("T", "QTD", "ID = 99"), 0), 0);
}

TEST_P(ConexaoTest, ParametrosNomeados) {
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, NOME, ATIVO, DATA) VALUES (:ID, :NOME, :ATIVO, :DATA)",
                             {{"ID", qint64(5)}, {"NOME", QString("x'); drop table T; --")}, {"ATIVO", false},
                             {"DATA", QDate(2026, 1, 2)}});
  auto ds = Nutildb::ExecutarSQL("SELECT NOME, ATIVO, DATA FROM T WHERE ID = :ID", {{"ID", 5}});
  ASSERT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName("NOME").AsString(), QString("x'); drop table T; --"));
  EXPECT_FALSE(ds->FieldByName("ATIVO").AsBoolean());
  EXPECT_EQ(ds->FieldByName("DATA").AsDate(), QDate(2026, 1, 2));
  EXPECT_EQ(Contar("DATA = " + Nutil::ValorParaSQL(QDate(2026, 1, 2))), 1);
}

TEST_P(ConexaoTest, SequenciasUnicasECrescentesEntreConexoes) {
  auto outra = NovaConexao();
  QList<qint64> todos;
  for (int i = 0; i < 5; ++i) {
    todos << Nutilsequence::PegarProximasSequencesAsArray("GLTESTE", 3);
    todos << Nutilsequence::PegarProximasSequencesAsArray("gltESTE", 2, outra.get());
    todos << Nutilsequence::PegarProximaSequence("GLTESTE", outra.get());
  }
  QSet<qint64> unicos(todos.begin(), todos.end());
  EXPECT_EQ(unicos.size(), todos.size());
  for (int i = 1; i < todos.size(); ++i) EXPECT_LT(todos[i - 1], todos[i]);
  EXPECT_THROW(Nutilsequence::PegarProximaSequence("NAOEXISTE"), Exception);
  EXPECT_THROW(Nutilsequence::PegarProximaSequence("X'); drop table T; --"), Exception);
}

TEST_P(ConexaoTest, GetGenCommandDentroDeUmInsert) {
  const qint64 antes = Nutilsequence::PegarProximaSequence("GLTESTE");
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, NOME) VALUES (" + Nutilsequence::GetGenCommand("GLTESTE") + ", 'a')");
  Nutildb::ExecutarSQLDireto("CREATE TABLE U (ID BIGINT, NOME VARCHAR(60))");
  Nutildb::ExecutarSQLDireto("INSERT INTO U (ID, NOME) SELECT " + Nutilsequence::GetGenCommand("GLTESTE") +
                             ", NOME FROM T");
  EXPECT_EQ(Nutildb::PegarValorCampo("T", "ID", "NOME = 'a'").toLongLong(), antes + 1);
  EXPECT_EQ(Nutildb::PegarValorCampo("U", "ID", "NOME = 'a'").toLongLong(), antes + 2);
}

TEST_P(ConexaoTest, TransacoesAninhadas) {
  TnDMConexao& con = nDMConexao();
  con.StartTransaction(1, true, false);
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (1)");
  con.StartTransaction(1, true, false);
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (2)");
  con.RollBack(1);  // the inner level only
  EXPECT_EQ(con.Profundidade(), 1);
  con.StartTransaction(1, true, false);
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (3)");
  con.Commit(1);
  con.Commit(1);
  EXPECT_EQ(con.Profundidade(), 0);
  EXPECT_EQ(Contar(), 2);
  EXPECT_EQ(Contar("ID = 2"), 0);

  // An exception inside a job rolls back its own level and passes on; the outer level goes on.
  con.EmTransacao([&] {
    Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (4)");
    EXPECT_THROW(con.EmTransacao([&] {
      Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (5)");
      Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (1)");  // key violation
    }),
                 EnDatabaseError);
  });
  EXPECT_EQ(Contar("ID IN (4, 5)"), 1);
  EXPECT_THROW(con.EmTransacao([&] {
    Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (6)");
    throw Exception("falhou");
  }),
               Exception);
  EXPECT_EQ(Contar("ID = 6"), 0);
  EXPECT_EQ(con.Profundidade(), 0);
  EXPECT_THROW(con.Commit(1), Exception);
}

TEST_P(ConexaoTest, ClassificaViolacaoDeChave) {
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (1)");
  try {
    Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (1)");
    FAIL();
  } catch (const EnDatabaseError& e) {
    EXPECT_TRUE(e.EhViolacaoChave()) << e.what();
    EXPECT_TRUE(e.Message().startsWith("Já existe um registro com a mesma chave")) << e.what();
  }
  try {
    Nutildb::ExecutarSQLDireto("INSERT INTO T (NOME) VALUES ('sem id')");
    FAIL();
  } catch (const EnDatabaseError& e) {
    EXPECT_EQ(e.Tipo(), TnTipoErroBanco::NaoNulo) << e.what();
  }
}

TEST_P(ConexaoTest, LotesExecutamCadaComandoUmaVezEmOrdem) {
  TnDMConexao& con = nDMConexao();
  con.EmTransacao([&] {
    TAutoExecBlockCommand lote(&con, 7);
    for (int i = 1; i <= 30; ++i) {
      lote.Add(QString("INSERT INTO T (ID, QTD) VALUES (%1, 0)").arg(i));
      // each update depends on the rows before it: running out of order or twice changes the result
      lote.Add(QString("UPDATE T SET QTD = (SELECT count(*) FROM T) WHERE ID = %1;").arg(i));
    }
    lote.Executar();
    EXPECT_EQ(lote.Executados(), 60);
    lote.Executar();  // nothing left: nothing runs again
    EXPECT_EQ(lote.Executados(), 60);
  });
  auto ds = Nutildb::ExecutarSQL("SELECT ID, QTD FROM T ORDER BY ID");
  ASSERT_EQ(ds->RecordCount(), 30);
  for (ds->First(); !ds->Eof(); ds->Next())
    EXPECT_EQ(ds->FieldByName("QTD").AsInteger(), ds->FieldByName("ID").AsInteger());

  TBlockCommand bloco(4);
  for (int i = 0; i < 10; ++i) bloco.Add(QString("DELETE FROM T WHERE ID = %1").arg(i + 1));
  EXPECT_EQ(bloco.BlockList().size(), 3u);
  EXPECT_TRUE(bloco.BlockList()[0].Sql.contains("ID = 4"));
  bloco.Executar(&con);
  EXPECT_EQ(Contar(), 20);
}

TEST_P(ConexaoTest, ErroNoMeioDoUltimoLoteELevantado) {
  // The failing statement sits inside the last batch, with nothing after it to trip over the aborted transaction.
  TnDMConexao& con = nDMConexao();
  for (const int posicao : {1, 2, 3}) {
    TBlockCommand bloco(10);
    for (int i = 1; i <= 4; ++i)
      bloco.Add(i == posicao + 1 ? QString("INSERT INTO T (ID) VALUES (1)") : QString("INSERT INTO T (ID) VALUES (%1)").arg(i));
    EXPECT_THROW(con.EmTransacao([&] { bloco.Executar(&con); }), EnDatabaseError) << posicao;
    EXPECT_EQ(Contar(), 0) << posicao;
    EXPECT_EQ(con.Profundidade(), 0);
  }
}

TEST_P(ConexaoTest, LoteComErroNaoConfirmaNada) {
  TnDMConexao& con = nDMConexao();
  EXPECT_THROW(con.EmTransacao([&] {
    TAutoExecBlockCommand lote(&con, 3);
    lote.Add("INSERT INTO T (ID) VALUES (1)");
    lote.Add("INSERT INTO T (ID) VALUES (2)");
    lote.Add("INSERT INTO T (ID) VALUES (1)");
    lote.Add("INSERT INTO T (ID) VALUES (3)");
    lote.Executar();
  }),
               EnDatabaseError);
  EXPECT_EQ(Contar(), 0);
}

TEST_P(ConexaoTest, UpsertInsereEAtualiza) {
  Nutildb::Upsert("T", {"ID"}, {{"ID", 1}, {"NOME", QString("a")}, {"QTD", 1}});
  Nutildb::Upsert("T", {"ID"}, {{"ID", 1}, {"NOME", QString("b'")}, {"QTD", 2}});
  EXPECT_EQ(Contar(), 1);
  EXPECT_EQ(Nutildb::PegarValorCampo("T", "NOME", "ID = 1").toString(), QString("b'"));
}

TEST_P(ConexaoTest, RefreshSQLReleMantendoCampos) {
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, NOME) VALUES (1, 'a'), (2, 'b')");
  auto ds = Nutildb::ExecutarSQL("SELECT ID, NOME FROM T WHERE ID >= :MIN ORDER BY ID", {{"MIN", 1}});
  TnField* campo = &ds->FieldByName("NOME");
  ds->Last();
  Nutildb::ExecutarSQLDireto("UPDATE T SET NOME = 'z' WHERE ID = 2");
  Nutildb::RefreshSQL(*ds);
  EXPECT_EQ(&ds->FieldByName("NOME"), campo);
  EXPECT_EQ(ds->RecordCount(), 2);
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(campo->AsString(), QString("z"));
}

TEST_P(ConexaoTest, DataEmParametroIgualAoLiteralEmQualquerFuso) {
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
TEST_P(ConexaoTest, CommitNaoPerdeEmSilencioOQueFoiFeito) {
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
TEST_P(ConexaoTest, LotePendenteQueFalhaAoSerLiberadoDesfazATransacao) {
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

TEST_P(ConexaoTest, TradutorDeixaComentariosIntactos) {
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, NOME) VALUES (1, 'ação')");
  for (const char* sql : {"SELECT -- o nome d'ele\n {UCASE(NOME)} AS N FROM T",
                          "SELECT /* {fn x, d'ele */ {UCASE(NOME)} AS N FROM T",
                          "SELECT {UCASE(NOME)} AS N FROM T -- {sem fim"}) {
    SCOPED_TRACE(sql);
    auto ds = Nutildb::ExecutarSQL(sql);
    EXPECT_EQ(ds->FieldByName("N").AsString(), QString("AÇÃO"));
  }
}

TEST_P(ConexaoTest, RefreshSQLUsaAConexaoDeOndeLeu) {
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


TEST_P(ConexaoTest, SequenciaQueFalhaNaoDeixaConfirmarEmSilencio) {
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

TEST(ConexaoErroTest, BancoQueNaoAbreDaUmaMensagemClara) {
  TnAmbienteTeste amb;
  TnConfiguracaoBanco cfg;
  cfg.Tipo = TnTipoBanco::SQLite;
  cfg.Caminho = "/proc/nao/existe/kiv.db";
  try {
    TnDMConexao con(cfg);
    FAIL();
  } catch (const EnDatabaseError& e) {
    EXPECT_TRUE(e.Message().startsWith("Não foi possível abrir o banco de dados")) << e.what();
  }
  cfg.Tipo = TnTipoBanco::PostgreSQL;
  cfg.Host = "127.0.0.1";
  cfg.Porta = 1;
  cfg.Nome = "kiv";
  cfg.Usuario = "kiv";
  EXPECT_THROW(TnDMConexao con(cfg), EnDatabaseError);
  EXPECT_THROW(Nutildb::ExecutarSQL("SELECT 1"), Exception);  // no process connection
}

}  // namespace
