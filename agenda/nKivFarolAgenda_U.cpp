/*
 * Maps each counter to a due-date window, a situation code and a count, and keeps the picked due
 * date with its last counts. EscolherVencimento stores the pick, counts through the function given
 * to the constructor and signals Atualizado. AplicarClique uses the same pick but only writes the
 * view's filter, so it neither counts nor signals. Texto and Valor read the stored counts and
 * never start a count themselves.
 */
#include "agenda/nKivFarolAgenda_U.h"

#include "agenda/nKivAgendaParametros_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivOcorrenciasDAO_U.h"
#include "model/nKivViewPadrao_U.h"

using namespace NkivAgendaParametros;

// The windows never overlap. With today 10 March and 5 days to due, AVencer gives 11 to 15 March,
// DoDia 10 to 10 March, and EmAtraso everything up to 9 March.
TnKivSelecaoFarol SelecaoFarol(TnKivContadorFarol AContador, const QDate& AHoje, int ADiasVencer) {
  switch (AContador) {
    case TnKivContadorFarol::AVencer: return {AHoje.addDays(1), AHoje.addDays(ADiasVencer), QStringLiteral("0")};
    case TnKivContadorFarol::DoDia: return {AHoje, AHoje, QStringLiteral("0")};
    case TnKivContadorFarol::EmAtraso: return {QDate(), AHoje.addDays(-1), QStringLiteral("1")};
  }
  return {};
}

int ContarFarol(TnKivContadorFarol AContador, bool AVencimentoInterno) {
  switch (AContador) {
    case TnKivContadorFarol::AVencer: return OcorrenciasDAO().GetCountAtividadesAVencer(AVencimentoInterno);
    case TnKivContadorFarol::DoDia: return OcorrenciasDAO().GetCountAtividadesDoDia(AVencimentoInterno);
    case TnKivContadorFarol::EmAtraso: return OcorrenciasDAO().GetCountAtividadesEmAtraso(AVencimentoInterno);
  }
  return 0;
}

int DiasVencerEscritorio() { return ConfiguracaoEscritorioDAO().GetConfiguracaoEscritorio()->DiasVencer; }

TnKivFarolAgenda::TnKivFarolAgenda(TnKivContagemFarol AContagem, std::function<int()> ADiasVencer, QObject* AParent)
    : QObject(AParent), FContagem(std::move(AContagem)), FDiasVencer(std::move(ADiasVencer)) {}

QString TnKivFarolAgenda::Texto(TnKivContadorFarol AContador) const {
  // The enum values index FContagens, so they must stay within 0 to 2.
  const std::optional<int>& n = FContagens[static_cast<int>(AContador)];
  return n ? QString::number(*n) : QStringLiteral("-");
}

int TnKivFarolAgenda::Valor(TnKivContadorFarol AContador) const {
  return FContagens[static_cast<int>(AContador)].value_or(0);
}

void TnKivFarolAgenda::EscolherVencimento(int AItemIndex, InKivViewPadrao* AView) {
  if (AItemIndex != kItemInterno && AItemIndex != kItemLegal) return;
  // Set before the next line, because FiltrarVencimentoInterno derives its answer from this field.
  FItemVencimento = AItemIndex;
  const bool interno = FiltrarVencimentoInterno();
  if (AView) AView->SetValorParametroAsSimNao(Latin1(pVencimento), interno);
  // Counted all before any is shown: a failing count leaves the captions as they were.
  std::array<std::optional<int>, 3> contagens;
  for (const TnKivContadorFarol c : {TnKivContadorFarol::AVencer, TnKivContadorFarol::DoDia, TnKivContadorFarol::EmAtraso})
    contagens[static_cast<int>(c)] = FContagem(c, interno);
  FContagens = contagens;
  Q_EMIT Atualizado();
}

void TnKivFarolAgenda::AplicarClique(TnKivContadorFarol AContador, InKivViewPadrao& AView) const {
  // Only AVencer needs the days to due, so the other two clicks work without reading them.
  const int diasVencer = AContador == TnKivContadorFarol::AVencer ? FDiasVencer() : 0;
  const TnKivSelecaoFarol s = SelecaoFarol(AContador, Nutil::DataAtual(), diasVencer);
  // Must come before the writes below, which it would otherwise wipe.
  AView.LimparTodosParams();
  AView.SetValorParametroAsSimNao(Latin1(pVencimento), FiltrarVencimentoInterno());
  AView.SetValorParametroAsInteger(Latin1(pOpcaoFiltroDatas), 0);
  AView.SetValorParametroAsSimNao(Latin1(pSomenteAtividadesReabertas), false);
  // Whole days: the query compares every moment of the first and the last day.
  if (s.DataInicial.isValid()) AView.SetValorParametroAsDateTime(Latin1(pDataInicial), QDateTime(s.DataInicial, QTime(0, 0)));
  else AView.SetValorNull(Latin1(pDataInicial));
  // Needs no null branch like the start date, since each counter's selection has an end date.
  AView.SetValorParametroAsDateTime(Latin1(pDataFinal), QDateTime(s.DataFinal, QTime(0, 0)));
  AView.SetValorParametroAsString(Latin1(pSituacao), s.Situacao);
  AView.SetValorParametroAsString(Latin1(pCodigoUsuario),
                                  QString::number(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo));
}
