/*
 * Lays out two grids side by side in a splitter, each bound to a grid manager of the history
 * object passed in. The frame does no linking between them: what the right grid shows is left to
 * those managers.
 */
#include "occurrences/ui/nKivFrmMovimentacaoHistoricos_U.h"

#include "occurrences/nKivMovimentacaoHistoricos_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QTreeView>

TnKivFrmMovimentacaoHistoricos::TnKivFrmMovimentacaoHistoricos(TnKivMovimentacaoHistoricos& AHistoricos,
                                                               QWidget* AParent)
    : QWidget(AParent) {
  setObjectName(QStringLiteral("Panel1"));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  auto* divisor = new QSplitter(Qt::Horizontal);
  FGradeHistorico = new TnVisaoGrid(AHistoricos.GradeHistorico());
  FGradeHistorico->setObjectName(QStringLiteral("GridHistorico"));
  FGradeItens = new TnVisaoGrid(AHistoricos.GradeItens());
  FGradeItens->setObjectName(QStringLiteral("GridHistoricoItem"));
  // the action's text grows the row to its height
  FGradeItens->View()->setWordWrap(true);
  // With uniform heights the tree view would apply one row's height to all rows, and wrapped text
  // would be cut.
  FGradeItens->View()->setUniformRowHeights(false);
  FGradeItens->View()->setTextElideMode(Qt::ElideNone);
  divisor->addWidget(FGradeHistorico);
  divisor->addWidget(FGradeItens);
  // Extra width goes to the items grid.
  divisor->setStretchFactor(1, 1);
  divisor->setSizes({328, 650});
  h->addWidget(divisor);
}
