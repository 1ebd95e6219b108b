#pragma once
// "Criar Editar Agenda Configuração": the dialog in which the user names a saved agenda filter, puts it in a folder
// and chooses who sees it. The agenda window opens it by registered name with the configuration to save
// (SetDados, not owned) and reads FOK afterwards. Opened from its menu action it has no configuration: it shows
// its fields and refuses to save with a clear message, touching nothing.
#include "app/nDMPowerParam_U.h"
#include "model/nKivViewPadrao_U.h"

class TnKivAgendaConfiguracao;
class TnKivCriarEditarAgendaConfiguracaoViewModel;

class TnKivDPCriarEditarAgendaConfiguracao : public TnDMPowerParam {
public:
  TnKivDPCriarEditarAgendaConfiguracao();
  ~TnKivDPCriarEditarAgendaConfiguracao() override;

  void SetDados(TnKivAgendaConfiguracao* AAgendaConfiguracao) { FAgendaConfiguracao = AAgendaConfiguracao; }
  void Executar() override;
  // True once the configuration was saved.
  bool FOK() const;
  TnKivCriarEditarAgendaConfiguracaoViewModel* ViewModel() const;

protected:
  void DepoisConfigurar() override;

private:
  TnKivAgendaConfiguracao* FAgendaConfiguracao = nullptr;
  TnKivVinculoViewModel FVinculo;
};
