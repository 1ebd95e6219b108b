#pragma once
// "Gerar Agenda": the process dialog through which users generate the tax calendar for chosen companies,
// establishments or configurations up to a limit date. Executar turns the parameters into a
// TnKivGeradorAgendaRequest, runs the calendar generator (under the progress frame when the dialog has a window)
// and shows the outcome in the message tree: errors, configurations without occurrences, successes.
//
// Registered by class name when the library loads; reached from the menu action "actTnKivDPGerarAgenda" (its row in
// the library's table of menu actions: "01 Movimentos", "Gerar Agenda", order 20, for hosts of this module) and,
// filled with one configuration, from the company-configuration dialog. Like every process dialog it can carry a view
// model (VincularViewModel): its parameter changes then reach NotifChange and Executar ends in NotifExecutar.
#include "app/nDMPowerParam_U.h"
#include "model/nKivViewPadrao_U.h"

#include <QString>
#include <memory>
#include <vector>

class InProgresso;
struct TnKivGeradorAgendaRequest;
struct TnKivResumoGeracaoAgenda;

class TnKivDPGerarAgenda : public TnDMPowerParam {
public:
  // Parameter names.
  static constexpr const char* pCodigoEmpresa = "pCodigoEmpresa";
  static constexpr const char* pCodigoEstab = "pCodigoEstab";
  static constexpr const char* pConfiguracaoEmpresaMulti = "pConfiguracaoEmpresaMulti";
  static constexpr const char* pConformeDataFinalUltimaExec = "pConformeDataFinalUltimaExec";
  static constexpr const char* pData = "pData";

  TnKivDPGerarAgenda();
  ~TnKivDPGerarAgenda() override;

  // The framework's, then the message tree is shown after Executar.
  void DataModuleCreate() override;

  // Checks the parameters, reads the office settings afresh, generates and shows the summary. When the generation
  // cannot start (no configuration selected, office holiday table missing) its exception propagates and no tree is
  // built.
  void Executar() override;

  TnKivGeradorAgendaRequest GetRequest() const;
  // Adds the summary groups that are not empty to the message tree, keeping the summaries' order inside each.
  // ANaoGeradas: configurations a cancel left out; the summary opens with how many.
  void ExibirResumo(const std::vector<TnKivResumoGeracaoAgenda>& AResumos, int ANaoGeradas = 0);
  // The condition of the configuration look-up: the typed companies and establishments, in place of AFiltro.
  void DoDepoisCriarFiltroEmpresaEstab(TnParam& ASender, QString& AFiltro);

  // Binds a view model (owned by the dialog) as every process dialog does; replaces one bound before.
  TnKivViewModelPadrao& VincularViewModel(std::unique_ptr<TnKivViewModelPadrao> AViewModel);
  TnKivViewModelPadrao* ViewModel() const { return FVinculo.ViewModel(); }

protected:
  void DepoisConfigurar() override;
  void npqPowerParamParamChange(TnParam& AParam) override;
  // The progress of one run: the framework's progress frame over the dialog's window; none without a window.
  virtual std::shared_ptr<InProgresso> CriarProgresso();

private:
  TnKivVinculoViewModel FVinculo;
};
