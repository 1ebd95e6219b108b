#pragma once
// The two small catalogues that classify activities: scopes (KIVOAMBITOTIPOS) and activity types
// (KIVOATIVIDADETIPOS), each name unique over its table in any letter case.
#include "app/nDMClientDataSet_U.h"

class TnKivDMAMBITO : public TnDMClientDataSet {
public:
  TnKivDMAMBITO();
};

class TnKivDCAMBITO : public TnDMClientDataSet {
public:
  TnKivDCAMBITO();
  int PegarTipoObjeto() const override { return 2; }
};

class TnKivDMATIVIDADETIPO : public TnDMClientDataSet {
public:
  TnKivDMATIVIDADETIPO();
  void nClientDataSetNewRecord(TnClientDataSet& ADataSet) override;
};

class TnKivDCATIVIDADETIPO : public TnDMClientDataSet {
public:
  TnKivDCATIVIDADETIPO();
  int PegarTipoObjeto() const override { return 2; }
};
