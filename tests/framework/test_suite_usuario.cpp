// Loading the logged suite user and his rights.
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "nTesteBanco.h"
#include "suite/nEscritorioExemplo_U.h"
#include "suite/nSuiteUsuario_U.h"

#include <gtest/gtest.h>

namespace {

// Runs the text exactly as given, so callers either write literals or turn values into SQL text
// with Nutil::ValorParaSQL first.
void Executar(const QString& ASql) { Nutildb::ExecutarSQLDireto(ASql); }

// Only the embedded login is set; the other settings keep their defaults. An empty login is a
// valid argument and leads to user 0, the administrator.
TnConfiguracoes ComUsuarioEmbutido(const QString& ALogin) {
  TnConfiguracoes c;
  c.UsuarioEmbutido = ALogin;
  return c;
}

}  // namespace

// Each test starts from the sample office, whose users are 0 (administrator), 1 (MARIA) and 2
// (JOAO), with the clock held at 2026-03-10 09:00. Tests change these rows freely and use EhPG()
// where the server and the embedded database differ.
class SuiteUsuario : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {QStringLiteral("framework")}; }
  // The base has to run first, because the office is written through nDMConexao(). A false result
  // from CriarEscritorioExemplo is a fatal failure here, so googletest skips the test body instead
  // of running it on an empty database.
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::FixarRelogio(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
  }
  // The logged user is held outside the fixture, so it is cleared here; otherwise the next test
  // would start with the user this one logged in.
  void TearDown() override {
    ConfiguracaoUsuarioDAO().LimparUsuarioLogado();
    TnTesteBanco::TearDown();
  }
};

TEST_P(SuiteUsuario, LoginDasConfiguracoesSemDiferencaDeCaixaNemBrancos) {
  struct Caso {
    const char* Login;
    int Codigo;
  };
  // "maria" and "MARIA" both give 1 and "  Joao " gives 2, so case and outer blanks are ignored. A
  // login that is empty once trimmed is no error: it stands for the administrator, code 0.
  const Caso casos[] = {{"MARIA", 1}, {"maria", 1}, {"  Joao ", 2}, {"admin", 0}, {"", 0}, {"   ", 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Login);
    const Nsuite::TnSuiteUsuario u = Nsuite::CarregarUsuarioPorLogin(nDMConexao(), QString::fromUtf8(c.Login));
    EXPECT_EQ(u.CodigoUsuario, c.Codigo);
    EXPECT_FALSE(u.NomeUsuarioCompl.isEmpty());
  }
}

TEST_P(SuiteUsuario, UsuarioDesconhecidoFalhaComMensagemClara) {
  try {
    Nsuite::CarregarUsuarioPorLogin(nDMConexao(), QStringLiteral("pedro"));
    // Reached only if the load returns. FAIL() leaves the test at once, so the checks below it are
    // skipped as well.
    FAIL() << "an unknown login was accepted";
  } catch (const Exception& e) {
    // The message quotes the login as it was typed, not a normalised form.
    EXPECT_EQ(e.Message(), QStringLiteral("Usuário \"pedro\" não cadastrado no sistema."));
  }
  // Loading by code refuses in the same way; the sample office has only the codes 0, 1 and 2.
  EXPECT_THROW(Nsuite::CarregarUsuarioPorCodigo(nDMConexao(), 99), Exception);
  // Text that looks like SQL is only a name that does not exist.
  EXPECT_THROW(Nsuite::CarregarUsuarioPorLogin(nDMConexao(), QStringLiteral("x' OR '1'='1")), Exception);
}

TEST_P(SuiteUsuario, AdministradorAusenteNaoEhInventado) {
  // The rights row goes before the user it belongs to, so no right is ever left pointing at a
  // missing user.
  Executar(QStringLiteral("DELETE FROM USUARIODIREITO WHERE CODIGOUSUARIO = 0"));
  Executar(QStringLiteral("DELETE FROM USUARIO WHERE CODIGOUSUARIO = 0"));
  // The empty login still means user 0, but his row is gone, so the load must throw rather than
  // build an administrator in memory.
  EXPECT_THROW(Nsuite::CarregarUsuarioPorLogin(nDMConexao(), QString()), Exception);
}

TEST_P(SuiteUsuario, UsuarioDesligadoNaoEntra) {
  struct Caso {
    QDateTime Baixa;
    bool Entra;
  };
  // The leaving date is compared with the fixed clock, 2026-03-10 09:00, and the limit itself is
  // already refused: 09:00 sharp is out, while midnight of the 11th, 15 hours ahead, still gets
  // in.
  const Caso casos[] = {
      {QDateTime(QDate(2025, 12, 31), QTime(18, 0)), false},
      {QDateTime(QDate(2026, 3, 10), QTime(9, 0)), false},  // left this very moment
      {QDateTime(QDate(2026, 3, 11), QTime(0, 0)), true},   // leaves tomorrow
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Baixa.toString(Qt::ISODate).toStdString());
    // Every pass overwrites the date of the same user 2, so no case depends on the one before.
    Executar(QStringLiteral("UPDATE USUARIO SET DATABAIXAUSUARIO = ") +
             Nutil::ValorParaSQL(c.Baixa, TnFieldType::ftDateTime) + QStringLiteral(" WHERE CODIGOUSUARIO = 2"));
    if (c.Entra)
      EXPECT_EQ(Nsuite::CarregarUsuarioPorLogin(nDMConexao(), QStringLiteral("JOAO")).CodigoUsuario, 2);
    else
      EXPECT_THROW(Nsuite::CarregarUsuarioPorLogin(nDMConexao(), QStringLiteral("JOAO")), Exception);
  }
}

TEST_P(SuiteUsuario, DireitosDoModulo) {
  // Without a third argument the rights are those of module 15, the module whose action rows
  // DireitosPorAcao stores and reads back the same way.
  const Nsuite::TnSuiteUsuario joao = Nsuite::CarregarUsuarioPorCodigo(nDMConexao(), 2);
  EXPECT_FALSE(joao.TodosDireitos);
  const TnConfiguracaoUsuario c = Nsuite::ParaConfiguracaoUsuario(joao);
  EXPECT_EQ(c.Codigo, 2);
  EXPECT_EQ(c.NomeUsuario, QStringLiteral("JOAO"));
  EXPECT_TRUE(c.TemDireito(TnDireitoMovimentacao::Concluir));
  EXPECT_TRUE(c.TemDireito(TnDireitoMovimentacao::Reabrir));
  EXPECT_TRUE(c.TemDireito(TnDireitoMovimentacao::Notas));
  EXPECT_FALSE(c.TemDireito(TnDireitoMovimentacao::VencimentoLegal));
  EXPECT_FALSE(c.TemDireito(TnDireitoMovimentacao::ConcluirChamado));
  EXPECT_TRUE(c.TemOpcaoBaixaAutomatica(TnOpcaoBaixaAutomatica::MovimentaPropriasOcorrencias));
  EXPECT_FALSE(c.TemOpcaoBaixaAutomatica(TnOpcaoBaixaAutomatica::MovimentarAutomaticasManualmente));
  EXPECT_FALSE(c.TemDireitoEmpresa(TnDireitoEmpresa::Editar));

  // Another module's rights are not this module's.
  Executar(QStringLiteral("INSERT INTO USUARIODIREITO (CODIGOUSUARIO, MODULO, TODOSDIREITOS, DIREITOSEMPRESA) "
                          "VALUES (2, 3, '1', 63)"));
  // The third argument picks the module. 63 is binary 111111, so the word read back has the
  // company rights 0 to 5 all set.
  const Nsuite::TnSuiteUsuario outro = Nsuite::CarregarUsuarioPorCodigo(nDMConexao(), 2, 3);
  EXPECT_TRUE(outro.TodosDireitos);
  EXPECT_EQ(outro.DireitosEmpresa, 63u);
  EXPECT_FALSE(Nsuite::CarregarUsuarioPorCodigo(nDMConexao(), 2).TodosDireitos);

  // A user without a rights row has none.
  Executar(QStringLiteral("DELETE FROM USUARIODIREITO WHERE CODIGOUSUARIO = 1"));
  // A missing rights row is not an error, unlike a missing user: the load succeeds with the flag
  // off and the words at zero.
  const Nsuite::TnSuiteUsuario maria = Nsuite::CarregarUsuarioPorCodigo(nDMConexao(), 1);
  EXPECT_FALSE(maria.TodosDireitos);
  EXPECT_EQ(maria.DireitosMovimentacao, 0);
}

TEST_P(SuiteUsuario, AdministradorTemTodosOsDireitosMesmoSemRegistro) {
  Executar(QStringLiteral("DELETE FROM USUARIODIREITO WHERE CODIGOUSUARIO = 0"));
  // The empty login selects user 0. His rights row was deleted just above, so what is true below
  // comes from his being the administrator, not from stored data.
  const TnConfiguracaoUsuario c = Nsuite::ParaConfiguracaoUsuario(Nsuite::CarregarUsuarioPorLogin(nDMConexao(), {}));
  EXPECT_TRUE(c.EhAdministrador());
  EXPECT_TRUE(c.TodosDireitos);
  for (int bit : {TnDireitoMovimentacao::Notas, TnDireitoMovimentacao::VencimentoLegal,
                  TnDireitoMovimentacao::VencimentoInterno})
    EXPECT_TRUE(c.TemDireito(bit)) << bit;
  EXPECT_TRUE(c.TemDireitoEmpresa(TnDireitoEmpresa::Todos));
  EXPECT_TRUE(c.TemOpcaoBaixaAutomatica(TnOpcaoBaixaAutomatica::MovimentarAutomaticasManualmente));
}

TEST_P(SuiteUsuario, DireitosPorAcao) {
  Executar(QStringLiteral("INSERT INTO USUARIODIREITOACAO (CODIGOUSUARIO, MODULO, NOMEACAO, DIREITOS) VALUES "
                          "(2, 15, 'actTnKivDPKivoAgenda', 24)"));
  Executar(QStringLiteral("INSERT INTO USUARIODIREITOACAO (CODIGOUSUARIO, MODULO, NOMEACAO, DIREITOS) VALUES "
                          "(2, 15, 'empresas_Editar', 1)"));
  Executar(QStringLiteral("INSERT INTO USUARIODIREITOACAO (CODIGOUSUARIO, MODULO, NOMEACAO, DIREITOS) VALUES "
                          "(1, 15, 'actTnKivDPKivoAgenda', 1)"));
  const Nsuite::TnSuiteUsuario u = Nsuite::CarregarUsuarioPorCodigo(nDMConexao(), 2);
  // The stored word is unpacked into bit positions: 24 = 8 + 16 gives {3, 4}, and 1 gives {0}.
  // Action names are matched without regard to case.
  EXPECT_EQ(u.DireitosAcao(QStringLiteral("ACTTNKIVDPKIVOAGENDA")), (QSet<int>{3, 4}));
  EXPECT_EQ(u.DireitosAcao(QStringLiteral("empresas_editar")), (QSet<int>{0}));
  // An action with no row yields an empty set, not an exception.
  EXPECT_TRUE(u.DireitosAcao(QStringLiteral("actOutra")).isEmpty());
  const TnConfiguracaoUsuario c = Nsuite::ParaConfiguracaoUsuario(u);
  // The converted configuration keeps the word itself, 24, where the suite user hands out
  // positions.
  EXPECT_EQ(c.DireitoAction(QStringLiteral("actTnKivDPKivoAgenda")), 24u);
  // Two, not three: the row inserted for user 1 on the same action must not reach user 2.
  EXPECT_EQ(c.DireitosActions.size(), 2);
}

TEST_P(SuiteUsuario, UsuarioLogadoPeloBancoOuPelasConfiguracoes) {
  // On the server the authenticated role decides, whatever the settings say; on the embedded database the settings.
  const QString papel = Nsuite::LoginBancoAtual(nDMConexao());
  if (EhPG()) {
    ASSERT_FALSE(papel.isEmpty());
    // The role is mapped to user 2 while the settings name maria, user 1. The two sources disagree
    // on purpose, so the code that comes back shows which one decided.
    Executar(QStringLiteral("UPDATE USUARIO SET LOGINBANCO = ") +
             Nutil::ValorParaSQL(papel, TnFieldType::ftString) + QStringLiteral(" WHERE CODIGOUSUARIO = 2"));
  } else {
    EXPECT_TRUE(papel.isEmpty());
  }
  const Nsuite::TnSuiteUsuario u =
      Nsuite::LogarUsuario(nDMConexao(), ComUsuarioEmbutido(QStringLiteral("maria")));
  const int esperado = EhPG() ? 2 : 1;
  EXPECT_EQ(u.CodigoUsuario, esperado);
  // A login is recorded in two places, the connection and the configuration DAO, and both must
  // name the same user.
  EXPECT_EQ(nDMConexao().GetCodigoUsuarioLogado(), esperado);
  EXPECT_EQ(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo, esperado);
}

// Database roles are case-sensitive: "Ana" and "ana" are two people to the server, so a role maps to the suite user
// whose LOGINBANCO spells it exactly, never to one that differs only in case.
TEST_P(SuiteUsuario, PapelDoBancoCasaSoComAMesmaGrafia) {
  Executar(QStringLiteral("UPDATE USUARIO SET LOGINBANCO = 'Ana' WHERE CODIGOUSUARIO = 1"));
  Executar(QStringLiteral("UPDATE USUARIO SET LOGINBANCO = 'joao' WHERE CODIGOUSUARIO = 2"));
  struct Caso {
    const char* Papel;
    int Codigo;  // -1: nobody
  };
  const Caso casos[] = {{"Ana", 1}, {"ana", -1}, {"ANA", -1}, {"joao", 2}, {"Joao", -1}, {"JOAO", -1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Papel);
    try {
      // For a case marked -1 a normal return also fails, since no user has that code; for a known
      // role it is the catch below that fails.
      EXPECT_EQ(Nsuite::CarregarUsuarioPorLoginBanco(nDMConexao(), QString::fromUtf8(c.Papel)).CodigoUsuario, c.Codigo);
    } catch (const Exception& e) {
      EXPECT_EQ(c.Codigo, -1) << e.what();
      EXPECT_EQ(e.Message(), QStringLiteral("Usuário do banco de dados \"%1\" não cadastrado no sistema.").arg(c.Papel));
    }
  }
  // The rest needs an authenticated role, which the embedded database does not have.
  if (!EhPG()) return;
  // The role the server authenticated, spelled in another case in the mapping, logs nobody in.
  const QString papel = Nsuite::LoginBancoAtual(nDMConexao());
  Executar(QStringLiteral("UPDATE USUARIO SET LOGINBANCO = ") + Nutil::ValorParaSQL(papel.toUpper(), TnFieldType::ftString) +
           QStringLiteral(" WHERE CODIGOUSUARIO = 0"));
  EXPECT_THROW(Nsuite::LogarUsuario(nDMConexao(), ComUsuarioEmbutido({})), Exception);
}

TEST_P(SuiteUsuario, FalhaAoLogarNaoTrocaOUsuario) {
  if (EhPG())
    Executar(QStringLiteral("UPDATE USUARIO SET LOGINBANCO = ") +
             Nutil::ValorParaSQL(Nsuite::LoginBancoAtual(nDMConexao()), TnFieldType::ftString) +
             QStringLiteral(" WHERE CODIGOUSUARIO = 0"));
  // A first login that works gives the failed one something to damage. On the server the mapping
  // above leads to user 0; on the embedded database the empty login does.
  Nsuite::LogarUsuario(nDMConexao(), ComUsuarioEmbutido({}));
  const int antes = ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo;
  // SQLite: a login nobody has; PostgreSQL: a role mapped to nobody.
  if (EhPG()) Executar(QStringLiteral("UPDATE USUARIO SET LOGINBANCO = NULL"));
  // On the server the name "ninguem" plays no part: the refusal comes from the mappings cleared
  // just above.
  EXPECT_THROW(Nsuite::LogarUsuario(nDMConexao(), ComUsuarioEmbutido(QStringLiteral("ninguem"))), Exception);
  // Both records must still hold the earlier user, so neither may be written before the new user
  // has been loaded.
  EXPECT_EQ(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo, antes);
  EXPECT_EQ(nDMConexao().GetCodigoUsuarioLogado(), antes);
}

KIV_TESTE_BANCO(SuiteUsuario);
