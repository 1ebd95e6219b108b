#pragma once
// The view model of the create / edit dialog of a saved agenda filter ("Criar Editar Agenda Configuração"): asks
// for the description, the folder and the users who see the filter, then saves it through the store.
//
// The dialog hands it the configuration (SetDados, not owned) before Iniciar. Without one (the dialog opened from
// its menu action) it touches nothing and refuses to save with a clear message. A filter saved with nobody ticked
// keeps its owner ticked, so that no saved filter becomes invisible to everyone.
#include "model/nKivViewPadrao_U.h"

#include <memory>

class TnClientDataSet;
class TnDMPowerParam;
class TnKivAgendaConfiguracao;

namespace NkivCriarEditarAgendaConfiguracao {
inline constexpr const char* pDescricao = "pDescricao";
inline constexpr const char* pPasta = "pPasta";
inline constexpr const char* pResponsaveis = "pResponsaveis";
inline constexpr const char* kMsgSalva = "Configuracao salva com sucesso";
inline constexpr const char* kMsgSemConfiguracao =
    "Nenhum filtro da agenda para salvar. Use o menu Filtros da Agenda Tributária.";
// The dialog's caption and its three parameters, in panel order.
void DeclararParametros(TnDMPowerParam& ADP);
}  // namespace NkivCriarEditarAgendaConfiguracao

class TnKivCriarEditarAgendaConfiguracaoViewModel : public TnKivViewModelPadrao {
public:
  TnKivCriarEditarAgendaConfiguracaoViewModel();
  ~TnKivCriarEditarAgendaConfiguracaoViewModel() override;

  void SetDados(TnKivAgendaConfiguracao* AAgendaConfiguracao) { FAgendaConfiguracao = AAgendaConfiguracao; }
  // Every parameter cleared; "Responsáveis" offers every user, active or not; an existing filter shows its folder,
  // description and users, a new one the logged user ticked.
  void Iniciar() override;
  // Description, folder and ticked users into the configuration, saved (a new one gets its ID), the message
  // "Configuracao salva com sucesso", FOK, and the dialog closed. A failing save leaves the dialog open and FOK
  // false.
  void NotifExecutar() override;

  bool FOK = false;

private:
  TnKivAgendaConfiguracao* FAgendaConfiguracao = nullptr;
  std::unique_ptr<TnClientDataSet> FCdsFuncionarios;
};
