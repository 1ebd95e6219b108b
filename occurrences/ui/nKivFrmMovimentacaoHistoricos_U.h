#pragma once
// The history tab of "Movimentar Ocorrência" (Panel1): on the left the occurrence's updates, newest first, whole
// rows selected; a splitter; on the right the items of the selected update ("Item", "Ação", the action's text
// wrapped to its height), read-only. Two grid widgets bound to the grid managers of TnKivMovimentacaoHistoricos,
// which holds the data and the state.
#include <QWidget>

class TnKivMovimentacaoHistoricos;
class TnVisaoGrid;

class TnKivFrmMovimentacaoHistoricos : public QWidget {
public:
  // The history outlives the frame (the dialog keeps both; the window goes first).
  explicit TnKivFrmMovimentacaoHistoricos(TnKivMovimentacaoHistoricos& AHistoricos, QWidget* AParent = nullptr);
  TnVisaoGrid* GradeHistorico() const { return FGradeHistorico; }
  TnVisaoGrid* GradeItens() const { return FGradeItens; }

private:
  TnVisaoGrid* FGradeHistorico;
  TnVisaoGrid* FGradeItens;
};
