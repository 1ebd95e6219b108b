#include "model/nKivViewPadrao_U.h"

#include "core/nException_U.h"
#include "model/nKivUtilitarios_U.h"
#include "ui/nDMPowerParam_U.h"

#include <limits>

// ---- TnKivViewPadraoPowerParam -----------------------------------------------------------------------------------

TnKivViewPadraoPowerParam::TnKivViewPadraoPowerParam(TnDMPowerParam& _ADP) : FDP(_ADP) {}

QString TnKivViewPadraoPowerParam::ConvertName(const QString& _AName) const {
  const QString r = TnKivUtilitarios::GetValueOfKey(_AName, FNameList);
  return r.isEmpty() ? _AName : r;
}

QString TnKivViewPadraoPowerParam::UnconvertName(const QString& _AName) const {
  const QString r = TnKivUtilitarios::GetKeyOfValue(_AName, FNameList);
  return r.isEmpty() ? _AName : r;
}

void TnKivViewPadraoPowerParam::SetTranslationName(const QString& _ANameList) {
  FNameList = TnKivUtilitarios::GetKeyValuePairs(_ANameList);
}

TnParam& TnKivViewPadraoPowerParam::Controle(const QString& _ANome) const { return FDP.Param(ConvertName(_ANome)); }

void TnKivViewPadraoPowerParam::Escrever(const QString& _ANome, const std::function<void(TnParam&)>& _AEscrita) {
  TnParam& p = Controle(_ANome);
  _AEscrita(p);
  FDP.DoParamChange(p);
}

int TnKivViewPadraoPowerParam::GetValorParametroAsInteger(const QString& _ANome) {
  return Controle(_ANome).GetAsInteger();
}

QVariant TnKivViewPadraoPowerParam::GetValorParametroAsVariant(const QString& _ANome) {
  return Controle(_ANome).Value();
}

bool TnKivViewPadraoPowerParam::GetValorParametroAsSimNao(const QString& _ANome) {
  // A hidden parameter has no control of its own elsewhere; here the parameter item is its control either way.
  return Controle(_ANome).GetAsInteger() == 1;
}

QList<int> TnKivViewPadraoPowerParam::GetValorParametroAsIntegerArray(const QString& _ANome) {
  const TnParam& p = Controle(_ANome);
  QList<int> r;
  for (const qint64 v : TnKivUtilitarios::StrToLargeIntArray(p.GetAsString())) {
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      throw EnParam(p.Nome(), QStringLiteral("Valor fora do intervalo de inteiros no parâmetro '%1': %2.")
                                  .arg(p.CaptionOuNome())
                                  .arg(v));
    r << static_cast<int>(v);
  }
  return r;
}

QList<qint64> TnKivViewPadraoPowerParam::GetValorParametroAsLargeIntArray(const QString& _ANome) {
  return TnKivUtilitarios::StrToLargeIntArray(Controle(_ANome).GetAsString());
}

QStringList TnKivViewPadraoPowerParam::GetCheckListOpcoesSelecionadas(const QString& _ANome) {
  return Controle(_ANome).GetOpcoesMarcadas();
}

QString TnKivViewPadraoPowerParam::GetValorParametroAsString(const QString& _ANome) {
  return Controle(_ANome).GetAsString();
}

QDateTime TnKivViewPadraoPowerParam::GetValorParametroAsDateTime(const QString& _ANome) {
  const QDate d = Controle(_ANome).GetAsDate();
  return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

bool TnKivViewPadraoPowerParam::GetValorParametroIsNull(const QString& _ANome) {
  return Controle(_ANome).GetAsString().isEmpty();
}

void TnKivViewPadraoPowerParam::SetValorParametroAsInteger(const QString& _ANome, int _AValor) {
  Escrever(_ANome, [_AValor](TnParam& p) { p.SetAsInteger(_AValor, TnNotificacao::Nunca); });
}

void TnKivViewPadraoPowerParam::SetValorParametroAsSimNao(const QString& _ANome, bool _AValor) {
  Escrever(_ANome, [_AValor](TnParam& p) { p.SetAsInteger(_AValor ? 1 : 0, TnNotificacao::Nunca); });
}

void TnKivViewPadraoPowerParam::SetValorParametroAsLargeInt(const QString& _ANome, qint64 _AValor) {
  Escrever(_ANome, [_AValor](TnParam& p) { p.SetValue(QVariant::fromValue<qlonglong>(_AValor), TnNotificacao::Nunca); });
}

void TnKivViewPadraoPowerParam::SetValorParametroAsString(const QString& _ANome, const QString& _AValor) {
  Escrever(_ANome, [&_AValor](TnParam& p) { p.SetAsString(_AValor, TnNotificacao::Nunca); });
}

void TnKivViewPadraoPowerParam::SetValorParametroAsDateTime(const QString& _ANome, const QDateTime& _AValor) {
  Escrever(_ANome, [&_AValor](TnParam& p) { p.SetAsDate(_AValor.isValid() ? _AValor.date() : QDate(), TnNotificacao::Nunca); });
}

void TnKivViewPadraoPowerParam::SetValorNull(const QString& _ANome) {
  Escrever(_ANome, [](TnParam& p) { p.Clear(TnNotificacao::Nunca); });
}

void TnKivViewPadraoPowerParam::SetEnabled(const QString& _ANome, bool _AEnabled) {
  FDP.EdEnabledField(ConvertName(_ANome), _AEnabled);
}

void TnKivViewPadraoPowerParam::SetVisible(const QString& _ANome, bool _AVisible) {
  FDP.EdVisibleField(ConvertName(_ANome), _AVisible);
}

void TnKivViewPadraoPowerParam::SetRequired(const QString& _ANome, bool _ARequired) {
  FDP.EdRequiredField(ConvertName(_ANome), _ARequired);
}

void TnKivViewPadraoPowerParam::CarregarOpcoes(const QString& _ANomeCampo, TnClientDataSet& _ACds,
                                               const QString& _ANomeCampoId, const QString& _ANomeCampoDescricao) {
  TnParam& p = Controle(_ANomeCampo);
  // The options replace the old ones and start unchecked.
  p.SetOpcoes(TnKivUtilitarios::GetNomeValores(_ACds, _ANomeCampoId, _ANomeCampoDescricao));
  p.Clear(TnNotificacao::Nunca);
}

void TnKivViewPadraoPowerParam::CarregarOpcoes(const QString& _ANomeCampo, const QString& _ANomeValores) {
  TnParam& p = Controle(_ANomeCampo);
  const QVariant anterior = p.Value();
  p.Clear(TnNotificacao::Nunca);
  p.SetOpcoes(QString(_ANomeValores).replace(QLatin1Char(';'), QStringLiteral("\r\n")));
  if (!anterior.isValid()) return;
  // Back with what was chosen, as far as the new options still offer it.
  if (p.Tipo() == TnTipoParametro::CheckList) {
    p.SetValue(anterior, TnNotificacao::Nunca);  // values without an option drop out
  } else if (p.Tipo() != TnTipoParametro::Combo || p.Opcoes().isEmpty() || p.IndiceOpcao(anterior.toString()) >= 0) {
    p.SetValue(anterior, TnNotificacao::Nunca);
  }
}

void TnKivViewPadraoPowerParam::MarcarOpcoes(const QString& _ANomeCampo, const QString& _AIdList) {
  Controle(_ANomeCampo).SetAsString(_AIdList, TnNotificacao::Nunca);
}

bool TnKivViewPadraoPowerParam::GetEnabled(const QString& _ANome) { return FDP.EdEnabledField(ConvertName(_ANome)); }

bool TnKivViewPadraoPowerParam::GetVisible(const QString& _ANome) { return FDP.EdVisibleField(ConvertName(_ANome)); }

bool TnKivViewPadraoPowerParam::GetRequired(const QString& _ANome) { return FDP.EdRequiredField(ConvertName(_ANome)); }

void TnKivViewPadraoPowerParam::SetEnabledTodosParams(bool _AEnabled) {
  for (const auto& p : FDP.Params()) FDP.EdEnabledField(p->Nome(), _AEnabled);
}

void TnKivViewPadraoPowerParam::LimparTodosParams() { FDP.LimparParams(); }

void TnKivViewPadraoPowerParam::Fechar() { FDP.Fechar(); }

// ---- TnKivVinculoViewModel ---------------------------------------------------------------------------------------

TnKivVinculoViewModel::~TnKivVinculoViewModel() = default;

TnKivViewModelPadrao& TnKivVinculoViewModel::Vincular(TnDMPowerParam& ADP,
                                                      std::unique_ptr<TnKivViewModelPadrao> AViewModel,
                                                      const std::function<void(TnKivViewModelPadrao&)>& ADados) {
  if (!AViewModel) throw Exception(QStringLiteral("Nenhum view model informado para o diálogo."));
  FViewModel.reset();
  // Kept before Iniciar: what the view model writes while it starts reaches it as a change, as in the dialog.
  FViewModel = std::move(AViewModel);
  FViewModel->SetViewPadrao(std::make_shared<TnKivViewPadraoPowerParam>(ADP));
  if (ADados) ADados(*FViewModel);
  FViewModel->Iniciar();
  return *FViewModel;
}

void TnKivVinculoViewModel::Desvincular() { FViewModel.reset(); }

void TnKivVinculoViewModel::NotifChange(const TnParam& AParam) const {
  if (FViewModel) FViewModel->NotifChange(AParam.Nome());
}

void TnKivVinculoViewModel::NotifExecutar() const {
  if (FViewModel) FViewModel->NotifExecutar();
}
