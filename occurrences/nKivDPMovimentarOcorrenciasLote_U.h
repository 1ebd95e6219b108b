#pragma once
// "Movimentar ocorrências em lote": the process dialog through which the tax-calendar window finishes, reopens or
// edits many occurrences at once. Its six parameters are declared here; every decision is its view model's
// (TnKivMovimentarOcorrenciasLoteViewModel), which fills the responsible users through InKivTelaComCampoResponsaveis.
//
// The tax-calendar window creates it by the registered name "TnKivDPMovimentarOcorrenciasLote", hands it the
// selected ids with SetDados, shows it modally and reads FOK afterwards. Opened from its menu it asks for the
// occurrences' codes first (NkivMovimentarOcorrencia::OcorrenciasInformadas: the agenda's rules).
#include "model/nKivDialogosMovimentacao_U.h"
#include "model/nKivTelaComCampoResponsaveis_U.h"
#include "model/nKivViewPadrao_U.h"
#include "occurrences/nKivMovimentarOcorrenciasLoteViewModel_U.h"
#include "app/nDMPowerParam_U.h"

#include <QList>

class TnKivDPMovimentarOcorrenciasLote : public TnDMPowerParam,
                                         public InKivTelaComCampoResponsaveis,
                                         public InKivDPMovimentarOcorrenciasLote {
public:
  TnKivDPMovimentarOcorrenciasLote();
  ~TnKivDPMovimentarOcorrenciasLote() override;

  // The selected occurrences; before the set-up.
  void SetDados(const QList<qint64>& AOcorrenciaIdList) override;
  // The framework's checks, then the view model's execution.
  void Executar() override;

  TnKivMovimentarOcorrenciasLoteViewModel* ViewModel() const;
  // True once the occurrences were moved.
  bool FOK() const override;
  // From the menu, without occurrences handed over: the codes typed first; cancelled, no window.
  QWidget* FormMenu(QWidget* AParent) override;

  void CarregarResponsaveis(TnClientDataSet& ACds) override;

protected:
  void DepoisConfigurar() override;
  void npqPowerParamParamChange(TnParam& AParam) override;

private:
  QList<qint64> FOcorrenciaIdList;
  // Last: the view model goes first.
  TnKivVinculoViewModel FVinculo;
};
