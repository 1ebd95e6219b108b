#pragma once
// The flow catalogue (KIVOFLUXOS, templates only): the record with its activities (TnKivDMFLUXOATIVIDADES) and its
// reviewers (TnKivDMFluxoResp, mirrored into KIVOFLUXOS.RESPONSAVEIS as "3,7,12"), in the three modes of the
// catalogue; "config" (one company copy) shows only the reviewers. The activities detail of a flow keeps its order
// with the order manager and, in a batch alteration, never lists an activity twice.
#include "model/nKivDMCatalogo_U.h"

#include <QList>
#include <memory>

class TnKivGerenciadorClassificacaoDM;

class TnKivDMKIVOFLUXOS : public TnKivDMCatalogo<TnKivConfiguracaoCatalogo, TnKivHabilitacaoCatalogo,
                                                 TnKivAlteracaoLoteCatalogo> {
public:
  TnKivDMKIVOFLUXOS();
  void DepoisConfigurar() override;
  void nClientDataSetAfterScroll(TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforeDelete(TnClientDataSet& ADataSet) override;
  // the delete's "used by" check again, inside its transaction
  void nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind, bool& AApplied) override;

  QStringList GetNomesDadosAlteraveis() override;
  TnKivObjetoAlteracao GetObjetoParaAlteracao(const QStringList& ADados) override;
};

class TnKivDMFluxoResp : public TnDMClientDataSet {
public:
  TnKivDMFluxoResp();
  QString ChavePrimaria() const override { return QStringLiteral("FLUXOID;CODIGOUSUARIO"); }
  QString GetDetailKeys() const override { return QStringLiteral("FLUXOID"); }
  void nDataSetProviderAfterUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind) override;
};

class TnKivDCFluxoResp : public TnDMClientDataSet {
public:
  TnKivDCFluxoResp();
  QString ChavePrimaria() const override { return QStringLiteral("FLUXOID;CODIGOUSUARIO"); }
};

class TnKivDMFLUXOATIVIDADES : public TnKivDMCatalogoBase, public InKivFluxoAtividades {
public:
  TnKivDMFLUXOATIVIDADES();
  ~TnKivDMFLUXOATIVIDADES() override;
  QString ChavePrimaria() const override { return QStringLiteral("FLUXOID;ATIVIDADEID"); }
  QString GetDetailKeys() const override { return QStringLiteral("FLUXOID"); }
  void DepoisConfigurar() override;
  void nClientDataSetBeforeInsert(TnClientDataSet& ADataSet) override;
  void nClientDataSetNewRecord(TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforePost(TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterPost(TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterDelete(TnClientDataSet& ADataSet) override;

  // "lote" only: the activities the grid lists now.
  void PreencherArrayAtividades() override;
  // Picks activities of the catalogue (those with a periodicity, or sporadic) and adds them: in normal mode linked
  // at once after the flow's last order; in "lote" gathered in the grid, each once.
  void InserirAtividades();
  void RemoverTodasAtividades();
  const QList<qint64>& AtividadesInseridas() const { return FAtividadesInseridas; }
  TnKivGerenciadorClassificacaoDM* GerenciadorClassificacao() const { return FGerClassif.get(); }

private:
  QList<qint64> FAtividadesInseridas;
  bool FIgnorarVerificarInsertAtividade = false;
  qint64 FProximaClassificacao = 0;
  std::unique_ptr<TnKivGerenciadorClassificacaoDM> FGerClassif;
};
