#pragma once
// The office's departments (KIVODEPARTAMENTOS), which flows, saved agenda filters and reports name by id, with the
// look-up behind the dictionary entry CODKDEPARTAMENTO; and the look-up of procedures, templates and company copies
// alike (the agenda's filter narrows it to the templates).
#include "app/nDMClientDataSet_U.h"

class TnKivDMDepartamento : public TnDMClientDataSet {
public:
  TnKivDMDepartamento();
};

class TnKivDCDepartamento : public TnDMClientDataSet {
public:
  TnKivDCDepartamento();
  int PegarTipoObjeto() const override { return 2; }
  void DataModuleCreate() override;
};

class TnKivDCProcedimento : public TnDMClientDataSet {
public:
  TnKivDCProcedimento();
  int PegarTipoObjeto() const override { return 2; }
  void DataModuleCreate() override;
};
