// The view over a parameter dialog and the binding of a view model: writes through the view run the dialog's change
// handling (also for an unchanged value) and reach the view model; the readers by kind; clearing, options, states,
// name translation; and the order in which a dialog hands itself to its view model.
#include "app/nDMPowerParam_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivViewPadrao_U.h"

#include <gtest/gtest.h>

namespace {

using TP = TnTipoParametro;

// A process dialog in the module's shape that keeps its view model as every process dialog does.
class TnDPTeste : public TnDMPowerParam {
public:
  TnDPTeste() {
    AddParam({.Nome = QStringLiteral("pTexto"), .Tipo = TP::Texto});
    AddParam({.Nome = QStringLiteral("pInteiro"), .Tipo = TP::Inteiro, .Maximo = 99999999999LL});
    AddParam({.Nome = QStringLiteral("pData"), .Dicionario = QStringLiteral("DICDATA")});
    AddParam({.Nome = QStringLiteral("pSimNao"), .Tipo = TP::SimNao});
    AddParam({.Nome = QStringLiteral("pCombo"), .Dicionario = QStringLiteral("DICSIMNAO"), .Padrao = QStringLiteral("0")});
    AddParam({.Nome = QStringLiteral("pCodigos"), .Tipo = TP::LinkMulti});
    AddParam({.Nome = QStringLiteral("pStatus"), .Tipo = TP::CheckList,
              .Opcoes = QStringLiteral("Pendente=0;Em Atraso=1;Concluída=2")});
    AddParam({.Nome = QStringLiteral("pOculto"), .Tipo = TP::SimNao, .Padrao = 1, .Visivel = false});
  }
  QStringList Mudancas;
  TnKivVinculoViewModel Vinculo;

protected:
  void npqPowerParamParamChange(TnParam& AParam) override {
    Mudancas << AParam.Nome();
    Vinculo.NotifChange(AParam);
  }
};

class TnViewModelTeste : public TnKivViewModelPadrao {
public:
  explicit TnViewModelTeste(QStringList& AEventos) : FEventos(AEventos) {}
  void SetViewPadrao(std::shared_ptr<InKivViewPadrao> AView) override {
    FEventos << QStringLiteral("SetViewPadrao");
    TnKivViewModelPadrao::SetViewPadrao(std::move(AView));
  }
  void Iniciar() override {
    FEventos << QStringLiteral("Iniciar");
    FViewPadrao->SetValorParametroAsString(QStringLiteral("pTexto"), QStringLiteral("inicial"));
  }
  void NotifChange(const QString& ANomeCampo) override { FEventos << QStringLiteral("NotifChange ") + ANomeCampo; }
  void NotifExecutar() override { FEventos << QStringLiteral("NotifExecutar"); }

private:
  QStringList& FEventos;
};

class KivViewPadrao : public ::testing::Test {
protected:
  TnDPTeste FDP;
  TnKivViewPadraoPowerParam FView{FDP};
  TnParam& P(const char* ANome) { return FDP.Param(QString::fromLatin1(ANome)); }
};

TEST_F(KivViewPadrao, VinculoEntregaViewDadosEIniciarEOuveCadaEscrita) {
  QStringList eventos;
  auto& vm = FDP.Vinculo.Vincular(FDP, std::make_unique<TnViewModelTeste>(eventos),
                                  [&](TnKivViewModelPadrao&) { eventos << QStringLiteral("SetDados"); });
  // What the view model writes while it starts already comes back as a change.
  EXPECT_EQ(eventos, (QStringList{"SetViewPadrao", "SetDados", "Iniciar", "NotifChange pTexto"}));
  ASSERT_NE(vm.ViewPadrao(), nullptr);
  EXPECT_EQ(P("pTexto").GetAsString(), QStringLiteral("inicial"));

  eventos.clear();
  // A user's edit (the form sets the parameter) and a write through the view reach the view model alike.
  P("pInteiro").SetAsInteger(7);
  vm.ViewPadrao()->SetValorParametroAsDateTime(QStringLiteral("pData"), QDateTime(QDate(2025, 6, 30), QTime(15, 0)));
  FDP.Vinculo.NotifExecutar();
  EXPECT_EQ(eventos, (QStringList{"NotifChange pInteiro", "NotifChange pData", "NotifExecutar"}));

  FDP.Vinculo.Desvincular();
  eventos.clear();
  P("pInteiro").SetAsInteger(8);
  FDP.Vinculo.NotifExecutar();
  EXPECT_TRUE(eventos.isEmpty());
  EXPECT_THROW(FDP.Vinculo.Vincular(FDP, nullptr), Exception);
}

TEST_F(KivViewPadrao, CadaSetterRodaAMudancaMesmoSemAlterarOValor) {
  struct TnCaso {
    const char* Param;
    std::function<void(InKivViewPadrao&)> Escrever;
    QString Esperado;  // the text the parameter shows afterwards
  };
  const std::vector<TnCaso> casos = {
      {"pInteiro", [](InKivViewPadrao& v) { v.SetValorParametroAsInteger("pInteiro", 42); }, "42"},
      {"pInteiro", [](InKivViewPadrao& v) { v.SetValorParametroAsLargeInt("pInteiro", 6000000001LL); }, "6000000001"},
      {"pSimNao", [](InKivViewPadrao& v) { v.SetValorParametroAsSimNao("pSimNao", true); }, "1"},
      {"pCombo", [](InKivViewPadrao& v) { v.SetValorParametroAsSimNao("pCombo", true); }, "1"},
      {"pTexto", [](InKivViewPadrao& v) { v.SetValorParametroAsString("pTexto", "abc"); }, "abc"},
      {"pData", [](InKivViewPadrao& v) { v.SetValorParametroAsDateTime("pData", QDateTime(QDate(2025, 2, 3), QTime(8, 0))); },
       "03/02/2025"},
      {"pCodigos", [](InKivViewPadrao& v) { v.SetValorNull("pCodigos"); }, ""},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Param);
    for (int vez = 0; vez < 2; ++vez) {
      FDP.Mudancas.clear();
      c.Escrever(FView);
      EXPECT_EQ(FDP.Mudancas, QStringList{QString::fromLatin1(c.Param)}) << "vez " << vez;
      EXPECT_EQ(P(c.Param).GetAsString(), c.Esperado);
    }
  }
  EXPECT_TRUE(FView.GetValorParametroAsSimNao("pSimNao"));
  EXPECT_TRUE(FView.GetValorParametroAsSimNao("pCombo"));
  EXPECT_EQ(FView.GetValorParametroAsDateTime("pData"), QDateTime(QDate(2025, 2, 3), QTime(0, 0)));
  EXPECT_EQ(FView.GetValorParametroAsVariant("pInteiro").toLongLong(), 6000000001LL);

  // A value the kind refuses changes nothing and runs no change handling.
  FDP.Mudancas.clear();
  EXPECT_THROW(FView.SetValorParametroAsString("pData", "31/02/2025"), EnParam);
  EXPECT_THROW(FView.SetValorParametroAsString("pInexistente", "x"), EnParam);
  EXPECT_TRUE(FDP.Mudancas.isEmpty());
  EXPECT_EQ(P("pData").GetAsString(), QStringLiteral("03/02/2025"));
}

TEST_F(KivViewPadrao, LeitoresPorTipo) {
  // Null only for an empty text: a control showing 0 is a value.
  EXPECT_TRUE(FView.GetValorParametroIsNull("pTexto"));
  EXPECT_TRUE(FView.GetValorParametroIsNull("pData"));
  EXPECT_FALSE(FView.GetValorParametroIsNull("pSimNao"));
  EXPECT_FALSE(FView.GetValorParametroIsNull("pCombo"));
  P("pInteiro").SetAsInteger(0);
  P("pTexto").SetAsString(QStringLiteral("0"));
  EXPECT_FALSE(FView.GetValorParametroIsNull("pInteiro"));
  EXPECT_FALSE(FView.GetValorParametroIsNull("pTexto"));
  EXPECT_FALSE(FView.GetValorParametroAsDateTime("pData").isValid());
  // A hidden parameter answers like any other.
  EXPECT_TRUE(FView.GetValorParametroAsSimNao("pOculto"));

  // Code lists with ranges, in text order; ids beyond 32 bits only through the 64-bit reader.
  P("pCodigos").SetAsString(QStringLiteral("7;1..3;5"));
  EXPECT_EQ(FView.GetValorParametroAsIntegerArray("pCodigos"), (QList<int>{7, 1, 2, 3, 5}));
  EXPECT_EQ(FView.GetValorParametroAsLargeIntArray("pCodigos"), (QList<qint64>{7, 1, 2, 3, 5}));
  P("pCodigos").SetAsString(QStringLiteral("6000000001;6000000002"));
  EXPECT_EQ(FView.GetValorParametroAsLargeIntArray("pCodigos"), (QList<qint64>{6000000001LL, 6000000002LL}));
  EXPECT_THROW(FView.GetValorParametroAsIntegerArray("pCodigos"), EnParam);
  P("pCodigos").Clear();
  EXPECT_TRUE(FView.GetValorParametroAsIntegerArray("pCodigos").isEmpty());
  P("pTexto").SetAsString(QStringLiteral("1;x"));
  EXPECT_THROW(FView.GetValorParametroAsLargeIntArray("pTexto"), Exception);

  // Check lists: the checked values as a list of integers, their captions in option order.
  P("pStatus").SetAsString(QStringLiteral("2;0"));
  EXPECT_EQ(FView.GetValorParametroAsIntegerArray("pStatus"), (QList<int>{0, 2}));
  EXPECT_EQ(FView.GetCheckListOpcoesSelecionadas("pStatus"), (QStringList{"Pendente", "Concluída"}));
}

TEST_F(KivViewPadrao, LimparTodosParamsPoupaOsOcultosESemNotificar) {
  P("pTexto").SetAsString(QStringLiteral("abc"));
  P("pSimNao").SetAsBoolean(true);
  P("pStatus").SetAsString(QStringLiteral("1"));
  P("pOculto").SetAsBoolean(true);
  FDP.Mudancas.clear();
  FView.LimparTodosParams();
  EXPECT_TRUE(FDP.Mudancas.isEmpty());
  EXPECT_TRUE(FView.GetValorParametroIsNull("pTexto"));
  EXPECT_FALSE(FView.GetValorParametroAsSimNao("pSimNao"));
  EXPECT_TRUE(FView.GetValorParametroIsNull("pStatus"));
  EXPECT_TRUE(FView.GetValorParametroAsSimNao("pOculto"));
}

TEST_F(KivViewPadrao, OpcoesDeCheckList) {
  // From a text: the checked options that still exist stay checked, the others go; no change handling.
  P("pStatus").SetAsString(QStringLiteral("0;2"));
  FDP.Mudancas.clear();
  FView.CarregarOpcoes(QStringLiteral("pStatus"), QStringLiteral("Concluída=2;Cancelada=3;Nova=4"));
  EXPECT_EQ(P("pStatus").Opcoes().size(), 3);
  EXPECT_EQ(P("pStatus").GetAsString(), QStringLiteral("2"));
  FView.MarcarOpcoes(QStringLiteral("pStatus"), QStringLiteral("3;4;9"));
  EXPECT_EQ(FView.GetCheckListOpcoesSelecionadas("pStatus"), (QStringList{"Cancelada", "Nova"}));
  EXPECT_TRUE(FDP.Mudancas.isEmpty());

  // From a dataset: one option per row (description=id) and nothing checked, even a value still offered; a ";"
  // inside a description starts an option of its own.
  TnClientDataSet cds;
  cds.Definir({{.Nome = "CODIGOUSUARIO", .Tipo = TnFieldType::ftInteger},
               {.Nome = "NOME", .Tipo = TnFieldType::ftString, .Tamanho = 60}});
  for (const auto& [id, nome] : {std::pair{3, "Maria"}, {4, "João;Ana"}}) {
    cds.Append();
    cds.FieldByName(QStringLiteral("CODIGOUSUARIO")).SetValue(id);
    cds.FieldByName(QStringLiteral("NOME")).SetAsString(QString::fromUtf8(nome));
    cds.Post();
  }
  FView.CarregarOpcoes(QStringLiteral("pStatus"), cds, QStringLiteral("CODIGOUSUARIO"), QStringLiteral("NOME"));
  const QList<TnOpcaoParametro> esperadas = {{"Maria", "3"}, {"João", "João"}, {"Ana", "4"}};
  EXPECT_EQ(P("pStatus").Opcoes(), esperadas);
  EXPECT_TRUE(FView.GetValorParametroIsNull("pStatus"));
  EXPECT_TRUE(FDP.Mudancas.isEmpty());
}

TEST_F(KivViewPadrao, EstadosFecharETraducaoDeNomes) {
  FView.SetEnabled(QStringLiteral("pData"), false);
  FView.SetVisible(QStringLiteral("pTexto"), false);
  FView.SetRequired(QStringLiteral("pCodigos"), true);
  EXPECT_FALSE(FView.GetEnabled(QStringLiteral("pData")));
  EXPECT_FALSE(FView.GetVisible(QStringLiteral("pTexto")));
  EXPECT_TRUE(FView.GetRequired(QStringLiteral("pCodigos")));
  FView.SetEnabledTodosParams(true);
  for (const auto& p : FDP.Params()) EXPECT_TRUE(p->Habilitado()) << p->Nome().toStdString();
  FView.SetEnabledTodosParams(false);
  for (const auto& p : FDP.Params()) EXPECT_FALSE(p->Habilitado()) << p->Nome().toStdString();

  // Without a translation list every name is the parameter's own.
  EXPECT_EQ(FView.ConvertName(QStringLiteral("pData")), QStringLiteral("pData"));
  EXPECT_EQ(FView.UnconvertName(QStringLiteral("pData")), QStringLiteral("pData"));
  FView.SetTranslationName(QStringLiteral("DataLimite=pData;Empresas=pCodigos"));
  EXPECT_EQ(FView.ConvertName(QStringLiteral("datalimite")), QStringLiteral("pData"));
  EXPECT_EQ(FView.UnconvertName(QStringLiteral("pCodigos")), QStringLiteral("Empresas"));
  EXPECT_EQ(FView.ConvertName(QStringLiteral("pTexto")), QStringLiteral("pTexto"));
  FDP.Mudancas.clear();
  FView.SetValorParametroAsString(QStringLiteral("Empresas"), QStringLiteral("1;2"));
  EXPECT_EQ(FDP.Mudancas, QStringList{QStringLiteral("pCodigos")});
  EXPECT_EQ(FView.GetValorParametroAsString(QStringLiteral("Empresas")), QStringLiteral("1;2"));

  EXPECT_FALSE(FDP.Fechado());
  FView.Fechar();
  EXPECT_TRUE(FDP.Fechado());
}

}  // namespace
