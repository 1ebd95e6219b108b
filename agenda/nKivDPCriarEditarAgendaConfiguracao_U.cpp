/*
 * Registers the dialog class under its name and joins the dialog to its view model. Configuring
 * creates and binds the view model, and executing passes control to it through FVinculo.
 */
#include "agenda/nKivDPCriarEditarAgendaConfiguracao_U.h"

#include "agenda/nKivCriarEditarAgendaConfiguracaoViewModel_U.h"
#include "app/Nutilform_U.h"
#include "model/nKivPkPb_U.h"

namespace {
const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(),
                                           {Nutilform::DefinirClasse<TnKivDPCriarEditarAgendaConfiguracao>(
                                               QStringLiteral("TnKivDPCriarEditarAgendaConfiguracao"))});
}  // namespace

TnKivDPCriarEditarAgendaConfiguracao::TnKivDPCriarEditarAgendaConfiguracao() {
  NkivCriarEditarAgendaConfiguracao::DeclararParametros(*this);
}

TnKivDPCriarEditarAgendaConfiguracao::~TnKivDPCriarEditarAgendaConfiguracao() { FVinculo.Desvincular(); }

TnKivCriarEditarAgendaConfiguracaoViewModel* TnKivDPCriarEditarAgendaConfiguracao::ViewModel() const {
  // The cast holds because DepoisConfigurar binds no other type.
  return static_cast<TnKivCriarEditarAgendaConfiguracaoViewModel*>(FVinculo.ViewModel());
}

// Also false while no view model is bound.
bool TnKivDPCriarEditarAgendaConfiguracao::FOK() const { return ViewModel() && ViewModel()->FOK; }

void TnKivDPCriarEditarAgendaConfiguracao::DepoisConfigurar() {
  TnDMPowerParam::DepoisConfigurar();
  FVinculo.Vincular(*this, std::make_unique<TnKivCriarEditarAgendaConfiguracaoViewModel>(),
                    [this](TnKivViewModelPadrao& AViewModel) {
                      // Passes on the pointer held when this callback runs, so a later SetDados on
                      // the dialog does not by itself reach the view model.
                      static_cast<TnKivCriarEditarAgendaConfiguracaoViewModel&>(AViewModel).SetDados(FAgendaConfiguracao);
                    });
}

void TnKivDPCriarEditarAgendaConfiguracao::Executar() {
  Configurar();
  TnDMPowerParam::Executar();
  FVinculo.NotifExecutar();
}
