#pragma once
// Stand-ins of the suite's consultations that the catalogue opens by class name: its tax register (IMPOSTO) and tax
// groups (IMPOSTOGRUPO), its users (USUARIO), its client companies (EMPRESA) and their establishments (ESTAB), and
// its holiday tables (TABELAFERIADO); and the registration of its user groups (GRUPOUSUARIO), which the custom queries
// read. The suite's base library registers them when it loads (the stand-in nDuvPkPb
// does, see pacotes/nPacoteSuite.cpp). Each lists its table read-only under the alias t_t, so that a caller's
// condition can name its columns ("t_t.codigousuario"); the establishments with their company under the alias f
// ("f.codigoempresa", "f.codigoestab"), as the suite's own consultation names them.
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

// Tax groups.
class TnDuvDCImpostoGrupo : public TnDMClientDataSet {
public:
  TnDuvDCImpostoGrupo();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOGRUPOIMPOSTO"); }
};

// The suite's users.
class TnDuvDCUsuario : public TnDMClientDataSet {
public:
  TnDuvDCUsuario();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOUSUARIO"); }
};

// Client companies.
class TnDuvDCEmpresa : public TnDMClientDataSet {
public:
  TnDuvDCEmpresa();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOEMPRESA"); }
};

// Establishments with their company, one row per establishment; a pick returns the pair.
class TnDuvDCEstabEmpresa : public TnDMClientDataSet {
public:
  TnDuvDCEstabEmpresa();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOEMPRESA;CODIGOESTAB"); }
};

// The same rows, a pick returning the establishment's own code (the filters that take establishment codes).
class TnDuvDCEstab : public TnDuvDCEstabEmpresa {
public:
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOESTAB;CODIGOEMPRESA"); }
};

// Holiday tables.
class TnDuvDCTabelaFeriado : public TnDMClientDataSet {
public:
  TnDuvDCTabelaFeriado();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOTABFERIADO"); }
};

// The suite's user groups (GRUPOUSUARIO), as the custom queries read them.
class TnDuvDMGrupoUsuario : public TnDMClientDataSet {
public:
  TnDuvDMGrupoUsuario();
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOGRUPOUSUARIO"); }
};

namespace Nsuite {
// The classes above, as the suite's base library registers them.
std::vector<Nutilform::TnDefinicaoClasse> ClassesConsultasSuite();
}  // namespace Nsuite
