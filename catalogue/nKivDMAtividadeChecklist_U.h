#pragma once
// The checklist of an activity (KIVOATIVIDADECHECKLIST: items numbered within it, in an explicit order with its
// order manager, names unique within the activity in any letter case) and its taxes (KIVOATIVIDADEIMPOSTOS, picked
// from the suite's tax register with "Inserir Impostos"; opened under an activity, never one of its pages).
#include "model/nKivDMCatalogo_U.h"

#include <memory>

class TnKivGerenciadorClassificacaoDM;

class TnKivDMATIVIDADECHECKLIST : public TnDMClientDataSet {
public:
  TnKivDMATIVIDADECHECKLIST();
  ~TnKivDMATIVIDADECHECKLIST() override;
  QString ChavePrimaria() const override { return QStringLiteral("ATIVIDADEID;SEQ"); }
  QString GetDetailKeys() const override { return QStringLiteral("ATIVIDADEID"); }
  void DepoisConfigurar() override;
  void ValidarDado() override;
  void nClientDataSetBeforeInsert(TnClientDataSet& ADataSet) override;
  void nClientDataSetNewRecord(TnClientDataSet& ADataSet) override;
  void nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind, bool& AApplied) override;
  TnKivGerenciadorClassificacaoDM* GerenciadorClassificacao() const { return FGerClassif.get(); }

private:
  int FMaxOrdem = 0;
  std::unique_ptr<TnKivGerenciadorClassificacaoDM> FGerClassif;
};

class TnKivDMAtividadeImposto : public TnDMClientDataSet {
public:
  TnKivDMAtividadeImposto();
  QString ChavePrimaria() const override { return QStringLiteral("ATIVIDADEID;CODIGOIMPOSTO;VARIACAOIMPOSTO"); }
  QString GetDetailKeys() const override { return QStringLiteral("ATIVIDADEID"); }
  void DepoisConfigurar() override;
  // The taxes picked in the suite's consultation that the activity lacks, in a transaction of their own.
  void InserirImpostos();
};

class TnKivDCAtividadeImposto : public TnDMClientDataSet {
public:
  TnKivDCAtividadeImposto();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("ATIVIDADEID;CODIGOIMPOSTO;VARIACAOIMPOSTO"); }
};
