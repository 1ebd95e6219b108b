// Every registration data module the library registers, created by its name and opened on a fresh schema. Fields
// bind to the command's columns by name, so a module whose declaration and SELECT disagree fails here, naming the
// field and the columns, before a user opens it.
#include "app/Nutilform_U.h"
#include "app/nDMClientDataSet_U.h"
#include "model/nKivPkPb_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"

namespace {

class CadastrosRegistrados : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    // the activity screens open only once the office is set up
    Nfixtures::Exec("insert into KIVOESCRITORIOSETTING (ID, ISSATURDAYWORKINGDAY) values (1, '0')");
    NkivPkPb::ClassesDaBiblioteca().RegistrarTodas();
  }
  void TearDown() override {
    Nutilform::DestruirTodosDM();
    NkivPkPb::ClassesDaBiblioteca().DesregistrarTodas();
    TnTesteBanco::TearDown();
  }
};
KIV_TESTE_BANCO(CadastrosRegistrados);

TEST_P(CadastrosRegistrados, CadaClasseAbreSobreOSchemaNovo) {
  int cadastros = 0;
  for (const QString& nome : NkivPkPb::ClassesDaBiblioteca().Nomes()) {
    std::unique_ptr<TnDataModule> dm = Nutilform::CriarDMNovo(nome);
    auto* cad = dynamic_cast<TnDMClientDataSet*>(dm.get());
    if (!cad) continue;
    SCOPED_TRACE(nome.toStdString());
    ++cadastros;
    try {
      cad->Configurar();
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message().toStdString();
      continue;
    }
    EXPECT_TRUE(cad->Aberto());
    // each declared field is a column of the dataset, and nothing else is
    const TnClientDataSet& cds = cad->nClientDataSet();
    for (int i = 0; i < cds.FieldCount(); ++i) EXPECT_TRUE(cad->TemCampo(cds.Fields(i).FieldName()));
  }
  EXPECT_GE(cadastros, 9);
}

}  // namespace
