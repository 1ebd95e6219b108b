#pragma once
// The history tab of "Movimentar Ocorrência": the occurrence's movement history as a master list of updates
// (CdsHistorico: ID, DATA "Data/hora", DESCRICAO "Usuário") with the items of the selected update
// (CdsHistoricoItem: ID, DATA, DESCRICAO, ITEM "Item", ACAO "Ação"), linked on ID. The tab's two grids show these
// datasets; the master grid sorts on DATA descending, so the newest update comes first.
#include "model/nKivModels_U.h"

#include <memory>
#include <vector>

class TnClientDataSet;

class TnKivMovimentacaoHistoricos {
public:
  TnKivMovimentacaoHistoricos();
  ~TnKivMovimentacaoHistoricos();
  TnKivMovimentacaoHistoricos(const TnKivMovimentacaoHistoricos&) = delete;
  TnKivMovimentacaoHistoricos& operator=(const TnKivMovimentacaoHistoricos&) = delete;

  // One master row per record and one detail row per item, in the order given, with the display of both datasets
  // suspended meanwhile (and resumed also after an error); then the master stands on its first row, when any.
  void AddHistoricos(const std::vector<TnHistorico>& AHistoricos);

  TnClientDataSet& CdsHistorico() const { return *FCdsHistorico; }
  TnClientDataSet& CdsHistoricoItem() const { return *FCdsHistoricoItem; }

private:
  std::unique_ptr<TnClientDataSet> FCdsHistorico;
  std::unique_ptr<TnClientDataSet> FCdsHistoricoItem;
};
