#pragma once
// The history tab of "Movimentar Ocorrência": the occurrence's movement history as a master list of updates
// (CdsHistorico: ID, DATA "Data/hora", DESCRICAO "Usuário") with the items of the selected update
// (CdsHistoricoItem: ID, DATA, DESCRICAO, ITEM "Item", ACAO "Ação"), linked on ID. The tab's two grids show these
// datasets; the master grid sorts on DATA descending, so the newest update comes first. The two grids' state (columns,
// sorting, current row) lives here, in grid managers; the tab's frame only binds grid widgets to them.
#include "model/nKivModels_U.h"

#include <memory>
#include <vector>

class TnClientDataSet;
class TnGerentecxGrid;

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
  // The left grid (updates, newest first, whole rows) and the right one (the items of the selected update).
  TnGerentecxGrid& GradeHistorico() const { return *FGradeHistorico; }
  TnGerentecxGrid& GradeItens() const { return *FGradeItens; }

private:
  std::unique_ptr<TnClientDataSet> FCdsHistorico;
  std::unique_ptr<TnClientDataSet> FCdsHistoricoItem;
  // after the datasets: they go first
  std::unique_ptr<TnGerentecxGrid> FGradeHistorico;
  std::unique_ptr<TnGerentecxGrid> FGradeItens;
};
