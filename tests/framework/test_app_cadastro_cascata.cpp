// The rows that go with a row the registration data module deletes, on the permission-group fixture
// (nCadastroRegrasTeste.h): in the transaction of the delete, all or nothing.
#include "nCadastroRegrasTeste.h"

namespace {

using namespace Ncadastroregrasteste;
using Nfixtures::Exec;
using Nfixtures::Linhas;

class CadastroCascata : public TnTesteCadastroRegras {};
KIV_TESTE_BANCO(CadastroCascata);

// A deleted group takes its users, its establishments and the notes that only those owned, in the transaction of the
// delete: the next group, which may get the same code, starts empty. A failure in the last statement leaves
// everything as it was.
TEST_P(CadastroCascata, GrupoExcluidoLevaSeusDetalhesNaMesmaTransacao) {
  auto grupos = Grupos(1);
  FDialogos->ResponderBotao("Sim");
  ASSERT_TRUE(grupos->Excluir());
  EXPECT_EQ(Linhas("select CODIGO, NOME from CADP"), QStringList{"2|Pessoal"});
  EXPECT_EQ(Linhas("select CODIGO, USUARIO from CADPU"), QStringList{"2|2"});
  EXPECT_EQ(Nfixtures::Contar("select count(*) from CADPE"), 0);
  EXPECT_EQ(Nfixtures::Contar("select count(*) from CADPEO"), 0);
  EXPECT_EQ(Detalhe(*grupos, "TnCadPermUsuarioTeste").nClientDataSet().RecordCount(), 1);  // group 2's, read again
  // the next group (the highest plus one) starts with nobody
  ASSERT_TRUE(grupos->nClientDataSet().Locate("CODIGO", {2}));
  FDialogos->ResponderBotao("Sim");
  ASSERT_TRUE(grupos->Excluir());
  grupos->Novo();
  grupos->FieldByName("NOME").SetAsString("Novo");
  ASSERT_TRUE(grupos->Gravar());
  EXPECT_EQ(grupos->FieldByName("CODIGO").AsInteger(), 1);
  EXPECT_EQ(Detalhe(*grupos, "TnCadPermUsuarioTeste").nClientDataSet().RecordCount(), 0);
  EXPECT_EQ(Nfixtures::Contar("select count(*) from CADPU"), 0);

  // the last statement fails: nothing goes
  Exec("DELETE FROM CADP");
  GruposPermissao();
  auto falha = Grupos(1);
  falha->AddCascata({.Tabela = "CADNAOEXISTE", .Colunas = "CODIGO", .Chaves = "CODIGO"});
  const QString antes = Foto();
  FDialogos->ResponderBotao("Sim");
  EXPECT_FALSE(falha->Excluir());
  EXPECT_EQ(Foto(), antes);
  EXPECT_EQ(falha->nClientDataSet().RecordCount(), 2);  // the row is back on the screen
}

}  // namespace
