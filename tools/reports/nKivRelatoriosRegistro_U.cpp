/*
 * Gives the library a pair of callbacks, one that registers a unit's reports with the runner and
 * one that removes them by class.
 */
#include "tools/reports/nKivRelatoriosRegistro_U.h"

#include "model/nKivPkPb_U.h"
#include "report/Nutilrelatorio_U.h"

namespace NkivRelatorios {

TnUnidadeRelatorios::TnUnidadeRelatorios(std::initializer_list<TnRelatorioDaUnidade> ARelatorios) {
  // The initializer list's array does not outlive the constructor call, so each callback captures
  // its own copy.
  std::vector<TnRelatorioDaUnidade> relatorios(ARelatorios);
  NkivPkPb::RegistrarInstalacao(
      [relatorios] {
        for (const TnRelatorioDaUnidade& r : relatorios) Nutilrelatorio::RegistrarRelatorio(r.Classe, r.Nomes, r.Exemplo);
      },
      [relatorios] {
        for (const TnRelatorioDaUnidade& r : relatorios) Nutilrelatorio::RemoverRelatorio(r.Classe);
      });
}

}  // namespace NkivRelatorios
