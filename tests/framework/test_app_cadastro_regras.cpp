// Rules of the registration data module that every catalogue screen relies on, on the permission-group fixture
// (nCadastroRegrasTeste.h): tool buttons enabled by the rows and by the master's row saved. Its links, its picker, its
// cascades and its saving are tested beside their units (test_app_cadastro_*.cpp).
#include "nCadastroRegrasTeste.h"

namespace {

using namespace Ncadastroregrasteste;
using Nfixtures::Exec;
using Nfixtures::Linhas;

class CadastroRegras : public TnTesteCadastroRegras {};
KIV_TESTE_BANCO(CadastroRegras);

// A button declared enabled while there are rows follows every change of the rows; a detail's picker waits for its
// master's row to be saved.
TEST_P(CadastroRegras, BotoesHabilitadosPelasLinhasEPeloMestreGravado) {
  Exec("DELETE FROM CADPEO");
  Exec("DELETE FROM CADPE");
  Exec("DELETE FROM CADPU");
  Exec("DELETE FROM CADP");
  auto grupos = Nutilform::CriarDMNovoComo<TnCadPermissaoTeste>(QStringLiteral("TnCadPermissaoTeste"));
  grupos->Configurar();
  TnDMClientDataSet& usuarios = Detalhe(*grupos, "TnCadPermUsuarioTeste");
  EXPECT_FALSE(grupos->ToolButtonHabilitado("Duplicar"));  // an empty list
  EXPECT_FALSE(usuarios.ToolButtonHabilitado("Inserir Usuários"));
  grupos->Novo();
  grupos->FieldByName("NOME").SetAsString("Primeiro");
  EXPECT_FALSE(grupos->ToolButtonHabilitado("Duplicar"));
  EXPECT_FALSE(usuarios.ToolButtonHabilitado("Inserir Usuários"));  // the group is not saved yet
  ASSERT_TRUE(grupos->Gravar());
  EXPECT_TRUE(grupos->ToolButtonHabilitado("Duplicar"));
  EXPECT_TRUE(usuarios.ToolButtonHabilitado("Inserir Usuários"));
  grupos->nClientDataSet().Edit();
  grupos->FieldByName("NOME").SetAsString("Primeiro grupo");
  EXPECT_FALSE(usuarios.ToolButtonHabilitado("Inserir Usuários"));  // a pending change
  ASSERT_TRUE(grupos->Gravar());
  EXPECT_TRUE(usuarios.ToolButtonHabilitado("Inserir Usuários"));
  FDialogos->ResponderBotao("Sim");
  ASSERT_TRUE(grupos->Excluir());
  EXPECT_FALSE(grupos->ToolButtonHabilitado("Duplicar"));
  EXPECT_FALSE(usuarios.ToolButtonHabilitado("Inserir Usuários"));
  // read again from the table
  Exec("INSERT INTO CADP (CODIGO, NOME) VALUES (9, 'Outro')");
  grupos->Refresh();
  EXPECT_TRUE(grupos->ToolButtonHabilitado("Duplicar"));
  // a button switched off stays off whatever the rows
  grupos->SetToolButtonHabilitado("Duplicar", false);
  EXPECT_FALSE(grupos->ToolButtonHabilitado("Duplicar"));
}

}  // namespace
