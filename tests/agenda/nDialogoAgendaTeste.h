#pragma once
// A dialog declared as the agenda window declares itself (its nineteen parameters and its grid dataset, default
// columns shown), with the grid view the window hands its view model and saved-filter manager.
#include "agenda/nKivAgendaParametros_U.h"
#include "agenda/nKivGridView_U.h"
#include "db/nClientDataSet_U.h"
#include "app/nDMPowerParam_U.h"
#include "app/nGerenteGrid_U.h"

#include <memory>

struct TnDialogoAgendaTeste {
  std::unique_ptr<TnClientDataSet> Ds = NkivAgendaParametros::CriarDataSetGrid();
  TnDMPowerParamcxGrid DP;
  std::shared_ptr<TnKivViewGridPadraoCx> View;

  TnDialogoAgendaTeste() {
    NkivAgendaParametros::DeclararParametros(DP);
    DP.SetDataSetGrid(Ds.get());
    View = std::make_shared<TnKivViewGridPadraoCx>(DP);
    NkivAgendaParametros::DefinirColunasDefault(*View);
  }
  TnGerentecxGrid& Grid() { return *DP.GetGerenteGrid(); }
  TnParam& P(const char* ANome) { return DP.Param(QString::fromLatin1(ANome)); }
  int Index(const QString& AColuna) { return Grid().GetColuna(AColuna)->GetIndex(); }
};
