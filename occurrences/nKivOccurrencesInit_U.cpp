// What the occurrence handling installs in the framework while the library is loaded: the notice manager. The
// object below is built when the library loads and destroyed when it unloads.
#include "occurrences/nKivGerenciadorAviso_U.h"

namespace {

struct TnInicializacaoOcorrencias {
  TnInicializacaoOcorrencias() { Nkivgerenciadoraviso::InstalarGerenciadorAviso(); }
  ~TnInicializacaoOcorrencias() { Nkivgerenciadoraviso::DesinstalarGerenciadorAviso(); }
  TnInicializacaoOcorrencias(const TnInicializacaoOcorrencias&) = delete;
  TnInicializacaoOcorrencias& operator=(const TnInicializacaoOcorrencias&) = delete;
};

const TnInicializacaoOcorrencias gInicializacao;

}  // namespace
