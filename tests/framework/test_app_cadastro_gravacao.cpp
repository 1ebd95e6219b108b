// The saving of the registration data module, on the permission-group fixture (nCadastroRegrasTeste.h): two desktops
// editing one record.
#include "nCadastroRegrasTeste.h"

namespace {

using namespace Ncadastroregrasteste;
using Nfixtures::Exec;
using Nfixtures::Linhas;

class CadastroGravacao : public TnTesteCadastroRegras {};
KIV_TESTE_BANCO(CadastroGravacao);

// Two desktops open the same group. Edits of different fields both stay; the later save of a field the other
// desktop changed meanwhile is refused on that field, writes nothing and keeps what was typed; a save over a row the
// other deleted is refused as before.
TEST_P(CadastroGravacao, DoisDesktopsEditandoOMesmoRegistro) {
  auto a = Grupos(1);
  auto b = Grupos(1);
  // the same field: A saves first, B is refused
  a->nClientDataSet().Edit();
  a->FieldByName("NOME").SetAsString("Fiscal A");
  b->nClientDataSet().Edit();
  b->FieldByName("NOME").SetAsString("Fiscal B");
  ASSERT_TRUE(a->Gravar());
  QString campo;
  const QString recusa = Recusa([&] { b->Gravar(); }, &campo);
  EXPECT_TRUE(recusa.startsWith("Este registro foi alterado por outro usuário depois que foi aberto: "
                                "'Permissões de Teste', Grupo 1, campo 'Nome' (agora 'Fiscal A')."))
      << recusa.toStdString();
  EXPECT_EQ(campo, "NOME");
  EXPECT_EQ(Linhas("select NOME from CADP where CODIGO = 1"), QStringList{"Fiscal A"});
  EXPECT_EQ(b->FieldByName("NOME").AsString(), "Fiscal B");  // still on B's screen, pending
  EXPECT_GT(b->nClientDataSet().ChangeCount(), 0);
  EXPECT_TRUE(FDialogos->Mensagens().isEmpty());  // raised to the form, not answered by the reconcile

  // different fields of one row: both stay
  Exec("CREATE TABLE CADX (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), OBS VARCHAR(60))");
  Exec("INSERT INTO CADX (ID, NOME, OBS) VALUES (1, 'nome', 'obs')");
  struct TnCadX : TnDMClientDataSet {
    TnCadX() {
      DefinirModulo({.CommandText = "select ID, NOME, OBS from CADX order by ID", .Caption = "X"});
      AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::Integer, .Required = true});
      AddCampo({.FieldName = "NOME", .Size = 60});
      AddCampo({.FieldName = "OBS", .Size = 60});
    }
  };
  TnCadX x1, x2;
  x1.Configurar();
  x2.Configurar();
  x1.nClientDataSet().Edit();
  x1.FieldByName("NOME").SetAsString("nome de 1");
  x2.nClientDataSet().Edit();
  x2.FieldByName("OBS").SetAsString("obs de 2");
  ASSERT_TRUE(x1.Gravar());
  ASSERT_TRUE(x2.Gravar());
  EXPECT_EQ(Linhas("select NOME, OBS from CADX"), QStringList{"nome de 1|obs de 2"});
  // a field emptied by one desktop and typed by the other: refused as well
  x1.Refresh();
  x1.nClientDataSet().Edit();
  x1.FieldByName("OBS").Clear();
  ASSERT_TRUE(x1.Gravar());
  x2.nClientDataSet().Edit();
  x2.FieldByName("OBS").SetAsString("outra obs");
  EXPECT_TRUE(Recusa([&] { x2.Gravar(); }).contains("campo 'OBS' (agora vazio)"));
  EXPECT_EQ(Linhas("select NOME, OBS from CADX"), QStringList{"nome de 1|"});

  // a row the other desktop deleted
  x2.nClientDataSet().CancelUpdates();
  x2.Refresh();
  FDialogos->ResponderBotao("Sim");
  ASSERT_TRUE(x1.Excluir());
  x2.nClientDataSet().Edit();
  x2.FieldByName("NOME").SetAsString("sobre excluído");
  EXPECT_FALSE(x2.Gravar());
  EXPECT_EQ(FDialogos->Mensagens().constLast(), "Registro alterado ou excluído por outro usuário.");
  EXPECT_EQ(Nfixtures::Contar("select count(*) from CADX"), 0);
}

}  // namespace
