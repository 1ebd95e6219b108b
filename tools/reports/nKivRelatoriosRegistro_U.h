#pragma once
// The library's reports in the framework's report runner: a unit names its report classes at static
// initialisation, each with the values of its required parameters on the sample office (what the tests over every
// report of the "Relatórios" menu fill in, as a user would type them); they join the runner when the library is
// installed (after its classes register) and leave it when the library is uninstalled.
//   static const NkivRelatorios::TnUnidadeRelatorios gRelatorios(
//       {{.Classe = "TnKivDPRelatAtividadesPorPeriodo", .Exemplo = {"pDataInicial=01/01/2026", "pDataFinal=31/03/2026"}}});
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace NkivRelatorios {

struct TnRelatorioDaUnidade {
  QString Classe{};
  QStringList Nomes{};    // other names the report is opened by (a screen that names it as the suite did)
  QStringList Exemplo{};  // "parameter=value" for each required parameter, on the sample office
};

class TnUnidadeRelatorios {
public:
  explicit TnUnidadeRelatorios(std::initializer_list<TnRelatorioDaUnidade> ARelatorios);
};

}  // namespace NkivRelatorios
