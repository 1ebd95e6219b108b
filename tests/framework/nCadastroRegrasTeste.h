#pragma once
// The fixture the tests of the registration data module's rules share, on the permission-group modules of
// nCadastroTeste.h: groups with their users and establishments on a real database, and look-ups answered by the test.
#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/Nutiltexto_U.h"
#include "nCadastroTeste.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

namespace Ncadastroregrasteste {

using namespace Ncadastroteste;
using Nutiltexto::Latin1;

// Look-ups answered by the test: the rows whose first key column is listed are marked and OK is pressed (nothing
// listed: cancelled). Notes what each look-up offered.
class TnConsultaRoteirizada : public InFormsCadastro {
public:
  QVariantList Marcar;
  QStringList Oferecidas;  // the first key column of the rows offered by the last look-up
  std::function<void()> AntesDoOk;  // what another desktop does while the look-up is open
  QWidget* Criar(TnDMClientDataSet&, QWidget*, bool) override { return nullptr; }
  QObject* Objeto(QWidget*) override { return nullptr; }
  bool ExecutarConsulta(TnDMClientDataSet& ADM, bool AMultiplo) override {
    TnClientDataSet& c = ADM.nClientDataSet();
    const QStringList chave = ADM.ChavePrimaria().split(u';');
    Oferecidas.clear();
    for (c.First(); !c.Eof(); c.Next()) {
      QStringList partes;
      for (const QString& k : chave) partes << c.FieldByName(k).AsString();
      Oferecidas << partes.join(u'/');
    }
    if (Marcar.isEmpty()) return false;
    TnGerentecxGrid& g = ADM.GerenteGrid();
    g.SetColunaSelecao(AMultiplo);
    TnBookmark escolhida = -1;
    for (c.First(); !c.Eof(); c.Next()) {
      QStringList partes;
      for (const QString& k : chave) partes << c.FieldByName(k).AsString();
      if (!Marcar.contains(QVariant(partes.join(u'/')))) continue;
      if (AMultiplo) g.SetSelecionado(c.GetBookmark(), true);
      else if (escolhida < 0) escolhida = c.GetBookmark();
    }
    // one row: the one the cursor is left on
    if (escolhida >= 0) c.GotoBookmark(escolhida);
    else c.First();
    if (AntesDoOk) AntesDoOk();
    return true;
  }
};

class TnTesteCadastroRegras : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    CriarTabelasPermissao();
    GruposPermissao();
    FClasses = std::make_unique<Nutilform::TnRegistroClassesEscopo>(Classes());
    InFormsCadastro::Definir(FForms);
  }
  void TearDown() override {
    Nutilform::DestruirTodosDM();
    InFormsCadastro::Definir(nullptr);
    FClasses.reset();
    TnTesteBanco::TearDown();
  }
  // A screen of groups of its own (a desktop), on group ACodigo.
  static std::unique_ptr<TnCadPermissaoTeste> Grupos(int ACodigo = 1) {
    auto dm = Nutilform::CriarDMNovoComo<TnCadPermissaoTeste>(QStringLiteral("TnCadPermissaoTeste"));
    dm->Configurar();
    EXPECT_TRUE(dm->nClientDataSet().Locate("CODIGO", {ACodigo}));
    return dm;
  }
  static TnDMClientDataSet& Detalhe(TnDMClientDataSet& ADM, const char* AClasse) {
    for (TnDMClientDataSet* d : ADM.Detalhes())
      if (d->ClassName() == Latin1(AClasse)) return *d;
    throw Exception(QStringLiteral("sem detalhe ") + Latin1(AClasse));
  }
  static QString Recusa(const std::function<void()>& AChamada, QString* ACampo = nullptr) {
    try {
      AChamada();
    } catch (const EnField& e) {
      if (ACampo) *ACampo = e.FieldName();
      return e.Message();
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }
  // The values of a field over the module's rows, in order.
  static QStringList Valores(TnDMClientDataSet& ADM, const char* ACampo) {
    QStringList r;
    TnClientDataSet& c = ADM.nClientDataSet();
    const TnBookmark atual = c.GetBookmark();
    for (c.First(); !c.Eof(); c.Next()) r << c.FieldByName(ACampo).AsString();
    if (atual >= 0) c.GotoBookmark(atual);
    return r;
  }
  static QString Foto() {
    return Nfixtures::Despejo({"select CODIGO, NOME from CADP order by 1", "select CODIGO, USUARIO from CADPU order by 1, 2",
                               "select CODIGO, EMPRESA, FILIAL from CADPE order by 1, 2, 3",
                               "select CODIGO, EMPRESA, FILIAL, OBS from CADPEO order by 1, 2, 3"});
  }

  Ndialogs::TnDialogosRoteirizadosEscopo FDialogos;
  std::shared_ptr<TnConsultaRoteirizada> FForms = std::make_shared<TnConsultaRoteirizada>();
  TnUsuarioLogadoEscopo FAdm{[] {
    TnConfiguracaoUsuario u;
    u.Codigo = 0;
    u.TodosDireitos = true;
    return u;
  }()};
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FClasses;
};

}  // namespace Ncadastroregrasteste
