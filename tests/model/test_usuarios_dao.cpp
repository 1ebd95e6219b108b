// Users and employee groups: adding users to a group and to the group's activities without duplicates, removing
// them from every activity of the group, the own transaction of each change, and the user look-ups (active users,
// codes and names of a selection, responsible users of an occurrence).
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivUsuariosDAO_U.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace {

using TnPares = std::set<std::pair<qint64, int>>;

// Exercises FuncionarioDAO on a small database of four users, four activities and two groups
// linked to them, with a third group id that has no activities. SetUp writes this base data under
// a fixed clock and then opens the writer scope in which the data-access calls run. The tests call
// the object and read the tables back as sets of pairs through Membros and Responsaveis, or walk
// the returned data set for the look-ups. In the table-driven tests that write, the cases share
// one database, so their order matters.
constexpr qint64 kGrupo = 5000000005LL;  // group ids are 64-bit
constexpr qint64 kOutroGrupo = 6;
constexpr qint64 kGrupoSemAtividades = 7;
const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 0));

class FuncionarioDAOTeste : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    // Pins the time before anything is compared with it, so "yesterday" and "tomorrow" in the rows
    // below keep their meaning whenever the test runs.
    Nutil::FixarRelogio(kAgora);
    // Lives until SetUp returns, so the inserts below all run within it; Executar opens the same
    // scope for a single statement.
    const TnPreparacaoTeste preparacao;
    // 1 and 4 active, 2 left yesterday, 3 leaves tomorrow.
    const struct {
      int Codigo;
      const char *Nome, *Completo;
      // A null QVariant stores no leaving date, which is the case of users 1 and 4.
      QVariant Baixa;
    } usuarios[] = {{1, "ana", "Ana Souza", QVariant()},
                    {2, "bruno", "Bruno Lima", kAgora.addDays(-1)},
                    {3, "carla", "Carla Dias", kAgora.addDays(1)},
                    {4, "davi", "Davi Melo", QVariant()}};
    for (const auto& u : usuarios)
      Nutildb::ExecutarSQLDireto(QStringLiteral("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL, "
                                                "DATABAIXAUSUARIO) values (:C, :N, :NC, :B)"),
                                 {{"C", u.Codigo}, {"N", u.Nome}, {"NC", u.Completo}, {"B", u.Baixa}});
    for (qint64 atividade : {10, 11, 12, 13})
      Nutildb::ExecutarSQLDireto(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, "
                                                "ISSATURDAYWORKINGDAY) values (:ID, 'Atividade', 1, '0')"),
                                 {{"ID", atividade}});
    // Activities 10, 11 and 13 belong to the group (13 through two rows), 12 to the other group.
    const std::pair<qint64, qint64> vinculos[] = {{10, kGrupo}, {11, kGrupo}, {12, kOutroGrupo}, {13, kGrupo}, {13, kGrupo}};
    // Counts across all links and does not restart for each activity: 10 gets 1, 11 gets 2, 12
    // gets 3, and the two rows of 13 get 4 and 5, which keeps them distinct.
    int seq = 0;
    for (const auto& [atividade, grupo] : vinculos)
      Nutildb::ExecutarSQLDireto(
          QStringLiteral("insert into KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) values (:A, :S, :G)"),
          {{"A", atividade}, {"S", ++seq}, {"G", grupo}});
    // what each test changes through the data-access object, the staff groups' screen writes in the program
    FEscritor.emplace(NkivEscritores::CadastroGrupos);
  }
  void TearDown() override {
    // The writer scope ends before the base class takes the test database down.
    FEscritor.reset();
    TnTesteBanco::TearDown();
  }

  // The query must select the 64-bit id first and the user code second, since the fields are read
  // by position. Row order has no effect on the result.
  static TnPares Pares(const QString& ASql) {
    TnPares r;
    auto ds = Nutildb::ExecutarSQL(ASql);
    for (ds->First(); !ds->Eof(); ds->Next()) r.insert({ds->Fields(0).AsLargeInt(), ds->Fields(1).AsInteger()});
    return r;
  }
  static TnPares Membros() { return Pares(QStringLiteral("select GRUPOID, USUARIOID from KIVOGRUPOFUNCIONARIOS")); }
  static TnPares Responsaveis() {
    return Pares(QStringLiteral("select ATIVIDADEID, CODIGOUSUARIO from KIVOATIVIDADERESP"));
  }
  // The test's own rows.
  static void Executar(const QString& ASql) {
    const TnPreparacaoTeste preparacao;
    Nutildb::ExecutarSQLDireto(ASql);
  }
  // Walks the data set to its end and leaves the cursor there, so a caller that wants to read rows
  // afterwards has to call First again.
  static std::set<int> Codigos(TnClientDataSet& ADs) {
    std::set<int> r;
    for (ADs.First(); !ADs.Eof(); ADs.Next()) r.insert(ADs.FieldByName(QStringLiteral("CODIGOUSUARIO")).AsInteger());
    return r;
  }

  // Optional because it must start after the base rows are written and end before the base
  // TearDown, a shorter life than that of the fixture object.
  std::optional<TnEscritorEscopo> FEscritor;
};

// ---- group members ---------------------------------------------------------------------------------------------

TEST_P(FuncionarioDAOTeste, AddFuncionariosEmGrupo) {
  // Each expected set also holds what the earlier cases left behind. The second case names user 1
  // again and adds 3, so {1, 2} becomes {1, 2, 3}; the text "1;3..4" stands for the codes 1, 3 and
  // 4. Moving or removing a case changes the sets after it.
  struct {
    const char* Nome;
    std::function<void()> Chamada;
    TnPares Esperado;
  } casos[] = {
      {"novos", [] { FuncionarioDAO().AddFuncionariosEmGrupo(kGrupo, QList<int>{1, 2}); }, {{kGrupo, 1}, {kGrupo, 2}}},
      {"quem já está fica uma vez",
       [] { FuncionarioDAO().AddFuncionariosEmGrupo(kGrupo, QList<int>{1, 3}); },
       {{kGrupo, 1}, {kGrupo, 2}, {kGrupo, 3}}},
      {"repetido na lista entra uma vez",
       [] { FuncionarioDAO().AddFuncionariosEmGrupo(kOutroGrupo, QList<int>{4, 4}); },
       {{kGrupo, 1}, {kGrupo, 2}, {kGrupo, 3}, {kOutroGrupo, 4}}},
      {"seleção em texto",
       [] { FuncionarioDAO().AddFuncionariosEmGrupo(kGrupoSemAtividades, QStringLiteral("1;3..4")); },
       {{kGrupo, 1}, {kGrupo, 2}, {kGrupo, 3}, {kOutroGrupo, 4}, {kGrupoSemAtividades, 1}, {kGrupoSemAtividades, 3},
        {kGrupoSemAtividades, 4}}},
      {"lista vazia não faz nada",
       [] { FuncionarioDAO().AddFuncionariosEmGrupo(kGrupo, QList<int>{}); },
       {{kGrupo, 1}, {kGrupo, 2}, {kGrupo, 3}, {kOutroGrupo, 4}, {kGrupoSemAtividades, 1}, {kGrupoSemAtividades, 3},
        {kGrupoSemAtividades, 4}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    c.Chamada();
    EXPECT_EQ(Membros(), c.Esperado);
    // Whatever level the call opened is closed again, also when the list was empty and there was
    // nothing to write.
    EXPECT_EQ(nDMConexao().Profundidade(), 0);
  }
}

// ---- responsible users of the group's activities ---------------------------------------------------------------

TEST_P(FuncionarioDAOTeste, AddResponsaveisEmAtividadesDoGrupo) {
  // Puts one of the pairs in place beforehand, so the first case meets an existing row as well as
  // a repeated code.
  Executar(QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (10, 1)"));
  // The cases build on one another here too. The first crosses activities 10, 11 and 13 with users
  // 1 and 2, which makes six pairs although 13 is linked twice and user 2 is listed twice. The
  // third finds user 3 already on activity 12 and adds only 4; the last names a group without
  // activities and changes nothing.
  struct {
    const char* Nome;
    std::function<void()> Chamada;
    TnPares Esperado;
  } casos[] = {
      {"cada atividade do grupo recebe cada usuário, sem repetir pares",
       [] { FuncionarioDAO().AddResponsaveisEmAtividadesDoGrupo(kGrupo, QList<int>{1, 2, 2}); },
       {{10, 1}, {10, 2}, {11, 1}, {11, 2}, {13, 1}, {13, 2}}},
      {"um código", [] { FuncionarioDAO().AddResponsaveisEmAtividadesDoGrupo(kOutroGrupo, 3); },
       {{10, 1}, {10, 2}, {11, 1}, {11, 2}, {13, 1}, {13, 2}, {12, 3}}},
      {"seleção em texto", [] { FuncionarioDAO().AddResponsaveisEmAtividadesDoGrupo(kOutroGrupo, QStringLiteral("3;4")); },
       {{10, 1}, {10, 2}, {11, 1}, {11, 2}, {13, 1}, {13, 2}, {12, 3}, {12, 4}}},
      {"grupo sem atividades", [] { FuncionarioDAO().AddResponsaveisEmAtividadesDoGrupo(kGrupoSemAtividades, 4); },
       {{10, 1}, {10, 2}, {11, 1}, {11, 2}, {13, 1}, {13, 2}, {12, 3}, {12, 4}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    c.Chamada();
    EXPECT_EQ(Responsaveis(), c.Esperado);
  }
}

TEST_P(FuncionarioDAOTeste, RemoverResponsaveisEmAtividadesDoGrupo) {
  // User 1 was made responsible for activity 10 by hand and for 12 through the other group.
  Executar(QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (10, 1)"));
  Executar(QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (12, 1)"));
  // Adds six pairs, users 2 and 3 on activities 10, 11 and 13, which the first removal must leave
  // alone.
  FuncionarioDAO().AddResponsaveisEmAtividadesDoGrupo(kGrupo, QList<int>{2, 3});

  // Removal goes by the activities of the group and not by how a pair came about: the hand-made
  // (10, 1) disappears, while (12, 1) stays because 12 belongs to the other group.
  FuncionarioDAO().RemoverResponsaveisEmAtividadesDoGrupo(kGrupo, 1);
  EXPECT_EQ(Responsaveis(), (TnPares{{10, 2}, {10, 3}, {11, 2}, {11, 3}, {13, 2}, {13, 3}, {12, 1}}));
  FuncionarioDAO().RemoverResponsaveisEmAtividadesDoGrupo(kGrupo, QList<int>{2, 3});
  EXPECT_EQ(Responsaveis(), (TnPares{{12, 1}}));
}

TEST_P(FuncionarioDAOTeste, CadaAlteracaoNumNivelProprioDaTransacao) {
  // Inside the caller's transaction each change is a level of its own: the caller's rollback undoes it...
  nDMConexao().StartTransaction();
  FuncionarioDAO().AddFuncionariosEmGrupo(kGrupo, QList<int>{1});
  FuncionarioDAO().AddResponsaveisEmAtividadesDoGrupo(kGrupo, 1);
  // Still the caller's single level: both calls closed the one they opened, and their rows now
  // depend on the caller's commit or rollback.
  EXPECT_EQ(nDMConexao().Profundidade(), 1);
  nDMConexao().RollBack();
  EXPECT_TRUE(Membros().empty());
  EXPECT_TRUE(Responsaveis().empty());

  // ...and a failing change undoes only its own level and raises.
  nDMConexao().StartTransaction();
  FuncionarioDAO().AddFuncionariosEmGrupo(kGrupo, QList<int>{1});
  // Both calls below need this table to find the group's activities, so without it each of them
  // fails with a database error.
  Executar(QStringLiteral("drop table KIVOATIVIDADEGRUPO"));
  EXPECT_THROW(FuncionarioDAO().AddResponsaveisEmAtividadesDoGrupo(kGrupo, 1), EnDatabaseError);
  EXPECT_THROW(FuncionarioDAO().RemoverResponsaveisEmAtividadesDoGrupo(kGrupo, 1), EnDatabaseError);
  // The failed calls gave back their own levels and left the caller's open, so the member added
  // before them survives and can still be committed.
  EXPECT_EQ(nDMConexao().Profundidade(), 1);
  EXPECT_EQ(Membros(), (TnPares{{kGrupo, 1}}));
  nDMConexao().Commit();
  EXPECT_EQ(Membros(), (TnPares{{kGrupo, 1}}));
}

// ---- look-ups ----------------------------------------------------------------------------------------------------

TEST_P(FuncionarioDAOTeste, GetFuncionarios) {
  // Activity is judged against the pinned clock: user 2's date lies one day behind it, user 3's
  // one day ahead.
  auto ativos = FuncionarioDAO().GetFuncionarios(true);
  EXPECT_EQ(Codigos(*ativos), (std::set<int>{1, 3, 4})) << "saiu ontem fica de fora, sai amanhã fica";
  auto todos = FuncionarioDAO().GetFuncionarios(false);
  EXPECT_EQ(Codigos(*todos), (std::set<int>{1, 2, 3, 4}));
  // Compares the whole list, so an additional column or another column order fails as well.
  EXPECT_EQ(todos->FieldNames(),
            (QStringList{QStringLiteral("CODIGOUSUARIO"), QStringLiteral("NOMEUSUARIO"), QStringLiteral("NOMEUSUARIOCOMPL")}));
}

TEST_P(FuncionarioDAOTeste, CodigosENomesDeUmaSelecao) {
  // The expected lists must be written in ascending order, because the results are sorted before
  // the comparison. "8..9" is a valid selection that matches no user and gives empty lists, so the
  // codes returned are those of existing users and not simply the numbers in the text. Blanks
  // around a code, as in " 2 ", do no harm.
  const struct {
    const char* Selecao;
    std::vector<int> Codigos;
    std::vector<std::string> Nomes, Completos;
  } casos[] = {
      {"1;3..4", {1, 3, 4}, {"ana", "carla", "davi"}, {"Ana Souza", "Carla Dias", "Davi Melo"}},
      {" 2 ", {2}, {"bruno"}, {"Bruno Lima"}},  // users who left count too
      {"8..9", {}, {}, {}},
      {"", {}, {}, {}},
  };
  // Takes its argument by value, so the sort works on a copy and the caller's list keeps its
  // order.
  auto ordenados = [](auto AValores) {
    std::sort(AValores.begin(), AValores.end());
    return AValores;
  };
  auto textos = [](const QStringList& ALista) {
    std::vector<std::string> r;
    for (const QString& s : ALista) r.push_back(s.toStdString());
    return r;
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Selecao);
    const QString selecao = QString::fromLatin1(c.Selecao);
    const QList<int> codigos = FuncionarioDAO().GetCodigosUsuarios(selecao);
    EXPECT_EQ(ordenados(std::vector<int>(codigos.begin(), codigos.end())), c.Codigos);
    EXPECT_EQ(ordenados(textos(FuncionarioDAO().GetFuncionariosNomes(selecao, false))), c.Nomes);
    EXPECT_EQ(ordenados(textos(FuncionarioDAO().GetFuncionariosNomes(selecao, true))), c.Completos);
  }
  // One bad part rejects the whole selection: the valid 1 in "1;x" does not come back as a partial
  // result.
  EXPECT_THROW(FuncionarioDAO().GetCodigosUsuarios(QStringLiteral("1;x")), Exception);
  EXPECT_THROW(FuncionarioDAO().GetFuncionariosNomes(QStringLiteral("1) or (1=1"), false), Exception);
}

TEST_P(FuncionarioDAOTeste, ResponsaveisDaOcorrencia) {
  // Larger than a 32-bit integer can hold, so an id cut short on the way would not find its rows.
  constexpr qint64 kOcorrencia = 7000000001LL;
  // User 4 goes in before user 1, so the ascending result cannot come from insertion order. Code
  // 99 has no user row, and the row for the next occurrence checks that only the requested id is
  // read.
  for (const auto& [ocorrencia, usuario] :
       {std::pair<qint64, int>{kOcorrencia, 4}, {kOcorrencia, 1}, {kOcorrencia, 99}, {kOcorrencia + 1, 2}})
    Executar(QStringLiteral("insert into KIVOOCORRENCIARESP (OCORRENCIAID, CODIGOUSUARIO) values (%1, %2)")
                 .arg(ocorrencia)
                 .arg(usuario));
  auto ds = FuncionarioDAO().GetFuncionariosResponsaveisOcorrencia(kOcorrencia);
  std::vector<std::pair<int, std::string>> linhas;
  for (ds->First(); !ds->Eof(); ds->Next())
    linhas.emplace_back(ds->FieldByName(QStringLiteral("CODIGOUSUARIO")).AsInteger(),
                        ds->FieldByName(QStringLiteral("NOMEUSUARIOCOMPL")).AsString().toStdString());
  // In code order; a code without a user row does not appear.
  EXPECT_EQ(linhas, (std::vector<std::pair<int, std::string>>{{1, "Ana Souza"}, {4, "Davi Melo"}}));
  // An occurrence without rows yields an empty data set, not a null pointer, so the result can be
  // used directly.
  EXPECT_TRUE(FuncionarioDAO().GetFuncionariosResponsaveisOcorrencia(kOcorrencia + 2)->IsEmpty());
}

}  // namespace

// The tests above are written with TEST_P, which googletest runs only once their suite is
// instantiated, so the name here must match the fixture.
KIV_TESTE_BANCO(FuncionarioDAOTeste);
