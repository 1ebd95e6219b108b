#pragma once
// Views and view models of the process dialogs. A view model never touches a control: it reads and writes the
// dialog's parameters by name through InKivViewPadrao. TnKivViewPadraoPowerParam is that view over any parameter
// dialog (TnDMPowerParam); TnKivViewModelPadrao is the base of the view models; TnKivVinculoViewModel is the
// binding a dialog keeps:
//   1. after its set-up the dialog binds its view model (Vincular): the dialog is wrapped in the adapter, the view
//      model gets it (SetViewPadrao), then the dialog's data (SetDados of the subclass), then Iniciar;
//   2. the dialog's parameter-change handler calls NotifChange(parameter name); every setter of the view runs that
//      same handler, so the view model hears its own writes as well as the user's;
//   3. the dialog's Executar ends in NotifExecutar, where the view model validates, acts and may call Fechar.
// Names are the dialog's parameter names unless a translation list says otherwise ("viewName=paramName;...").
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class TnClientDataSet;
class TnDMPowerParam;
class TnParam;

// "SimNao" values are 1 for yes and 0 for no. An unknown parameter name raises EnParam.
class InKivViewPadrao {
public:
  virtual ~InKivViewPadrao() = default;

  virtual int GetValorParametroAsInteger(const QString& ANome) = 0;
  virtual QVariant GetValorParametroAsVariant(const QString& ANome) = 0;
  virtual bool GetValorParametroAsSimNao(const QString& ANome) = 0;
  // The text as a ";" list with ".." ranges; a piece that is not an integer raises.
  virtual QList<int> GetValorParametroAsIntegerArray(const QString& ANome) = 0;
  virtual QList<qint64> GetValorParametroAsLargeIntArray(const QString& ANome) = 0;
  // The captions of the checked options, in option order.
  virtual QStringList GetCheckListOpcoesSelecionadas(const QString& ANome) = 0;
  virtual QString GetValorParametroAsString(const QString& ANome) = 0;
  // Midnight of the day shown; invalid when empty.
  virtual QDateTime GetValorParametroAsDateTime(const QString& ANome) = 0;
  // The control's text is empty (a control showing "0" is not null).
  virtual bool GetValorParametroIsNull(const QString& ANome) = 0;

  // Each setter ends by running the dialog's parameter-change handling for that parameter, changed or not.
  virtual void SetValorParametroAsInteger(const QString& ANome, int AValor) = 0;
  virtual void SetValorParametroAsSimNao(const QString& ANome, bool AValor) = 0;
  virtual void SetValorParametroAsLargeInt(const QString& ANome, qint64 AValor) = 0;
  virtual void SetValorParametroAsString(const QString& ANome, const QString& AValor) = 0;
  virtual void SetValorParametroAsDateTime(const QString& ANome, const QDateTime& AValor) = 0;
  virtual void SetValorNull(const QString& ANome) = 0;

  virtual void SetEnabled(const QString& ANome, bool AEnabled) = 0;
  virtual void SetVisible(const QString& ANome, bool AVisible) = 0;
  virtual void SetRequired(const QString& ANome, bool ARequired) = 0;

  // Check lists. From a dataset: one option per row (description=id), nothing checked. From a text: options
  // "label=value" separated by ";", the checked values that still exist kept.
  virtual void CarregarOpcoes(const QString& ANomeCampo, TnClientDataSet& ACds, const QString& ANomeCampoId,
                              const QString& ANomeCampoDescricao) = 0;
  virtual void CarregarOpcoes(const QString& ANomeCampo, const QString& ANomeValores) = 0;
  // Checks the listed option values (";"), without change notification.
  virtual void MarcarOpcoes(const QString& ANomeCampo, const QString& AIdList) = 0;

  virtual bool GetEnabled(const QString& ANome) = 0;
  virtual bool GetVisible(const QString& ANome) = 0;
  virtual bool GetRequired(const QString& ANome) = 0;
  virtual void SetEnabledTodosParams(bool AEnabled) = 0;
  // Empties every visible parameter, without change notification; hidden ones keep their values.
  virtual void LimparTodosParams() = 0;
  // Closes the dialog's form.
  virtual void Fechar() = 0;
};

// The view over a parameter dialog, which it does not own: the dialog must outlive it (the dialog owns the view
// model that holds it).
// The interface is a virtual base so that a view adding operations of its own (the grid view) can reuse this one.
class TnKivViewPadraoPowerParam : public virtual InKivViewPadrao {
public:
  explicit TnKivViewPadraoPowerParam(TnDMPowerParam& ADP);

  // The parameter name of a view name, and back; unchanged when the translation list has no entry.
  QString ConvertName(const QString& AName) const;
  QString UnconvertName(const QString& AName) const;
  // "viewName=paramName;..." (an empty text removes the translation).
  void SetTranslationName(const QString& ANameList);

  int GetValorParametroAsInteger(const QString& ANome) override;
  QVariant GetValorParametroAsVariant(const QString& ANome) override;
  bool GetValorParametroAsSimNao(const QString& ANome) override;
  QList<int> GetValorParametroAsIntegerArray(const QString& ANome) override;
  QList<qint64> GetValorParametroAsLargeIntArray(const QString& ANome) override;
  QStringList GetCheckListOpcoesSelecionadas(const QString& ANome) override;
  QString GetValorParametroAsString(const QString& ANome) override;
  QDateTime GetValorParametroAsDateTime(const QString& ANome) override;
  bool GetValorParametroIsNull(const QString& ANome) override;
  void SetValorParametroAsInteger(const QString& ANome, int AValor) override;
  void SetValorParametroAsSimNao(const QString& ANome, bool AValor) override;
  void SetValorParametroAsLargeInt(const QString& ANome, qint64 AValor) override;
  void SetValorParametroAsString(const QString& ANome, const QString& AValor) override;
  void SetValorParametroAsDateTime(const QString& ANome, const QDateTime& AValor) override;
  void SetValorNull(const QString& ANome) override;
  void SetEnabled(const QString& ANome, bool AEnabled) override;
  void SetVisible(const QString& ANome, bool AVisible) override;
  void SetRequired(const QString& ANome, bool ARequired) override;
  void CarregarOpcoes(const QString& ANomeCampo, TnClientDataSet& ACds, const QString& ANomeCampoId,
                      const QString& ANomeCampoDescricao) override;
  void CarregarOpcoes(const QString& ANomeCampo, const QString& ANomeValores) override;
  void MarcarOpcoes(const QString& ANomeCampo, const QString& AIdList) override;
  bool GetEnabled(const QString& ANome) override;
  bool GetVisible(const QString& ANome) override;
  bool GetRequired(const QString& ANome) override;
  void SetEnabledTodosParams(bool AEnabled) override;
  void LimparTodosParams() override;
  void Fechar() override;

private:
  TnParam& Controle(const QString& ANome) const;
  // The write is quiet; the change handling follows it, as a user's edit would.
  void Escrever(const QString& ANome, const std::function<void(TnParam&)>& AEscrita);

  TnDMPowerParam& FDP;
  QList<QStringList> FNameList;
};

// The base of the view models: keeps the view; the notifications do nothing here.
class TnKivViewModelPadrao {
public:
  TnKivViewModelPadrao() = default;
  virtual ~TnKivViewModelPadrao() = default;
  TnKivViewModelPadrao(const TnKivViewModelPadrao&) = delete;
  TnKivViewModelPadrao& operator=(const TnKivViewModelPadrao&) = delete;

  virtual void SetViewPadrao(std::shared_ptr<InKivViewPadrao> AViewPadrao) { FViewPadrao = std::move(AViewPadrao); }
  virtual void NotifChange(const QString& ANomeCampo) { (void)ANomeCampo; }
  virtual void Iniciar() {}
  virtual void NotifExecutar() {}

  InKivViewPadrao* ViewPadrao() const { return FViewPadrao.get(); }

protected:
  std::shared_ptr<InKivViewPadrao> FViewPadrao;
};

// What a dialog keeps of its view model: the view model itself (owned) and the notifications of the binding.
// Without a bound view model the notifications do nothing, so a dialog may run with or without one.
class TnKivVinculoViewModel {
public:
  TnKivVinculoViewModel() = default;
  ~TnKivVinculoViewModel();
  TnKivVinculoViewModel(const TnKivVinculoViewModel&) = delete;
  TnKivVinculoViewModel& operator=(const TnKivVinculoViewModel&) = delete;

  // Wraps ADP in a TnKivViewPadraoPowerParam, hands it to the view model, runs ADados with the view model (the
  // dialog's SetDados) and then Iniciar. A view model bound before is released first. Returns the view model.
  TnKivViewModelPadrao& Vincular(TnDMPowerParam& ADP, std::unique_ptr<TnKivViewModelPadrao> AViewModel,
                                 const std::function<void(TnKivViewModelPadrao&)>& ADados = {});
  TnKivViewModelPadrao* ViewModel() const { return FViewModel.get(); }
  // Releases the view model (and with it the view).
  void Desvincular();

  // For the dialog's parameter-change handler and for the end of its Executar.
  void NotifChange(const TnParam& AParam) const;
  void NotifExecutar() const;

private:
  std::unique_ptr<TnKivViewModelPadrao> FViewModel;
};
