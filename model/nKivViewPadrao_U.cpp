/*
 * Lets a view model drive a parameter dialog by name: each read or write translates the name
 * through a key=value list and then works on the matching parameter of the data module. The value
 * setters share one path that stores the value and then reports the change, while option loading,
 * marking and state changes make no such report here. The binding class holds the view model,
 * hands it this adapter before starting it, and forwards the dialog's change and execute events
 * for as long as one is bound.
 */
#include "model/nKivViewPadrao_U.h"

#include "core/nException_U.h"
#include "app/nDMPowerParam_U.h"
#include "model/nKivUtilitarios_U.h"

#include <limits>

// ---- TnKivViewPadraoPowerParam -----------------------------------------------------------------------------------

TnKivViewPadraoPowerParam::TnKivViewPadraoPowerParam(TnDMPowerParam& ADP) : FDP(ADP) {}

// With the list "A=B", "A" becomes "B". An absent key and a key with an empty value both fall back
// to the name as given, so only names that differ need a pair.
QString TnKivViewPadraoPowerParam::ConvertName(const QString& AName) const {
  const QString r = TnKivUtilitarios::GetValueOfKey(AName, FNameList);
  return r.isEmpty() ? AName : r;
}

// The reverse lookup: with the list "A=B", "B" gives "A"; a value without a pair comes back
// unchanged.
QString TnKivViewPadraoPowerParam::UnconvertName(const QString& AName) const {
  const QString r = TnKivUtilitarios::GetKeyOfValue(AName, FNameList);
  return r.isEmpty() ? AName : r;
}

// Replaces the whole list, nothing is merged. An empty text leaves no pairs, so every name then
// passes through untranslated.
void TnKivViewPadraoPowerParam::SetTranslationName(const QString& ANameList) {
  FNameList = TnKivUtilitarios::GetKeyValuePairs(ANameList);
}

TnParam& TnKivViewPadraoPowerParam::Controle(const QString& ANome) const { return FDP.Param(ConvertName(ANome)); }

// AEscrita passes TnNotificacao::Nunca to its setter, and the report comes from DoParamChange,
// after the value is in place. The call does not compare old and new, so writing an equal value is
// reported too; if AEscrita raises, nothing is reported.
void TnKivViewPadraoPowerParam::Escrever(const QString& ANome, const std::function<void(TnParam&)>& AEscrita) {
  TnParam& p = Controle(ANome);
  AEscrita(p);
  FDP.DoParamChange(p);
}

int TnKivViewPadraoPowerParam::GetValorParametroAsInteger(const QString& ANome) {
  return Controle(ANome).GetAsInteger();
}

QVariant TnKivViewPadraoPowerParam::GetValorParametroAsVariant(const QString& ANome) {
  return Controle(ANome).Value();
}

// Only 1 reads as true; any other integer is false. SetValorParametroAsSimNao writes the matching
// 1 or 0.
bool TnKivViewPadraoPowerParam::GetValorParametroAsSimNao(const QString& ANome) {
  // A hidden parameter has no control of its own elsewhere; here the parameter item is its control either way.
  return Controle(ANome).GetAsInteger() == 1;
}

QList<int> TnKivViewPadraoPowerParam::GetValorParametroAsIntegerArray(const QString& ANome) {
  const TnParam& p = Controle(ANome);
  QList<int> r;
  for (const qint64 v : TnKivUtilitarios::StrToLargeIntArray(p.GetAsString())) {
    // Checked before narrowing: 2147483648 raises with the parameter's caption instead of wrapping
    // to a negative number.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      throw EnParam(p.Nome(), QStringLiteral("Valor fora do intervalo de inteiros no parâmetro '%1': %2.")
                                  .arg(p.CaptionOuNome())
                                  .arg(v));
    r << static_cast<int>(v);
  }
  return r;
}

QList<qint64> TnKivViewPadraoPowerParam::GetValorParametroAsLargeIntArray(const QString& ANome) {
  return TnKivUtilitarios::StrToLargeIntArray(Controle(ANome).GetAsString());
}

QStringList TnKivViewPadraoPowerParam::GetCheckListOpcoesSelecionadas(const QString& ANome) {
  return Controle(ANome).GetOpcoesMarcadas();
}

QString TnKivViewPadraoPowerParam::GetValorParametroAsString(const QString& ANome) {
  return Controle(ANome).GetAsString();
}

// The parameter yields only a date, so the result is midnight of that day, or a null QDateTime
// when there is no valid date.
QDateTime TnKivViewPadraoPowerParam::GetValorParametroAsDateTime(const QString& ANome) {
  const QDate d = Controle(ANome).GetAsDate();
  return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// Judged by the text form, so a stored empty string counts as null as well.
bool TnKivViewPadraoPowerParam::GetValorParametroIsNull(const QString& ANome) {
  return Controle(ANome).GetAsString().isEmpty();
}

void TnKivViewPadraoPowerParam::SetValorParametroAsInteger(const QString& ANome, int AValor) {
  Escrever(ANome, [AValor](TnParam& p) { p.SetAsInteger(AValor, TnNotificacao::Nunca); });
}

void TnKivViewPadraoPowerParam::SetValorParametroAsSimNao(const QString& ANome, bool AValor) {
  Escrever(ANome, [AValor](TnParam& p) { p.SetAsInteger(AValor ? 1 : 0, TnNotificacao::Nunca); });
}

// Goes in as a 64-bit variant; 3000000000 would not fit the int that SetAsInteger is given
// elsewhere.
void TnKivViewPadraoPowerParam::SetValorParametroAsLargeInt(const QString& ANome, qint64 AValor) {
  Escrever(ANome, [AValor](TnParam& p) { p.SetValue(QVariant::fromValue<qlonglong>(AValor), TnNotificacao::Nunca); });
}

void TnKivViewPadraoPowerParam::SetValorParametroAsString(const QString& ANome, const QString& AValor) {
  Escrever(ANome, [&AValor](TnParam& p) { p.SetAsString(AValor, TnNotificacao::Nunca); });
}

// The time of day is dropped: 5 March 14:30 is stored as 5 March and reads back as midnight. An
// invalid value is written as a null date.
void TnKivViewPadraoPowerParam::SetValorParametroAsDateTime(const QString& ANome, const QDateTime& AValor) {
  Escrever(ANome, [&AValor](TnParam& p) { p.SetAsDate(AValor.isValid() ? AValor.date() : QDate(), TnNotificacao::Nunca); });
}

void TnKivViewPadraoPowerParam::SetValorNull(const QString& ANome) {
  Escrever(ANome, [](TnParam& p) { p.Clear(TnNotificacao::Nunca); });
}

void TnKivViewPadraoPowerParam::SetEnabled(const QString& ANome, bool AEnabled) {
  FDP.EdEnabledField(ConvertName(ANome), AEnabled);
}

void TnKivViewPadraoPowerParam::SetVisible(const QString& ANome, bool AVisible) {
  FDP.EdVisibleField(ConvertName(ANome), AVisible);
}

void TnKivViewPadraoPowerParam::SetRequired(const QString& ANome, bool ARequired) {
  FDP.EdRequiredField(ConvertName(ANome), ARequired);
}

void TnKivViewPadraoPowerParam::CarregarOpcoes(const QString& ANomeCampo, TnClientDataSet& ACds,
                                               const QString& ANomeCampoId, const QString& ANomeCampoDescricao) {
  TnParam& p = Controle(ANomeCampo);
  // The options replace the old ones and start unchecked.
  p.SetOpcoes(TnKivUtilitarios::GetNomeValores(ACds, ANomeCampoId, ANomeCampoDescricao));
  p.Clear(TnNotificacao::Nunca);
}

// Turns "X=1;Y=2" into two CR LF lines, the form GetNomeValores also produces, so a ";" inside a
// description would split it into two options.
void TnKivViewPadraoPowerParam::CarregarOpcoes(const QString& ANomeCampo, const QString& ANomeValores) {
  TnParam& p = Controle(ANomeCampo);
  // Copied before Clear, which would otherwise lose the choice that is restored below.
  const QVariant anterior = p.Value();
  p.Clear(TnNotificacao::Nunca);
  p.SetOpcoes(QString(ANomeValores).replace(u';', QStringLiteral("\r\n")));
  if (!anterior.isValid()) return;
  // Back with what was chosen, as far as the new options still offer it.
  if (p.Tipo() == TnTipoParametro::CheckList) {
    p.SetValue(anterior, TnNotificacao::Nunca);  // values without an option drop out
  } else if (p.Tipo() != TnTipoParametro::Combo || p.Opcoes().isEmpty() || p.IndiceOpcao(anterior.toString()) >= 0) {
    // A combo with options gets here only if the new list still has the old value; otherwise it
    // stays cleared. Other types, and a combo without options, take the value back
    // unconditionally.
    p.SetValue(anterior, TnNotificacao::Nunca);
  }
}

void TnKivViewPadraoPowerParam::MarcarOpcoes(const QString& ANomeCampo, const QString& AIdList) {
  Controle(ANomeCampo).SetAsString(AIdList, TnNotificacao::Nunca);
}

bool TnKivViewPadraoPowerParam::GetEnabled(const QString& ANome) { return FDP.EdEnabledField(ConvertName(ANome)); }

bool TnKivViewPadraoPowerParam::GetVisible(const QString& ANome) { return FDP.EdVisibleField(ConvertName(ANome)); }

bool TnKivViewPadraoPowerParam::GetRequired(const QString& ANome) { return FDP.EdRequiredField(ConvertName(ANome)); }

// The names come from the parameters themselves, so ConvertName is skipped: with "A=B",
// translating a parameter really called A would switch B instead.
void TnKivViewPadraoPowerParam::SetEnabledTodosParams(bool AEnabled) {
  for (const auto& p : FDP.Params()) FDP.EdEnabledField(p->Nome(), AEnabled);
}

void TnKivViewPadraoPowerParam::LimparTodosParams() { FDP.LimparParams(); }

void TnKivViewPadraoPowerParam::Fechar() { FDP.Fechar(); }

// ---- TnKivVinculoViewModel ---------------------------------------------------------------------------------------

TnKivVinculoViewModel::~TnKivVinculoViewModel() = default;

// A null view model is refused before the current one is released, so that failure leaves the old
// binding intact. The view is set first, then ADados fills in the data, and Iniciar runs last,
// with both available. If either of these two raises, the new view model stays bound. The returned
// reference holds until the next Vincular or Desvincular.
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

// Passes the dialog's own parameter name, not translated back: with "A=B", a change of B arrives
// as "B". Without a bound view model the event is dropped.
void TnKivVinculoViewModel::NotifChange(const TnParam& AParam) const {
  if (FViewModel) FViewModel->NotifChange(AParam.Nome());
}

void TnKivVinculoViewModel::NotifExecutar() const {
  if (FViewModel) FViewModel->NotifExecutar();
}
