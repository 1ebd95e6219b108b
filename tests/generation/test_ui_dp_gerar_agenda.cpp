// The "Gerar Agenda" dialog as a window: its controls, bound to a view model, the look-up filter from what was
// typed, the summary tree after a run on the sample office (the README's picture comes from the program itself:
// tests/shell).
#include "nFixturesGerarAgenda.h"
#include "ui/nFrmPowerParam_U.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

KIV_TESTE_BANCO(KivDPGerarAgenda);

// ---- as a window -------------------------------------------------------------------------------------------------

class TnViewModelRegistrado : public TnKivViewModelPadrao {
public:
  explicit TnViewModelRegistrado(QStringList& AEventos) : FEventos(AEventos) {}
  void Iniciar() override { FEventos << QStringLiteral("Iniciar"); }
  void NotifChange(const QString& ANomeCampo) override {
    FEventos << QStringLiteral("%1=%2").arg(ANomeCampo, FViewPadrao->GetValorParametroAsString(ANomeCampo));
  }
  void NotifExecutar() override { FEventos << QStringLiteral("NotifExecutar"); }

private:
  QStringList& FEventos;
};

TEST_P(KivDPGerarAgenda, JanelaComControlesViewModelEResumo) {
  Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
  const auto dp = CriarDialogo();
  TnFrmPowerParam* form = dp->CriarForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Gerar Agenda"));
  for (const auto& p : dp->Params()) EXPECT_NE(form->Controle(p->Nome()), nullptr) << p->Nome().toStdString();
  EXPECT_EQ(form->Rotulo(Latin1(TnDP::pData))->text(), QStringLiteral("Data Limite"));
  EXPECT_EQ(form->Rotulo(Latin1(TnDP::pConfiguracaoEmpresaMulti))->text(), QStringLiteral("Configurações de empresas"));

  QStringList eventos;
  TnKivViewModelPadrao& vm = dp->VincularViewModel(std::make_unique<TnViewModelRegistrado>(eventos));
  // A write through the view reaches the control and comes back to the view model as a change.
  vm.ViewPadrao()->SetValorParametroAsString(Latin1(TnDP::pCodigoEmpresa), QStringLiteral("1..2"));
  auto* empresas = qobject_cast<QLineEdit*>(form->Editor(Latin1(TnDP::pCodigoEmpresa)));
  ASSERT_NE(empresas, nullptr);
  EXPECT_EQ(empresas->text(), QStringLiteral("1..2"));
  // The user's typing too.
  auto* estabs = qobject_cast<QLineEdit*>(form->Editor(Latin1(TnDP::pCodigoEstab)));
  ASSERT_NE(estabs, nullptr);
  QTest::keyClicks(estabs, QStringLiteral("1"));
  EXPECT_EQ(eventos, (QStringList{"Iniciar", "pCodigoEmpresa=1..2", "pCodigoEstab=1"}));

  // The look-up of configurations is filtered by what was typed above.
  QString filtroVisto;
  dp->OnLookUp = [&](TnParam&, const QString& AFiltro, QString&) {
    filtroVisto = AFiltro;
    return false;
  };
  form->BotaoLookUp(Latin1(TnDP::pConfiguracaoEmpresaMulti))->click();
  EXPECT_EQ(filtroVisto, QStringLiteral("(CODIGOEMPRESA BETWEEN 1 AND 2) and (CODIGOESTAB = 1)"));

  // The whole office up to the limit date: the tree shows its three groups.
  eventos.clear();
  vm.ViewPadrao()->SetValorNull(Latin1(TnDP::pCodigoEmpresa));
  vm.ViewPadrao()->SetValorNull(Latin1(TnDP::pCodigoEstab));
  vm.ViewPadrao()->SetValorParametroAsDateTime(Latin1(TnDP::pData), QDateTime(kLimite, QTime(0, 0)));
  ASSERT_TRUE(form->Executar()) << dialogos->Mensagens().join('\n').toStdString();
  EXPECT_EQ(eventos, (QStringList{"pCodigoEmpresa=", "pCodigoEstab=", "pData=31/03/2025", "NotifExecutar"}));
  QTreeWidget* arvore = form->ArvoreMensagens();
  ASSERT_NE(arvore, nullptr);
  EXPECT_TRUE(arvore->isVisibleTo(form));
  ASSERT_EQ(arvore->topLevelItemCount(), 3);
  EXPECT_EQ(arvore->topLevelItem(0)->text(0), QStringLiteral("Não foi possível gerar a agenda para 1 configurações de empresas"));
  EXPECT_EQ(arvore->topLevelItem(1)->childCount(), 1);
  EXPECT_EQ(arvore->topLevelItem(2)->text(0), QStringLiteral("Agenda gerada com sucesso para 2 configurações de empresas"));
  EXPECT_EQ(arvore->topLevelItem(2)->childCount(), 2);
}

}  // namespace
