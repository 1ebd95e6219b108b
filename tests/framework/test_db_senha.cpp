// The database password asked of the user, on the test script's PostgreSQL server (its members of the role
// kivsenha must give one): asked when the settings' ways gave none, asked again with the server's refusal when it
// was wrong, never in a message or the log, kept by the open connection for its reconnection; giving up raises
// EAbort and leaves no connection; without a request installed the server's reason stands.
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "nTesteBanco.h"
#include "nPapelSenhaTeste.h"
#include "nVariavelAmbiente.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

const QString kSenha = QStringLiteral("S3nh@ da Ana; 'x'");

class SenhaBancoTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (qEnvironmentVariable("KIV_TEST_PG").isEmpty()) GTEST_SKIP() << "KIV_TEST_PG not set";
    FAdm = CriarBancoTeste(TnTipoBanco::PostgreSQL, FDir.path());
    TnDMConexao adm(FAdm);
    FPapel = CriarPapelComSenha(adm, QStringLiteral("kivsenha_"), kSenha);
    if (FPapel.isEmpty()) GTEST_SKIP() << "the server has no role kivsenha (scripts/pg-test.sh makes it)";
    adm.ExecuteDirect(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(FAdm.Esquema, FPapel));
    FCfg = FAdm;
    FCfg.Usuario = FPapel;
    Nutil::DefinirPastaDados(FDir.path());
  }
  void TearDown() override {
    Ndmconexao_u::DefinirPedidoSenha({});
    Nutil::DefinirPastaDados({});
    DescartarPapel(FAdm, FPapel);
    if (!FAdm.Esquema.isEmpty()) DescartarBancoTeste(FAdm);
  }
  // Answers the password requests from AResposta in order (a null text gives up), recording what each said.
  void Responder(const QStringList& ARespostas) {
    Ndmconexao_u::DefinirPedidoSenha([this, ARespostas](const TnConfiguracaoBanco& ACfg, const QString& AMotivo,
                                                        QString& ASenha) {
      EXPECT_EQ(ACfg.Usuario, FPapel);
      const QString r = ARespostas.value(FMotivos.size());
      FMotivos << AMotivo;
      if (r.isNull()) return false;
      ASenha = r;
      return true;
    });
  }
  QString Log() const {
    QFile f(Nutil::ArquivoLog());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  QTemporaryDir FDir;
  TnConfiguracaoBanco FAdm, FCfg;
  QString FPapel;
  QStringList FMotivos;
  // the settings' ways of giving a password stay out of the tests
  TnVariavelAmbiente FSemSenha{"KIV_DB_PASSWORD", QByteArray()};
  TnVariavelAmbiente FSemPgpass{"PGPASSFILE", "/nonexistent/pgpass"};
};

}  // namespace

TEST_F(SenhaBancoTest, PedidaRepetidaQuandoErradaEGuardadaSoNaConexao) {
  Responder({QStringLiteral("errada"), kSenha});
  TnDMConexao con(FCfg);
  EXPECT_EQ(Nutildb::PegarValorCampo(QStringLiteral("(SELECT CURRENT_USER AS U) X"), QStringLiteral("U"), {}, &con)
                .toString(),
            FPapel);
  ASSERT_EQ(FMotivos.size(), 2);
  const QString servidor = QStringLiteral("%1:%2/%3").arg(FCfg.Host).arg(FCfg.Porta).arg(FCfg.Nome);
  EXPECT_EQ(FMotivos[0], QStringLiteral("O servidor %1 pede a senha do usuário %2.").arg(servidor, FPapel));
  EXPECT_TRUE(FMotivos[1].startsWith(
      QStringLiteral("O servidor %1 não aceitou a senha do usuário %2. Informe-a novamente.\n(").arg(servidor, FPapel)))
      << FMotivos[1].toStdString();
  for (const QString& texto : FMotivos + QStringList{Log(), FCfg.Descricao()}) {
    EXPECT_FALSE(texto.contains(kSenha)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("errada"))) << texto.toStdString();
  }

  // the server drops the session: the next action remakes it with the password typed, without asking again
  {
    TnDMConexao adm(FAdm);
    adm.ExecuteDirect(
        QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'").arg(FPapel));
  }
  EXPECT_THROW(Nutildb::ExecutarSQLDireto(QStringLiteral("CREATE TEMPORARY TABLE X (A INTEGER)"), {}, &con),
               EnDatabaseError);
  EXPECT_EQ(Nutildb::PegarValorCampo(QStringLiteral("(SELECT 7 AS N) X"), QStringLiteral("N"), {}, &con).toInt(), 7);
  EXPECT_EQ(FMotivos.size(), 2);
  EXPECT_FALSE(Log().contains(kSenha));
}

TEST_F(SenhaBancoTest, DesistirNaoAbreNada) {
  Responder({QString()});
  EXPECT_THROW(TnDMConexao{FCfg}, EAbort);
  ASSERT_EQ(FMotivos.size(), 1);
  EXPECT_TRUE(Log().contains(QStringLiteral("cancelada: a senha não foi informada"))) << Log().toStdString();
}

// Where the settings' way already gives the right password nothing is asked; a wrong one is asked again; without
// a request installed the start fails with the server's reason.
TEST_F(SenhaBancoTest, SenhaDasConfiguracoesESemPedidoInstalado) {
  {
    TnVariavelAmbiente certa("KIV_DB_PASSWORD", kSenha.toUtf8());
    Responder({});
    TnDMConexao con(FCfg);
    EXPECT_TRUE(FMotivos.isEmpty());
  }
  {
    TnVariavelAmbiente errada("KIV_DB_PASSWORD", "errada");
    Responder({kSenha});
    TnDMConexao con(FCfg);
    ASSERT_EQ(FMotivos.size(), 1);
    EXPECT_TRUE(FMotivos[0].contains(QStringLiteral("não aceitou a senha"))) << FMotivos[0].toStdString();
  }
  Ndmconexao_u::DefinirPedidoSenha({});
  try {
    TnDMConexao con(FCfg);
    ADD_FAILURE() << "opened without a password";
  } catch (const EnDatabaseError& e) {
    EXPECT_EQ(e.Tipo(), TnTipoErroBanco::Conexao);
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Não foi possível abrir o banco de dados"))) << e.Message().toStdString();
  }
}

// A failure that is no password's (a database that is not there) is not turned into a password request.
TEST_F(SenhaBancoTest, OutraFalhaNaoPedeSenha) {
  Responder({kSenha, kSenha});
  TnConfiguracaoBanco outro = FAdm;
  outro.Nome = QStringLiteral("kiv_nao_existe");
  EXPECT_THROW(TnDMConexao{outro}, EnDatabaseError);
  EXPECT_TRUE(FMotivos.isEmpty());
}
