/*
 * Two proxy models stacked over a table: the first sorts by several keys and filters by a search
 * text, the second shows the resulting rows as a tree of group rows, with one fixed column before
 * the fields. The grouping starts a new group wherever the value differs from the row before, so
 * it relies on its source already being sorted by the grouped columns. Structural changes in the
 * source reach the views as a full reset, closed once the tree has been rebuilt. Selection marks
 * are kept by bookmark, apart from the tree, so sorting, searching and rebuilding do not lose
 * them. Column numbers kept inside are the source's; this model's own are one higher.
 */
#include "app/nGridModelos_U.h"

#include "db/nClientDataSetModel_U.h"

#include <QBrush>
#include <QCollator>
#include <QFont>
#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------------------------------------------
namespace Nutilgrid {

namespace {
// Built once, on first use, since making a collator costs far more than comparing with it.
const QCollator& Colador() {
  static const QCollator c = [] {
    QCollator r{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    r.setCaseSensitivity(Qt::CaseInsensitive);
    return r;
  }();
  return c;
}

bool EhTexto(const QVariant& A) { return A.typeId() == QMetaType::QString; }
bool EhNulo(const QVariant& A) { return !A.isValid() || A.isNull(); }
}  // namespace

// Splits each accented letter into base letter and mark, drops the marks and folds case, so "João"
// and "JOAO" both give "joao" and sort as equal.
QString ChaveTexto(const QString& ATexto) {
  // sorting folds the same few thousand texts over and over: keep the folded keys (UI thread only)
  static QHash<QString, QString> cache;
  if (const auto it = cache.constFind(ATexto); it != cache.constEnd()) return *it;
  const QString decomposto = ATexto.normalized(QString::NormalizationForm_D);
  QString r;
  r.reserve(decomposto.size());
  for (const QChar c : decomposto)
    if (c.category() != QChar::Mark_NonSpacing) r.append(c);
  r = r.toCaseFolded();
  // A plain ceiling on memory: past 100000 texts everything is dropped and folded again when next
  // asked for. The check comes before the insertion, so the table can reach 100001 entries.
  if (cache.size() > 100000) cache.clear();
  cache.insert(ATexto, r);
  return r;
}

// Returns exactly -1, 0 or 1, which lets callers negate the result for a descending key. Two texts
// compare by folded key, other values by their own ordering.
int CompararValores(const QVariant& A, const QVariant& B) {
  const bool na = EhNulo(A), nb = EhNulo(B);
  // Two nulls tie, and a null counts as smaller than a value: first in ascending order, last in
  // descending.
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  if (EhTexto(A) && EhTexto(B)) {
    const int c = Colador().compare(ChaveTexto(A.toString()), ChaveTexto(B.toString()));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // An unordered answer falls through the three tests below to the comparison by text.
  const QPartialOrdering o = QVariant::compare(A, B);
  if (o == QPartialOrdering::Less) return -1;
  if (o == QPartialOrdering::Greater) return 1;
  if (o == QPartialOrdering::Equivalent) return 0;
  // values of unrelated types: by their text, so that the order is still total
  const int c = Colador().compare(ChaveTexto(A.toString()), ChaveTexto(B.toString()));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace Nutilgrid

namespace {
// Stricter than the sort: "João" and "joao" tie in CompararValores but are different values here,
// so they form separate groups. A sort key marked Exata keeps the identical spellings next to each
// other; without it, rows spelled "João", "joao", "João" would give three groups.
bool MesmoValor(const QVariant& A, const QVariant& B) {
  const bool na = !A.isValid() || A.isNull(), nb = !B.isValid() || B.isNull();
  if (na || nb) return na == nb;
  return A == B;
}

// Breaks a tie between texts that fold alike, by their exact characters. It answers 0 when either
// side is no text, which leaves the tie to the next key.
int CompararExato(const QVariant& A, const QVariant& B) {
  if (A.typeId() != QMetaType::QString || B.typeId() != QMetaType::QString) return 0;
  return A.toString().compare(B.toString());
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------------
TnProxyOrdenacaoGrid::TnProxyOrdenacaoGrid(QObject* AParent) : QSortFilterProxyModel(AParent) {
  setDynamicSortFilter(true);
}

TnProxyOrdenacaoGrid::~TnProxyOrdenacaoGrid() = default;

// The order of connection matters, because Qt calls slots in the order they were connected. The
// handlers that drop the computed places go in before the base class connects its own, and
// AoAlterarDados goes in after it.
void TnProxyOrdenacaoGrid::setSourceModel(QAbstractItemModel* AModelo) {
  disconnect(FConexaoDados);
  for (auto& c : FConexoesFonte) disconnect(c);
  FConexoesFonte.clear();
  DescartarPosicoes();
  // Connected before the proxy's own handlers, which sort again at once: the places of the rows go first.
  if (AModelo) {
    const auto descartar = [this] { DescartarPosicoes(); };
    FConexoesFonte.push_back(connect(AModelo, &QAbstractItemModel::modelAboutToBeReset, this, descartar));
    FConexoesFonte.push_back(connect(AModelo, &QAbstractItemModel::layoutAboutToBeChanged, this, descartar));
    FConexoesFonte.push_back(connect(AModelo, &QAbstractItemModel::rowsAboutToBeInserted, this, descartar));
    FConexoesFonte.push_back(connect(AModelo, &QAbstractItemModel::rowsAboutToBeRemoved, this, descartar));
    FConexoesFonte.push_back(connect(AModelo, &QAbstractItemModel::rowsAboutToBeMoved, this, descartar));
    FConexoesFonte.push_back(connect(AModelo, &QAbstractItemModel::dataChanged, this,
                                     [this](const QModelIndex& AInicio, const QModelIndex& AFim) {
                                       // Only a change touching a key column can move a row, so
                                       // edits elsewhere keep the places already computed.
                                       for (const auto& k : FChaves)
                                         if (k.Coluna >= AInicio.column() && k.Coluna <= AFim.column())
                                           DescartarPosicoes();
                                     }));
  }
  QSortFilterProxyModel::setSourceModel(AModelo);
  // The proxy re-sorts on its own only when its one sort column changes; our keys are several.
  if (AModelo)
    FConexaoDados = connect(AModelo, &QAbstractItemModel::dataChanged, this, &TnProxyOrdenacaoGrid::AoAlterarDados);
}

void TnProxyOrdenacaoGrid::AoAlterarDados(const QModelIndex& AInicio, const QModelIndex& AFim) {
  // With keys on columns 2 and 5, a change to columns 4 to 6 sorts again, one to columns 3 to 4
  // does not. The return makes it one sort even when several keys fall in the range.
  for (const auto& k : FChaves)
    if (k.Coluna >= AInicio.column() && k.Coluna <= AFim.column()) {
      invalidate();
      return;
    }
}

void TnProxyOrdenacaoGrid::SetChaves(const QVector<TnChaveOrdenacaoGrid>& AChaves) {
  // no order before nor after: the rows stand as they are (a new source is mapped anew anyway)
  if (AChaves.isEmpty() && FChaves.isEmpty() && sortColumn() < 0) return;
  // The places were computed from the old keys, and their number would still match the row count,
  // so lessThan could not tell they are stale.
  FChaves = AChaves;
  DescartarPosicoes();
  if (FChaves.isEmpty()) {
    // Column -1 turns sorting off and brings back the source's order.
    sort(-1);
    invalidate();
  } else if (sortColumn() == 0) {
    // Sorting by column 0 is already on, and asking Qt for the same column and direction again
    // does nothing while the dynamic sort is active; invalidate forces the new keys to be used.
    invalidate();
  } else {
    // Column 0 is only a switch that turns sorting on: lessThan ignores it and reads the keys. The
    // direction stays ascending because each key applies its own.
    sort(0, Qt::AscendingOrder);
  }
}

namespace {
// "João" and "joao" read alike to a search.
QString Dobrar(const QString& ATexto) {
  QString r;
  // The same removal of marks as in ChaveTexto, but nothing is cached, so searching does not fill
  // the table the sort uses.
  const QString decomposto = ATexto.normalized(QString::NormalizationForm_D);
  r.reserve(decomposto.size());
  for (const QChar c : decomposto)
    if (c.category() != QChar::Mark_NonSpacing) r += c.toLower();
  return r;
}
}  // namespace

void TnProxyOrdenacaoGrid::SetTextoPesquisa(const QString& ATexto) {
  const QString dobrado = Dobrar(ATexto.trimmed());
  // Compared after trimming and folding: going from "joao" to "João " leaves the filter alone.
  if (dobrado == FPesquisa) return;
  FPesquisa = dobrado;
  invalidateFilter();
}

// A row stays if the search text occurs anywhere in the display text of at least one source
// column, including columns a view may be hiding. FPesquisa is already folded, so only the cell's
// text is folded here.
bool TnProxyOrdenacaoGrid::filterAcceptsRow(int ALinha, const QModelIndex& APai) const {
  if (FPesquisa.isEmpty()) return true;
  const QAbstractItemModel* m = sourceModel();
  for (int c = 0; c < m->columnCount(APai); ++c)
    if (Dobrar(m->index(ALinha, c, APai).data(Qt::DisplayRole).toString()).contains(FPesquisa)) return true;
  return false;
}

QVariant TnProxyOrdenacaoGrid::ValorChave(int ALinha, const TnChaveOrdenacaoGrid& AChave) const {
  // a dataset's cells sort by their field's key; other models by their values
  const QModelIndex i = sourceModel()->index(ALinha, AChave.Coluna);
  // A model that does not know this role gives an invalid value, which is what selects the
  // fallback.
  const QVariant chave = i.data(TnClientDataSetModel::OrdenacaoRole);
  return chave.isValid() ? chave : i.data(Qt::EditRole);
}

// The first key that tells the rows apart decides. An Exata key tries the exact spelling before
// passing the tie on, and a descending key flips the sign. 0 means equal on every key, and the
// caller then settles it by row number.
int TnProxyOrdenacaoGrid::CompararLinhas(int AEsquerda, int ADireita) const {
  for (const auto& k : FChaves) {
    const QVariant a = ValorChave(AEsquerda, k);
    const QVariant b = ValorChave(ADireita, k);
    int c = Nutilgrid::CompararValores(a, b);
    if (c == 0 && k.Exata) c = CompararExato(a, b);
    if (c != 0) return k.Ordem == Qt::AscendingOrder ? c : -c;
  }
  return 0;
}

// Reads each key value once and turns texts into integer ranks, so the sort itself mostly compares
// numbers instead of collating. For rows "b", "A", "a" with a key that is not Exata, the ranks are
// 1, 0, 0, the sorted rows are 1, 2, 0 and FPosicoes becomes {2, 0, 1}: the place of each source
// row.
void TnProxyOrdenacaoGrid::CalcularPosicoes() const {
  const int n = sourceModel()->rowCount();
  struct TnColunaChave {
    std::vector<QVariant> Valores;
    std::vector<int> Texto;  // the text's rank among the column's texts; -1 for a value that is no text
  };
  std::vector<TnColunaChave> colunas(size_t(FChaves.size()));
  for (qsizetype k = 0; k < FChaves.size(); ++k) {
    const TnChaveOrdenacaoGrid& chave = FChaves[k];
    TnColunaChave& col = colunas[size_t(k)];
    col.Valores.reserve(size_t(n));
    for (int r = 0; r < n; ++r) col.Valores.push_back(ValorChave(r, chave));
    // each distinct text collated once; texts the collator holds equal share a rank (unless Exata)
    QHash<QString, int> rank;
    // The hash serves first to gather the distinct texts, with 0 as a placeholder; the real ranks
    // are filled in after sorting them.
    for (const QVariant& v : col.Valores)
      if (v.typeId() == QMetaType::QString && !v.isNull()) rank.insert(v.toString(), 0);
    std::vector<QString> textos;
    textos.reserve(size_t(rank.size()));
    for (auto it = rank.cbegin(); it != rank.cend(); ++it) textos.push_back(it.key());
    const auto comparar = [&chave](const QString& A, const QString& B) {
      int c = Nutilgrid::CompararValores(A, B);
      if (c == 0 && chave.Exata) c = A.compare(B);
      return c;
    };
    std::sort(textos.begin(), textos.end(), [&](const QString& A, const QString& B) { return comparar(A, B) < 0; });
    int atual = 0;
    for (size_t i = 0; i < textos.size(); ++i) {
      // The rank rises only where a text differs from its neighbour, so texts that tie under this
      // key share a number and the next key gets to decide.
      if (i > 0 && comparar(textos[i - 1], textos[i]) != 0) ++atual;
      rank[textos[i]] = atual;
    }
    // Rows left at -1 hold a null or a value that is no text; the sort compares those by value.
    col.Texto.resize(size_t(n), -1);
    for (int r = 0; r < n; ++r) {
      const QVariant& v = col.Valores[size_t(r)];
      if (v.typeId() == QMetaType::QString && !v.isNull()) col.Texto[size_t(r)] = rank.value(v.toString());
    }
  }
  std::vector<int> ordem(static_cast<size_t>(n));
  // Starting from source order, the stable sort leaves rows that tie on every key as the source
  // has them.
  for (int r = 0; r < n; ++r) ordem[size_t(r)] = r;
  std::stable_sort(ordem.begin(), ordem.end(), [&](int A, int B) {
    for (qsizetype k = 0; k < FChaves.size(); ++k) {
      const TnColunaChave& col = colunas[size_t(k)];
      const int ta = col.Texto[size_t(A)], tb = col.Texto[size_t(B)];
      int c;
      if (ta >= 0 && tb >= 0) {
        c = ta < tb ? -1 : (ta > tb ? 1 : 0);
      } else {
        // At least one side has no rank, a null against a text for example, so the full comparison
        // is needed.
        const QVariant &a = col.Valores[size_t(A)], &b = col.Valores[size_t(B)];
        c = Nutilgrid::CompararValores(a, b);
        if (c == 0 && FChaves[k].Exata) c = CompararExato(a, b);
      }
      // Descending turns the test round instead of reversing the finished list, so tied rows keep
      // source order in both directions.
      if (c != 0) return FChaves[k].Ordem == Qt::AscendingOrder ? c < 0 : c > 0;
    }
    return false;
  });
  FPosicoes.resize(n);
  // Inverts the list: ordem gives the row at each place, FPosicoes the place of each row, which
  // lessThan can look up directly.
  for (int i = 0; i < n; ++i) FPosicoes[ordem[size_t(i)]] = i;
}

bool TnProxyOrdenacaoGrid::lessThan(const QModelIndex& AEsquerda, const QModelIndex& ADireita) const {
  if (FChaves.isEmpty()) return AEsquerda.row() < ADireita.row();
  // a flat model (a dataset's): the rows' places, found once per sort; a tree: compared here
  if (!AEsquerda.parent().isValid() && !ADireita.parent().isValid()) {
    // The size is the only sign of staleness checked here. A change that keeps the row count, such
    // as an edited value or new keys, has to discard the places itself.
    if (FPosicoes.size() != sourceModel()->rowCount()) CalcularPosicoes();
    return FPosicoes[AEsquerda.row()] < FPosicoes[ADireita.row()];
  }
  const int c = CompararLinhas(AEsquerda.row(), ADireita.row());
  return c != 0 ? c < 0 : AEsquerda.row() < ADireita.row();
}

// ---------------------------------------------------------------------------------------------------------------
struct TnProxyGrupoGrid::TnNo {
  // Not owning: a node belongs to its parent's Grupos, and the root to the proxy.
  TnNo* Pai = nullptr;
  int Linha = 0;   // place under the parent
  int Nivel = -1;  // -1: the root
  int Coluna = -1;
  QVariant Valor;
  // The group's text is read from this row's display value, so it is formatted as the field's
  // cells are.
  int PrimeiraLinha = -1;  // source row that shows the group's value
  // Data rows at any depth below, not the number of sub-groups.
  int Total = 0;
  std::vector<std::unique_ptr<TnNo>> Grupos;  // sub-groups, or empty at the innermost level
  QVector<int> Linhas;                        // source rows of the innermost level (or of the flat list)

  // A node is filled with either sub-groups or rows, so one list gives the count; an empty root
  // has neither and gives 0.
  int Filhos() const { return Grupos.empty() ? int(Linhas.size()) : int(Grupos.size()); }
};

TnProxyGrupoGrid::TnProxyGrupoGrid(QObject* AParent)
    : QAbstractItemModel(AParent), FRaiz(std::make_unique<TnNo>()), FFormatoTotal(QStringLiteral("TOTAL: %1")) {}

TnProxyGrupoGrid::~TnProxyGrupoGrid() = default;

void TnProxyGrupoGrid::SetSourceModel(QAbstractItemModel* AModelo) {
  beginResetModel();
  for (auto& c : FConexoes) disconnect(c);
  FConexoes.clear();
  FFonte = AModelo;
  // A start received from the old source will not get its end now that it is disconnected, so the
  // count begins again.
  FResetando = 0;
  if (FFonte) {
    auto* f = FFonte;
    // Each "about to" signal is paired with its end, which keeps the count in FResetando balanced.
    FConexoes = {
        connect(f, &QAbstractItemModel::modelAboutToBeReset, this, &TnProxyGrupoGrid::Iniciar),
        connect(f, &QAbstractItemModel::modelReset, this, &TnProxyGrupoGrid::Terminar),
        connect(f, &QAbstractItemModel::layoutAboutToBeChanged, this, &TnProxyGrupoGrid::Iniciar),
        connect(f, &QAbstractItemModel::layoutChanged, this, &TnProxyGrupoGrid::Terminar),
        connect(f, &QAbstractItemModel::rowsAboutToBeInserted, this, &TnProxyGrupoGrid::Iniciar),
        connect(f, &QAbstractItemModel::rowsInserted, this, &TnProxyGrupoGrid::Terminar),
        connect(f, &QAbstractItemModel::rowsAboutToBeRemoved, this, &TnProxyGrupoGrid::Iniciar),
        connect(f, &QAbstractItemModel::rowsRemoved, this, &TnProxyGrupoGrid::Terminar),
        connect(f, &QAbstractItemModel::rowsAboutToBeMoved, this, &TnProxyGrupoGrid::Iniciar),
        connect(f, &QAbstractItemModel::rowsMoved, this, &TnProxyGrupoGrid::Terminar),
        connect(f, &QAbstractItemModel::columnsAboutToBeInserted, this, &TnProxyGrupoGrid::Iniciar),
        connect(f, &QAbstractItemModel::columnsInserted, this, &TnProxyGrupoGrid::Terminar),
        connect(f, &QAbstractItemModel::columnsAboutToBeRemoved, this, &TnProxyGrupoGrid::Iniciar),
        connect(f, &QAbstractItemModel::columnsRemoved, this, &TnProxyGrupoGrid::Terminar),
        connect(f, &QAbstractItemModel::columnsAboutToBeMoved, this, &TnProxyGrupoGrid::Iniciar),
        connect(f, &QAbstractItemModel::columnsMoved, this, &TnProxyGrupoGrid::Terminar),
        connect(f, &QAbstractItemModel::dataChanged, this, &TnProxyGrupoGrid::AoAlterarDados),
        connect(f, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged),
    };
  }
  Reconstruir();
  TerminarReset();
}

// The signal comes after the reset is closed, when indexes of the new tree can already be asked
// for.
void TnProxyGrupoGrid::TerminarReset() {
  endResetModel();
  Q_EMIT ResetConcluido();
}

void TnProxyGrupoGrid::Iniciar() {
  // Alterations can nest, and only the outermost one opens the reset.
  if (FResetando++ == 0) beginResetModel();
}

// With two nested starts, the first end lowers the count to 1 and returns; the second brings it to
// 0, rebuilds and closes the reset.
void TnProxyGrupoGrid::Terminar() {
  if (FResetando == 0) beginResetModel();  // an end without its start: rebuild all the same
  else if (--FResetando > 0) return;
  FResetando = 0;
  Reconstruir();
  TerminarReset();
}

// Source column numbers, outermost level first. The source should be sorted by these columns in
// this order before the rebuild, or equal values end up in several groups.
void TnProxyGrupoGrid::SetColunasGrupo(const QVector<int>& AColunas) {
  if (AColunas == FColunasGrupo) return;
  if (FResetando > 0) {  // inside an alteration: its end rebuilds once
    FColunasGrupo = AColunas;
    return;
  }
  beginResetModel();
  FColunasGrupo = AColunas;
  Reconstruir();
  TerminarReset();
}

// The tree stays as it is, since only the text of the group rows changes; with no grouping there
// is none to refresh.
void TnProxyGrupoGrid::SetFormatoTotal(const QString& AFormato) {
  FFormatoTotal = AFormato;
  if (!FColunasGrupo.isEmpty()) {
    beginResetModel();
    TerminarReset();
  }
}

// Column 0 exists with or without the selection; this only decides whether its cells and header
// carry a check.
void TnProxyGrupoGrid::SetColunaSelecao(bool AAtiva) {
  if (AAtiva == FSelecao) return;
  beginResetModel();
  FSelecao = AAtiva;
  TerminarReset();
}

int TnProxyGrupoGrid::ColunaSelecao() const { return FSelecao && FFonte ? 0 : -1; }

void TnProxyGrupoGrid::SetColunasCheckBox(const QSet<int>& AColunas) {
  if (AColunas == FCheckBox) return;
  FCheckBox = AColunas;
  if (rowCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TnProxyGrupoGrid::SetCaptions(const QHash<int, QString>& ACaptions) {
  if (ACaptions == FCaptions) return;
  FCaptions = ACaptions;
  // Captions are keyed by source column, while sections count the fixed one: five fields are
  // sections 1 to 5.
  if (FFonte && FFonte->columnCount() > 0) Q_EMIT headerDataChanged(Qt::Horizontal, 1, FFonte->columnCount());
}

// Destroys every node, and model indexes point straight at nodes, so it may run only between
// beginResetModel and endResetModel. Rows (A,1), (A,1), (A,2), (B,1) grouped by both columns give
// A with a total of 3, holding 1 (two rows) and 2 (one row), then B with a total of 1.
void TnProxyGrupoGrid::Reconstruir() {
  FRaiz = std::make_unique<TnNo>();
  FPosicaoLinha.clear();
  FColunasFonte = 0;
  if (!FFonte) return;
  const int n = FFonte->rowCount();
  const int colunas = FFonte->columnCount();
  QVector<int> grupos;
  // Grouping columns the source does not have are skipped here but stay in FColunasGrupo, so they
  // group again once such a column is back.
  for (int c : FColunasGrupo)
    if (c >= 0 && c < colunas) grupos.push_back(c);
  FColunasFonte = colunas;
  FPosicaoLinha.resize(n);
  if (grupos.isEmpty()) {
    // the flat list: every row under the root, in the source's order
    FRaiz->Linhas.resize(n);
    for (int r = 0; r < n; ++r) {
      FRaiz->Linhas[r] = r;
      FPosicaoLinha[r] = {FRaiz.get(), r};
    }
    FRaiz->Total = n;
    return;
  }
  for (int r = 0; r < n; ++r) {
    TnNo* no = FRaiz.get();
    for (int k = 0; k < grupos.size(); ++k) {
      const QVariant v = FFonte->index(r, grupos[k]).data(Qt::EditRole);
      // Only the latest group of the level is looked at, which makes one pass enough on sorted
      // rows.
      TnNo* ultimo = no->Grupos.empty() ? nullptr : no->Grupos.back().get();
      if (!ultimo || !MesmoValor(ultimo->Valor, v)) {
        auto novo = std::make_unique<TnNo>();
        novo->Pai = no;
        novo->Linha = int(no->Grupos.size());
        novo->Nivel = k;
        novo->Coluna = grupos[k];
        novo->Valor = v;
        novo->PrimeiraLinha = r;
        ultimo = novo.get();
        no->Grupos.push_back(std::move(novo));
      }
      no = ultimo;
      // Counted at each level on the way down, so an outer total covers all its sub-groups.
      ++no->Total;
    }
    // Taken before the row is appended, so the size is the place the row is about to get.
    FPosicaoLinha[r] = {no, int(no->Linhas.size())};
    no->Linhas.push_back(r);
  }
  FRaiz->Total = n;
}

// inline: the tree view lays out a grid by asking an index and flags of every row
inline TnProxyGrupoGrid::TnNo* TnProxyGrupoGrid::NoPai(const QModelIndex& AIndice) const {
  // An index carries the node of its parent, not its own; top-level rows carry the root.
  return AIndice.isValid() ? static_cast<TnNo*>(AIndice.internalPointer()) : nullptr;
}

// The node of the group row itself, the root for an invalid index, and null for a data row. That
// null is how the other methods tell a data row from a group.
inline TnProxyGrupoGrid::TnNo* TnProxyGrupoGrid::NoGrupo(const QModelIndex& AIndice) const {
  if (!AIndice.isValid()) return FRaiz.get();
  const TnNo* p = NoPai(AIndice);
  if (!p || p->Grupos.empty() || AIndice.row() >= int(p->Grupos.size())) return nullptr;
  return p->Grupos[size_t(AIndice.row())].get();
}

qint64 TnProxyGrupoGrid::BookmarkDaLinhaFonte(int ALinhaFonte) const {
  if (!FFonte) return -1;
  const QModelIndex i = FFonte->index(ALinhaFonte, 0);
  const QVariant bm = i.data(TnClientDataSetModel::BookmarkRole);
  if (bm.isValid()) return bm.toLongLong();
  const auto* proxy = qobject_cast<const QAbstractProxyModel*>(FFonte);
  // Without bookmarks the row number beneath the sorting proxy stands in, because it does not
  // change with the sort: if the first row shown is row 7 there, its key is 7.
  return proxy ? proxy->mapToSource(i).row() : ALinhaFonte;
}

// The source row behind a data row, or -1 for a group row or an invalid index.
int TnProxyGrupoGrid::LinhaFonte(const QModelIndex& AIndice) const {
  const TnNo* p = NoPai(AIndice);
  if (!p || !p->Grupos.empty() || AIndice.row() >= p->Linhas.size()) return -1;
  return p->Linhas[AIndice.row()];
}

// The reverse of LinhaFonte, looked up in the table made by the rebuild. AColuna is this model's
// number, where 0 is the fixed column.
QModelIndex TnProxyGrupoGrid::IndiceDaLinhaFonte(int ALinhaFonte, int AColuna) const {
  if (ALinhaFonte < 0 || ALinhaFonte >= FPosicaoLinha.size()) return {};
  const auto& pos = FPosicaoLinha[ALinhaFonte];
  return createIndex(pos.second, AColuna, pos.first);
}

// Climbs from the group to the root, prepending each level, so the path reads outermost first:
// "2=SP", a separator character, then "5=2024". It names values, not nodes, and so still matches
// after a rebuild. A data row or an invalid index gives an empty text.
QString TnProxyGrupoGrid::CaminhoGrupo(const QModelIndex& AIndice) const {
  QStringList partes;
  for (const TnNo* g = NoGrupo(AIndice); g && g->Nivel >= 0; g = g->Pai)
    partes.prepend(QString::number(g->Coluna) + u'=' + g->Valor.toString());
  return partes.join(QChar(0x1f));
}

QModelIndex TnProxyGrupoGrid::index(int ALinha, int AColuna, const QModelIndex& APai) const {
  if (ALinha < 0 || AColuna < 0 || AColuna >= columnCount()) return {};
  // Only column 0 has children, as Qt's tree views expect.
  if (APai.isValid() && APai.column() != 0) return {};
  TnNo* g = NoGrupo(APai);
  if (!g || ALinha >= g->Filhos()) return {};
  return createIndex(ALinha, AColuna, g);
}

QModelIndex TnProxyGrupoGrid::parent(const QModelIndex& AIndice) const {
  const TnNo* p = NoPai(AIndice);
  if (!p || p == FRaiz.get()) return {};
  // The parent's own index is its place under its own parent, in column 0, the reverse of what
  // index() builds.
  return createIndex(p->Linha, 0, p->Pai);
}

int TnProxyGrupoGrid::rowCount(const QModelIndex& APai) const {
  if (APai.isValid() && APai.column() != 0) return 0;
  const TnNo* g = NoGrupo(APai);
  return g ? g->Filhos() : 0;
}

bool TnProxyGrupoGrid::hasChildren(const QModelIndex& APai) const { return rowCount(APai) > 0; }

// Uses the count taken at the last rebuild, not the source's current one, so it agrees with the
// tree while the source is changing.
int TnProxyGrupoGrid::columnCount(const QModelIndex&) const { return FFonte ? FColunasFonte + 1 : 0; }

// Answers in order of precedence: group rows, row colours, the fixed column, check-box columns,
// and last the source's own data.
QVariant TnProxyGrupoGrid::data(const QModelIndex& AIndice, int APapel) const {
  if (!AIndice.isValid() || !FFonte) return {};
  const int c = AIndice.column();
  if (const TnNo* g = NoGrupo(AIndice)) {
    switch (APapel) {
    case Qt::DisplayRole: {
      if (c != 0) return {};  // the text spans the row from the fixed column
      const QString caption = headerData(g->Coluna + 1, Qt::Horizontal, Qt::DisplayRole).toString();
      const QString valor = FFonte->index(g->PrimeiraLinha, g->Coluna).data(Qt::DisplayRole).toString();
      return QStringLiteral("%1: %2 (%3)").arg(caption, valor, FFormatoTotal.arg(g->Total));
    }
    case Qt::FontRole: {
      QFont f;
      f.setBold(true);
      return f;
    }
    case TnPapelGrid::EhGrupo: return true;
    case TnPapelGrid::TotalGrupo: return g->Total;
    case TnPapelGrid::ValorGrupo: return g->Valor;
    case TnPapelGrid::NivelGrupo: return g->Nivel;
    case TnClientDataSetModel::FieldNameRole:
      return FFonte->headerData(g->Coluna, Qt::Horizontal, TnClientDataSetModel::FieldNameRole);
    default: return {};
    }
  }
  const int r = LinhaFonte(AIndice);
  if (r < 0) return {};
  if (APapel == TnPapelGrid::EhGrupo) return false;
  if ((APapel == Qt::BackgroundRole && CorFundo) || (APapel == Qt::ForegroundRole && CorFonte)) {
    const qint64 bm = BookmarkDaLinhaFonte(r);
    const QColor cor = APapel == Qt::BackgroundRole ? CorFundo(bm) : CorFonte(bm);
    // An invalid colour means no opinion, so the source's own answer for the cell stands.
    if (cor.isValid()) return QBrush(cor);
    if (c == 0) return {};
    return FFonte->index(r, c - 1).data(APapel);
  }
  if (c == 0) {
    const qint64 bm = BookmarkDaLinhaFonte(r);
    if (APapel == Qt::CheckStateRole && FSelecao) return FSelecionados.contains(bm) ? Qt::Checked : Qt::Unchecked;
    if (APapel == TnClientDataSetModel::BookmarkRole) return bm;
    return {};
  }
  const int s = c - 1;
  if (FCheckBox.contains(s)) {
    if (APapel == Qt::CheckStateRole)
      return FFonte->index(r, s).data(Qt::EditRole).toBool() ? Qt::Checked : Qt::Unchecked;
    // Leaves the cell with the box alone, without the value's text beside it.
    if (APapel == Qt::DisplayRole) return {};
  }
  return FFonte->index(r, s).data(APapel);
}

bool TnProxyGrupoGrid::setData(const QModelIndex& AIndice, const QVariant& AValor, int APapel) {
  const int r = LinhaFonte(AIndice);
  if (r < 0 || !FFonte) return false;
  const int c = AIndice.column();
  if (c == 0) {
    if (APapel != Qt::CheckStateRole || !FSelecao) return false;
    // Marks the row in the proxy's own set; nothing is written to the source.
    SetSelecionado(BookmarkDaLinhaFonte(r), AValor.toInt() == Qt::Checked);
    return true;
  }
  // The read-only rules live in flags(), and asking it here applies them to calls made by code as
  // well as by a view.
  if (!(flags(AIndice) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
  const int s = c - 1;
  if (FCheckBox.contains(s)) {
    if (APapel != Qt::CheckStateRole) return false;
    // The box's state goes to the source as a plain true or false edit of the field; a partial
    // state counts as false.
    return FFonte->setData(FFonte->index(r, s), AValor.toInt() == Qt::Checked, Qt::EditRole);
  }
  return FFonte->setData(FFonte->index(r, s), AValor, APapel);
}

// Section 0 answers only for the select-all state. For the other sections a caption set here wins
// over the source's header text.
QVariant TnProxyGrupoGrid::headerData(int ASecao, Qt::Orientation AOrientacao, int APapel) const {
  if (AOrientacao != Qt::Horizontal || !FFonte || ASecao < 0) return {};
  if (ASecao == 0) {
    if (APapel == TnPapelGrid::MarcadoTodos && FSelecao) return EstadoSelecaoTodos();
    return {};
  }
  if (APapel == Qt::DisplayRole)
    if (const auto it = FCaptions.constFind(ASecao - 1); it != FCaptions.constEnd()) return *it;
  return FFonte->headerData(ASecao - 1, AOrientacao, APapel);
}

Qt::ItemFlags TnProxyGrupoGrid::flags(const QModelIndex& AIndice) const {
  if (!AIndice.isValid() || !FFonte) return Qt::NoItemFlags;
  const TnNo* p = NoPai(AIndice);
  const int linha = AIndice.row();
  if (!p->Grupos.empty())  // a group row
    return linha < int(p->Grupos.size()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  if (linha >= p->Linhas.size()) return Qt::NoItemFlags;
  const int r = p->Linhas[linha];
  // A data row is a leaf: told so, the tree view lays it out without asking for its children and expands no
  // data row when it expands every group.
  const int c = AIndice.column();
  if (c == 0)
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren |
           (FSelecao ? Qt::ItemIsUserCheckable : Qt::NoItemFlags);
  const int s = c - 1;
  Qt::ItemFlags f = FFonte->index(r, s).flags() | Qt::ItemNeverHasChildren;
  const bool editavel = (f & Qt::ItemIsEditable) && !FSomenteLeituraGeral && !FSomenteLeitura.contains(s);
  // Editing is taken away first and given back in one form: a check-box cell becomes checkable
  // instead of editable, so a view opens no editor on it, and a read-only cell gets neither.
  f &= ~Qt::ItemIsEditable;
  if (FCheckBox.contains(s)) {
    if (editavel) f |= Qt::ItemIsUserCheckable;
  } else if (editavel) {
    f |= Qt::ItemIsEditable;
  }
  return f;
}

void TnProxyGrupoGrid::AoAlterarDados(const QModelIndex& AInicio, const QModelIndex& AFim, const QList<int>& APapeis) {
  if (FResetando > 0) return;  // the rebuild that follows shows the new values
  for (int c : FColunasGrupo)
    if (c >= AInicio.column() && c <= AFim.column()) {
      // a grouped value changed where it stands: the groups must be counted again
      beginResetModel();
      Reconstruir();
      TerminarReset();
      return;
    }
  // rows of one range may sit under different group rows: one notification per row
  for (int r = AInicio.row(); r <= AFim.row(); ++r) {
    // Source columns shift by one here, so a change to source columns 2 to 3 is announced as 3 to
    // 4.
    const QModelIndex a = IndiceDaLinhaFonte(r, AInicio.column() + 1);
    if (a.isValid()) Q_EMIT dataChanged(a, IndiceDaLinhaFonte(r, AFim.column() + 1), APapeis);
  }
}

void TnProxyGrupoGrid::NotificarSelecao() {
  const int c = ColunaSelecao();
  // The header's select-all check depends on every row, so any change of mark may alter it.
  if (c >= 0) Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
  Q_EMIT SelecaoAlterada();
}

// The mark is kept even when no row shown has this bookmark, as when a search hides it. Setting
// the state it already has signals nothing.
void TnProxyGrupoGrid::SetSelecionado(qint64 ABookmark, bool AValor) {
  if (AValor == FSelecionados.contains(ABookmark)) return;
  if (AValor) FSelecionados.insert(ABookmark);
  else FSelecionados.remove(ABookmark);
  if (FFonte && FSelecao) {
    for (int r = 0; r < FPosicaoLinha.size(); ++r)
      if (BookmarkDaLinhaFonte(r) == ABookmark) {
        const QModelIndex i = IndiceDaLinhaFonte(r, ColunaSelecao());
        Q_EMIT dataChanged(i, i, {Qt::CheckStateRole});
        break;
      }
  }
  NotificarSelecao();
}

void TnProxyGrupoGrid::SelecionarTodos(bool AValor) {
  // The two directions differ in reach: clearing removes every mark, including those of rows a
  // search hides, while selecting adds only the rows now in the source and keeps the marks already
  // there.
  if (!AValor) {
    FSelecionados.clear();
  } else if (FFonte) {
    for (int r = 0; r < FPosicaoLinha.size(); ++r)
      FSelecionados.insert(BookmarkDaLinhaFonte(r));
  }
  const int c = ColunaSelecao();
  if (c >= 0) {
    // one notification per parent: the flat list, or each innermost group
    std::function<void(TnNo*)> visitar = [&](TnNo* ANo) {
      if (!ANo->Grupos.empty()) {
        for (auto& g : ANo->Grupos) visitar(g.get());
      } else if (!ANo->Linhas.isEmpty()) {
        Q_EMIT dataChanged(createIndex(0, c, ANo), createIndex(int(ANo->Linhas.size()) - 1, c, ANo),
                           {Qt::CheckStateRole});
      }
    };
    visitar(FRaiz.get());
  }
  NotificarSelecao();
}

// Walks the model beneath the sorting proxy, so marked rows hidden by a search are included, while
// marks whose row no longer exists are left out.
QVector<qint64> TnProxyGrupoGrid::BookmarksSelecionados() const {
  QVector<qint64> r;
  if (!FFonte || FSelecionados.isEmpty()) return r;
  // in the dataset's own order, not the grid's sort
  const auto* proxy = qobject_cast<const QAbstractProxyModel*>(FFonte);
  const QAbstractItemModel* m = proxy && proxy->sourceModel() ? proxy->sourceModel() : FFonte;
  for (int i = 0; i < m->rowCount(); ++i) {
    const QVariant v = m->index(i, 0).data(TnClientDataSetModel::BookmarkRole);
    // The same substitute key as BookmarkDaLinhaFonte gives; the two must agree for the marks to
    // be found.
    const qint64 bm = v.isValid() ? v.toLongLong() : i;
    if (FSelecionados.contains(bm)) r.push_back(bm);
  }
  return r;
}

// Judged by the rows now shown: 3 marked out of 10 is partial, and when all the marked rows are
// hidden by a search the answer is unchecked.
Qt::CheckState TnProxyGrupoGrid::EstadoSelecaoTodos() const {
  if (!FFonte || FSelecionados.isEmpty()) return Qt::Unchecked;
  const int n = int(FPosicaoLinha.size());
  int marcados = 0;
  for (int r = 0; r < n; ++r)
    if (FSelecionados.contains(BookmarkDaLinhaFonte(r))) ++marcados;
  if (marcados == 0) return Qt::Unchecked;
  return marcados == n ? Qt::Checked : Qt::PartiallyChecked;
}
