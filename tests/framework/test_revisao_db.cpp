// Faults found reviewing the database layer: dates bound as parameters under a client time zone other than the
// server's, statements that failed inside a transaction and were never rolled back (also under an inner level that
// then commits), comments in translated SQL, refresh of a dataset read from a connection other than the process one,
// byte-sized integers as literals, dates outside the years 1 to 9999, the log of a failing statement, ":memory:",
// a program that ends with its connection open.
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "nProcessoTeste.h"
#include "nTesteBanco.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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
    TAutoExecBlockCommand lote(&con, con.PegarTipoCon(), 10);
    lote.Add("INSERT INTO T (ID) VALUES (1)");
    lote.Add("INSERT INTO T (ID) VALUES (1)");
  }),
               EnDatabaseError);
  EXPECT_EQ(Contar(), 0);
  EXPECT_EQ(con.Profundidade(), 0);
  con.EmTransacao([&] {
    TAutoExecBlockCommand lote(&con, con.PegarTipoCon(), 10);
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

// Dates outside the years 1 to 9999 never reach the database, as a literal or as a parameter; the edges do, and come
// back as they went.
TEST_P(RevisaoDbTest, DatasForaDosAnos1a9999NaoEntram) {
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
TEST_P(RevisaoDbTest, CommitInternoDepoisDeComandoQueFalhou) {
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

// A tool (or a test) that ends with the process connection still open, a transaction in it: it ends cleanly, and the
// database keeps only what was committed.
int TerminarComConexaoAberta() {
  Nutil::DefinirPastaDados(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Ndmconexao_u::Abrir(BancoTesteDoAmbiente());
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (1)");
  nDMConexao().StartTransaction();
  Nutildb::ExecutarSQLDireto("INSERT INTO T (ID) VALUES (2)");
  auto outra = Nutildb::ExecutarSQL("SELECT ID FROM T");  // a dataset read from it, left behind too
  outra.release();
  return 0;
}
const TnRegistroProcessoTeste kTerminar("conexao-aberta-na-saida", TerminarComConexaoAberta);

TEST_P(RevisaoDbTest, ProgramaQueTerminaComAConexaoAbertaNaoCai) {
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
TEST(RevisaoConexaoTest, SQLiteEmMemoriaNaoCriaPasta) {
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
TEST_P(RevisaoDbTest, LogDoComandoQueFalhouOcultaOsTextos) {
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

TEST(RevisaoLogSqlTest, FormaMantidaTextosLongosOcultos) {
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
  for (int i = 0; i < 500; ++i) longo += QString("(%1, 'Cliente número %1'), ").arg(i);
  const QString r = Nutildb::SQLParaLog(longo);
  EXPECT_EQ(r.size(), 2003);
  EXPECT_TRUE(r.endsWith("..."));
  EXPECT_TRUE(r.startsWith("INSERT INTO T (ID, NOME) VALUES (0, '***'), (1, '***'), "));
  EXPECT_FALSE(r.contains("Cliente"));
}

}  // namespace
