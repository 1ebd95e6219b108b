#pragma once
// Stand-ins of the suite's consultations that the catalogue opens by class name: its tax register (IMPOSTO) and its
// users (USUARIO). The suite's base library registers them when it loads (the stand-in nDuvPkPb does, see
// pacotes/nPacoteSuite.cpp); both list their table read-only under the alias t_t, so that a caller's condition can
// name its columns ("t_t.codigousuario").
#include "app/Nutilform_U.h"
#include "app/nDMClientDataSet_U.h"

#include <vector>

// Taxes: one row per code and variation.
class TnDuvDCImposto : public TnDMClientDataSet {
public:
  TnDuvDCImposto();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOIMPOSTO;VARIACAOIMPOSTO"); }
};

// The suite's users.
class TnDuvDCUsuario : public TnDMClientDataSet {
public:
  TnDuvDCUsuario();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOUSUARIO"); }
};

namespace Nsuite {
// The classes above, as the suite's base library registers them.
std::vector<Nutilform::TnDefinicaoClasse> ClassesConsultasSuite();
}  // namespace Nsuite
