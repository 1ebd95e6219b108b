// What the cursor of a client dataset walks: the rows in index order, through the filter and the master link; and
// the searches over them.
#include "db/nClientDataSetPrivado_U.h"

#include <algorithm>

using namespace Nclientdataset;

// Fields are compared in index order and the first difference decides: under "A;B", column B
// counts only where A is equal. Zero means equal keys, not the same row; the order among such rows
// is left to the callers.
int TnClientDataSet::Impl::CompararLinhas(int A, int B) const {
  for (int c : IndiceCampos) {
    const int r = Colunas[size_t(c)].Comparar(size_t(A), size_t(B));
    if (r) return r;
  }
  return 0;
}

// Turns the stored names into column numbers, so the fields must exist by now. The setters keep
// just the names when they are called before that.
void TnClientDataSet::Impl::ResolverIndice() {
  IndiceCampos = ListaCampos(IndiceTexto);
  if (Mestre) IndicesDetalhe = ListaCampos(CamposDetalhe.join(u';'));
}

void TnClientDataSet::Impl::Ordenar() {
  // Without an index Ordem stays empty and Reconstruir walks Natural instead.
  if (!TemIndice()) {
    Ordem.clear();
    return;
  }
  Ordem.clear();
  Ordem.reserve(Natural.size());
  for (int s : Natural)
    if (!Linhas[size_t(s)].Excluida) Ordem.push_back(s);
  // The stable sort leaves rows with equal keys in their natural order.
  std::stable_sort(Ordem.begin(), Ordem.end(), [this](int a, int b) { return CompararLinhas(a, b) < 0; });
}

// Gives the place after any equal keys: for keys 1, 2, 2, 3 a new 2 goes to position 3. AVetor
// must already be in index order, or the binary search means nothing.
int TnClientDataSet::Impl::PosicaoOrdenada(const QVector<int>& AVetor, int ASlot) const {
  return int(std::upper_bound(AVetor.begin(), AVetor.end(), ASlot,
                              [this](int a, int b) { return CompararLinhas(a, b) < 0; }) -
             AVetor.begin());
}

// Gives the filter its two lookups, name to column and column to type. SetFilter does the same
// itself when the fields already exist.
void TnClientDataSet::Impl::VincularFiltro() {
  if (!Filtro) return;
  Filtro->Vincular([this](const QString& n) { return AcharCampo(n); }, [this](int c) { return Tipo(c); });
}

// False means that no detail row can match. AValores may then be only partly filled and should not
// be used.
bool TnClientDataSet::Impl::CalcularLigacao(QVector<QVariant>& AValores) const {
  AValores.clear();
  // The sizes differ while the detail's link fields are still unresolved, and pairing them by
  // position would run past the end.
  if (!Mestre || !Mestre->Active() || IndicesDetalhe.size() != CamposMestre.size()) return false;
  const auto& dm = Mestre->D();
  // A master in edit counts even without a current row, so the detail can follow a record still
  // being typed.
  if (!dm.Editando() && dm.SlotAtual() < 0) return false;
  for (int k = 0; k < CamposMestre.size(); ++k) {
    const TnField* f = Mestre->FindField(CamposMestre[k]);
    if (!f) return false;
    try {
      // Converted to the detail column's type, so the comparisons in CasaLigacao are between like
      // values. A master value that does not fit cannot equal any detail value, hence the false
      // below.
      AValores.push_back(nConverterValor(Tipo(IndicesDetalhe[k]), f->Value()));
    } catch (const Exception&) {
      return false;
    }
  }
  return true;
}

bool TnClientDataSet::Impl::CasaLigacao(int ASlot) const {
  if (!LigacaoValida) return false;
  for (int k = 0; k < IndicesDetalhe.size(); ++k) {
    const TnColuna& col = Colunas[size_t(IndicesDetalhe[k])];
    // A null never links, not even to another null, unlike in Procurar, where null finds null.
    if (col.Nula(size_t(ASlot)) || EhNulo(ValoresLigacao[k])) return false;
    if (col.Comparar(size_t(ASlot), ValoresLigacao[k]) != 0) return false;
  }
  return true;
}

// The tests run from cheap to costly: deletion, link, filter text, and the user's handler last.
// Filter text and handler must both accept the row.
bool TnClientDataSet::Impl::PassaLinha(int ASlot) {
  const TnLinha& l = Linhas[size_t(ASlot)];
  if (l.Excluida) return false;
  if (Mestre && !CasaLigacao(ASlot)) return false;
  if (Filtrado) {
    if (Filtro && !Filtro->Avaliar([this, ASlot](int c) { return Valor(ASlot, c); })) return false;
    if (Q->OnFilterRecord) {
      // While the handler runs, SlotFiltro names the row under test. The former value is put back
      // on the exception path too; otherwise it would go on naming that row after the call.
      const int antes = SlotFiltro;
      SlotFiltro = ASlot;
      bool ok = false;
      try {
        ok = Q->OnFilterRecord(*Q);
      } catch (...) {
        SlotFiltro = antes;
        throw;
      }
      SlotFiltro = antes;
      if (!ok) return false;
    }
  }
  return true;
}

// Rebuilds Visiveis and then places the cursor. AManter is the slot to stay on, or -1; APrimeiro
// overrides it and goes to the first row.
void TnClientDataSet::Impl::Reconstruir(int AManter, bool APrimeiro) {
  const int cursorAntes = Cursor;
  const QVector<int>& base = TemIndice() ? Ordem : Natural;
  qsizetype ini = 0, fim = base.size();
  if (Mestre) {
    // The values and the flag are kept, since CasaLigacao reads them for each row and
    // AoMoverMestre compares them with the master's next position.
    LigacaoValida = CalcularLigacao(ValoresLigacao);
    if (!LigacaoValida) {
      fim = 0;
    } else if (TemIndice() && IndiceCampos.size() >= IndicesDetalhe.size() &&
               std::equal(IndicesDetalhe.begin(), IndicesDetalhe.end(), IndiceCampos.begin())) {
      // The index leads with the link fields: only the matching range is read.
      const auto comp = [this](int ASlot, const QVector<QVariant>& AChave) {
        return CompararPrefixo(ASlot, IndicesDetalhe, AChave);
      };
      // With the index on A;B, a link on A and a master value of 7, rows (5,1) (7,1) (7,4) (9,2)
      // give ini 1 and fim 3. Only the link fields take part, so B does not split the range.
      ini = std::lower_bound(base.begin(), base.end(), ValoresLigacao,
                             [&](int s, const QVector<QVariant>& ch) { return comp(s, ch) < 0; }) -
            base.begin();
      // upper_bound passes the key first and the row second, hence the reversed sign: the range
      // ends at the first row above the key.
      fim = std::upper_bound(base.begin() + ini, base.end(), ValoresLigacao,
                             [&](const QVector<QVariant>& ch, int s) { return comp(s, ch) > 0; }) -
            base.begin();
    }
  }
  QVector<int> novo;
  novo.reserve(fim - ini);
  const bool filtrar = FiltroAtivo();
  for (qsizetype i = ini; i < fim; ++i) {
    const int s = base[i];
    const TnLinha& l = Linhas[size_t(s)];
    // Natural can still hold deleted rows, and Ordem those deleted since it was sorted.
    if (l.Excluida) continue;
    if (Mestre && !CasaLigacao(s)) continue;
    if (filtrar && !PassaLinha(s)) continue;
    novo.push_back(s);
  }
  // Replaced only when complete, so a filter handler that throws leaves the former list in place.
  Visiveis = std::move(novo);
  // PosVisivel describes the former list; PosicaoVisivel fills it again when next needed.
  PosVisivelValida = false;
  int pos = -1;
  if (AManter >= 0 && !APrimeiro) pos = int(Visiveis.indexOf(AManter));
  // If the kept row is gone, the cursor stays at its old position, cut to the new length: position
  // 4 in a list now of 3 rows becomes 2.
  if (pos < 0) pos = APrimeiro ? 0 : std::max(0, cursorAntes);
  if (Visiveis.isEmpty()) pos = -1;
  else if (pos >= Visiveis.size()) pos = int(Visiveis.size()) - 1;
  Cursor = pos;
  // Only an explicit move to the first row, or an empty list, marks the beginning; FEof is set by
  // an empty list alone.
  FBof = Visiveis.isEmpty() || (APrimeiro && pos == 0);
  FEof = Visiveis.isEmpty();
}

// The position of a slot in Visiveis, or -1 for one that is out of range or not shown.
int TnClientDataSet::Impl::PosicaoVisivel(int ASlot) const {
  if (ASlot < 0 || size_t(ASlot) >= Linhas.size()) return -1;
  if (SlotCursor() == ASlot) return Cursor;
  // The reverse table is built on the first request after a rebuild, so a run of lookups costs one
  // pass over the rows instead of one search each.
  if (!PosVisivelValida) {
    PosVisivel.fill(-1, qsizetype(Linhas.size()));
    for (int i = 0; i < Visiveis.size(); ++i) PosVisivel[Visiveis[i]] = i;
    PosVisivelValida = true;
  }
  return PosVisivel[ASlot];
}

void TnClientDataSet::Impl::AoMoverMestre() {
  if (!Ativo) return;
  QVector<QVariant> novos;
  const bool valido = CalcularLigacao(novos);
  // When the link did not change, nothing is touched: the detail keeps its rows, its cursor and
  // any edit in progress.
  if (valido == LigacaoValida && novos.size() == ValoresLigacao.size()) {
    bool iguais = true;
    for (int k = 0; k < novos.size() && iguais; ++k)
      iguais = nCompararValores(Tipo(IndicesDetalhe[k]), novos[k], ValoresLigacao[k]) == 0;
    if (iguais) return;
  }
  // The pending edit is posted while its row is still current; the rebuild below moves the cursor
  // to the first row of another set.
  if (Editando()) Q->Post();
  Reconstruir(-1, true);
  NotificarDados();
  Rolou();
}

void TnClientDataSet::Impl::DesligarMestre() {
  if (!Mestre) return;
  // The master lists its details by pointer, so the entry must go before the link is forgotten.
  // The field names stay for the caller to replace.
  Mestre->D().Detalhes.removeAll(Q);
  Mestre = nullptr;
}

// False when a value cannot become its field's type: no row can hold it, so the searches answer
// "not found" instead of raising. ACampos must have at least as many entries as AValores.
bool TnClientDataSet::Impl::ConverterChave(const QVector<int>& ACampos, const QVariantList& AValores,
                                           QVector<QVariant>& AChave, bool AManterTexto) const {
  AChave.clear();
  for (int k = 0; k < AValores.size(); ++k) {
    const TnFieldType t = Tipo(ACampos[k]);
    if (AManterTexto && (t == TnFieldType::ftString || t == TnFieldType::ftMemo)) {
      // Kept as a QString because Procurar reads this entry through Ref<QString>; null stays null.
      AChave.push_back(EhNulo(AValores[k]) ? QVariant() : QVariant(TextoDe(AValores[k])));
      continue;
    }
    try {
      AChave.push_back(nConverterValor(t, AValores[k]));
    } catch (const Exception&) {
      return false;
    }
  }
  return true;
}

// Compares as many fields as the key has, so a key (7) matches each row whose first index field is
// 7. Negative means the row comes before the key.
int TnClientDataSet::Impl::CompararPrefixo(int ASlot, const QVector<int>& ACampos,
                                           const QVector<QVariant>& AChave) const {
  for (int k = 0; k < AChave.size(); ++k) {
    const int r = Colunas[size_t(ACampos[k])].Comparar(size_t(ASlot), AChave[k]);
    if (r) return r;
  }
  return 0;
}

// Binary search over the visible rows, which Reconstruir leaves in index order. Of several matches
// it gives the first: key 2 among 1, 2, 2, 3 is position 1.
int TnClientDataSet::Impl::BuscarIndice(const QVector<QVariant>& AChave) const {
  const auto it = std::lower_bound(Visiveis.begin(), Visiveis.end(), AChave,
                                   [this](int s, const QVector<QVariant>& ch) {
                                     return CompararPrefixo(s, IndiceCampos, ch) < 0;
                                   });
  if (it == Visiveis.end() || CompararPrefixo(*it, IndiceCampos, AChave) != 0) return -1;
  return int(it - Visiveis.begin());
}

// Returns a position in Visiveis, not a slot, or -1. Rows hidden by the filter or the link are
// therefore never found.
int TnClientDataSet::Impl::Procurar(const QString& ACampos, const QVariantList& AValores, bool ACaseInsensitive,
                                     bool AParcial) const {
  const QVector<int> campos = ListaCampos(ACampos);
  if (campos.isEmpty()) throw Exception(QStringLiteral("Nenhum campo informado para a busca."));
  if (campos.size() != AValores.size())
    throw Exception(
        QStringLiteral("A busca tem %1 campo(s) e %2 valor(es).").arg(campos.size()).arg(AValores.size()));
  QVector<QVariant> chave;
  if (!ConverterChave(campos, AValores, chave, ACaseInsensitive || AParcial)) return -1;
  bool semNulo = true;
  for (const auto& v : chave) semNulo = semNulo && !EhNulo(v);
  // The index serves only an exact search without nulls whose fields are its first ones in the
  // same order: with index A;B;C, "A;B" uses it and "B;A" scans. The size test also keeps
  // std::equal from reading past IndiceCampos.
  if (!ACaseInsensitive && !AParcial && semNulo && campos.size() <= IndiceCampos.size() &&
      std::equal(campos.begin(), campos.end(), IndiceCampos.begin()))
    return BuscarIndice(chave);
  const Qt::CaseSensitivity cs = ACaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (int p = 0; p < Visiveis.size(); ++p) {
    const size_t s = size_t(Visiveis[p]);
    bool ok = true;
    for (int k = 0; k < campos.size() && ok; ++k) {
      const TnColuna& col = Colunas[size_t(campos[k])];
      const QVariant& b = chave[k];
      const bool nulaA = col.Nula(s);
      if (EhNulo(b) || nulaA) {
        // Null finds null and nothing else, even in a partial search, where an empty text would
        // match any other text.
        ok = nulaA && EhNulo(b);
        continue;
      }
      const TnFieldType t = col.Campo;
      if ((ACaseInsensitive || AParcial) && (t == TnFieldType::ftString || t == TnFieldType::ftMemo)) {
        // Where the column can lend its string it is compared in place; ta only keeps a converted
        // copy alive for the reference below.
        const QString* direto = col.Texto(s);
        const QString ta = direto ? QString() : TextoDe(col.Ler(s));
        const QString& tb = Ref<QString>(b);
        const QString& a = direto ? *direto : ta;
        ok = AParcial ? a.startsWith(tb, cs) : a.compare(tb, cs) == 0;
      } else {
        ok = col.Comparar(s, b) == 0;
      }
    }
    if (ok) return p;
  }
  return -1;
}

// ---- index
void TnClientDataSet::SetIndexFieldNames(const QString& ANames) {
  auto& d = *FImpl;
  const QString texto = ANames.trimmed();
  // Nothing to do when the same index is already in force. The same text with no resolved fields
  // in an active dataset goes on, so that the sort does take place.
  if (texto == d.IndiceTexto && (d.TemIndice() || texto.isEmpty() || !d.Ativo)) return;
  if (d.Ativo) CheckBrowseMode();
  // Fields not defined yet (the first open defines them): resolved when the dataset opens.
  const QVector<int> campos = d.Campos.empty() ? QVector<int>() : d.ListaCampos(texto);  // raises on an unknown field
  // Stored only after ListaCampos accepted the names, so an unknown field leaves the former index
  // as it was.
  d.IndiceTexto = texto;
  if (!d.Ativo) {
    d.IndiceCampos = campos;
    return;
  }
  // The slot is noted, not the position: sorting moves the row, and Reconstruir looks the slot up
  // in the new order.
  const int manter = d.SlotCursor();
  d.IndiceCampos = campos;
  d.Ordenar();
  d.Reconstruir(manter, false);
  d.NotificarDados();
}

QString TnClientDataSet::IndexFieldNames() const { return FImpl->IndiceTexto; }

// The key may have fewer values than the index has fields and then matches on the leading ones.
// When nothing is found the cursor stays where it is.
bool TnClientDataSet::FindKey(const QVariantList& AValues) {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  if (!d.TemIndice()) throw Exception(QStringLiteral("Nenhum índice definido para a busca por chave."));
  if (AValues.isEmpty() || AValues.size() > d.IndiceCampos.size())
    throw Exception(QStringLiteral("A chave tem %1 valor(es) e o índice %2 campo(s).")
                        .arg(AValues.size())
                        .arg(d.IndiceCampos.size()));
  QVector<QVariant> chave;
  if (!d.ConverterChave(d.IndiceCampos, AValues, chave, false)) return false;
  const int pos = d.BuscarIndice(chave);
  if (pos < 0) return false;
  d.IrPara(pos);
  return true;
}

// Unlike FindKey it takes any fields and needs no index; Procurar uses the index on its own when
// it fits.
bool TnClientDataSet::Locate(const QString& AFields, const QVariantList& AValues, bool ACaseInsensitive,
                             bool APartialKey) {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  const int pos = d.Procurar(AFields, AValues, ACaseInsensitive, APartialKey);
  if (pos < 0) return false;
  d.IrPara(pos);
  return true;
}

QVariant TnClientDataSet::Lookup(const QString& AKeyFields, const QVariantList& AValues,
                                 const QString& AResultField) {
  auto& d = *FImpl;
  d.ExigirAtivo();
  // Resolved before the search, so a wrong result field raises even when no row would match.
  const QVector<int> resultado = d.ListaCampos(AResultField);
  // Only reads: the cursor does not move and no edit is ended. One result field gives the bare
  // value, several give a list in the order asked, and no match gives an invalid QVariant.
  const int pos = d.Procurar(AKeyFields, AValues, false, false);
  if (pos < 0) return {};
  const int s = d.Visiveis[pos];
  if (resultado.size() == 1) return d.Valor(s, resultado[0]);
  QVariantList r;
  for (int c : resultado) r << d.Valor(s, c);
  return r;
}

// ---- filter
void TnClientDataSet::SetFilter(const QString& AFilter) {
  auto& d = *FImpl;
  // Built apart from the current filter, which stays in force if the text or the binding raises.
  auto novo = std::make_unique<TnFiltroDataSet>(AFilter);  // raises on a malformed text
  if (!d.Campos.empty())
    novo->Vincular([&d](const QString& n) { return d.AcharCampo(n); }, [&d](int c) { return d.Tipo(c); });
  if (d.Ativo) CheckBrowseMode();
  d.FiltroTexto = AFilter;
  d.Filtro = std::move(novo);
  // A filter text set while Filtrado is off is only kept; SetFiltered applies it later.
  if (d.Ativo && d.Filtrado) {
    d.Reconstruir(-1, true);
    d.NotificarDados();
    d.Rolou();
  }
}

QString TnClientDataSet::Filter() const { return FImpl->FiltroTexto; }

void TnClientDataSet::SetFiltered(bool AFiltered) {
  auto& d = *FImpl;
  if (d.Filtrado == AFiltered) return;
  if (d.Ativo) CheckBrowseMode();
  d.Filtrado = AFiltered;
  if (d.Ativo) {
    // Switching the filter on goes to the first row that passes; switching it off keeps the
    // current row, now among more rows.
    d.Reconstruir(d.SlotCursor(), !AFiltered ? false : true);
    d.NotificarDados();
    d.Rolou();
  }
}

bool TnClientDataSet::Filtered() const { return FImpl->Filtrado; }

// ---- master/detail
void TnClientDataSet::SetMasterSource(TnClientDataSet* AMaster, const QString& AMasterFields,
                                      const QString& ADetailFields) {
  auto& d = *FImpl;
  if (AMaster == this) throw Exception(QStringLiteral("Um conjunto de dados não pode ser mestre de si mesmo."));
  // Climbs from the proposed master through its own masters. Meeting this dataset on the way would
  // mean a ring, in which each move would set off the next without end.
  for (TnClientDataSet* m = AMaster; m; m = m->D().Mestre)
    if (m == this) throw Exception(QStringLiteral("Ligação mestre/detalhe circular."));
  if (d.Ativo) CheckBrowseMode();
  QStringList mestre, detalhe;
  // Blank parts are dropped and names trimmed, so "A; ;B" gives A and B. Master and detail fields
  // pair up by position, hence the equal count demanded below.
  for (const QString& s : AMasterFields.split(u';', Qt::SkipEmptyParts))
    if (!s.trimmed().isEmpty()) mestre << s.trimmed();
  for (const QString& s : ADetailFields.split(u';', Qt::SkipEmptyParts))
    if (!s.trimmed().isEmpty()) detalhe << s.trimmed();
  if (AMaster && (mestre.isEmpty() || mestre.size() != detalhe.size()))
    throw Exception(QStringLiteral("Campos de ligação mestre/detalhe inválidos: '%1' e '%2'.")
                        .arg(AMasterFields, ADetailFields));
  // Resolved before the old link is undone, so an unknown detail field raises with the former link
  // intact.
  const QVector<int> indices =
      AMaster && !d.Campos.empty() ? d.ListaCampos(detalhe.join(u';')) : QVector<int>();
  d.DesligarMestre();
  d.Mestre = AMaster;
  d.CamposMestre = mestre;
  d.CamposDetalhe = detalhe;
  d.IndicesDetalhe = indices;
  d.ValoresLigacao.clear();
  // Marked invalid until Reconstruir works out the link from the new master.
  d.LigacaoValida = false;
  if (AMaster) AMaster->D().Detalhes.push_back(this);
  if (d.Ativo) {
    // A new master starts the detail at its first row; removing the master keeps the current row.
    d.Reconstruir(AMaster ? -1 : d.SlotCursor(), AMaster != nullptr);
    d.NotificarDados();
    d.Rolou();
  }
}

TnClientDataSet* TnClientDataSet::MasterSource() const { return FImpl->Mestre; }
