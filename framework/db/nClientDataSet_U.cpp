// TnClientDataSet: its fields, its cursor, its provider, bookmarks and controls. Loading, order and search, and
// editing are in units of their own beside it (db/nClientDataSetPrivado_U.h).
#include "db/nClientDataSetPrivado_U.h"

#include "db/nClientDataSetModel_U.h"
#include "db/nProvider_U.h"

#include <algorithm>

using namespace Nclientdataset;

// Keeps the field definitions, the cursor and the change notifications of an in-memory table.
// Visiveis lists the rows on show as slots into Linhas; Cursor is a position in that list, while a
// bookmark is the slot itself, so it survives a change of order. Cursor moves require an open
// dataset and post a pending edit before they read Visiveis. They then set Cursor and call Rolou,
// which moves the details and tells the listeners. While DisableCount is above zero the signals
// become pending flags, which EnableControls turns into at most one signal of each kind.
QVariant TnClientDataSet::Impl::ValorAntigo(int ACampo) const {
  if (SlotFiltro < 0 && Estado == TnDataSetState::dsInsert) return {};
  // With SlotFiltro set, the edit state is ignored and SlotAtual alone picks the row; otherwise an
  // edit reads the slot being edited.
  const int s = (SlotFiltro < 0 && Estado == TnDataSetState::dsEdit) ? SlotEdicao : SlotAtual();
  if (s < 0) return {};
  const TnLinha& l = Linhas[size_t(s)];
  switch (l.Status) {
  case TnStatusLinha::usInserted: return {};
  case TnStatusLinha::usModified:
  case TnStatusLinha::usDeleted: {
    // A changed row's old values sit in Pendencias under its slot. A missing entry, or a field
    // past the end of the saved list, gives null instead of raising.
    const auto it = Pendencias.find(s);
    if (it == Pendencias.end()) return {};
    const auto& o = it->second.Originais;
    return ACampo < o.size() ? o[ACampo] : QVariant();
  }
  // An unmodified row has no saved originals: its stored value is the old value.
  default: return Valor(s, ACampo);
  }
}

int TnClientDataSet::Impl::AcharCampo(QStringView ANome) const {
  for (size_t i = 0; i < Campos.size(); ++i) {
    const QString& n = Campos[i]->FieldName();
    // Comparing lengths first spares most names the slower comparison without case.
    if (n.size() == ANome.size() && QStringView(n).compare(ANome, Qt::CaseInsensitive) == 0) return int(i);
  }
  return -1;
}

int TnClientDataSet::Impl::CampoObrigatorio(const QString& ANome) const {
  const int i = AcharCampo(ANome);
  if (i < 0) throw Exception(QStringLiteral("Campo '%1' não encontrado.").arg(ANome));
  return i;
}

// Keeps the order and any repetition of the names: "ID; ;Nome" gives two indexes, the blank part
// being skipped. One unknown name raises for the whole list.
QVector<int> TnClientDataSet::Impl::ListaCampos(const QString& ANomes) const {
  QVector<int> r;
  for (const QString& n : ANomes.split(u';', Qt::SkipEmptyParts)) {
    const QString t = n.trimmed();
    if (!t.isEmpty()) r.push_back(CampoObrigatorio(t));
  }
  return r;
}

void TnClientDataSet::Impl::NotificarDados() {
  // Cleared even with the controls off, since rows can change then too; only the signal may wait.
  PosVisivelValida = false;
  if (DisableCount > 0) {
    DadosPendentes = true;
    return;
  }
  Q_EMIT Q->DadosAlterados();
}

void TnClientDataSet::Impl::NotificarLinha(int APos) {
  if (DisableCount > 0) {
    // No position is remembered: a one-row change made with the controls off comes out later as a
    // full DadosAlterados.
    DadosPendentes = true;
    return;
  }
  Q_EMIT Q->LinhaAlterada(APos);
}

void TnClientDataSet::Impl::Rolou() {
  // Runs before the disabled test, so details follow their master even with the controls off.
  // AfterScroll is not kept for later: EnableControls emits only CursorMovido.
  AtualizarDetalhes();
  if (DisableCount > 0) {
    CursorPendente = true;
    return;
  }
  Disparar(Q->AfterScroll);
  Q_EMIT Q->CursorMovido();
}

void TnClientDataSet::Impl::AtualizarDetalhes() {
  if (Detalhes.isEmpty()) return;
  // The walk goes over a copy, so a detail linked or unlinked by a handler along the way does not
  // disturb the loop.
  const auto copia = Detalhes;
  for (TnClientDataSet* d : copia) d->D().AoMoverMestre();
}

// Does not check APos: callers pass a position already known to be inside Visiveis. Landing on a
// row this way clears both end flags, even on the first or last row.
void TnClientDataSet::Impl::IrPara(int APos) {
  Cursor = APos;
  FBof = false;
  FEof = false;
  Rolou();
}

TnClientDataSet::TnClientDataSet(QObject* AParent) : QObject(AParent), FImpl(std::make_unique<Impl>(this)) {}

TnClientDataSet::~TnClientDataSet() {
  auto& d = *FImpl;
  delete d.Modelo;  // before the rows it reads go away
  d.Modelo = nullptr;
  d.DesligarMestre();
  // Details may outlive their master, so each one loses its pointer here and would otherwise keep
  // the address of a destroyed object.
  for (TnClientDataSet* det : d.Detalhes) {
    auto& dd = det->D();
    dd.Mestre = nullptr;
    dd.LigacaoValida = false;
  }
  d.Detalhes.clear();
  FMappers.clear();
}

TnField& TnClientDataSet::AddField(const QString& AName, TnFieldType AType, int ASize, bool ARequired) {
  auto& d = *FImpl;
  if (d.Ativo)
    throw Exception(QStringLiteral("Não é possível incluir o campo '%1': o conjunto de dados está aberto.").arg(AName));
  const QString nome = AName.trimmed();
  if (nome.isEmpty()) throw Exception(QStringLiteral("Nome de campo vazio."));
  // The lookup ignores case, so "id" is refused once "ID" exists.
  if (d.AcharCampo(nome) >= 0) throw Exception(QStringLiteral("Campo '%1' duplicado.").arg(nome));
  // The index given to the field is its position in Campos. Each field is allocated on its own, so
  // the returned reference stays good while more fields are added, until ClearFields.
  d.Campos.push_back(std::make_unique<TnField>(this, int(d.Campos.size()), nome, AType, ASize, ARequired));
  return *d.Campos.back();
}

void TnClientDataSet::Definir(std::initializer_list<TnCampoDeclarado> ACampos, const QString& AIndice) {
  for (const TnCampoDeclarado& c : ACampos) {
    TnField& f = AddField(c.Nome, c.Tipo, c.Tamanho, c.Obrigatorio);
    f.DisplayLabel = c.Titulo;
    f.Visible = c.Visivel;
    f.DisplayWidth = c.Largura;
    f.DisplayFormat = c.Formato;
  }
  // The index names fields, so it is set after they exist and before the dataset opens.
  if (!AIndice.isEmpty()) SetIndexFieldNames(AIndice);
  CreateDataSet();
}

std::unique_ptr<TnClientDataSet> TnClientDataSet::Novo(std::initializer_list<TnCampoDeclarado> ACampos,
                                                       const QString& AIndice) {
  auto cds = std::make_unique<TnClientDataSet>();
  cds->Definir(ACampos, AIndice);
  return cds;
}

void TnClientDataSet::ClearFields() {
  auto& d = *FImpl;
  if (d.Ativo) throw Exception(QStringLiteral("Feche o conjunto de dados antes de remover os campos."));
  // Mappers bind fields once and go first, before the fields they point to are destroyed.
  FMappers.clear();
  d.Campos.clear();
  d.Colunas.clear();
  d.IndiceCampos.clear();
  d.IndicesDetalhe.clear();
  // Built again from its text, so the filter stays while anything tied to the old fields is
  // dropped.
  if (d.Filtro) d.Filtro = std::make_unique<TnFiltroDataSet>(d.FiltroTexto);
  d.NotificarDados();
}

bool TnClientDataSet::Active() const { return FImpl->Ativo; }
TnDataSetState TnClientDataSet::State() const { return FImpl->Estado; }

int TnClientDataSet::FieldCount() const { return int(FImpl->Campos.size()); }

TnField& TnClientDataSet::Fields(int AIndex) {
  if (AIndex < 0 || AIndex >= FieldCount())
    throw Exception(QStringLiteral("Índice de campo %1 fora do intervalo.").arg(AIndex));
  return *FImpl->Campos[size_t(AIndex)];
}

const TnField& TnClientDataSet::Fields(int AIndex) const {
  return const_cast<TnClientDataSet*>(this)->Fields(AIndex);
}

TnField& TnClientDataSet::FieldByName(const QString& AName) {
  return *FImpl->Campos[size_t(FImpl->CampoObrigatorio(AName))];
}

const TnField& TnClientDataSet::FieldByName(const QString& AName) const {
  return *FImpl->Campos[size_t(FImpl->CampoObrigatorio(AName))];
}

TnField* TnClientDataSet::FindField(const QString& AName) {
  const int i = FImpl->AcharCampo(AName);
  return i < 0 ? nullptr : FImpl->Campos[size_t(i)].get();
}

QStringList TnClientDataSet::FieldNames() const {
  QStringList r;
  for (const auto& f : FImpl->Campos) r << f->FieldName();
  return r;
}

// ---- cursor
int TnClientDataSet::RecordCount() const { return int(FImpl->Visiveis.size()); }
// Cursor is -1 when there is no row, which gives 0.
int TnClientDataSet::RecNo() const { return FImpl->Cursor + 1; }

void TnClientDataSet::SetRecNo(int ARecNo) {
  auto& d = *FImpl;
  d.ExigirAtivo();
  // Posting comes before the count is read, because a posted row may change place or leave the
  // view.
  CheckBrowseMode();
  if (d.Visiveis.isEmpty()) return;
  // Out-of-range numbers go to the nearest end: with 5 rows, 0 gives position 0 and 9 gives
  // position 4.
  const int pos = std::clamp(ARecNo, 1, int(d.Visiveis.size())) - 1;
  if (pos == d.Cursor) return;
  d.IrPara(pos);
}

bool TnClientDataSet::Eof() const { return FImpl->FEof; }
bool TnClientDataSet::Bof() const { return FImpl->FBof; }
bool TnClientDataSet::IsEmpty() const {
  // A first row still being inserted counts as content, though it is not yet in Visiveis.
  return FImpl->Visiveis.isEmpty() && FImpl->Estado != TnDataSetState::dsInsert;
}

void TnClientDataSet::First() {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  d.Cursor = d.Visiveis.isEmpty() ? -1 : 0;
  d.FBof = true;
  // With no rows both flags are true, so a loop that runs until Eof does not start. Unlike
  // SetRecNo, First and Last notify even when the cursor was already there.
  d.FEof = d.Visiveis.isEmpty();
  d.Rolou();
}

void TnClientDataSet::Last() {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  // No rows gives -1, the same mark of no current row that First uses.
  d.Cursor = int(d.Visiveis.size()) - 1;
  d.FEof = true;
  d.FBof = d.Visiveis.isEmpty();
  d.Rolou();
}

void TnClientDataSet::Next() { MoveBy(1); }
void TnClientDataSet::Prior() { MoveBy(-1); }

bool TnClientDataSet::MoveBy(int ADistance) {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  const int n = int(d.Visiveis.size());
  if (n == 0) {
    d.FBof = d.FEof = true;
    return false;
  }
  const int alvo = d.Cursor + ADistance;
  const int pos = std::clamp(alvo, 0, n - 1);
  // Eof needs a step past the last row, not just arrival on it. With 3 rows and Cursor 2, Next
  // aims at 3, stays on 2, sets FEof and returns false without notifying, so a loop until Eof
  // still handles the last row. From Cursor 0, MoveBy(5) does move to 2 and notify, yet also
  // returns false because the target was cut short.
  d.FEof = ADistance > 0 && alvo > n - 1;
  d.FBof = ADistance < 0 && alvo < 0;
  if (pos != d.Cursor) {
    d.Cursor = pos;
    d.Rolou();
  }
  return pos == alvo;
}

QVector<TnBookmark> TnClientDataSet::LinhasVisiveis() const {
  const auto& v = FImpl->Visiveis;
  QVector<TnBookmark> r(v.size());
  std::copy(v.begin(), v.end(), r.begin());
  return r;
}

QVariant TnClientDataSet::ValorLinha(TnBookmark ALinha, int ACampo) const {
  const auto& d = *FImpl;
  // Only the range is checked, so rows outside the view can be read as well.
  if (ALinha < 0 || size_t(ALinha) >= d.Linhas.size()) return {};
  return d.Valor(int(ALinha), ACampo);
}

namespace {

// A cell's value as a number, read from its word where it has one.
double Numero(const TnColuna& AColuna, size_t S) {
  if (AColuna.Direta(S)) {
    const qint64 v = AColuna.Dados[S];
    switch (AColuna.Armazem) {
    case TnArmazem::Inteiro: return double(v);
    // A real is kept as its bit pattern in the 64-bit word; a plain conversion would give another
    // number.
    case TnArmazem::Real: return std::bit_cast<double>(v);
    case TnArmazem::Logico: return v != 0 ? 1 : 0;
    default: break;
    }
  }
  // Cells without a usable word go through QVariant, where a null or non-numeric text counts as 0.
  return AColuna.Ler(S).toDouble();
}

}  // namespace

std::vector<std::pair<QVariant, double>> TnClientDataSet::SomarPorCategoria(int ACategoria, int AValor) const {
  const auto& d = *FImpl;
  if (ACategoria < 0 || size_t(ACategoria) >= d.Colunas.size() || AValor < 0 || size_t(AValor) >= d.Colunas.size())
    throw Exception(QStringLiteral("Índice de campo fora do intervalo."));
  const TnColuna& cat = d.Colunas[size_t(ACategoria)];
  const TnColuna& val = d.Colunas[size_t(AValor)];
  std::vector<std::pair<QVariant, double>> r;
  // by the word that stands for the value: each distinct one read as a value once
  std::unordered_map<qint64, size_t> porPalavra;
  // SIZE_MAX means no null category has been met; all null ones share a single entry.
  size_t nulas = SIZE_MAX;
  for (const int s : d.Visiveis) {
    const size_t slot = size_t(s);
    const double v = Numero(val, slot);
    if (cat.Direta(slot)) {
      // r.size() is the index the new entry will take, so the append must follow at once when the
      // word is new.
      const auto [it, novo] = porPalavra.try_emplace(cat.Dados[slot], r.size());
      if (novo) r.emplace_back(cat.Ler(slot), 0.0);
      r[it->second].second += v;
    } else if (cat.Nula(slot)) {
      if (nulas == SIZE_MAX) {
        nulas = r.size();
        r.emplace_back(cat.Ler(slot), 0.0);
      }
      r[nulas].second += v;
    } else {
      r.emplace_back(cat.Ler(slot), v);
    }
  }
  return r;
}

// ---- provider
void TnClientDataSet::SetProvider(TnDataSetProvider* AProvider) { FImpl->Provedor = AProvider; }
TnDataSetProvider* TnClientDataSet::Provider() const { return FImpl->Provedor; }

int TnClientDataSet::ApplyUpdates(int AMaxErrors) {
  if (!FImpl->Provedor) throw Exception(QStringLiteral("Nenhum provedor definido."));
  // Posts the edit in progress first, so that it enters the change log being applied.
  CheckBrowseMode();
  const int erros = FImpl->Provedor->ApplyUpdates(*this, AMaxErrors);
  // Runs even when some rows failed, but not when the provider raises.
  if (AfterApply) AfterApply(*this);
  return erros;
}

void TnClientDataSet::Refresh() {
  auto& d = *FImpl;
  if (!d.Provedor) throw Exception(QStringLiteral("Nenhum provedor definido."));
  CheckBrowseMode();
  // Tested after the post above, so an edit just posted also blocks the reload.
  if (d.Alteracoes > 0)
    throw Exception(QStringLiteral("Há alterações pendentes: grave ou cancele antes de atualizar os dados."));
  // come back to the same row by its key, else to the same position
  QStringList chaves;
  for (const auto& f : d.Campos)
    if (f->InKey) chaves << f->FieldName();
  QVariantList valores;
  // Position and key values are taken before the reload replaces the rows they come from.
  const int recNo = RecNo();
  if (!chaves.isEmpty() && d.SlotCursor() >= 0)
    for (const QString& c : chaves) valores << FieldByName(c).Value();
  // Held until the cursor is placed again, so listeners do not see the steps in between.
  TnControlesDesligadosEscopo controles(*this);
  d.Provedor->Open(*this);
  // Without key fields, without a current row before, or with the row gone, the old number is used
  // and clamped: row 8 of a table now holding 5 becomes row 5.
  if (!(valores.size() == chaves.size() && !valores.isEmpty() && Locate(chaves.join(u';'), valores)))
    SetRecNo(recNo);
}

// ---- bookmarks
TnBookmark TnClientDataSet::GetBookmark() const {
  const auto& d = *FImpl;
  // A row being inserted has no bookmark yet; BookmarkValid refuses -1.
  if (d.Estado == TnDataSetState::dsInsert) return -1;
  return d.SlotCursor();
}

bool TnClientDataSet::BookmarkValid(TnBookmark ABookmark) const {
  const auto& d = *FImpl;
  return ABookmark >= 0 && size_t(ABookmark) < d.Linhas.size() && !d.Linhas[size_t(ABookmark)].Excluida;
}

void TnClientDataSet::GotoBookmark(TnBookmark ABookmark) {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  // A valid bookmark may belong to a row the filter or master link hides; that raises the same
  // error as a deleted row.
  const int pos = BookmarkValid(ABookmark) ? d.PosicaoVisivel(int(ABookmark)) : -1;
  if (pos < 0) throw Exception(QStringLiteral("Registro não encontrado."));
  if (pos == d.Cursor) return;
  d.IrPara(pos);
}

// ---- controls
void TnClientDataSet::DisableControls() { ++FImpl->DisableCount; }

void TnClientDataSet::EnableControls() {
  auto& d = *FImpl;
  if (d.DisableCount == 0) return;
  // Calls nest, and only the one that brings the count to zero notifies; a surplus call is ignored
  // above.
  if (--d.DisableCount > 0) return;
  if (d.DadosPendentes) {
    // The flag drops before the signal, so a handler that switches the controls off and on does
    // not emit it again. Row changes go out before the cursor move, so listeners know the new rows
    // when they place it.
    d.DadosPendentes = false;
    Q_EMIT DadosAlterados();
  }
  if (d.CursorPendente) {
    d.CursorPendente = false;
    Q_EMIT CursorMovido();
  }
}

bool TnClientDataSet::ControlsDisabled() const { return FImpl->DisableCount > 0; }

QAbstractItemModel* TnClientDataSet::ItemModel() {
  if (!FImpl->Modelo) FImpl->Modelo = new TnClientDataSetModel(this);  // owned by the dataset (Qt parent)
  return FImpl->Modelo;
}
