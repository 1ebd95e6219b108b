/*
 * Presents a dataset to Qt views as a flat table, from two lists: the bookmarks of the visible
 * rows and the field indexes of the visible columns. Both are taken at construction and replaced
 * together in a model reset whenever the dataset signals that its data changed; a one-row change
 * only emits dataChanged. Cell values are not stored: each read maps row to bookmark and column to
 * field, then asks the dataset. Edits go the other way, through the dataset's own cursor and edit
 * state.
 */
#include "db/nClientDataSetModel_U.h"

#include "db/nClientDataSet_U.h"

TnClientDataSetModel::TnClientDataSetModel(TnClientDataSet* ADataSet)
    : QAbstractTableModel(ADataSet), FDataSet(ADataSet) {
  connect(ADataSet, &TnClientDataSet::DadosAlterados, this, &TnClientDataSetModel::Recarregar);
  connect(ADataSet, &TnClientDataSet::LinhaAlterada, this, &TnClientDataSetModel::AoAlterarLinha);
  FLinhas = FDataSet->LinhasVisiveis();
  for (int i = 0; i < FDataSet->FieldCount(); ++i)
    if (FDataSet->Fields(i).Visible) FColunas.push_back(i);
}

void TnClientDataSetModel::Recarregar() {
  // Both lists may change only between beginResetModel and endResetModel, since views drop their
  // old indexes and selection there.
  beginResetModel();
  FLinhas = FDataSet->LinhasVisiveis();
  FColunas.clear();
  for (int i = 0; i < FDataSet->FieldCount(); ++i)
    if (FDataSet->Fields(i).Visible) FColunas.push_back(i);
  endResetModel();
}

void TnClientDataSetModel::AoAlterarLinha(int ALinha) {
  // The row number comes from the dataset and may lie outside this snapshot; with no columns, the
  // last index below would be column -1, an invalid one.
  if (ALinha < 0 || ALinha >= FLinhas.size() || FColunas.isEmpty()) return;
  Q_EMIT dataChanged(index(ALinha, 0), index(ALinha, int(FColunas.size()) - 1));
}

int TnClientDataSetModel::rowCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : int(FLinhas.size());
}

int TnClientDataSetModel::columnCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : int(FColunas.size());
}

TnField* TnClientDataSetModel::CampoDaColuna(int AColuna) const {
  // The last test covers a dataset that has lost fields since the column list was built.
  if (AColuna < 0 || AColuna >= FColunas.size() || FColunas[AColuna] >= FDataSet->FieldCount()) return nullptr;
  return &FDataSet->Fields(FColunas[AColuna]);
}

int TnClientDataSetModel::ColunaDoCampo(const QString& ANome) const {
  const TnField* f = FDataSet->FindField(ANome);
  // A hidden field is found by name but is absent from FColunas, so indexOf gives -1 for it.
  return f ? int(FColunas.indexOf(f->Index())) : -1;
}

qint64 TnClientDataSetModel::BookmarkDaLinha(int ALinha) const {
  return ALinha >= 0 && ALinha < FLinhas.size() ? FLinhas[ALinha] : -1;
}

int TnClientDataSetModel::LinhaDoBookmark(qint64 ABookmark) const {
  return ABookmark < 0 ? -1 : int(FLinhas.indexOf(ABookmark));
}

int TnClientDataSetModel::LinhaAtual() const {
  if (FDataSet->RecordCount() == 0) return -1;
  // RecNo counts from 1: RecNo 3 gives r = 2, accepted only if FLinhas[2] holds the current
  // bookmark. Otherwise the linear search below decides.
  const int r = FDataSet->RecNo() - 1;
  // the snapshot matches the dataset unless a reset is pending (controls disabled)
  if (r >= 0 && r < FLinhas.size() && FLinhas[r] == FDataSet->GetBookmark()) return r;
  return LinhaDoBookmark(FDataSet->GetBookmark());
}

QVariant TnClientDataSetModel::data(const QModelIndex& AIndex, int ARole) const {
  if (!AIndex.isValid() || AIndex.row() >= FLinhas.size()) return {};
  const TnField* f = CampoDaColuna(AIndex.column());
  if (!f) return {};
  const qint64 bm = FLinhas[AIndex.row()];
  switch (ARole) {
  case Qt::DisplayRole:
    return f->TextoDoValor(FDataSet->ValorLinha(bm, f->Index()));
  case Qt::EditRole:
    return FDataSet->ValorLinha(bm, f->Index());
  case Qt::TextAlignmentRole:
    switch (f->DataType()) {
    case TnFieldType::ftSmallint:
    case TnFieldType::ftInteger:
    case TnFieldType::ftLargeint:
    case TnFieldType::ftFloat: return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    default: return {};
    }
  case BookmarkRole: return bm;
  case FieldNameRole: return f->FieldName();
  case OrdenacaoRole: {
    // Sorting uses the raw value, not the display text, so 10 does not come before 9 in a numeric
    // field.
    const QVariant v = FDataSet->ValorLinha(bm, f->Index());
    return f->ChaveOrdenacao ? f->ChaveOrdenacao(v) : v;
  }
  default: return {};
  }
}

QVariant TnClientDataSetModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
  if (AOrientation != Qt::Horizontal) return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
  const TnField* f = CampoDaColuna(ASection);
  if (!f) return {};
  if (ARole == Qt::DisplayRole) return f->Rotulo();
  if (ARole == FieldNameRole) return f->FieldName();
  return {};
}

Qt::ItemFlags TnClientDataSetModel::flags(const QModelIndex& AIndex) const {
  if (!AIndex.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags r = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  const TnField* f = CampoDaColuna(AIndex.column());
  if (f && !f->ReadOnly) r |= Qt::ItemIsEditable;
  return r;
}

bool TnClientDataSetModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) {
  if (ARole != Qt::EditRole || !AIndex.isValid() || AIndex.row() >= FLinhas.size()) return false;
  TnField* f = CampoDaColuna(AIndex.column());
  if (!f) return false;
  FErro.clear();
  try {
    // This moves the dataset's cursor, and a successful edit leaves it on the edited row.
    FDataSet->GotoBookmark(FLinhas[AIndex.row()]);
    FDataSet->Edit();
    f->SetValue(AValue);
    FDataSet->Post();
    return true;
  } catch (const Exception& e) {
    // The exception may come before an edit is open, so Cancel runs only in an editing state.
    if (FDataSet->State() == TnDataSetState::dsEdit || FDataSet->State() == TnDataSetState::dsInsert)
      FDataSet->Cancel();
    // A silent abort still returns false, but leaves FErro empty and emits no ErroEdicao.
    if (dynamic_cast<const EAbortSilencioso*>(&e)) return false;
    FErro = e.Message();
    Q_EMIT ErroEdicao(FErro);
    return false;
  }
}
