#include "tools/reports/nKivRelatoriosRegistro_U.h"

#include "model/nKivPkPb_U.h"
#include "report/Nutilrelatorio_U.h"

namespace NkivRelatorios {

TnUnidadeRelatorios::TnUnidadeRelatorios(const QStringList& AClasses, const QStringList& ANomes) {
  NkivPkPb::RegistrarInstalacao(
      [AClasses, ANomes] {
        for (const QString& c : AClasses) Nutilrelatorio::RegistrarRelatorio(c, c == AClasses.first() ? ANomes : QStringList{});
      },
      [AClasses] {
        for (const QString& c : AClasses) Nutilrelatorio::RemoverRelatorio(c);
      });
}

}  // namespace NkivRelatorios
