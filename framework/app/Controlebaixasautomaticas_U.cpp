/*
 * Holds the process's pair of write-off callbacks and forwards a caller's filters and action to
 * the matching one. True means only that a callback was set and returned, not that an occurrence
 * changed.
 */
#include "app/Controlebaixasautomaticas_U.h"

namespace Controlebaixasautomaticas {

// Built on first use, so it is ready even for a library that fills it during static
// initialisation.
TnControleAcaoOcorrencia& ControleAcaoOCorrencia() {
  static TnControleAcaoOcorrencia c;
  return c;
}

void LimparControleAcaoOcorrencia() { ControleAcaoOCorrencia() = TnControleAcaoOcorrencia{}; }

bool BaixarOcorrenciaKivo(const TnListaFiltrosBaixaAutomatica& AListaFiltros, TnKivBaixasAutomaticaAcao AAcao) {
  // A copy: the callback may replace the record while it runs.
  TnBaixaAutomaticaCallback cb = ControleAcaoOCorrencia().OnBaixarOcorrencias;
  if (!cb) return false;
  cb(AListaFiltros, AAcao);
  return true;
}

bool ReabrirOcorrenciaKivo(const TnListaFiltrosBaixaAutomatica& AListaFiltros, TnKivBaixasAutomaticaAcao AAcao) {
  TnBaixaAutomaticaCallback cb = ControleAcaoOCorrencia().OnReabrirOcorrencias;
  if (!cb) return false;
  cb(AListaFiltros, AAcao);
  return true;
}

}  // namespace Controlebaixasautomaticas
