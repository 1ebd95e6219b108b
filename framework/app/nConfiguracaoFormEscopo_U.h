#pragma once
// A stand-in class registered under the name of a class whose library is loaded (the shell's checks run after the
// real program has loaded the module's libraries in the same process) must not get the real class's form contents.

#include <QString>

#include <functional>

class TnDMPowerParam;
class TnFrmPowerParam;

namespace Nutilform {

// Takes the named class's form configuration out while it lives and puts it back afterwards.
class TnSemConfiguracaoFormEscopo {
public:
  explicit TnSemConfiguracaoFormEscopo(const QString& AClasse);
  ~TnSemConfiguracaoFormEscopo();
  TnSemConfiguracaoFormEscopo(const TnSemConfiguracaoFormEscopo&) = delete;
  TnSemConfiguracaoFormEscopo& operator=(const TnSemConfiguracaoFormEscopo&) = delete;

private:
  QString FChave;
  std::function<void(TnDMPowerParam&, TnFrmPowerParam&)> FConfigurar;
};

}  // namespace Nutilform
