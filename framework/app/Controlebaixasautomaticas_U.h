#pragma once
// The automatic write-off control: the module library fills the two callbacks when it loads (and leaves them set
// when it unloads); another module that ran a routine for a company asks, through them, for the matching
// occurrences to be finished or reopened.
#include "app/Nkivtipos_U.h"

#include <functional>

using TnBaixaAutomaticaCallback =
    std::function<void(const TnListaFiltrosBaixaAutomatica& AListaFiltros, TnKivBaixasAutomaticaAcao AAcao)>;

struct TnControleAcaoOcorrencia {
  TnBaixaAutomaticaCallback OnBaixarOcorrencias;   // finish
  TnBaixaAutomaticaCallback OnReabrirOcorrencias;  // reopen
};

namespace Controlebaixasautomaticas {
// The process's one control record.
TnControleAcaoOcorrencia& ControleAcaoOCorrencia();
void LimparControleAcaoOcorrencia();

// What a calling module does: passes its filters on when a callback is set. False when none is (no module library
// installed one), so the caller can carry on without write-offs.
bool BaixarOcorrenciaKivo(const TnListaFiltrosBaixaAutomatica& AListaFiltros, TnKivBaixasAutomaticaAcao AAcao);
bool ReabrirOcorrenciaKivo(const TnListaFiltrosBaixaAutomatica& AListaFiltros, TnKivBaixasAutomaticaAcao AAcao);
}  // namespace Controlebaixasautomaticas
