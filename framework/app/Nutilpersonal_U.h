#pragma once
// The suite's modules by name: the enumeration name that prefixes the actions a module builds for its rights tree
// ("nPerFiscal" gives "nPerFiscal_actTnDPApuracaoICMS"), the name users read ("Escrita Fiscal"), and the module the
// running host is (this program: KIV). Members without a name of their own read "nPerModulo<n>" / "Módulo <n>".
#include "app/nPerModulos_U.h"

#include <QString>

namespace Nutilpersonal {

QString NomeEnumeracaoModulo(TnPerModulo AModulo);
QString STR_nPerModulo(TnPerModulo AModulo);

// The module of the running host; 15 (KIV) unless the host said otherwise.
TnPerModulo PegarModuloAtual();
void DefinirModuloAtual(TnPerModulo AModulo);

}  // namespace Nutilpersonal
