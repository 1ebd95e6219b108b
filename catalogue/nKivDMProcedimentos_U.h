#pragma once
// The procedure catalogue (KIVOPROCEDIMENTOS, templates only) with its flows (KIVOPROCEDIMENTOFLUXOS, in order), and
// below the flows a read-only grid of the activities of the flow selected, which follows the selection. Modes "" and
// "lote" (a procedure has no company-copy editing).
#include "core/nEvento_U.h"
#include "model/nKivDMCatalogo_U.h"

#include <memory>

class TnKivGerenciadorClassificacaoDM;

class TnKivDMKivoProcedimentos : public TnKivDMCatalogo<TnKivHabilitacaoCatalogo, TnKivAlteracaoLoteCatalogo> {
public:
  TnKivDMKivoProcedimentos();
  void DepoisConfigurar() override;
  void nClientDataSetBeforeDelete(TnClientDataSet& ADataSet) override;
  // the delete's "used by" check again, inside its transaction
  void nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind, bool& AApplied) override;

  QStringList GetNomesDadosAlteraveis() override;
  TnKivObjetoAlteracao GetObjetoParaAlteracao(const QStringList& ADados) override;
};

class TnKivDCKivoProcedimentos : public TnDMClientDataSet {
public:
  TnKivDCKivoProcedimentos();
  int PegarTipoObjeto() const override { return 2; }
};

class TnKivDMProcedimentoFluxo : public TnKivDMCatalogoBase {
public:
  TnKivDMProcedimentoFluxo();
  ~TnKivDMProcedimentoFluxo() override;
  QString ChavePrimaria() const override { return QStringLiteral("PROCEDIMENTOID;FLUXOID"); }
  QString GetDetailKeys() const override { return QStringLiteral("PROCEDIMENTOID"); }
  void DepoisConfigurar() override;
  void nClientDataSetNewRecord(TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterScroll(TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterPost(TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforeRefresh(TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterRefresh(TnClientDataSet& ADataSet) override;

  // Picks template flows and adds them: in normal mode linked at once after the procedure's last order; in "lote"
  // gathered in the grid, each once.
  void InserirFluxos();
  void RemoverTodosFluxos();
  // The activities of the current flow in the grid below, read once per flow.
  void CarregarAtividadesDoFluxo();
  void LimparGridAtividades();
  // The batch alteration switches the activities grid with the detail.
  void HabilitarGridAtividades();
  void DesabilitarGridAtividades();
  TnDMClientDataSet* GridAtividades() const;
  TnKivGerenciadorClassificacaoDM* GerenciadorClassificacao() const { return FGerClassif.get(); }

private:
  // the procedure's scroll, followed for as long as this detail lives
  TnConexao FConexaoMestre;
  std::unique_ptr<TnKivGerenciadorClassificacaoDM> FGerClassif;
};

// The activities of a procedure's flow, filled by the procedure-flows detail (never read from its own SELECT, which
// gives the columns only).
class TnKivDCAtividadesProcedimentoFluxo : public TnDMClientDataSet {
public:
  TnKivDCAtividadesProcedimentoFluxo();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("PROCEDIMENTOID;FLUXOID;ATIVIDADEID"); }
  QString GetDetailKeys() const override { return QStringLiteral("PROCEDIMENTOID;FLUXOID"); }
};
