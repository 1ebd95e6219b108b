// The links of the registration data module (a code typed or picked, checked against its look-up and described), on
// the permission-group fixture (nCadastroRegrasTeste.h): a link of two fields checked as a pair, and the linked
// record's name read with the rows and kept in step.
#include "nCadastroRegrasTeste.h"

namespace {

using namespace Ncadastroregrasteste;
using Nfixtures::Exec;
using Nfixtures::Linhas;

class CadastroVinculos : public TnTesteCadastroRegras {};
KIV_TESTE_BANCO(CadastroVinculos);

// A company and establishment typed into a group's establishments are looked up as a pair: when both are typed, and
// again before the row is posted; one of them left empty is refused too. Nothing of a refused row is written.
TEST_P(CadastroVinculos, ParDigitadoConferidoComoPar) {
  struct Caso {
    const char* Nome;
    QVariant Empresa, Filial;
    const char* Recusa;  // nullptr: saved
    const char* Campo;
  };
  const std::vector<Caso> casos = {
      {"par conhecido", 1, 2, nullptr, ""},
      {"par desconhecido", 999, 999, "Código '999/999' não encontrado em 'Filiais de Teste'.", "FILIAL"},
      {"empresa e filial de outra empresa", 2, 2, "Código '2/2' não encontrado em 'Filiais de Teste'.", "FILIAL"},
      {"filial vazia", 1, QVariant(), "Campo 'Filial' obrigatório.", "FILIAL"},
      {"empresa vazia", QVariant(), 1, "Campo 'Empresa' obrigatório.", "EMPRESA"},
  };
  auto grupos = Grupos(2);
  TnDMClientDataSet& filiais = Detalhe(*grupos, "TnCadPermFilialTeste");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const QString antes = Foto();
    QString campo;
    // typed as the user types: company first, then the establishment
    const QString recusa = Recusa(
        [&] {
          filiais.Novo();
          if (!c.Empresa.isNull()) filiais.DigitarValor("EMPRESA", c.Empresa);
          if (!c.Filial.isNull()) filiais.DigitarValor("FILIAL", c.Filial);
          filiais.Gravar();
        },
        &campo);
    if (!c.Recusa) {
      EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
      EXPECT_EQ(Linhas("select EMPRESA, FILIAL from CADPE where CODIGO = 2"), QStringList{"1|2"});
      continue;
    }
    EXPECT_EQ(recusa, QString::fromUtf8(c.Recusa));
    EXPECT_EQ(campo, c.Campo);
    EXPECT_EQ(Foto(), antes);
    filiais.Cancelar();
  }
  // a pair set without typing (by code, or in the grid) is checked before the row is posted, on the link's field
  filiais.Novo();
  filiais.FieldByName("EMPRESA").SetAsInteger(2);
  filiais.FieldByName("FILIAL").SetAsInteger(9);
  QString campo;
  EXPECT_EQ(Recusa([&] { filiais.Gravar(); }, &campo), "Código '2/9' não encontrado em 'Filiais de Teste'.");
  EXPECT_EQ(campo, "EMPRESA");
  filiais.Cancelar();
  EXPECT_EQ(Linhas("select EMPRESA, FILIAL from CADPE where CODIGO = 2"), QStringList{"1|2"});
}

// The linked record's name comes with the rows (one statement), follows a typed or picked code, and is never
// written.
TEST_P(CadastroVinculos, NomeDoVinculoNaGradeLidoComAsLinhasEAcompanhaOCodigo) {
  auto grupos = Grupos(1);
  TnDMClientDataSet& usuarios = Detalhe(*grupos, "TnCadPermUsuarioTeste");
  TnDMClientDataSet& filiais = Detalhe(*grupos, "TnCadPermFilialTeste");
  EXPECT_EQ(usuarios.FieldByName("NOMEUSUARIO").AsString(), "Ana");
  EXPECT_EQ(filiais.FieldByName("NOMEFILIAL").AsString(), "Padaria Matriz");
  EXPECT_FALSE(usuarios.CampoEditavel("NOMEUSUARIO"));
  EXPECT_FALSE(usuarios.nClientDataSet().FieldByName("NOMEUSUARIO").InUpdate);

  usuarios.Novo();
  usuarios.DigitarValor("USUARIO", 3);
  EXPECT_EQ(usuarios.FieldByName("NOMEUSUARIO").AsString(), "Carla");
  usuarios.DigitarValor("USUARIO", 4);
  EXPECT_EQ(usuarios.FieldByName("NOMEUSUARIO").AsString(), "Davi");
  ASSERT_TRUE(usuarios.Gravar());
  filiais.Novo();
  filiais.DigitarValor("EMPRESA", 1);
  EXPECT_TRUE(filiais.FieldByName("NOMEFILIAL").IsNull());  // half a pair names nothing yet
  filiais.DigitarValor("FILIAL", 2);
  EXPECT_EQ(filiais.FieldByName("NOMEFILIAL").AsString(), "Padaria Centro");
  ASSERT_TRUE(filiais.Gravar());
  // picked from the look-up
  usuarios.Novo();
  FForms->Marcar = {"2"};
  ASSERT_TRUE(usuarios.PesquisarLink("USUARIO"));
  EXPECT_EQ(usuarios.FieldByName("NOMEUSUARIO").AsString(), "Bruno");
  ASSERT_TRUE(usuarios.Gravar());
  EXPECT_EQ(Linhas("select USUARIO from CADPU where CODIGO = 1 order by 1"), (QStringList{"1", "2", "4"}));
  // read again: each row with its name
  usuarios.Refresh();
  EXPECT_EQ(Valores(usuarios, "NOMEUSUARIO"), (QStringList{"Ana", "Bruno", "Davi"}));
}

}  // namespace
