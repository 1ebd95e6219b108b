// A detail's rows read for its master's rows, on the permission-group fixture (nCadastroRegrasTeste.h): by the key
// values of the rows the master holds, those rows as they stand at every reading; through the master's statement when
// the master shows only part of what it holds.
#include "nCadastroRegrasTeste.h"

namespace {

using namespace Ncadastroregrasteste;
using Nfixtures::Exec;

class CadastroDetalhes : public TnTesteCadastroRegras {};
KIV_TESTE_BANCO(CadastroDetalhes);

// The users of each group, as the screen shows them on that group.
QStringList UsuariosDe(TnDMClientDataSet& AGrupos, TnDMClientDataSet& AUsuarios, int AGrupo) {
  EXPECT_TRUE(AGrupos.nClientDataSet().Locate("CODIGO", {AGrupo}));
  QStringList r;
  TnClientDataSet& c = AUsuarios.nClientDataSet();
  for (c.First(); !c.Eof(); c.Next()) r << c.FieldByName("USUARIO").AsString();
  return r;
}

TEST_P(CadastroDetalhes, DetalheSegueAsLinhasQueOMestreTemAgora) {
  auto grupos = Grupos(1);
  TnDMClientDataSet& usuarios = Detalhe(*grupos, "TnCadPermUsuarioTeste");
  // read by the groups' codes: the server is asked nothing of the groups' table again
  EXPECT_FALSE(usuarios.nClientDataSet().property("nSQL").toString().contains("CADP ", Qt::CaseInsensitive));
  EXPECT_EQ(UsuariosDe(*grupos, usuarios, 1), QStringList{"1"});

  // another desktop adds a group with its user and a user to group 2; reading again shows both
  Exec("INSERT INTO CADP (CODIGO, NOME) VALUES (3, 'Contábil')");
  Exec("INSERT INTO CADPU (CODIGO, USUARIO) VALUES (3, 1), (2, 1)");
  ASSERT_TRUE(grupos->Atualizar(false));
  EXPECT_EQ(UsuariosDe(*grupos, usuarios, 3), QStringList{"1"});
  EXPECT_EQ(UsuariosDe(*grupos, usuarios, 2), (QStringList{"1", "2"}));

  // a group typed here and saved: its user too, when the users are read again
  grupos->Novo();
  grupos->FieldByName("NOME").SetAsString("Novo");
  ASSERT_TRUE(grupos->Gravar());
  const int novo = grupos->FieldByName("CODIGO").AsInteger();
  Exec(QStringLiteral("INSERT INTO CADPU (CODIGO, USUARIO) VALUES (%1, 2)").arg(novo));
  usuarios.Refresh();
  EXPECT_EQ(UsuariosDe(*grupos, usuarios, novo), QStringList{"2"});

  // the groups filtered on the screen: the users of every group are still read, the hidden ones' too
  TnClientDataSet& g = grupos->nClientDataSet();
  g.SetFilter("CODIGO = 1");
  g.SetFiltered(true);
  Exec("INSERT INTO CADPU (CODIGO, USUARIO) VALUES (3, 2)");
  usuarios.Refresh();
  g.SetFiltered(false);
  EXPECT_EQ(UsuariosDe(*grupos, usuarios, 3), (QStringList{"1", "2"}));
}

}  // namespace
