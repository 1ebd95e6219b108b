#pragma once
// The saved-filter manager of the agenda window: turns the window's filter parameters and grid layout into a saved
// configuration (BuildConfiguracao) and puts a stored one back (AplicarConfiguracao). It works only through the
// window's grid view (parameters by name, columns by name), plus one narrow reading of the grid: its grouping levels
// in level order, which the view gives only in column order.
//
// Stored column names: fifteen grid columns keep the names earlier versions stored them under ("Atividade.Nome"
// for ATIVIDADE, "ColCheckBox" for SELECIONADO...); every other column is stored by its grid name. Visible columns
// are stored left to right, each followed by ":asc" or ":desc" when sorted; grouped columns in level order,
// outermost first, so that a filter grouped by B and then A comes back grouped by B and then A.
#include "model/nKivModels_U.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class InKivViewGridPadrao;
class TnDMPowerParamcxGrid;

// The grid's grouped columns, outermost level first, upper case.
using TnKivNiveisAgrupamento = std::function<QStringList()>;

// Over the framework grid of a parameter dialog (its saved layout lists the grouping in level order).
QStringList NiveisAgrupamentoGrid(TnDMPowerParamcxGrid& ADP);

class TnKivGerenciadorConfiguracaoAgenda {
public:
  // Without ANiveis the grouped columns are read from the view, in column order.
  explicit TnKivGerenciadorConfiguracaoAgenda(std::shared_ptr<InKivViewGridPadrao> AView,
                                              TnKivNiveisAgrupamento ANiveis = {});
  // Over a grid dialog and the view the window made of it; the dialog must outlive the manager (the window owns it).
  TnKivGerenciadorConfiguracaoAgenda(TnDMPowerParamcxGrid& ADP, std::shared_ptr<InKivViewGridPadrao> AView);

  // A new configuration of the current parameters and grid: ID 0, no description, folder or access users, owned by
  // the logged user. A malformed code list in a parameter raises its EnParam.
  std::unique_ptr<TnKivAgendaConfiguracao> BuildConfiguracao() const;
  // Writes its parameters (each write runs the window's change handling), then its grid layout: every column
  // hidden but SELECIONADO (always first) and the stored visible ones at their stored places, grouped in the
  // stored order, sorted as stored. Names the grid no longer has are skipped.
  void AplicarConfiguracao(const TnKivAgendaConfiguracao& AConfiguracao);

  // The stored name of a grid column; with the direction when asked and the column is sorted.
  QString NomeArmazenado(const QString& AColunaGrid, bool AComDirecao) const;
  // The grid column of a stored name (the name itself when the grid has it); empty when none.
  QString NomeGrid(const QString& ANomeArmazenado) const;

private:
  std::shared_ptr<InKivViewGridPadrao> FView;
  TnKivNiveisAgrupamento FNiveis;
  QList<QStringList> FMapColunas;  // (stored name, grid column)
};
