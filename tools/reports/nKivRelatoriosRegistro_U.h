#pragma once
// The library's reports in the framework's report runner: a unit names its report classes at static
// initialisation; they join the runner when the library is installed (after its classes register) and leave it when
// the library is uninstalled.
//   static const NkivRelatorios::TnUnidadeRelatorios gRelatorios({"TnKivDPRelatAtividadesPorPeriodo"});
#include <QStringList>

namespace NkivRelatorios {

class TnUnidadeRelatorios {
public:
  // ANomes: other names of the first class (the names other screens open it by).
  explicit TnUnidadeRelatorios(const QStringList& AClasses, const QStringList& ANomes = {});
};

}  // namespace NkivRelatorios
