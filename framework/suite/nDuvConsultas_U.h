#pragma once
// Stand-ins of the suite's consultations and registrations that the module opens by class name: its tax register
// (IMPOSTO), its users (USUARIO), its user groups (GRUPOUSUARIO) and its establishments (ESTAB). The suite's base library registers them when it loads (the stand-in nDuvPkPb does, see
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

// The suite's user groups (GRUPOUSUARIO), as the custom queries read them.
class TnDuvDMGrupoUsuario : public TnDMClientDataSet {
public:
  TnDuvDMGrupoUsuario();
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOGRUPOUSUARIO"); }
};

// The suite's establishments (ESTAB).
class TnDUVDCEstab : public TnDMClientDataSet {
public:
  TnDUVDCEstab();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOEMPRESA;CODIGOESTAB"); }
};

namespace Nsuite {
// The classes above, as the suite's base library registers them.
std::vector<Nutilform::TnDefinicaoClasse> ClassesConsultasSuite();
}  // namespace Nsuite
