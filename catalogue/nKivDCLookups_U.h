#pragma once
// The look-ups other subsystems fill through a filter operation: company configurations, flows and activities. Each
// opens empty (the codes a field holds are still named from its rows); the flow and activity look-ups remember their last filter and run it again on refresh. Ids that come
// in as text are read as 64-bit integers (flow lists as "v;v;a..b"); anything else is refused before any SQL is made.
#include "app/nDMClientDataSet_U.h"
#include "model/nKivDMCatalogo_U.h"

class TnKivDCEmpresaConfiguracao : public TnDMClientDataSet {
public:
  TnKivDCEmpresaConfiguracao();
  int PegarTipoObjeto() const override { return 2; }
  void Refresh() override {}
  void DataModuleCreate() override;
  // Closes and loads the rows of that SELECT; keeps nothing.
  void Carregar(const QString& ASql);
};

class TnKivDCFluxo : public TnKivDCLookUpFiltro {
public:
  TnKivDCFluxo();
  void FiltrarConfiguracao(const QString& AConfiguracaoId, bool AIsAdmin, bool AEhVexta);
  void FiltrarProc(const QString& AProcedimentoId, bool AIsAdmin);
  void FiltrarProcOwner(const QString& AProcedimentoId, bool AIsAdmin);
  // The permission join of a user who is not the administrator; a blank for the administrator.
  static QString JoinPermissao(bool AIsAdmin);
};

class TnKivDCAtividade : public TnKivDCLookUpFiltro {
public:
  TnKivDCAtividade();
  void FiltrarEsporadicas(qint64 ACodigoFluxo);
  void FiltrarVexta(qint64 ACodigoFluxo);
  void FiltrarOuOwner(const QString& ACodigoFluxoMulti, const QString& AProcedimentoId);
  void ShowOwner(const QString& ACodigoFluxoMulti, const QString& AProcedimentoId);

private:
  QString Moldura(const QString& ACondicao) const;
};
