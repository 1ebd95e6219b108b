// Responsible groups on a real database: the users of a group and the responsible users of its activities kept in
// step (picked in the suite's user consultation, typed in the grid, removed), in one transaction; another group for
// an activity replaces its responsible users; group 0 is never deleted and a group's users go with it.
#include "catalogue/nKivDMAtividades_U.h"
#include "catalogue/nKivDMGrupos_U.h"
#include "nCatalogoFixture.h"

using namespace Ncatalogo;
using Nfixtures::Exec;
using Nfixtures::Linhas;
using Nfixtures::Numero;

namespace {

class CadastroGrupos : public TnTesteCatalogo {
protected:
  void SetUp() override {
    TnTesteCatalogo::SetUp();
    Exec("insert into KIVOGRUPOS (ID, NOME) values (3, 'Fiscal'), (4, 'Pessoal')");
    Exec("insert into KIVOGRUPOFUNCIONARIOS (GRUPOID, USUARIOID) values (3, 3), (4, 7)");
    for (int a : {1, 2, 5}) Atividade(a, QStringLiteral("Atividade %1").arg(a));
    Exec("insert into KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) values (1, 1, 3), (2, 1, 3), (5, 1, 0)");
    Exec("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (1, 3), (2, 3), (2, 7), (5, 0)");
  }
  static QStringList Resp() { return Linhas("select ATIVIDADEID, CODIGOUSUARIO from KIVOATIVIDADERESP order by 1, 2"); }
};
KIV_TESTE_BANCO(CadastroGrupos);

TEST_P(CadastroGrupos, UsuarioDoGrupoSegueNasAtividades) {
  auto* g = Abrir("TnKivDMGrupo");
  ASSERT_TRUE(g->nClientDataSet().Locate("ID", {3}));
  auto* f = dynamic_cast<TnKivDMGrupoFuncionario*>(Detalhe(*g, "TnKivDMGrupoFuncionario"));
  ASSERT_NE(f, nullptr);
  // user 7 typed into group 3: every activity of group 3 gets it, once
  f->Novo();
  f->DigitarValor("USUARIOID", QStringLiteral("7"));
  ASSERT_TRUE(f->Gravar());
  EXPECT_EQ(Resp(), (QStringList{"1|3", "1|7", "2|3", "2|7", "5|0"}));
  // removed from group 3: gone from those activities
  ASSERT_TRUE(f->nClientDataSet().Locate("USUARIOID", {7}));
  f->SetConfirmarExclusao(false);
  ASSERT_TRUE(f->Excluir());
  EXPECT_EQ(Resp(), (QStringList{"1|3", "2|3", "5|0"}));
  EXPECT_EQ(Linhas("select USUARIOID from KIVOGRUPOFUNCIONARIOS where GRUPOID=3"), QStringList{"3"});
  // an unknown user is refused on its field
  f->Novo();
  QString campo;
  EXPECT_FALSE(Recusa([&] { f->DigitarValor("USUARIOID", QStringLiteral("99")); }, &campo).isEmpty());
  EXPECT_EQ(campo, "USUARIOID");
  f->Cancelar();
}

TEST_P(CadastroGrupos, InserirUsuariosNumaTransacao) {
  auto* g = Abrir("TnKivDMGrupo");
  ASSERT_TRUE(g->nClientDataSet().Locate("ID", {3}));
  auto* f = dynamic_cast<TnKivDMGrupoFuncionario*>(Detalhe(*g, "TnKivDMGrupoFuncionario"));
  ASSERT_NE(f, nullptr);
  // the consultation offers only users not in the group yet
  FForms->Marcar = {7};
  f->InserirUsuarios(3);
  EXPECT_EQ(FForms->Classes.value(0), "TnDuvDCUsuario");
  EXPECT_TRUE(FForms->Sql.contains("gf.grupoid=3")) << FForms->Sql.toStdString();
  EXPECT_EQ(Linhas("select USUARIOID from KIVOGRUPOFUNCIONARIOS where GRUPOID=3 order by 1"), (QStringList{"3", "7"}));
  EXPECT_EQ(Resp(), (QStringList{"1|3", "1|7", "2|3", "2|7", "5|0"}));
  EXPECT_EQ(f->nClientDataSet().RecordCount(), 2);
  // a failure leaves neither the group's user nor the activities' responsible users, picked or typed
  Exec("alter table KIVOATIVIDADERESP rename to KIVOATIVIDADERESPX");
  FForms->Marcar = {0};
  EXPECT_FALSE(Recusa([&] { f->InserirUsuarios(3); }).isEmpty());
  f->Novo();
  f->FieldByName("USUARIOID").SetAsInteger(0);
  bool gravou = true;
  try {
    gravou = f->Gravar();
  } catch (const Exception&) {
    gravou = false;
  }
  EXPECT_FALSE(gravou);
  f->Cancelar();
  f->nClientDataSet().CancelUpdates();
  Exec("alter table KIVOATIVIDADERESPX rename to KIVOATIVIDADERESP");
  EXPECT_EQ(Numero("select count(*) from KIVOGRUPOFUNCIONARIOS where USUARIOID=0"), 0);
  EXPECT_EQ(Resp(), (QStringList{"1|3", "1|7", "2|3", "2|7", "5|0"}));
  // closed without a choice: nothing changes, the list is read again
  FForms->Marcar.clear();
  f->InserirUsuarios(3);
  EXPECT_EQ(Numero("select count(*) from KIVOGRUPOFUNCIONARIOS where GRUPOID=3"), 2);
}

TEST_P(CadastroGrupos, OutroGrupoDaAosResponsaveisOsDoGrupo) {
  auto* a = Abrir<TnKivDMKIVOATIVIDADES>("TnKivDMKIVOATIVIDADES");
  ASSERT_TRUE(a->nClientDataSet().Locate("ID", {5}));
  TnDMClientDataSet* grupo = Detalhe(*a, "TnKivDMAtividadeGrupo");
  TnDMClientDataSet* resp = Detalhe(*grupo, "TnKivDMAtividadeResp");
  EXPECT_EQ(resp->nClientDataSet().RecordCount(), 1);
  // from group 0 to group 4: its responsible users become group 4's, saved with the group row
  grupo->DigitarValor("GRUPOID", QStringLiteral("4"));
  ASSERT_TRUE(grupo->Gravar());
  EXPECT_EQ(Linhas("select GRUPOID from KIVOATIVIDADEGRUPO where CODATIVIDADE=5"), QStringList{"4"});
  EXPECT_EQ(Linhas("select CODIGOUSUARIO from KIVOATIVIDADERESP where ATIVIDADEID=5"), QStringList{"7"});
  // saving the row with the same group leaves them as they are
  Exec("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (5, 3)");
  resp->Refresh();
  grupo->DigitarValor("GRUPOID", QStringLiteral("4"));
  ASSERT_TRUE(grupo->Gravar());
  EXPECT_EQ(Linhas("select CODIGOUSUARIO from KIVOATIVIDADERESP where ATIVIDADEID=5 order by 1"),
            (QStringList{"3", "7"}));
  // a group without users leaves the activity without responsible users
  Exec("insert into KIVOGRUPOS (ID, NOME) values (8, 'Vazio')");
  grupo->DigitarValor("GRUPOID", QStringLiteral("8"));
  ASSERT_TRUE(grupo->Gravar());
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADERESP where ATIVIDADEID=5"), 0);
}

TEST_P(CadastroGrupos, GrupoZeroNaoSaiEOsUsuariosVaoComOGrupo) {
  auto* g = Abrir("TnKivDMGrupo");
  g->SetConfirmarExclusao(false);
  ASSERT_TRUE(g->nClientDataSet().Locate("ID", {0}));
  EXPECT_EQ(Recusa([&] { g->Excluir(); }), QStringLiteral("Não é permitido excluir este grupo."));
  EXPECT_EQ(Numero("select count(*) from KIVOGRUPOS where ID=0"), 1);
  ASSERT_TRUE(g->nClientDataSet().Locate("ID", {4}));
  ASSERT_TRUE(g->Excluir());
  EXPECT_EQ(Numero("select count(*) from KIVOGRUPOS where ID=4"), 0);
  EXPECT_EQ(Numero("select count(*) from KIVOGRUPOFUNCIONARIOS where GRUPOID=4"), 0);
  // a new group takes its id from the sequence
  g->Novo();
  g->FieldByName("NOME").SetAsString("Contábil");
  ASSERT_TRUE(g->Gravar());
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOGRUPOS where NOME=%1").arg(Nfixtures::Literal(QStringLiteral("Contábil")))), 1);
}

}  // namespace
