#pragma once
// The Qt item model over a TnClientDataSet: one row per visible row (filter, index and master link applied), one
// column per visible field. Grids put their own proxies (sorting, grouping) on top.
#include <QAbstractTableModel>
#include <QVector>

class TnClientDataSet;
class TnField;

class TnClientDataSetModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // OrdenacaoRole: what the grid sorts the cell by (the field's ChaveOrdenacao of its value, else the value).
  enum Papeis { BookmarkRole = Qt::UserRole + 1, FieldNameRole, OrdenacaoRole };

  explicit TnClientDataSetModel(TnClientDataSet* ADataSet);  // parent: the dataset

  int rowCount(const QModelIndex& AParent = {}) const override;
  int columnCount(const QModelIndex& AParent = {}) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
  // Writes through Edit/SetValue/Post on the row; a refused value cancels the edit and returns false.
  bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;

  TnClientDataSet* DataSet() const { return FDataSet; }
  TnField* CampoDaColuna(int AColuna) const;
  int ColunaDoCampo(const QString& ANome) const;  // -1 when the field is hidden or missing
  qint64 BookmarkDaLinha(int ALinha) const;
  int LinhaDoBookmark(qint64 ABookmark) const;  // -1 when not shown
  int LinhaAtual() const;  // the dataset's current row, -1 without one
  QString UltimoErro() const { return FErro; }
  // Re-reads the column list (after fields were shown or hidden) and the rows.
  void Recarregar();

Q_SIGNALS:
  void ErroEdicao(const QString& AMensagem);

private:
  void AoAlterarLinha(int ALinha);

  TnClientDataSet* FDataSet;
  QVector<qint64> FLinhas;  // the visible rows as of the last reset
  QVector<int> FColunas;    // field index per column
  QString FErro;
};
