#pragma once
// Sets an environment variable (a null value removes it) for a scope, and puts back what was there.
#include <QByteArray>
#include <QtGlobal>

class TnVariavelAmbiente {
public:
  TnVariavelAmbiente(const char* ANome, const QByteArray& AValor)
      : FNome(ANome), FAnterior(qgetenv(ANome)), FTinha(qEnvironmentVariableIsSet(ANome)) {
    if (AValor.isNull()) qunsetenv(ANome);
    else qputenv(ANome, AValor);
  }
  ~TnVariavelAmbiente() {
    if (FTinha) qputenv(FNome, FAnterior);
    else qunsetenv(FNome);
  }
  TnVariavelAmbiente(const TnVariavelAmbiente&) = delete;
  TnVariavelAmbiente& operator=(const TnVariavelAmbiente&) = delete;

private:
  const char* FNome;
  QByteArray FAnterior;
  bool FTinha;
};
