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

class InKivViewGridPadrao : public InKivViewPadrao {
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
  // "asc" and "desc" (exactly so) sort the column; any other text removes its sort.
  virtual void SetSortDirectionColumn(const QString& ANomeColuna, const QString& ADirection) = 0;
  // "asc", "desc", or "" for an unsorted column.
  virtual QString GetSortDirectionColumn(const QString& ANomeColuna) const = 0;
};

class TnKivViewGridPadraoCx : public InKivViewGridPadrao {
public:
  // The dialog is not owned; it must outlive the view.
  explicit TnKivViewGridPadraoCx(TnDMPowerParamcxGrid& ADP);

  // The parameter operations: those of TnKivViewPadraoPowerParam, unchanged.
  int GetValorParametroAsInteger(const QString& _ANome) override;
  QVariant GetValorParametroAsVariant(const QString& _ANome) override;
  bool GetValorParametroAsSimNao(const QString& _ANome) override;
  QList<int> GetValorParametroAsIntegerArray(const QString& _ANome) override;
  QList<qint64> GetValorParametroAsLargeIntArray(const QString& _ANome) override;
  QStringList GetCheckListOpcoesSelecionadas(const QString& _ANome) override;
  QString GetValorParametroAsString(const QString& _ANome) override;
  QDateTime GetValorParametroAsDateTime(const QString& _ANome) override;
  bool GetValorParametroIsNull(const QString& _ANome) override;
  void SetValorParametroAsInteger(const QString& _ANome, int _AValor) override;
  void SetValorParametroAsSimNao(const QString& _ANome, bool _AValor) override;
  void SetValorParametroAsLargeInt(const QString& _ANome, qint64 _AValor) override;
  void SetValorParametroAsString(const QString& _ANome, const QString& _AValor) override;
  void SetValorParametroAsDateTime(const QString& _ANome, const QDateTime& _AValor) override;
  void SetValorNull(const QString& _ANome) override;
  void SetEnabled(const QString& _ANome, bool _AEnabled) override;
  void SetVisible(const QString& _ANome, bool _AVisible) override;
  void SetRequired(const QString& _ANome, bool _ARequired) override;
  void CarregarOpcoes(const QString& _ANomeCampo, TnClientDataSet& _ACds, const QString& _ANomeCampoId,
                      const QString& _ANomeCampoDescricao) override;
  void CarregarOpcoes(const QString& _ANomeCampo, const QString& _ANomeValores) override;
  void MarcarOpcoes(const QString& _ANomeCampo, const QString& _AIdList) override;
  bool GetEnabled(const QString& _ANome) override;
  bool GetVisible(const QString& _ANome) override;
  bool GetRequired(const QString& _ANome) override;
  void SetEnabledTodosParams(bool _AEnabled) override;
  void LimparTodosParams() override;
  void Fechar() override;
  // The adapter behind them (name translation).
  TnKivViewPadraoPowerParam& ViewPadrao() { return FViewPadrao; }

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

  // Every column the grid knows, upper-case, in the grid manager's order, each once.
  QStringList GetNomesColunas() const;
  TnDMPowerParamcxGrid& DP() const { return *FDP; }

private:
  TnGerentecxGrid& Gerente() const;
  TnDMPowerParamcxGrid* FDP;
  TnKivViewPadraoPowerParam FViewPadrao;
};
