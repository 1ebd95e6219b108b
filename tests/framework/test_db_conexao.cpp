// The connection layer on a real database: SQL execution, literals round-trip, dates bound as parameters under a
// client time zone other than the server's, upper-casing, sequences, nested transactions and failures inside them
// that nobody rolled back, batches (one left pending that fails when freed), upserts, comments through the
// translator, refresh from the connection the rows came from, the error classifier, dates outside the years 1 to
// 9999, the log of a failing statement, ":memory:", a program that ends with its connection open, and the refresh
// of the planner's figures of chosen columns.
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "nProcessoTeste.h"
#include "nTesteBanco.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>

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
  Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO T (ID, NOME, ATIVO, DATA, QTD) VALUES (%1, %2, %3, %4, %5)")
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
  Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO T (ID, DATA) VALUES (1, %1), (2, %2)")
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
  EXPECT_EQ(Nutildb::PegarValorCampo("T", "{UCASE(NOME)}", "ID = 1").toString(), QStringLiteral("AÇÃO É Ñ"));
  EXPECT_EQ(Contar("{UCASE(NOME)} LIKE " + Nutil::ValorParaSQL(QStringLiteral("%ÇÃO%"))), 1);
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
                             {{"ID", qint64(5)}, {"NOME", QStringLiteral("x'); drop table T; --")}, {"ATIVO", false},
                             {"DATA", QDate(2026, 1, 2)}});
  auto ds = Nutildb::ExecutarSQL("SELECT NOME, ATIVO, DATA FROM T WHERE ID = :ID", {{"ID", 5}});
  ASSERT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName("NOME").AsString(), QStringLiteral("x'); drop table T; --"));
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
  // The driver closed and opened again under the connection (as a lost connection is remade): the next values
  // follow the last ones. (A PostgreSQL session reopened this way would lack the test's schema.)
  if (EhPG()) return;
  const qint64 ultimo = Nutilsequence::PegarProximaSequence("GLTESTE");
  nDMConexao().Banco().close();
  ASSERT_TRUE(nDMConexao().Banco().open());
  EXPECT_EQ(Nutilsequence::PegarProximasSequencesAsArray("GLTESTE", 2), (QList<qint64>{ultimo + 1, ultimo + 2}));
}

TEST_P(ConexaoTest, SequenciaBuscadaDeNovoSegueAsOutrasBuscas) {
  // A job fetching again and again (its statement kept prepared on the connection), one value at a time and another
  // connection's, taking turns, inside a transaction and out.
  auto outra = NovaConexao();
  QList<qint64> todos;
  for (int i = 0; i < 3; ++i) {
    const QList<qint64> lote = Nutilsequence::PegarProximasSequencesAsArray("glteste", 4);
    ASSERT_EQ(lote.size(), 4);
    todos << lote;
    todos << Nutilsequence::PegarProximaSequence("GLTESTE");
    todos << Nutilsequence::PegarProximaSequence("GLTESTE", outra.get());
  }
  nDMConexao().EmTransacao([&] {
    todos << Nutilsequence::PegarProximasSequencesAsArray("GLTESTE", 3) << Nutilsequence::PegarProximaSequence("GLTESTE");
  });
  for (int i = 1; i < todos.size(); ++i) EXPECT_EQ(todos[i], todos[i - 1] + 1) << i;
  EXPECT_TRUE(Nutilsequence::PegarProximasSequencesAsArray("GLTESTE", 0).isEmpty());
  EXPECT_THROW(Nutilsequence::PegarProximasSequencesAsArray("NAOEXISTE", 2), Exception);
  // A failed fetch leaves the kept statement usable.
  EXPECT_EQ(Nutilsequence::PegarProximaSequence("GLTESTE"), todos.last() + 1);
  if (EhPG()) return;
  // The kept statement does not hold the connection open: it closes cleanly.
  nDMConexao().Banco().close();
  EXPECT_FALSE(nDMConexao().Banco().lastError().isValid()) << qPrintable(nDMConexao().Banco().lastError().text());
  ASSERT_TRUE(nDMConexao().Banco().open());
  EXPECT_EQ(Nutilsequence::PegarProximaSequence("GLTESTE"), todos.last() + 2);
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

// What belongs to one transaction ends with it: the action registered runs once, when the outermost level ends
// (committed, rolled back, refused or closed with the connection), never when an inner level does.
TEST_P(ConexaoTest, FimDaTransacaoAvisaUmaVezNoNivelMaisExterno) {
  TnDMConexao& con = nDMConexao();
  struct TnCaso {
    const char* Nome;
    int Niveis;
    bool InternoConfirma;  // with two levels: how the inner one ends
    bool Confirma;
  } casos[] = {{"confirmada", 1, false, true},
               {"desfeita", 1, false, false},
               {"nível interno confirmado", 2, true, true},
               {"nível interno desfeito", 2, false, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    int avisos = 0;
    for (int i = 0; i < c.Niveis; ++i) con.StartTransaction();
    con.AoTerminarTransacao([&] { ++avisos; });
    if (c.Niveis == 2) {
      if (c.InternoConfirma) con.Commit();
      else con.RollBack();
    }
    EXPECT_EQ(avisos, 0);
    if (c.Confirma) con.Commit();
    else con.RollBack();
    EXPECT_EQ(avisos, 1);
    con.EmTransacao([] {});  // the next transaction does not call it again
    EXPECT_EQ(avisos, 1);
  }

  int avisos = 0;
  con.AoTerminarTransacao([&] { ++avisos; });  // no transaction: at once
  EXPECT_EQ(avisos, 1);

  // A commit refused for a failure nobody rolled back ends the transaction too.
  con.StartTransaction();
  con.AoTerminarTransacao([&] { ++avisos; });
  con.RegistrarFalha(QStringLiteral("falhou"));
  EXPECT_THROW(con.Commit(), EnDatabaseError);
  EXPECT_EQ(avisos, 2);

  // So does closing a connection with its transaction open.
  auto outra = NovaConexao();
  outra->StartTransaction();
  outra->AoTerminarTransacao([&] { ++avisos; });
  outra.reset();
  EXPECT_EQ(avisos, 3);
}

// Another connection's transaction holds what a job needs past the wait the database allows (a deadlock the server
// breaks comes the same way): the job is undone, classified as a clash with a Portuguese message (the server's words
// kept for the log), and run again whole until it passes or its runs are spent. Inside an open transaction, and for
// any other failure, it runs once.
TEST_P(ConexaoTest, ConflitoComOutraTransacaoRefazOTrabalho) {
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, QTD) VALUES (1, 0)");
  TnDMConexao& con = nDMConexao();
  con.ExecuteDirect(EhPG() ? QStringLiteral("SET lock_timeout = '50ms'") : QStringLiteral("PRAGMA busy_timeout = 50"));
  std::unique_ptr<TnDMConexao> outra = NovaConexao();
  const auto segurar = [&] {
    outra->StartTransaction();
    outra->ExecuteDirect(QStringLiteral("UPDATE T SET QTD = QTD WHERE ID = 1"));
  };
  const auto somar = [&] { Nutildb::ExecutarSQLDireto("UPDATE T SET QTD = QTD + 1 WHERE ID = 1"); };
  struct Caso {
    const char* Nome;
    int LiberarNaVez;  // the run before which the other transaction ends; 0 never
    int VezesEsperadas;
    bool Passa;
  };
  for (const Caso& c : {Caso{"liberada na terceira vez", 3, 3, true},
                        Caso{"presa até o fim", 0, TnDMConexao::TentativasConflito, false}}) {
    SCOPED_TRACE(c.Nome);
    segurar();
    int vezes = 0;
    QString erro;
    try {
      con.RepetirEmConflito([&](int AVez) {
        vezes = AVez;
        if (AVez == c.LiberarNaVez) outra->RollBack();
        con.EmTransacao(somar);
      });
    } catch (const EnDatabaseError& e) {
      EXPECT_TRUE(e.EhConflito()) << e.what();
      EXPECT_FALSE(e.TextoBanco().isEmpty());
      erro = e.Message();
    }
    if (outra->InTransaction()) outra->RollBack();
    EXPECT_EQ(vezes, c.VezesEsperadas);
    EXPECT_EQ(erro, c.Passa ? QString() : QString::fromUtf8(MsgConflitoBanco));
  }
  EXPECT_EQ(Contar("QTD = 1"), 1);  // the job that passed, once

  // inside an open transaction (on SQLite an open writing transaction already holds the whole database), and on
  // a failure of another kind: once
  int vezes = 0;
  if (EhPG()) {
    segurar();
    con.StartTransaction();
    EXPECT_THROW(con.RepetirEmConflito([&](int AVez) {
      vezes = AVez;
      con.EmTransacao(somar);
    }),
                 EnDatabaseError);
    con.RollBack();
    outra->RollBack();
    EXPECT_EQ(vezes, 1);
  }
  vezes = 0;
  EXPECT_THROW(con.EmTransacaoRepetindo([&] {
    ++vezes;
    Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (1)");
  }),
               EnDatabaseError);
  EXPECT_EQ(vezes, 1);
}

// Another desktop takes the same two rows in the other order: the server breaks the deadlock by undoing the job
// (its session looks for deadlocks first), and the job is run again whole once the other desktop is through; the
// server's "deadlock detected" never reaches the user.
int TravarEmOrdemInversa() {
  Nutil::DefinirPastaDados(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Ndmconexao_u::Abrir(BancoTesteDoAmbiente());
  TnDMConexao& con = nDMConexao();
  con.ExecuteDirect(QStringLiteral("SET deadlock_timeout = '30s'"));
  con.StartTransaction();
  Nutildb::ExecutarSQLDireto("UPDATE T SET QTD = QTD + 10 WHERE ID = 2");
  std::printf("pronto\n");
  std::fflush(stdout);
  std::string linha;
  std::getline(std::cin, linha);  // the job holds row 1 now
  Nutildb::ExecutarSQLDireto("UPDATE T SET QTD = QTD + 10 WHERE ID = 1");
  con.Commit();
  Ndmconexao_u::Fechar();
  return 0;
}
const TnRegistroProcessoTeste kTravarInverso("travar-em-ordem-inversa", TravarEmOrdemInversa);

TEST_P(ConexaoTest, DeadlockDoServidorRefazOTrabalhoInteiro) {
  if (!EhPG()) GTEST_SKIP() << "no banco embutido uma transação de escrita já segura o banco inteiro";
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, QTD) VALUES (1, 0)");
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, QTD) VALUES (2, 0)");
  TnDMConexao& con = nDMConexao();
  con.ExecuteDirect(QStringLiteral("SET deadlock_timeout = '1s'"));
  QProcessEnvironment ambiente = AmbienteBancoTeste(FCfg);
  ambiente.insert("KIV_TESTE_PASTA", FDir->path());
  auto outro = IniciarProcessoTeste("travar-em-ordem-inversa", ambiente);
  QByteArray saida;
  ASSERT_EQ(RespostaProcessoTeste(*outro, saida, {QStringLiteral("pronto")}), QStringLiteral("pronto"))
      << saida.toStdString();
  int vezes = 0;
  con.RepetirEmConflito([&](int AVez) {
    vezes = AVez;
    con.EmTransacao([&] {
      Nutildb::ExecutarSQLDireto("UPDATE T SET QTD = QTD + 1 WHERE ID = 1");
      if (AVez == 1) {
        outro->write("seguir\n");
        outro->waitForBytesWritten(10000);
      }
      Nutildb::ExecutarSQLDireto("UPDATE T SET QTD = QTD + 1 WHERE ID = 2");
    });
  });
  const TnFimProcessoTeste fim = AguardarProcessoTeste(*outro);
  EXPECT_TRUE(fim.Terminou && !fim.Caiu && fim.Codigo == 0) << fim.Saida.toStdString();
  EXPECT_EQ(vezes, 2);
  // both desktops' work, each once
  EXPECT_EQ(Contar("QTD = 11"), 2);
}

// A statement that fails after its first rows (PostgreSQL hands the rows over one at a time, and a deadlock while a
// FOR UPDATE locks them comes the same way) fails the read whatever reads it: never taken for the end of the rows.
TEST_P(ConexaoTest, FalhaDepoisDasPrimeirasLinhasNaoEOFim) {
  const QString sql =
      EhPG() ? QStringLiteral("select 10 / (x - 3) from generate_series(1, 5) x")
             : QStringLiteral("with recursive s(x) as (select 1 union all select x + 1 from s where x < 5) select case "
                              "when x = 3 then abs(-9223372036854775807 - 1) else x end from s");
  EXPECT_THROW(Nutildb::ExecutarSQL(sql), EnDatabaseError);
  TnDMConexao& con = nDMConexao();
  EXPECT_THROW(
      {
        QSqlQuery q = con.Executar(sql, [&sql](QSqlQuery& AQuery) { return AQuery.exec(sql); });
        while (con.Proxima(q, sql)) {
        }
      },
      EnDatabaseError);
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
      lote.Add(QStringLiteral("INSERT INTO T (ID, QTD) VALUES (%1, 0)").arg(i));
      // each update depends on the rows before it: running out of order or twice changes the result
      lote.Add(QStringLiteral("UPDATE T SET QTD = (SELECT count(*) FROM T) WHERE ID = %1;").arg(i));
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
  for (int i = 0; i < 10; ++i) bloco.Add(QStringLiteral("DELETE FROM T WHERE ID = %1").arg(i + 1));
  EXPECT_EQ(bloco.BlockList().size(), 3u);
  EXPECT_TRUE(bloco.BlockList()[0].Sql().contains("ID = 4"));
  bloco.Executar(&con);
  EXPECT_EQ(Contar(), 20);
}

TEST_P(ConexaoTest, ErroNoMeioDoUltimoLoteELevantado) {
  // The failing statement sits inside the last batch, with nothing after it to trip over the aborted transaction.
  TnDMConexao& con = nDMConexao();
  for (const int posicao : {1, 2, 3}) {
    TBlockCommand bloco(10);
    for (int i = 1; i <= 4; ++i)
      bloco.Add(i == posicao + 1 ? QStringLiteral("INSERT INTO T (ID) VALUES (1)") : QStringLiteral("INSERT INTO T (ID) VALUES (%1)").arg(i));
    EXPECT_THROW(con.EmTransacao([&] { bloco.Executar(&con); }), EnDatabaseError) << posicao;
    EXPECT_EQ(Contar(), 0) << posicao;
    EXPECT_EQ(con.Profundidade(), 0);
  }
}

TEST_P(ConexaoTest, LoteComVariosComandosNumItem) {
  // A queued text may hold more than one statement: every one of them runs, in order, in the batch's place.
  TnDMConexao& con = nDMConexao();
  con.EmTransacao([&] {
    TBlockCommand bloco(2);
    bloco.Add("INSERT INTO T (ID, QTD) VALUES (1, 0); INSERT INTO T (ID, QTD) VALUES (2, 0);");
    bloco.Add("UPDATE T SET QTD = (SELECT count(*) FROM T)");
    bloco.Add("INSERT INTO T (ID, QTD) VALUES (3, 0);\nUPDATE T SET QTD = QTD + 1 WHERE ID = 3");
    bloco.Executar(&con);
  });
  EXPECT_EQ(Contar(), 3);
  EXPECT_EQ(Contar("QTD = 2"), 2);
  EXPECT_EQ(Contar("ID = 3 AND QTD = 1"), 1);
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
  Nutildb::Upsert("T", {"ID"}, {{"ID", 1}, {"NOME", QStringLiteral("a")}, {"QTD", 1}});
  Nutildb::Upsert("T", {"ID"}, {{"ID", 1}, {"NOME", QStringLiteral("b'")}, {"QTD", 2}});
  EXPECT_EQ(Contar(), 1);
  EXPECT_EQ(Nutildb::PegarValorCampo("T", "NOME", "ID = 1").toString(), QStringLiteral("b'"));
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
  EXPECT_EQ(campo->AsString(), QStringLiteral("z"));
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
    EXPECT_EQ(ds->FieldByName("N").AsString(), QStringLiteral("AÇÃO"));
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

// Dates outside the years 1 to 9999 never reach the database, as a literal or as a parameter; the edges do, and come
// back as they went.
TEST_P(ConexaoTest, DatasForaDosAnos1a9999NaoEntram) {
  for (const QVariant& data : {QVariant(QDate(10000, 1, 1)), QVariant(QDateTime(QDate(12345, 6, 7), QTime(8, 0))),
                               QVariant(QDate(-1, 12, 31))}) {
    SCOPED_TRACE(data.toString().toStdString());
    EXPECT_THROW(Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, DATA) VALUES (1, " + Nutil::ValorParaSQL(data) + ")"),
                 Exception);
    EXPECT_THROW(Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, DATA) VALUES (1, :D)", {{"D", data}}), Exception);
  }
  EXPECT_EQ(Contar(), 0);
  const QDateTime primeiro(QDate(1, 1, 1), QTime(0, 0)), ultimo(QDate(9999, 12, 31), QTime(23, 59, 59));
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, DATA) VALUES (1, " + Nutil::ValorParaSQL(primeiro) + ")");
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, DATA) VALUES (2, :D)", {{"D", ultimo}});
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, DATA) VALUES (3, :D)", {{"D", QDate()}});  // no date: null
  auto ds = Nutildb::ExecutarSQL("SELECT DATA FROM T ORDER BY ID");
  ASSERT_EQ(ds->RecordCount(), 3);
  EXPECT_EQ(ds->FieldByName("DATA").AsDateTime(), primeiro);
  ds->Next();
  EXPECT_EQ(ds->FieldByName("DATA").AsDateTime(), ultimo);
  ds->Next();
  EXPECT_TRUE(ds->FieldByName("DATA").IsNull());
}

// A failed statement caught inside an inner level that then commits: on PostgreSQL the whole transaction is
// aborted, and the commit must say so in the module's words, not with the server's "current transaction is
// aborted", and leave no level open. SQLite only failed the statement: everything else is kept.
TEST_P(ConexaoTest, CommitInternoDepoisDeComandoQueFalhou) {
  TnDMConexao& con = nDMConexao();
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (1)");
  QString mensagem;
  try {
    con.EmTransacao([&] {
      Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (2)");
      con.EmTransacao([&] {
        try {
          Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (1)");
        } catch (const EnDatabaseError&) {
        }
      });
      Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (3)");
    });
  } catch (const Exception& e) {
    mensagem = e.Message();
  }
  EXPECT_EQ(con.Profundidade(), 0);
  if (EhPG()) {
    EXPECT_TRUE(mensagem.startsWith("A transação foi desfeita: um comando falhou dentro dela")) << mensagem.toStdString();
    EXPECT_EQ(Contar("ID IN (2, 3)"), 0);
  } else {
    EXPECT_EQ(mensagem, QString());
    EXPECT_EQ(Contar("ID IN (2, 3)"), 2);
  }
  con.EmTransacao([&] { Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (4)"); });
  EXPECT_EQ(Contar("ID = 4"), 1);
}

// The server compiles no statement of the program's sessions: on a large agenda that compiling cost more than the
// query itself.
TEST_P(ConexaoTest, SessaoPostgreSQLSemJit) {
  if (!EhPG()) GTEST_SKIP() << "only the server compiles statements";
  EXPECT_EQ(Nutildb::ExecutarSQL("SHOW jit")->Fields(0).AsString(), "off");
  auto outra = NovaConexao();
  EXPECT_EQ(Nutildb::ExecutarSQL("SHOW jit", {}, outra.get())->Fields(0).AsString(), "off");
}

// A file into a new row and back, in pieces: every kind of value of the row's other columns arrives as bound values
// do (texts with tabs, line breaks, backslashes and quotes, null, yes/no, a date-time), the bytes whole whether they
// take several pieces, less than one or none; a row that is not there writes nothing; names are checked.
TEST_P(ConexaoTest, ArquivoEmPedacosIdaEVolta) {
  TnDMConexao& con = nDMConexao();
  for (const QString& c : con.Dialeto().TraduzirDDL(
           "CREATE TABLE B (ID BIGINT NOT NULL PRIMARY KEY, NOME VARCHAR(60), ATIVO CHAR(1), C BLOB, DATA TIMESTAMP, "
           "QTD INTEGER)"))
    con.ExecuteDirect(c);
  const QString nome = QStringLiteral("a\tb\nc\\d 'e' \"f\" ç\r\\N");
  const QDateTime data(QDate(2026, 3, 10), QTime(14, 30, 15));
  const qint64 pedaco = TnDialeto::PedacoBlob;
  QTemporaryDir dir;
  const struct {
    qint64 Id;
    qint64 Bytes;
  } casos[] = {{1, 2 * pedaco + 3}, {2, 17}, {3, 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Bytes);
    QByteArray conteudo(qsizetype(c.Bytes), Qt::Uninitialized);
    for (qsizetype i = 0; i < conteudo.size(); ++i) conteudo[i] = char((i * 7 + c.Id) % 256);
    const QString caminho = dir.filePath(QStringLiteral("c%1").arg(c.Id));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();
    Nutildb::InserirComArquivo("B",
                               {{"ID", c.Id}, {"NOME", nome}, {"ATIVO", true}, {"DATA", data},
                                {"QTD", QVariant(QMetaType::fromType<int>())}},
                               "C", caminho);
    QByteArray lido;
    QBuffer buffer(&lido);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(Nutildb::LerBlob("B", "C", "ID", c.Id, buffer));
    EXPECT_TRUE(lido == conteudo);
    auto linha = Nutildb::ExecutarSQL(QStringLiteral("SELECT NOME, ATIVO, DATA, QTD FROM B WHERE ID = %1").arg(c.Id));
    EXPECT_EQ(linha->Fields(0).AsString(), nome);
    EXPECT_TRUE(linha->Fields(1).AsBoolean());
    EXPECT_EQ(linha->Fields(2).AsDateTime(), data);
    EXPECT_TRUE(linha->Fields(3).IsNull());
  }
  QBuffer nada;
  nada.open(QIODevice::WriteOnly);
  EXPECT_FALSE(Nutildb::LerBlob("B", "C", "ID", 99, nada));
  EXPECT_EQ(nada.size(), 0);
  EXPECT_THROW(Nutildb::LerBlob("B; DROP TABLE T", "C", "ID", 1, nada), Exception);
  EXPECT_THROW(Nutildb::InserirComArquivo("B", {{"ID) values (5); --", 5}}, "C", dir.filePath("c2")), Exception);
  EXPECT_THROW(Nutildb::InserirComArquivo("B", {{"ID", 6}}, "C", dir.filePath("nao-existe")), Exception);
  EXPECT_EQ(Nutildb::PegarValorCampo("B", "count(*)", {}).toInt(), 3);
}

// What the program reports saved is on disk: the embedded database syncs every commit of its write-ahead log (FULL),
// on every connection it opens. On the office's server durability is the server's own setting, which the program's
// sessions leave alone (the tests' throwaway server runs without syncing, so only that is checked).
TEST_P(ConexaoTest, CadaCommitGravadoEmDiscoAntesDeConfirmar) {
  auto outra = NovaConexao();
  for (TnDMConexao* con : {&nDMConexao(), outra.get()}) {
    if (!EhPG()) {
      EXPECT_EQ(Nutildb::ExecutarSQL("PRAGMA journal_mode", {}, con)->Fields(0).AsString(), "wal");
      EXPECT_EQ(Nutildb::ExecutarSQL("PRAGMA synchronous", {}, con)->Fields(0).AsInteger(), 2) << "2 = FULL";
    } else {
      EXPECT_NE(Nutildb::ExecutarSQL("SELECT source FROM pg_settings WHERE name = 'synchronous_commit'", {}, con)
                    ->Fields(0)
                    .AsString(),
                "session");
    }
  }
}

TEST_P(ConexaoTest, EstatisticasSoDasColunasPedidasSemMudarASessao) {
  TnDMConexao& con = nDMConexao();
  const QList<QStringList> pedido{{QStringLiteral("T"), QStringLiteral("ID"), QStringLiteral("QTD")}};
  const QStringList comandos = con.Dialeto().ComandosAtualizarEstatisticas(pedido);
  if (!EhPG()) {
    EXPECT_TRUE(comandos.isEmpty());  // SQLite plans without them
    return;
  }
  for (const QList<QStringList>& invalido : {QList<QStringList>{{QStringLiteral("T; DROP TABLE T")}},
                                             QList<QStringList>{{QStringLiteral("T"), QStringLiteral("ID) , pg_class (x")}}})
    EXPECT_THROW(con.Dialeto().ComandosAtualizarEstatisticas(invalido), Exception);

  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, NOME, QTD) SELECT g, 'n' || g, g % 7 FROM generate_series(1, 5000) g");
  const QString antes = Nutildb::ExecutarSQL("SHOW default_statistics_target")->Fields(0).AsString();
  con.EmTransacao([&] {
    for (const QString& c : comandos) con.ExecuteDirect(c);
  });
  // The rows counted, the asked columns described (QTD's seven values seen), NOME left for autovacuum.
  EXPECT_EQ(Nutildb::ExecutarSQL("SELECT reltuples FROM pg_class WHERE oid = CAST('t' AS regclass)")->Fields(0).AsInteger(), 5000);
  const auto colunas = Nutildb::ExecutarSQL(
      "SELECT attname, n_distinct FROM pg_stats WHERE schemaname = current_schema() AND tablename = 't' ORDER BY attname");
  QStringList descritas;
  for (colunas->First(); !colunas->Eof(); colunas->Next()) {
    descritas << colunas->Fields(0).AsString();
    if (colunas->Fields(0).AsString() == QStringLiteral("qtd")) {
      EXPECT_EQ(colunas->Fields(1).AsInteger(), 7);
    }
  }
  EXPECT_EQ(descritas, (QStringList{QStringLiteral("id"), QStringLiteral("qtd")}));
  // The smaller sample was the refresh's own: the session keeps its setting.
  EXPECT_EQ(Nutildb::ExecutarSQL("SHOW default_statistics_target")->Fields(0).AsString(), antes);
}

// A tool (or a test) that ends with the process connection still open, a transaction in it: it ends cleanly, and the
// database keeps only what was committed.
int TerminarComConexaoAberta() {
  Nutil::DefinirPastaDados(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Ndmconexao_u::Abrir(BancoTesteDoAmbiente());
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (1)");
  nDMConexao().StartTransaction();
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (2)");
  // a dataset read from it, left behind too (held by a static, volatile so that the store stays: never destroyed,
  // and no leak to the leak checker)
  static TnClientDataSet* volatile deixado = nullptr;
  deixado = Nutildb::ExecutarSQL("SELECT ID FROM T").release();
  return 0;
}
const TnRegistroProcessoTeste kTerminar("conexao-aberta-na-saida", TerminarComConexaoAberta);

TEST_P(ConexaoTest, ProgramaQueTerminaComAConexaoAbertaNaoCai) {
  QProcessEnvironment ambiente = AmbienteBancoTeste(FCfg);
  ambiente.insert("KIV_TESTE_PASTA", FDir->path());
  auto p = IniciarProcessoTeste("conexao-aberta-na-saida", ambiente);
  const TnFimProcessoTeste fim = AguardarProcessoTeste(*p);
  EXPECT_TRUE(fim.Terminou);
  EXPECT_FALSE(fim.Caiu) << fim.Saida.toStdString();
  EXPECT_EQ(fim.Codigo, 0) << fim.Saida.toStdString();
  EXPECT_EQ(Contar(), 1);
  EXPECT_EQ(Contar("ID = 1"), 1);
}

// SQLite's ":memory:" is no file: opening it creates nothing where the program runs.
TEST(ConexaoSQLiteTest, SQLiteEmMemoriaNaoCriaPasta) {
  QTemporaryDir dir;
  const QString anterior = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  {
    TnConfiguracaoBanco cfg;
    cfg.Tipo = TnTipoBanco::SQLite;
    cfg.Caminho = ":memory:";
    TnDMConexao con(cfg);
    con.ExecuteDirect("CREATE TABLE M (ID INTEGER)");
    con.ExecuteDirect("INSERT INTO M (ID) VALUES (1)");
    EXPECT_EQ(Nutildb::PegarValorCampo("M", "count(*)", {}, &con).toInt(), 1);
  }
  QDir::setCurrent(anterior);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The log of a failing statement keeps its shape for whoever reads it, but not the people and papers in its texts.
TEST_P(ConexaoTest, LogDoComandoQueFalhouOcultaOsTextos) {
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (1)");
  const QString sql = "INSERT INTO T (ID, NOME, DATA) VALUES (1, 'Maria da Silva, CPF 123.456.789-00', " +
                      Nutil::ValorParaSQL(QDate(2026, 3, 10)) + ") -- nota d'ela";
  EXPECT_THROW(Nutildb::ExecutarSQLDireto(sql), EnDatabaseError);
  QFile log(Nutil::ArquivoLog());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString texto = QString::fromUtf8(log.readAll());
  EXPECT_FALSE(texto.contains("Maria")) << texto.toStdString();
  EXPECT_FALSE(texto.contains("123.456")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("| SQL: INSERT INTO T (ID, NOME, DATA) VALUES (1, '***', ")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("'2026-03-10 00:00:00'")) << texto.toStdString();
}

TEST(LogSqlTest, FormaMantidaTextosLongosOcultos) {
  const std::pair<const char*, const char*> casos[] = {
      {"SELECT * FROM T WHERE NOME = 'Maria' AND ATIVO = '1'", "SELECT * FROM T WHERE NOME = '***' AND ATIVO = '1'"},
      {"UPDATE T SET NOTA = 'O''Brien pagou' WHERE ID = 7", "UPDATE T SET NOTA = '***' WHERE ID = 7"},
      {"INSERT INTO T VALUES ('abcd', '', 'x''y')", "INSERT INTO T VALUES ('abcd', '', 'x''y')"},
      {"SELECT CAST('2026-01-02 10:00:00' AS TIMESTAMP), '2026-01-02'",
       "SELECT CAST('2026-01-02 10:00:00' AS TIMESTAMP), '2026-01-02'"},
      {"SELECT 1 -- it's 'Maria'\nFROM T WHERE A = 'segredo'", "SELECT 1 -- it's 'Maria'\nFROM T WHERE A = '***'"},
      {"SELECT 'sem fim", "SELECT '***'"},
      {"SELECT \"Nome Longo\" FROM T", "SELECT \"Nome Longo\" FROM T"},
  };
  for (const auto& [sql, log] : casos) EXPECT_EQ(Nutildb::SQLParaLog(QString::fromUtf8(sql)), QString::fromUtf8(log)) << sql;

  // A long statement: its first 2,000 characters, the texts in them hidden, and a mark that it goes on.
  QString longo = "INSERT INTO T (ID, NOME) VALUES ";
  for (int i = 0; i < 500; ++i) longo += QStringLiteral("(%1, 'Cliente número %1'), ").arg(i);
  const QString r = Nutildb::SQLParaLog(longo);
  EXPECT_EQ(r.size(), 2003);
  EXPECT_TRUE(r.endsWith("..."));
  EXPECT_TRUE(r.startsWith("INSERT INTO T (ID, NOME) VALUES (0, '***'), (1, '***'), "));
  EXPECT_FALSE(r.contains("Cliente"));
}

}  // namespace
