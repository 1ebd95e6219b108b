// Ids fetched in advance (unique, in bulk, 64-bit) and SQL statements run block after block inside the caller's
// transaction, with the trace "lote", on a real database.
#include "app/nProgresso_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivGerenciadores_U.h"
#include "model/nKivUtilitarios_U.h"
#include "nTesteBanco.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Counts the framework calls, each still going to the database.
class TnGerenciadorIdsContado : public TnKivGerenciadorIds {
public:
  using TnKivGerenciadorIds::TnKivGerenciadorIds;
  QList<int> Pedidos;

protected:
  QList<qint64> BuscarIds(int AQtde) override {
    Pedidos << AQtde;
    return TnKivGerenciadorIds::BuscarIds(AQtde);
  }
};

class KivGerenciadores : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutilsequence::CriarSequence(QStringLiteral("GLTESTEIDS"));
    Nutilsequence::CriarSequence(QStringLiteral("GLTESTEORDEM"));
    // ORDEM tells the order in which statements ran: each insert draws it from a sequence inside itself.
    Nutildb::ExecutarSQLDireto(QStringLiteral("CREATE TABLE TLOTE (ORDEM BIGINT NOT NULL, TXT VARCHAR(20) NOT NULL UNIQUE)"));
  }
  // The next value the sequence would give (drawing it).
  qint64 ProximoValor() { return Nutilsequence::PegarProximaSequence(QStringLiteral("GLTESTEIDS")); }
  void AvancarSequencia(qint64 AValor) {
    if (EhPG())
      Nutildb::ExecutarSQL(QStringLiteral("SELECT setval('GLTESTEIDS', %1)").arg(AValor));
    else
      Nutildb::ExecutarSQLDireto(QStringLiteral("UPDATE NSEQUENCES SET VALOR = %1 WHERE NOME = 'GLTESTEIDS'").arg(AValor));
  }
  static QString Insert(const QString& ATxt) {
    return QStringLiteral("INSERT INTO TLOTE (ORDEM, TXT) VALUES (") +
           TnKivUtilitarios::ComandoProximaSeqConformeBanco(QStringLiteral("GLTESTEORDEM"), false) + QStringLiteral(", ") +
           Nutil::ValorParaSQL(ATxt) + u')';
  }
  QStringList Executados() {
    QStringList r;
    TnKivUtilitarios::ExecSql(QStringLiteral("SELECT TXT FROM TLOTE ORDER BY ORDEM"),
                              [&](TnClientDataSet& d) { r << d.FieldByName("TXT").AsString(); });
    return r;
  }
};
KIV_TESTE_BANCO(KivGerenciadores);

// ---- ids ---------------------------------------------------------------------------------------------------------

TEST_P(KivGerenciadores, IdsSoSaoBuscadosQuandoPedidos) {
  TnGerenciadorIdsContado g(QStringLiteral("GLTESTEIDS"), 0);
  EXPECT_EQ(g.QuantidadeCarregada(), 0);
  EXPECT_EQ(g.GetProxId(), 1);
  EXPECT_EQ(g.Pedidos, QList<int>{1});  // the first request fetches exactly one
  EXPECT_EQ(g.GetProxId(), 2);
  EXPECT_EQ(g.Pedidos, (QList<int>{1, 1}));

  TnKivGerenciadorIds inicial(QStringLiteral("GLTESTEIDS"), 3);
  EXPECT_EQ(inicial.QuantidadeDisponivel(), 3);
  EXPECT_EQ(ProximoValor(), 6);  // the three were drawn at creation

  EXPECT_THROW(TnKivGerenciadorIds(QStringLiteral("GLNAOEXISTE"), 1), Exception);
}

TEST_P(KivGerenciadores, IdsEmLotesDe500) {
  TnGerenciadorIdsContado g(QStringLiteral("GLTESTEIDS"), 0);
  g.CarregarIdsNovos(1200);
  EXPECT_EQ(g.Pedidos, (QList<int>{500, 500, 200}));
  QList<qint64> ids;
  for (int i = 0; i < 1200; ++i) ids << g.GetProxId();
  EXPECT_EQ(g.Pedidos.size(), 3);  // none fetched one by one
  for (int i = 1; i < ids.size(); ++i) ASSERT_LT(ids[i - 1], ids[i]);
  EXPECT_EQ(QSet<qint64>(ids.begin(), ids.end()).size(), 1200);
  g.CarregarIdsNovos(0);
  EXPECT_EQ(g.Pedidos.size(), 3);
}

TEST_P(KivGerenciadores, GarantirBuscaSoADiferenca) {
  struct Caso {
    int Carregar;
    int Entregar;
    int Garantir;
    QList<int> Pedido;  // what Garantir fetched
  };
  const std::vector<Caso> casos{
      {0, 0, 7, {7}},     // nothing fetched yet: all of it
      {6, 2, 10, {6}},    // 4 waiting: the difference
      {14, 2, 10, {}},    // 12 waiting: nothing
      {5, 0, 5, {}},      // exactly enough
      {1, 1, 0, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.Carregar) + "/" + std::to_string(c.Entregar) + "/" + std::to_string(c.Garantir));
    TnGerenciadorIdsContado g(QStringLiteral("GLTESTEIDS"), 0);
    g.CarregarIdsNovos(c.Carregar);
    for (int i = 0; i < c.Entregar; ++i) g.GetProxId();
    g.Pedidos.clear();
    g.GarantirQuantidadeChavesCriadas(c.Garantir);
    EXPECT_EQ(SemVazio(g.Pedidos), SemVazio(c.Pedido));
    EXPECT_GE(g.QuantidadeDisponivel(), c.Garantir);
  }
}

TEST_P(KivGerenciadores, IdsDe64BitsEUnicosEntreGerenciadores) {
  AvancarSequencia(5000000000LL);
  TnKivGerenciadorIds a(QStringLiteral("GLTESTEIDS"), 2);
  TnKivGerenciadorIds b(QStringLiteral("GLTESTEIDS"), 0);
  QList<qint64> ids{a.GetProxId(), b.GetProxId(), TnKivGerenciadorIds::GetNovoId(QStringLiteral("GLTESTEIDS")),
                    a.GetProxId(), a.GetProxId(), b.GetProxId()};
  EXPECT_EQ(ids[0], 5000000001LL);
  for (qint64 id : ids) EXPECT_GT(id, 5000000000LL);
  EXPECT_EQ(QSet<qint64>(ids.begin(), ids.end()).size(), ids.size());

  // Carried as literals into a BIGINT column and read back whole.
  TnKivGerenciadorBlockCommands lote;
  Nutildb::ExecutarSQLDireto(QStringLiteral("CREATE TABLE TIDS (ID BIGINT NOT NULL PRIMARY KEY)"));
  for (qint64 id : ids) lote.AddSql(0, QStringLiteral("INSERT INTO TIDS (ID) VALUES (%1)").arg(id));
  lote.ExecutarSqls();
  QList<qint64> lidos;
  TnKivUtilitarios::ExecSql(QStringLiteral("SELECT ID FROM TIDS WHERE ") + TnKivUtilitarios::SqlIn("ID", ids),
                            [&](TnClientDataSet& d) { lidos << d.FieldByName("ID").AsLargeInt(); });
  TnKivUtilitarios::Ordenar(lidos);
  TnKivUtilitarios::Ordenar(ids);
  EXPECT_EQ(lidos, ids);
}

// ---- command blocks ----------------------------------------------------------------------------------------------

TEST_P(KivGerenciadores, BlocosEmOrdemDeIndice) {
  TnKivGerenciadorBlockCommands lote;
  lote.AddSql(2, Insert("2a"));
  lote.AddSql(2, Insert("2b"));
  EXPECT_EQ(lote.QuantidadeBlocos(), 3);
  EXPECT_EQ(lote.Bloco(0), nullptr);  // blocks 0 and 1 left empty
  EXPECT_EQ(lote.Bloco(1), nullptr);
  EXPECT_TRUE(Executados().isEmpty());  // nothing runs before ExecutarSqls
  lote.AddSql(0, Insert("0a"));
  lote.AddSql(5, Insert("5a"));
  lote.AddSql(0, Insert("0b"));
  lote.AddSql(1, QStringLiteral("   "));  // a blank statement is no statement
  nDMConexao().EmTransacao([&] { lote.ExecutarSqls(); });
  EXPECT_EQ(Executados(), (QStringList{"0a", "0b", "2a", "2b", "5a"}));

  // Each statement runs once: a second call finds nothing left.
  lote.ExecutarSqls();
  EXPECT_EQ(lote.QuantidadeComandos(), 0);
  EXPECT_EQ(Executados().size(), 5);
  EXPECT_THROW(lote.AddSql(-1, Insert("x")), Exception);
}

TEST_P(KivGerenciadores, MaximoPorBlocoEProgresso) {
  TnKivGerenciadorBlockCommands lote;
  lote.DefinirMaximoComandosBloco(1, 2);
  lote.DefinirMaximoComandosBloco(1, 50);  // the first maximum counts
  for (int i = 0; i < 5; ++i) lote.AddSql(1, Insert(QStringLiteral("1-%1").arg(i)));
  lote.DefinirMaximoComandosBloco(0, 1);
  lote.AddSql(0, Insert("0a"));
  lote.AddSql(0, Insert("0b"));
  lote.DefinirMaximoComandosBloco(0, 10);  // too late: block 0 exists
  lote.AddSql(0, Insert("0c"));
  ASSERT_NE(lote.Bloco(1), nullptr);
  EXPECT_EQ(lote.Bloco(1)->BlockList().size(), 3u);  // 2 + 2 + 1
  EXPECT_EQ(lote.Bloco(0)->BlockList().size(), 3u);  // 1 + 1 + 1
  EXPECT_EQ(lote.QuantidadeTextosLote(), 6);

  TnProgressoRegistrado progresso;
  lote.ExecutarSqls(&progresso);
  EXPECT_EQ(progresso.MaximoParcial, 6);
  EXPECT_EQ(progresso.PosicaoParcial, 6);
  EXPECT_EQ(progresso.TextoAtual, QStringLiteral("Persistindo alterações no banco..."));
  EXPECT_EQ(Executados(), (QStringList{"0a", "0b", "0c", "1-0", "1-1", "1-2", "1-3", "1-4"}));
}

TEST_P(KivGerenciadores, FalhaParaNaHoraDentroDaTransacaoDoChamador) {
  TnKivGerenciadorBlockCommands lote;
  lote.DefinirMaximoComandosBloco(1, 1);
  lote.AddSql(0, Insert("0a"));
  lote.AddSql(1, Insert("1a"));
  lote.AddSql(1, Insert("0a"));  // duplicate key
  lote.AddSql(1, Insert("1c"));
  lote.AddSql(2, Insert("2a"));

  // Inside the caller's transaction: the job rolls back and nothing of it stands.
  TnDMConexao& con = nDMConexao();
  con.StartTransaction();
  EXPECT_THROW(lote.ExecutarSqls(), EnDatabaseError);
  con.RollBack();
  EXPECT_TRUE(Executados().isEmpty());
  EXPECT_EQ(lote.QuantidadeComandos(), 5);  // a failed run leaves the queue as it was

  // Without a transaction every batch text stands on its own: the ones before the failure ran, none after it.
  EXPECT_THROW(lote.ExecutarSqls(), EnDatabaseError);
  EXPECT_EQ(Executados(), (QStringList{"0a", "1a"}));
}

TEST_P(KivGerenciadores, RastroLote) {
  Nutil::FixarRelogio(QDateTime(QDate(2024, 7, 1), QTime(9, 30, 0)));
  {
    TnKivGerenciadorBlockCommands lote;
    lote.AddSql(1, QStringLiteral("delete from X"));  // no marker: nothing written anywhere
  }
  EXPECT_FALSE(QDir(FDir->path() + QStringLiteral("/temp")).exists());

  QFile marcador(FDir->path() + QStringLiteral("/logar_lote"));
  ASSERT_TRUE(marcador.open(QIODevice::WriteOnly));
  marcador.close();
  TnKivUtilitarios::CriarArqLog2(QStringLiteral("lote"));  // a job starts its log
  TnKivGerenciadorBlockCommands lote;
  lote.AddSql(1, QStringLiteral("delete from X"));
  lote.AddSql(0, QStringLiteral("update Y set a=1"));

  QFile log(TnKivUtilitarios::PegarCriarPastaTemp() + QStringLiteral("lote01072024093000.txt"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(log.readAll()), QStringLiteral("01/07/2024 09:30:00:  ix block: 1, sql = delete from X\n"
                                                             "01/07/2024 09:30:00:  ix block: 0, sql = update Y set a=1\n"));
}

}  // namespace
