#pragma once
// The grid view of the agenda's process dialogs: the parameter view of every process dialog (InKivViewPadrao) plus
// the column operations a view model or the saved-configuration manager uses to read and restore the grid's layout
// (visible columns and their order, grouping, sorting), without touching widgets. TnKivViewGridPadraoCx serves them
// over a parameter dialog with a grid: the parameters through the common adapter TnKivViewPadraoPowerParam, the
// columns through the framework grid manager (TnGerentecxGrid), fetched from the dialog at every call, since the
// dialog makes it on first request and keeps it for its life.
//
// Column names are those the grid manager knows (field names, without regard to case); lists come back upper-case.
// Unknown names are ignored: setters do nothing, ColumnExists/ColumnIsVisible answer false, the sort direction "".
#include "model/nKivViewPadrao_U.h"

#include <QString>
#include <QStringList>

class TnDMPowerParamcxGrid;
class TnGerentecxGrid;

class InKivViewGridPadrao : public virtual InKivViewPadrao {
public:
  virtual void SetVisibleColumn(const QString& ANomeColuna, bool AVisible) = 0;
  // Grouped: the column becomes the innermost grouping level; not grouped: it leaves the grouping.
  virtual void SetGroupColumn(const QString& ANomeColuna, bool AGrouped) = 0;
  // Only the visible flags: grouping, sorting and positions stay.
  virtual void SetVisibleAllColumns(bool AVisible) = 0;
  virtual void RemoveAllGroups() = 0;
  virtual bool ColumnExists(const QString& ANomeColuna) const = 0;
  // Index among all the view's columns, hidden ones included.
  virtual void SetColumnPosition(const QString& AColumnName, int AIndex) = 0;
  virtual bool ColumnIsVisible(const QString& AColumnName) const = 0;
  // The grouped columns in the grid's column order (not in the order of the grouping levels).
  virtual QStringList GetGroupColumns() const = 0;
  // The visible columns from left to right.
  virtual QStringList GetVisibleColumns() const = 0;
  // "asc" and "desc" (exactly so) sort the column; any other text removes its sort. A column sorted after others
  // sorts within them.
  virtual void SetSortDirectionColumn(const QString& ANomeColuna, const QString& ADirection) = 0;
  // No column sorted any more: the rows in the order they came.
  virtual void RemoveAllSorts() = 0;
  // "asc", "desc", or "" for an unsorted column.
  virtual QString GetSortDirectionColumn(const QString& ANomeColuna) const = 0;
};

// The parameter operations are the common adapter's own; only the column operations are added here.
class TnKivViewGridPadraoCx : public TnKivViewPadraoPowerParam, public InKivViewGridPadrao {
public:
  // The dialog is not owned; it must outlive the view.
  explicit TnKivViewGridPadraoCx(TnDMPowerParamcxGrid& ADP);

  // The adapter behind the parameters (name translation).
  TnKivViewPadraoPowerParam& ViewPadrao() { return *this; }

  void SetVisibleColumn(const QString& ANomeColuna, bool AVisible) override;
  void SetGroupColumn(const QString& ANomeColuna, bool AGrouped) override;
  void SetVisibleAllColumns(bool AVisible) override;
  void RemoveAllGroups() override;
  bool ColumnExists(const QString& ANomeColuna) const override;
  void SetColumnPosition(const QString& AColumnName, int AIndex) override;
  bool ColumnIsVisible(const QString& AColumnName) const override;
  QStringList GetGroupColumns() const override;
  QStringList GetVisibleColumns() const override;
  void SetSortDirectionColumn(const QString& ANomeColuna, const QString& ADirection) override;
  QString GetSortDirectionColumn(const QString& ANomeColuna) const override;
  void RemoveAllSorts() override;

  // Every column the grid knows, upper-case, in the grid manager's order, each once.
  QStringList GetNomesColunas() const;
  TnDMPowerParamcxGrid& DP() const { return *FDP; }

private:
  TnGerentecxGrid& Gerente() const;
  TnDMPowerParamcxGrid* FDP;
};
