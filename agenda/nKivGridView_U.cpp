/*
 * Passes the column operations of the agenda's grid view straight on to the dialog's grid manager
 * and keeps no layout of its own, so a caller's changes reach the grid one by one in the order he
 * makes them.
 */
#include "agenda/nKivGridView_U.h"

#include "app/nDMPowerParam_U.h"
#include "app/nGerenteGrid_U.h"

TnKivViewGridPadraoCx::TnKivViewGridPadraoCx(TnDMPowerParamcxGrid& ADP) : TnKivViewPadraoPowerParam(ADP), FDP(&ADP) {}

// ---- columns: the grid manager's
TnGerentecxGrid& TnKivViewGridPadraoCx::Gerente() const { return *FDP->GetGerenteGrid(); }

void TnKivViewGridPadraoCx::SetVisibleColumn(const QString& ANomeColuna, bool AVisible) {
  Gerente().SetVisibleColumn(ANomeColuna, AVisible);
}

// A newly grouped column becomes the innermost level, so a caller restoring several levels must
// start with the outermost: to get B and then A, group B first.
void TnKivViewGridPadraoCx::SetGroupColumn(const QString& ANomeColuna, bool AGrouped) {
  Gerente().SetGroupColumn(ANomeColuna, AGrouped);
}

void TnKivViewGridPadraoCx::SetVisibleAllColumns(bool AVisible) { Gerente().SetVisibleAllColumns(AVisible); }

void TnKivViewGridPadraoCx::RemoveAllGroups() { Gerente().RemoveAllGroups(); }

bool TnKivViewGridPadraoCx::ColumnExists(const QString& ANomeColuna) const {
  return Gerente().ColumnExists(ANomeColuna);
}

void TnKivViewGridPadraoCx::SetColumnPosition(const QString& AColumnName, int AIndex) {
  Gerente().SetColumnPosition(AColumnName, AIndex);
}

bool TnKivViewGridPadraoCx::ColumnIsVisible(const QString& AColumnName) const {
  return Gerente().ColumnIsVisible(AColumnName);
}

QStringList TnKivViewGridPadraoCx::GetGroupColumns() const { return Gerente().GetGroupColumns(); }

QStringList TnKivViewGridPadraoCx::GetVisibleColumns() const { return Gerente().GetVisibleColumns(); }

void TnKivViewGridPadraoCx::SetSortDirectionColumn(const QString& ANomeColuna, const QString& ADirection) {
  Gerente().SetSortDirectionColumn(ANomeColuna, ADirection);
}

// Clears the sort of the whole grid at once; sorts set afterwards must go from the most
// significant column down, as a later one sorts within the earlier.
void TnKivViewGridPadraoCx::RemoveAllSorts() { Gerente().LimparOrdenacao(); }

QString TnKivViewGridPadraoCx::GetSortDirectionColumn(const QString& ANomeColuna) const {
  return Gerente().GetSortDirectionColumn(ANomeColuna);
}

QStringList TnKivViewGridPadraoCx::GetNomesColunas() const { return Gerente().GetNomesColunas(); }
