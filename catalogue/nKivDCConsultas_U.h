#pragma once
// The catalogue consultations the other subsystems open by class name: template flows and activities, company
// configurations, the suite menus that activities link to, and the template activities with their scope and type.
// Each is a declaration over the registration data module; their menu actions come from the table of actions.
#include "app/nDMClientDataSet_U.h"

// Template flows.
class TnKivDCKIVOFLUXOS : public TnDMClientDataSet {
public:
  TnKivDCKIVOFLUXOS();
  int PegarTipoObjeto() const override { return 2; }
};

// Template activities (the look-up of the activity links of a flow).
class TnKivDCKIVOATIVIDADES : public TnDMClientDataSet {
public:
  TnKivDCKIVOATIVIDADES();
  int PegarTipoObjeto() const override { return 2; }
};

// Template activities with their type, scope, periodicity text and taxes, filled in after each load (the
// consultation of the activity registration).
class TnKivDCAtividadeDetalhado : public TnDMClientDataSet {
public:
  TnKivDCAtividadeDetalhado();
  int PegarTipoObjeto() const override { return 2; }
  void nClientDataSetAfterOpen(TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterRefresh(TnClientDataSet& ADataSet) override;
  void PreencherColunas();
};

// Company configurations (dictionary entry CODKCONFIGURACAO).
class TnKivDCKIVOCONFIGURACAO : public TnDMClientDataSet {
public:
  TnKivDCKIVOCONFIGURACAO();
  int PegarTipoObjeto() const override { return 2; }
};

// Template activities with scope and type names.
class TnKivDCKivoAtividadesOwner : public TnDMClientDataSet {
public:
  TnKivDCKivoAtividadesOwner();
  int PegarTipoObjeto() const override { return 2; }
};

// The suite's menus (read only: it answers kind 2); the master of the menu-link data module.
class TnKivDMKIVOKORVANEMENU : public TnDMClientDataSet {
public:
  TnKivDMKIVOKORVANEMENU();
  int PegarTipoObjeto() const override { return 2; }
};
