// "Usuários e Direitos" without a window: the administrator lists, adds and edits the suite's users, their module
// settings and their rights on the menu actions; every refusal writes nothing; another user cannot open it.
#include "app/Nutildireitousuario_U.h"
#include "app/Nutilform_U.h"
#include "app/nAction_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "nTesteBanco.h"
#include "suite/nEscritorioExemplo_U.h"
#include "suite/nSuiteUsuario_U.h"
#include "suite/nSuiteUsuariosDireitos_U.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Gives the first column of the first row, or 0 when there is no row. An expected 0 can therefore
// mean a stored zero or a missing row, which is why checks on whether a row exists use count(*), a
// query that always returns one.
qint64 Numero(const QString& ASql) {
  auto ds = Nutildb::ExecutarSQL(ASql);
  return ds->IsEmpty() ? 0 : ds->Fields(0).AsLargeInt();
}

// Two screens of a module with their menu actions, as a library registers them.
struct TnTelaAgenda : TnDataModule {
  static void GerarPrincAction(TnActionList& AL, const TnOnExecute& AE, const TnPerModulos& AM, const QString& AN) {
    Nutilform::AdicionarActionBloco(AL, AE, AM, AN, {.Modulos = {15}, .Categoria = "01 Movimentos", .Caption = "Agenda"});
  }
};
// The category holds two levels split by a backslash, each with a leading number. The screen shows
// the path without the numbers, "Cadastros / Tabelas / Âmbitos", and lists it before the agenda
// although this class is registered second.
struct TnTelaCadastro : TnDataModule {
  static void GerarPrincAction(TnActionList& AL, const TnOnExecute& AE, const TnPerModulos& AM, const QString& AN) {
    Nutilform::AdicionarActionBloco(AL, AE, AM, AN,
                                    {.Modulos = {15}, .Categoria = "01 Cadastros\\15 Tabelas", .Caption = "Âmbitos"});
  }
};

// An action's name is "act" followed by the class name. The same text is the key stored in
// USUARIODIREITOACAO.NOMEACAO, so renaming a screen class would cut it off from the rights already
// granted.
const QString kAgenda = QStringLiteral("actTnTelaAgenda");
const QString kCadastro = QStringLiteral("actTnTelaCadastro");

// Built in memory without touching the database. Code 0 is enough to act as the administrator; any
// other code has just the rights the test sets on it.
TnConfiguracaoUsuario Usuario(int ACodigo) {
  TnConfiguracaoUsuario u;
  u.Codigo = ACodigo;
  u.NomeUsuario = QStringLiteral("X");
  return u;
}

// Turns the three tables a save can touch into one text, fields joined by '|' and rows by line
// breaks. Each query has a fixed order, so equal data gives equal text and one comparison before
// and after shows whether anything in these columns changed.
QString Despejo() {
  QStringList r;
  for (const char* sql : {"select CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL, LOGINBANCO from USUARIO order by 1",
                          "select CODIGOUSUARIO, MODULO, TODOSDIREITOS, DIREITOSMOVIMENTACAO, OPCOESBAIXAAUTOMATICA, "
                          "DIREITOSEMPRESA from USUARIODIREITO order by 1, 2",
                          "select CODIGOUSUARIO, NOMEACAO, DIREITOS from USUARIODIREITOACAO order by 1, 2"}) {
    auto ds = Nutildb::ExecutarSQL(QString::fromLatin1(sql));
    for (ds->First(); !ds->Eof(); ds->Next()) {
      QStringList linha;
      for (int i = 0; i < ds->FieldCount(); ++i) linha << ds->Fields(i).AsString();
      r << linha.join(u'|');
    }
  }
  return r.join(u'\n');
}

}  // namespace

// Builds on the sample office with two registered screens and user 0 logged in, which is what
// TnDPUsuariosDireitos needs before it will open. On the server there is also a real database role
// to hand to a new user.
class SuiteUsuariosDireitos : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {QStringLiteral("framework")}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::FixarRelogio(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
    if (EhPG()) {
      // the administrator is the role the connection uses, as the office's first start registers it
      Nutildb::ExecutarSQLDireto(QStringLiteral("UPDATE USUARIO SET LOGINBANCO = current_user WHERE CODIGOUSUARIO = 0"));
      // Roles belong to the whole PostgreSQL server, not to one database or schema, so a fixed
      // name could collide with another run. The random suffix, 0 to 999999, makes that unlikely.
      FPapel = QStringLiteral("kiv_teste_%1").arg(QRandomGenerator::global()->generate() % 1000000);
      Nutildb::ExecutarSQLDireto(QStringLiteral("CREATE ROLE %1 LOGIN").arg(FPapel));
    }
    // The two screens stay registered only while this object lives, so their menu actions do not
    // show up in other suites.
    FClasses = std::make_unique<Nutilform::TnRegistroClassesEscopo>(std::vector<Nutilform::TnDefinicaoClasse>{
        Nutilform::DefinirClasse<TnTelaAgenda>(QStringLiteral("TnTelaAgenda")),
        Nutilform::DefinirClasse<TnTelaCadastro>(QStringLiteral("TnTelaCadastro"))});
    // Must be in place before Abrir(), because Configurar() refuses any user but the
    // administrator.
    FAdmin = std::make_unique<TnUsuarioLogadoEscopo>(Usuario(0));
  }
  // Undoes SetUp in reverse. The scopes are reset by hand because members are otherwise destroyed
  // only after TearDown, when the base has already finished its own part.
  void TearDown() override {
    FAdmin.reset();
    FClasses.reset();
    // A role would outlive the test data, so it is dropped explicitly while the connection is
    // still there. FPapel is empty on the embedded database, where there is nothing to drop.
    if (!FPapel.isEmpty()) Nutildb::ExecutarSQLDireto(QStringLiteral("DROP ROLE IF EXISTS %1").arg(FPapel));
    Nutil::FixarRelogio({});
    TnTesteBanco::TearDown();
  }
  // Configurar() throws when the logged user is not the administrator, so this works only under
  // FAdmin. The test for another user calls Configurar() itself.
  std::unique_ptr<TnDPUsuariosDireitos> Abrir() {
    auto dm = std::make_unique<TnDPUsuariosDireitos>();
    dm->Configurar();
    return dm;
  }
  // Fills the least a new user needs in order to be saved. On the server that includes a role that
  // exists, so a test of one refusal is not stopped by a missing role instead.
  void Preencher(TnDPUsuariosDireitos& ADM, const QString& ALogin, const QString& ANome) {
    ADM.Param(TnDPUsuariosDireitos::pLogin).SetAsString(ALogin);
    ADM.Param(TnDPUsuariosDireitos::pNome).SetAsString(ANome);
    if (EhPG()) ADM.Param(TnDPUsuariosDireitos::pLoginBanco).SetAsString(FPapel);
  }

  // Name of the role created in SetUp; stays empty on the embedded database.
  QString FPapel;
  // Held through a pointer, like FAdmin, so that SetUp can create it late and TearDown can end it
  // early.
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FClasses;
  std::unique_ptr<TnUsuarioLogadoEscopo> FAdmin;
};

KIV_TESTE_BANCO(SuiteUsuariosDireitos);

TEST_P(SuiteUsuariosDireitos, ListaOsUsuariosEAsAcoesDoMenu) {
  auto dm = Abrir();
  EXPECT_EQ(dm->Usuarios().RecordCount(), 3);
  EXPECT_EQ(dm->Param(TnDPUsuariosDireitos::pCodigo).GetAsInteger(), 0);  // the one who opened it
  // every action by its menu path, and nothing of the administrator's own screen
  QStringList textos;
  // Name and path are joined into one text so that a single comparison checks the names, the
  // captions and the order of the list.
  for (const auto& [nome, texto] : dm->Acoes()) textos << nome + u'=' + texto;
  EXPECT_EQ(textos, (QStringList{kCadastro + QStringLiteral("=Cadastros / Tabelas / Âmbitos"),
                                 kAgenda + QStringLiteral("=Movimentos / Agenda")}));
  // the administrator has every right whatever is ticked: nothing of his to tick
  EXPECT_FALSE(dm->Param(TnDPUsuariosDireitos::pAcoes).Habilitado());
  // the named movement rights, bit by bit
  EXPECT_EQ(dm->Param(TnDPUsuariosDireitos::pDireitosMovimentacao).Opcoes().size(), TnDPUsuariosDireitos::BitsMovimentacao().size());
  // The options carry readable captions; their values are bit positions written as text, which is
  // why the ticks below are compared with QString::number of a right.
  EXPECT_EQ(dm->Param(TnDPUsuariosDireitos::pDireitosMovimentacao).Opcoes().first().Caption,
            QStringLiteral("Ver ocorrências de outros usuários"));
  // The role field makes sense only where the server authenticates people, so it is hidden on the
  // embedded database.
  EXPECT_EQ(dm->Param(TnDPUsuariosDireitos::pLoginBanco).Visivel(), EhPG());

  // João's settings as the sample office stored them
  dm->CarregarUsuario(2);
  EXPECT_EQ(dm->Param(TnDPUsuariosDireitos::pLogin).GetAsString(), QStringLiteral("JOAO"));
  EXPECT_FALSE(dm->Param(TnDPUsuariosDireitos::pTodosDireitos).GetAsBoolean());
  EXPECT_TRUE(dm->Param(TnDPUsuariosDireitos::pDireitosMovimentacao)
                  .GetValoresMarcados()
                  .contains(QString::number(TnDireitoMovimentacao::Concluir)));
  EXPECT_TRUE(dm->Param(TnDPUsuariosDireitos::pAcoes).Habilitado());
  // Loading a user fills many parameters, yet this must not count as an edit; only what is changed
  // afterwards does.
  EXPECT_FALSE(dm->TemAlteracoes());
}

TEST_P(SuiteUsuariosDireitos, NovoUsuarioComDireitosGravadoInteiro) {
  auto dm = Abrir();
  dm->Novo();
  // The sample office uses 0, 1 and 2, so the new user is offered 3.
  EXPECT_EQ(dm->Param(TnDPUsuariosDireitos::pCodigo).GetAsInteger(), 3);
  Preencher(*dm, QStringLiteral("ANA"), QStringLiteral("Ana Beatriz Souza"));
  dm->Param(TnDPUsuariosDireitos::pDireitosMovimentacao)
      .SetValoresMarcados({QString::number(TnDireitoMovimentacao::Notas), QString::number(TnDireitoMovimentacao::Concluir)});
  // Ticks are bit positions, not values: "0" and "5" are stored as 1 + 32 = 33.
  dm->Param(TnDPUsuariosDireitos::pDireitosEmpresa).SetValoresMarcados({QStringLiteral("0"), QStringLiteral("5")});
  dm->Param(TnDPUsuariosDireitos::pAcoes).SetValoresMarcados({kAgenda});
  EXPECT_TRUE(dm->TemAlteracoes());
  dm->Salvar();
  EXPECT_FALSE(dm->TemAlteracoes());
  EXPECT_EQ(Numero("select count(*) from USUARIO where CODIGOUSUARIO = 3 and NOMEUSUARIO = 'ANA'"), 1);
  EXPECT_EQ(Numero("select DIREITOSMOVIMENTACAO from USUARIODIREITO where CODIGOUSUARIO = 3 and MODULO = 15"),
            (1 << TnDireitoMovimentacao::Notas) | (1 << TnDireitoMovimentacao::Concluir));
  EXPECT_EQ(Numero("select DIREITOSEMPRESA from USUARIODIREITO where CODIGOUSUARIO = 3"), 1 | 32);
  // A newly ticked action gets a fixed word, Nsuite::DireitosAcaoConcedida, since the screen
  // offers only a tick and not the single bits.
  EXPECT_EQ(Numero("select DIREITOS from USUARIODIREITOACAO where CODIGOUSUARIO = 3 and NOMEACAO = 'actTnTelaAgenda'"),
            qint64(Nsuite::DireitosAcaoConcedida));
  // An unticked action is stored as no row at all, not as a row with zero.
  EXPECT_EQ(Numero("select count(*) from USUARIODIREITOACAO where CODIGOUSUARIO = 3"), 1);
  EXPECT_EQ(dm->Usuarios().RecordCount(), 4);

  // Ana, logged in as the program logs her: the agenda is hers, the registration is not
  TnConfiguracoes cfg;
  cfg.UsuarioEmbutido = QStringLiteral("ana");
  // On the server the connection's own role belongs to the administrator, so a normal login would
  // give user 0; Ana is loaded by the role the screen saved for her. On the embedded database
  // "ana" finds the stored "ANA" through the settings.
  const Nsuite::TnSuiteUsuario ana = EhPG() ? Nsuite::CarregarUsuarioPorLoginBanco(nDMConexao(), FPapel)
                                            : Nsuite::CarregarUsuarioLogado(nDMConexao(), cfg);
  // Takes the administrator's place as logged user until the test body ends, before TearDown
  // resets FAdmin, so the two scopes close in the reverse of the order they were opened.
  TnUsuarioLogadoEscopo comoAna(Nsuite::ParaConfiguracaoUsuario(ana));
  TnActionList acoes;
  // The actions of module 15 are generated again, and the rights read below follow the user logged
  // in now.
  Nutilform::GerarActions(acoes, {}, {15});
  EXPECT_NE(acoes.FindAction(kAgenda)->GetDireito(), 0u);
  EXPECT_EQ(acoes.FindAction(kCadastro)->GetDireito(), 0u);
}

TEST_P(SuiteUsuariosDireitos, RecusasNaoGravamNada) {
  auto dm = Abrir();
  // Taken after the screen has opened and before the first attempt; every refusal is compared with
  // this one picture.
  const QString antes = Despejo();
  struct TnCaso {
    const char* Login;
    const char* Nome;
    const char* Parametro;
    const char* Mensagem;
  };
  // Each row breaks one rule and names the parameter that must be blamed. "maria" clashes with the
  // stored MARIA, so duplicates are found without regard to case; a name of blanks counts as
  // empty; the last login has 31 characters, one over the limit.
  const TnCaso casos[] = {
      {"", "Sem Login", "pLogin", "Informe o login do usuário."},
      {"maria", "Outra Maria", "pLogin", "Já existe um usuário com o login \"maria\"."},
      {"PEDRO", "  ", "pNome", "Informe o nome completo do usuário."},
      {"LOGINCOMMAISDETRINTACARACTERESX", "Pedro", "pLogin", "O login tem no máximo 30 caracteres."},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Login);
    // Starts from a clean new user each time, so values left by a refused attempt do not reach the
    // next case.
    dm->Novo();
    Preencher(*dm, QString::fromUtf8(c.Login), QString::fromUtf8(c.Nome));
    // The tick makes a half-done save visible: had the rights been written before the refusal, an
    // action row would appear in the dump.
    dm->Param(TnDPUsuariosDireitos::pAcoes).SetValoresMarcados({kAgenda});
    try {
      dm->Salvar();
      // Not fatal, unlike FAIL(), so the comparison of the tables and the remaining cases still
      // run.
      ADD_FAILURE() << "accepted";
    } catch (const EnParam& e) {
      // The exception names the parameter, which ties the refusal to a field as well as to a text.
      EXPECT_EQ(e.ParamName(), QString::fromLatin1(c.Parametro));
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Mensagem));
    }
    EXPECT_EQ(Despejo(), antes);
  }
  if (EhPG()) {
    // a new person needs the role he connects as
    dm->Novo();
    Preencher(*dm, QStringLiteral("PEDRO"), QStringLiteral("Pedro"));
    // Takes back the role Preencher has just filled in, leaving its absence as the only thing
    // wrong.
    dm->Param(TnDPUsuariosDireitos::pLoginBanco).Clear();
    EXPECT_THROW(dm->Salvar(), EnParam);
    EXPECT_EQ(Despejo(), antes);
    // the program names the person's role; it never makes one
    dm->Novo();
    Preencher(*dm, QStringLiteral("PEDRO"), QStringLiteral("Pedro"));
    dm->Param(TnDPUsuariosDireitos::pLoginBanco).SetAsString(QStringLiteral("papel_que_nao_existe"));
    try {
      dm->Salvar();
      ADD_FAILURE() << "accepted";
    } catch (const EnParam& e) {
      // Only the start is compared, because the message may go on after this sentence.
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("O papel \"papel_que_nao_existe\" não existe no servidor.")))
          << e.Message().toStdString();
    }
    // Asks the server's own catalogue, since Despejo() covers the suite's tables and would not
    // notice a new role.
    EXPECT_EQ(Numero("select count(*) from pg_roles where rolname = 'papel_que_nao_existe'"), 0);
    EXPECT_EQ(Despejo(), antes);
  }
}

TEST_P(SuiteUsuariosDireitos, EditarMantemOQueATelaNaoMostra) {
  // João has a partial grant on the agenda and a row of an action no library offers now
  Nutildb::ExecutarSQLDireto(QStringLiteral(
      "insert into USUARIODIREITOACAO (CODIGOUSUARIO, MODULO, NOMEACAO, DIREITOS) values (2, 15, 'actTnTelaAgenda', 8)"));
  // No class registered by the fixture provides this action, so the screen cannot show it and has
  // to leave its row alone.
  Nutildb::ExecutarSQLDireto(QStringLiteral(
      "insert into USUARIODIREITOACAO (CODIGOUSUARIO, MODULO, NOMEACAO, DIREITOS) values (2, 15, 'actOutraTela', 8)"));
  auto dm = Abrir();
  dm->CarregarUsuario(2);
  // A partial grant, 8, already shows as a tick, while the row of the unknown action appears
  // nowhere.
  EXPECT_EQ(dm->Param(TnDPUsuariosDireitos::pAcoes).GetValoresMarcados(), QStringList{kAgenda});
  dm->Param(TnDPUsuariosDireitos::pNome).SetAsString(QStringLiteral("João Carlos Pereira Filho"));
  dm->Param(TnDPUsuariosDireitos::pAcoes).SetValoresMarcados({kAgenda, kCadastro});
  dm->Salvar();
  // The action was ticked before and still is, so its word stays 8; saving must not widen it to
  // the full grant a new tick receives.
  EXPECT_EQ(Numero("select DIREITOS from USUARIODIREITOACAO where CODIGOUSUARIO = 2 and NOMEACAO = 'actTnTelaAgenda'"), 8);
  EXPECT_EQ(Numero("select DIREITOS from USUARIODIREITOACAO where CODIGOUSUARIO = 2 and NOMEACAO = 'actOutraTela'"), 8);
  EXPECT_EQ(Numero("select count(*) from USUARIODIREITOACAO where CODIGOUSUARIO = 2 and NOMEACAO = 'actTnTelaCadastro'"), 1);
  // "todos" and back: unticking removes the rows of what the screen offers, nothing else
  dm->MarcarTodasAcoes(false);
  dm->Salvar();
  // Three rows were stored before this save. The agenda and the registration go, and the row of
  // actOutraTela is the one left.
  EXPECT_EQ(Numero("select count(*) from USUARIODIREITOACAO where CODIGOUSUARIO = 2"), 1);
  dm->MarcarTodasAcoes(true);
  // Ticks everything the screen offers, two actions, without saving; the hidden third row is not
  // counted.
  EXPECT_EQ(dm->Param(TnDPUsuariosDireitos::pAcoes).GetValoresMarcados().size(), 2);
  EXPECT_EQ(Nutildb::ExecutarSQL(QStringLiteral("select NOMEUSUARIOCOMPL from USUARIO where CODIGOUSUARIO = 2"))
                ->Fields(0)
                .AsString(),
            QStringLiteral("João Carlos Pereira Filho"));
}

TEST_P(SuiteUsuariosDireitos, SomenteOAdministrador) {
  TnActionList acoes;
  // The action is generated by calling the class directly, because the fixture registers only its
  // two sample screens.
  TnDPUsuariosDireitos::GerarPrincAction(acoes, {}, {15});
  TnAction* acao = acoes.FindAction(QStringLiteral("actTnDPUsuariosDireitos"));
  ASSERT_NE(acao, nullptr);
  EXPECT_EQ(acao->Caption, QStringLiteral("Usuários e Direitos"));
  EXPECT_NE(acao->GetDireito(), 0u);
  // Maria may do everything in the module, and still not this: a row under its name changes nothing
  TnConfiguracaoUsuario maria = Usuario(1);
  // The widest rights a user can hold are set on purpose, together with a grant for this very
  // action, so that only the administrator's code can make the difference.
  maria.TodosDireitos = true;
  maria.DefinirDireitoAction(acao->Name(), DireitosTodos);
  TnUsuarioLogadoEscopo comoMaria(maria);
  // The same action object that gave a right above now gives none: the answer is worked out for
  // the user logged in at the moment of the call, not fixed when the action was created.
  EXPECT_EQ(acao->GetDireito(), 0u);
  TnDPUsuariosDireitos dm;
  try {
    dm.Configurar();
    ADD_FAILURE() << "opened for another user";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Somente o administrador pode manter os usuários e seus direitos."));
  }
}

// The named rights a module's builder adds to its slot are listed among the actions; those the suite keeps as bits
// of a rights word are ticked from the word and saved into it (their options leave the word's own list), the others
// are action rows.
TEST_P(SuiteUsuariosDireitos, DireitosNomeadosDoModulo) {
  // The builder must be in its slot before Abrir(), since the screen collects its actions while it
  // opens.
  Nutildireitousuario::SetOnGerarPrincActionMod(ModuloKiv, [](TnActionList& AL) {
    for (const char* nome : {"empresas_Editar", "baixas_automaticas_PermitirBaixarManualmente", "outro_Direito"}) {
      TnAction& a = AL.Criar(QString::fromLatin1(nome));
      a.SetCategory(QStringLiteral("01 Configurações\\Direitos"));
      a.Caption = QString::fromLatin1(nome);
      a.Tag = 3;
    }
  });
  // The slot is shared by the whole program. A destructor clears it even when an exception ends
  // the test early, so the three names cannot leak into later tests.
  struct TnLimparSlot {
    ~TnLimparSlot() { Nutildireitousuario::LimparOnGerarPrincActionMod(ModuloKiv); }
  } limpar;
  auto dm = Abrir();
  QStringList nomes;
  for (const auto& [nome, texto] : dm->Acoes()) nomes << nome;
  // Looks for the names instead of comparing the whole list, because the fixture's two screens are
  // in it too.
  for (const char* n : {"empresas_Editar", "baixas_automaticas_PermitirBaixarManualmente", "outro_Direito"})
    EXPECT_TRUE(nomes.contains(QString::fromLatin1(n))) << n;
  EXPECT_TRUE(dm->Acoes().contains({QStringLiteral("empresas_Editar"),
                                    QStringLiteral("Configurações / Direitos / empresas_Editar")}));
  // the word's lists keep only what no named right stands for
  EXPECT_EQ(dm->Param(TnDPUsuariosDireitos::pDireitosEmpresa).Opcoes().size(), 5);
  EXPECT_EQ(dm->Param(TnDPUsuariosDireitos::pOpcoesBaixa).Opcoes().size(), 2);

  // João (no company rights, write-off option 0): the three ticked and saved
  dm->CarregarUsuario(2);
  // Neither of João's words has the bit of a named right and he has no action row, so nothing
  // starts ticked.
  EXPECT_TRUE(dm->Param(TnDPUsuariosDireitos::pAcoes).GetValoresMarcados().isEmpty());
  dm->Param(TnDPUsuariosDireitos::pAcoes)
      .SetValoresMarcados({QStringLiteral("empresas_Editar"), QStringLiteral("baixas_automaticas_PermitirBaixarManualmente"),
                           QStringLiteral("outro_Direito")});
  dm->Salvar();
  // empresas_Editar stands for bit 0 of the company word, so ticking it alone gives 1.
  EXPECT_EQ(Numero("select DIREITOSEMPRESA from USUARIODIREITO where CODIGOUSUARIO = 2 and MODULO = 15"), 1);
  // Bit 0 was already stored and the named right adds bit 2: 1 + 4 = 5. The save merges into the
  // word instead of replacing it.
  EXPECT_EQ(Numero("select OPCOESBAIXAAUTOMATICA from USUARIODIREITO where CODIGOUSUARIO = 2 and MODULO = 15"), 0x5);
  // A right kept as a bit must not be stored a second time as an action row, or the two could come
  // to disagree.
  EXPECT_EQ(Numero("select count(*) from USUARIODIREITOACAO where CODIGOUSUARIO = 2 and NOMEACAO in "
                   "('empresas_Editar', 'baixas_automaticas_PermitirBaixarManualmente')"),
            0);
  EXPECT_EQ(Numero("select count(*) from USUARIODIREITOACAO where CODIGOUSUARIO = 2 and NOMEACAO = 'outro_Direito'"), 1);
  // read back as saved; the logged user gets them as his flags
  dm->CarregarUsuario(2);
  // The three ticks come from two places: two are read from the bits of the words and one from its
  // action row.
  EXPECT_EQ(dm->Param(TnDPUsuariosDireitos::pAcoes).GetValoresMarcados().size(), 3);
  const Nsuite::TnSuiteUsuario joao = Nsuite::CarregarUsuarioPorCodigo(nDMConexao(), 2);
  EXPECT_EQ(joao.DireitosEmpresa, 1u);
  // Called without Nsuite:: because the argument's type lives in that namespace, where the
  // compiler looks as well.
  EXPECT_TRUE(ParaConfiguracaoUsuario(joao).TemOpcaoBaixaAutomatica(TnOpcaoBaixaAutomatica::MovimentarAutomaticasManualmente));
  // unticked: the bit goes, the rest of the word stays
  dm->Param(TnDPUsuariosDireitos::pAcoes).SetValoresMarcados({QStringLiteral("outro_Direito")});
  dm->Salvar();
  EXPECT_EQ(Numero("select DIREITOSEMPRESA from USUARIODIREITO where CODIGOUSUARIO = 2 and MODULO = 15"), 0);
  // Removing the named right clears only bit 2: 5 goes back to 1, and the option João had from the
  // start survives both saves.
  EXPECT_EQ(Numero("select OPCOESBAIXAAUTOMATICA from USUARIODIREITO where CODIGOUSUARIO = 2 and MODULO = 15"), 0x1);
}
