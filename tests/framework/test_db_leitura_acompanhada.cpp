// A watched read (the agenda's long query): the same rows and fields as an unwatched one, the watcher told before
// the statement and every interval of rows; on PostgreSQL the watcher also runs while the server has not answered,
// and its cancel stops the statement on the server and leaves the caller's dataset as it was; inside a transaction
// the read sees the transaction's own rows; a failing statement fails in the caller with the server's reason. The
// reading session is kept from one read to the next, made again when the server closed it or after a cancel, and
// closed with the program's connection.
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "nProcessoTeste.h"
#include "nTesteBanco.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <thread>
#include <vector>

namespace {

class LeituraAcompanhadaTest : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutildb::ExecutarSQLDireto("CREATE TABLE T (ID BIGINT NOT NULL PRIMARY KEY, NOME VARCHAR(60), DATA TIMESTAMP)");
    Nutildb::ExecutarSQLDireto(
        "INSERT INTO T (ID, NOME, DATA) WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 1000) "
        "SELECT I, 'nome ' || I, NULL FROM N");
  }
  // The rows of a dataset, one text per row.
  static QStringList Linhas(TnClientDataSet& ADs) {
    QStringList r;
    for (ADs.First(); !ADs.Eof(); ADs.Next()) {
      QStringList valores;
      for (int i = 0; i < ADs.FieldCount(); ++i) valores << ADs.Fields(i).FieldName() + '=' + ADs.Fields(i).AsString();
      r << valores.join(u'|');
    }
    return r;
  }
};
KIV_TESTE_BANCO(LeituraAcompanhadaTest);

const QString kSql = QStringLiteral("SELECT ID, NOME, DATA FROM T ORDER BY ID");

}  // namespace

TEST_P(LeituraAcompanhadaTest, MesmasLinhasECamposQueSemAcompanhar) {
  auto semAcompanhar = Nutildb::ExecutarSQL(kSql);
  QList<int> avisos;
  std::unique_ptr<TnClientDataSet> acompanhada;
  {
    const Nutildb::TnAcompanhamentoLeituraEscopo escopo([&avisos](int ALinhas) { avisos << ALinhas; }, 300);
    acompanhada = Nutildb::ExecutarSQL(kSql);
  }
  EXPECT_EQ(Linhas(*acompanhada), Linhas(*semAcompanhar));
  ASSERT_EQ(acompanhada->FieldCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(acompanhada->Fields(i).DataType(), semAcompanhar->Fields(i).DataType()) << i;
  ASSERT_FALSE(avisos.isEmpty());
  EXPECT_EQ(avisos.first(), 0);
  for (const int n : {300, 600, 900}) EXPECT_TRUE(avisos.contains(n)) << n;

  // declared fields, in another order than the SELECT's, take their columns by name
  TnClientDataSet declarado;
  declarado.AddField("NOME", TnFieldType::ftString, 60);
  declarado.AddField("ID", TnFieldType::ftLargeint);
  declarado.AddField("DATA", TnFieldType::ftDateTime);
  {
    const Nutildb::TnAcompanhamentoLeituraEscopo escopo([](int) {}, 300);
    Nutildb::AbrirSQL(declarado, kSql);
  }
  ASSERT_EQ(declarado.RecordCount(), 1000);
  declarado.First();
  EXPECT_EQ(declarado.FieldByName("ID").AsLargeInt(), 1);
  EXPECT_EQ(declarado.FieldByName("NOME").AsString(), "nome 1");
}

TEST_P(LeituraAcompanhadaTest, CanceladaAntesDaPrimeiraLinhaParaNoServidor) {
  if (!EhPG()) GTEST_SKIP() << "the embedded database answers in the program's own thread";
  TnClientDataSet ds;
  Nutildb::AbrirSQL(ds, QStringLiteral("SELECT ID FROM T WHERE ID <= 3"));
  const QString lenta = QStringLiteral("SELECT ID FROM T WHERE ID = 1 AND pg_sleep(60) IS NOT NULL");
  int avisos = 0;
  QElapsedTimer tempo;
  tempo.start();
  {
    const Nutildb::TnAcompanhamentoLeituraEscopo escopo(
        [&avisos](int ALinhas) {
          EXPECT_EQ(ALinhas, 0);  // nothing came yet
          if (++avisos == 5) throw EAbort();
        },
        100);
    EXPECT_THROW(Nutildb::AbrirSQL(ds, lenta), EAbort);
  }
  // the watcher was heard while the server had not answered, and the cancel did not wait for the statement
  EXPECT_EQ(avisos, 5);
  EXPECT_LT(tempo.elapsed(), 30000);
  EXPECT_EQ(Linhas(ds), (QStringList{"ID=1", "ID=2", "ID=3"}));
  // the server does not run it any more, and the program's connection goes on
  const QString ativas = QStringLiteral("(SELECT COUNT(*) AS N FROM pg_stat_activity WHERE state = 'active' AND query LIKE "
                                        "'%pg_sleep(60)%' AND pid <> pg_backend_pid()) X");
  int restantes = -1;
  EXPECT_TRUE(AguardarCondicao([&] { return (restantes = Nutildb::PegarValorCampo(ativas, QStringLiteral("N"), {}).toInt()) == 0; }))
      << restantes;
  EXPECT_EQ(Nutildb::PegarValorCampo("T", "count(*)", {}).toInt(), 1000);
}

// The embedded database answers in the program's own thread: a statement that sorts a large result before its
// first row hears the watcher while it runs, and the watcher's cancel interrupts it there; the dataset stays as it
// was, and the connection answers the next statement. While the watcher runs, nothing else may use the connection.
TEST_P(LeituraAcompanhadaTest, EmbutidoCanceladoAntesDaPrimeiraLinha) {
  if (EhPG()) GTEST_SKIP() << "on the server the statement is stopped from another session (above)";
  TnClientDataSet ds;
  Nutildb::AbrirSQL(ds, QStringLiteral("SELECT ID FROM T WHERE ID <= 3"));
  // fifty million rows to make and sort before the first comes out (tens of seconds)
  const QString lenta = QStringLiteral(
      "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 50000000) "
      "SELECT I AS ID FROM N ORDER BY I DESC");
  int avisos = 0;
  QString recusa;
  QElapsedTimer tempo;
  tempo.start();
  {
    const Nutildb::TnAcompanhamentoLeituraEscopo escopo(
        [&](int ALinhas) {
          EXPECT_EQ(ALinhas, 0);  // nothing came yet
          if (avisos == 2) {
            try {
              Nutildb::PegarValorCampo("T", "count(*)", {});
            } catch (const Exception& e) {
              recusa = e.Message();
            }
          }
          if (++avisos == 5) throw EAbort();
        },
        100);
    EXPECT_THROW(Nutildb::AbrirSQL(ds, lenta), EAbort);
  }
  EXPECT_EQ(avisos, 5);
  EXPECT_LT(tempo.elapsed(), 30000);
  EXPECT_EQ(recusa, QStringLiteral("Uma consulta ainda está em andamento no banco de dados; aguarde o fim dela ou "
                                   "cancele-a."));
  EXPECT_EQ(Linhas(ds), (QStringList{"ID=1", "ID=2", "ID=3"}));
  EXPECT_EQ(Nutildb::PegarValorCampo("T", "count(*)", {}).toInt(), 1000);
}

TEST_P(LeituraAcompanhadaTest, NaTransacaoVeOQueElaEscreveu) {
  nDMConexao().EmTransacao([] {
    Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, NOME) VALUES (1001, 'nova')");
    const Nutildb::TnAcompanhamentoLeituraEscopo escopo([](int) {}, 100);
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("SELECT NOME FROM T WHERE ID = 1001"));
    ASSERT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->Fields(0).AsString(), "nova");
  });
}

TEST_P(LeituraAcompanhadaTest, FalhaDoComandoChegaAoChamador) {
  TnClientDataSet ds;
  Nutildb::AbrirSQL(ds, QStringLiteral("SELECT ID FROM T WHERE ID = 1"));
  const Nutildb::TnAcompanhamentoLeituraEscopo escopo([](int) {}, 100);
  try {
    Nutildb::AbrirSQL(ds, QStringLiteral("SELECT COLUNA_QUE_NAO_HA FROM T"));
    ADD_FAILURE() << "the statement ran";
  } catch (const EnDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("COLUNA_QUE_NAO_HA"), Qt::CaseInsensitive)) << e.Message().toStdString();
  }
  EXPECT_EQ(Linhas(ds), QStringList{"ID=1"});
}

namespace {
// The server's code of the session that runs a watched read.
qint64 SessaoDaLeitura(TnDMConexao* AConexao = nullptr) {
  const Nutildb::TnAcompanhamentoLeituraEscopo escopo([](int) {}, 100);
  auto ds = Nutildb::ExecutarSQL(QStringLiteral("SELECT pg_backend_pid() AS PID"), {}, AConexao);
  return ds->Fields(0).AsLargeInt();
}
bool SessaoExiste(qint64 ASessao) {
  return Nutildb::PegarValorCampo("pg_stat_activity", "count(*)", QStringLiteral("pid = %1").arg(ASessao)).toInt() > 0;
}
// Whether the server still has the session after waiting a generous while for it to go.
bool SessaoFica(qint64 ASessao) { return !AguardarCondicao([ASessao] { return !SessaoExiste(ASessao); }); }
}  // namespace

// Reads in a row share the reading session, which is not the program's own, and each gets its own rows; a failed
// read leaves it usable for the next one.
TEST_P(LeituraAcompanhadaTest, LeiturasSeguidasNaMesmaSessaoDeLeitura) {
  if (!EhPG()) GTEST_SKIP() << "the embedded database reads in the program's own thread";
  const qint64 programa = Nutildb::PegarValorCampo("T", "pg_backend_pid()", {}).toLongLong();
  const qint64 sessao = SessaoDaLeitura();
  EXPECT_NE(sessao, programa);
  const QStringList todas = Linhas(*Nutildb::ExecutarSQL(kSql));
  const Nutildb::TnAcompanhamentoLeituraEscopo escopo([](int) {}, 100);
  for (const QString& condicao : {QStringLiteral("ID <= 2"), QStringLiteral("ID > 998"), QStringLiteral("ID < 0")}) {
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("SELECT ID FROM T WHERE %1 ORDER BY ID").arg(condicao));
    EXPECT_EQ(ds->RecordCount(), condicao == QStringLiteral("ID < 0") ? 0 : 2) << condicao.toStdString();
  }
  EXPECT_THROW(Nutildb::ExecutarSQL(QStringLiteral("SELECT COLUNA_QUE_NAO_HA FROM T")), EnDatabaseError);
  EXPECT_EQ(Linhas(*Nutildb::ExecutarSQL(kSql)), todas);
  EXPECT_EQ(SessaoDaLeitura(), sessao);
}

// The server closed the kept reading session between two reads (a restart, an administrator): the next read
// connects again, without an error.
TEST_P(LeituraAcompanhadaTest, LeituraDepoisDeOServidorFecharASessaoDeLeitura) {
  if (!EhPG()) GTEST_SKIP() << "the embedded database reads in the program's own thread";
  const qint64 sessao = SessaoDaLeitura();
  EXPECT_TRUE(Nutildb::PegarValorCampo("T", QStringLiteral("pg_terminate_backend(%1)").arg(sessao), {}).toBool());
  ASSERT_FALSE(SessaoFica(sessao));
  {
    const Nutildb::TnAcompanhamentoLeituraEscopo escopo([](int) {}, 100);
    auto ds = Nutildb::ExecutarSQL(kSql);
    EXPECT_EQ(ds->RecordCount(), 1000);
  }
  EXPECT_NE(SessaoDaLeitura(), sessao);
}

// After a cancelled read the next ones run whole: the stop sent to the server reaches no later statement.
TEST_P(LeituraAcompanhadaTest, CanceladaEDepoisLidaDeNovo) {
  if (!EhPG()) GTEST_SKIP() << "the embedded database reads in the program's own thread";
  const qint64 sessao = SessaoDaLeitura();
  {
    int avisos = 0;
    const Nutildb::TnAcompanhamentoLeituraEscopo escopo(
        [&avisos](int) {
          if (++avisos == 3) throw EAbort();
        },
        100);
    EXPECT_THROW(Nutildb::ExecutarSQL(QStringLiteral("SELECT ID FROM T WHERE pg_sleep(60) IS NOT NULL")), EAbort);
  }
  for (int i = 0; i < 3; ++i) {
    const Nutildb::TnAcompanhamentoLeituraEscopo escopo([](int) {}, 100);
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("SELECT ID FROM T WHERE ID <= (SELECT 5 FROM pg_sleep(0.2))"));
    EXPECT_EQ(ds->RecordCount(), 5) << i;
  }
  EXPECT_NE(SessaoDaLeitura(), sessao);
}

// The reading session goes when the program's connection closes.
TEST_P(LeituraAcompanhadaTest, SessaoDeLeituraFechaComAConexao) {
  if (!EhPG()) GTEST_SKIP() << "the embedded database reads in the program's own thread";
  auto outra = NovaConexao();
  const qint64 sessao = SessaoDaLeitura(outra.get());
  EXPECT_TRUE(SessaoExiste(sessao));
  outra.reset();
  EXPECT_FALSE(SessaoFica(sessao));
}

// A connection of another thread (the reading one) that the server dropped is remade where it is used, and the
// notice of it reaches the program's own thread, where windows live, never the thread that remade it.
TEST_P(LeituraAcompanhadaTest, AvisoDeConexaoRefeitaNaLinhaDoPrograma) {
  if (!EhPG()) GTEST_SKIP() << "the embedded database never loses its connection";
  std::vector<bool> naLinhaDoPrograma;
  Ndmconexao_u::DefinirAvisoReconexao([&naLinhaDoPrograma](const QString&) {
    naLinhaDoPrograma.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
  });
  const auto semAviso = qScopeGuard([] { Ndmconexao_u::DefinirAvisoReconexao({}); });
  std::thread leitor([this] {
    TnDMConexao propria(FCfg);
    const qint64 sessao = Nutildb::ExecutarSQL(QStringLiteral("SELECT pg_backend_pid()"), {}, &propria)->Fields(0).AsLargeInt();
    TnDMConexao admin(FCfg);
    Nutildb::ExecutarSQL(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(sessao), {}, &admin);
    const auto existe = [&] {
      return Nutildb::ExecutarSQL(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(sessao), {},
                                  &admin)
                 ->Fields(0)
                 .AsInteger() > 0;
    };
    AguardarCondicao([&] { return !existe(); });
    EXPECT_EQ(Nutildb::ExecutarSQL(QStringLiteral("SELECT count(*) FROM T"), {}, &propria)->Fields(0).AsInteger(), 1000);
  });
  leitor.join();
  EXPECT_TRUE(naLinhaDoPrograma.empty());  // waiting in the program's thread
  QCoreApplication::processEvents();
  EXPECT_EQ(naLinhaDoPrograma, std::vector<bool>{true});
}

// A read asked for early (the agenda's write-off documents, beside its list): on the server its statement runs before
// its rows are asked for, while another watched read runs, and gives what a plain read gives; dropped unread, it is
// stopped on the server and the next one runs whole. Inside a transaction it reads there, seeing the transaction's own
// rows; a failing statement fails where its rows are asked for. On the embedded database it reads when asked.
TEST_P(LeituraAcompanhadaTest, AntecipadaCorreAoLadoDeOutraLeitura) {
  // On the server the early statements wait for a row another connection holds: seen waiting, they have started.
  const QString esperando =
      QStringLiteral("(SELECT COUNT(*) AS N FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                     "query LIKE '%FROM T ORDER BY ID FOR SHARE') X");
  const auto esperam = [&esperando] { return Nutildb::PegarValorCampo(esperando, QStringLiteral("N"), {}).toInt(); };
  auto outra = NovaConexao();
  const auto travar = [this, &outra](bool ATravar) {
    if (!EhPG()) return;
    if (!ATravar) return outra->RollBack();
    outra->StartTransaction();
    Nutildb::ExecutarSQLDireto(QStringLiteral("UPDATE T SET NOME = NOME WHERE ID = 1"), {}, outra.get());
  };
  const QString naFila = EhPG() ? QStringLiteral(" FOR SHARE") : QString();
  const QStringList todas = Linhas(*Nutildb::ExecutarSQL(kSql));
  travar(true);
  {
    Nutildb::TnLeituraAntecipada antecipada(kSql + naFila);
    if (EhPG()) EXPECT_TRUE(AguardarCondicao([&] { return esperam() == 1; }));
    {
      const Nutildb::TnAcompanhamentoLeituraEscopo escopo([](int) {}, 100);
      EXPECT_EQ(Nutildb::ExecutarSQL(QStringLiteral("SELECT ID FROM T WHERE ID <= 3"))->RecordCount(), 3);
    }
    travar(false);
    EXPECT_EQ(Linhas(*antecipada.Resultado()), todas);
  }
  if (EhPG()) {
    travar(true);
    {
      Nutildb::TnLeituraAntecipada largada(kSql + naFila);
      EXPECT_TRUE(AguardarCondicao([&] { return esperam() == 1; }));
    }
    EXPECT_TRUE(AguardarCondicao([&] { return esperam() == 0; }));
    travar(false);
  }
  EXPECT_EQ(Nutildb::TnLeituraAntecipada(QStringLiteral("SELECT ID FROM T WHERE ID <= 5")).Resultado()->RecordCount(), 5);
  nDMConexao().EmTransacao([] {
    Nutildb::ExecutarSQLDireto("INSERT INTO T (ID, NOME) VALUES (1001, 'nova')");
    Nutildb::TnLeituraAntecipada naTransacao(QStringLiteral("SELECT NOME FROM T WHERE ID = 1001"));
    auto ds = naTransacao.Resultado();
    ASSERT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->Fields(0).AsString(), "nova");
  });
  Nutildb::TnLeituraAntecipada falha(QStringLiteral("SELECT COLUNA_QUE_NAO_HA FROM T"));
  EXPECT_THROW(falha.Resultado(), EnDatabaseError);
}
