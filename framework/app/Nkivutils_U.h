#pragma once
// The help-desk hook: the suite's host application hands ticket events to the module through KivSinc, which the
// module library fills when it loads and clears when it unloads.
#include <QString>
#include <memory>

class InKivSinc {
public:
  virtual ~InKivSinc() = default;
  // One inbound help-desk event as JSON; the reply text (empty for most operations).
  virtual QString Exec(const QString& ABody) = 0;
  // Checks, without writing, that a ticket of that company, establishment and master category could become an
  // occurrence today; raises on the first problem.
  virtual void Validar(int ACodigoEmpresa, int ACodigoEstab, const QString& ACategoriaMasterId,
                       const QString& ACategoriaMasterDescription) = 0;
};

namespace Nkivutils {
// Empty until a library installs its implementation.
std::shared_ptr<InKivSinc> KivSinc();
void SetKivSinc(std::shared_ptr<InKivSinc> AKivSinc);
void LimparKivSinc();
}  // namespace Nkivutils
