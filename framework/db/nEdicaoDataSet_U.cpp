// Editing a client dataset (insert, edit, post, cancel, delete) and its change log: what is pending, accepted,
// undone; the rows the provider writes.
#include "db/nClientDataSetPrivado_U.h"

#include <algorithm>

using namespace Nclientdataset;

// Opens the log entry on the first change to a row; later calls only change the status. Edit a
// field from 5 to 7, then to 9, then delete the row: Originais still holds 5, Seq is the first one
// and Alteracoes counts 1. It must run before new values are written, because LerLinha copies the
// row as it is stored now.
void TnClientDataSet::Impl::MarcarAlterada(int ASlot, TnStatusLinha AStatus) {
  TnLinha& l = Linhas[size_t(ASlot)];
  if (l.Status == TnStatusLinha::usUnmodified) {
    TnPendencia& p = Pendencias[ASlot];
    p.Seq = ProxSeq++;
    if (AStatus != TnStatusLinha::usInserted) p.Originais = LerLinha(ASlot);
    ++Alteracoes;
  }
  l.Status = AStatus;
}

// Closes the log entry and leaves the row's values and Excluida as they stand, so an accepted
// deletion stays deleted. Repeating it is harmless: the second call finds usUnmodified and does
// not lower Alteracoes again.
void TnClientDataSet::Impl::Aceitar(int ASlot) {
  TnLinha& l = Linhas[size_t(ASlot)];
  if (l.Status == TnStatusLinha::usUnmodified) return;
  l.Status = TnStatusLinha::usUnmodified;
  Pendencias.erase(ASlot);
  --Alteracoes;
}

// An undone insert keeps its slot and is only flagged Excluida; the other two get their original
// values back. The lists of rows are not touched here, so callers follow with ReconstruirTudo.
void TnClientDataSet::Impl::Desfazer(int ASlot) {
  TnLinha& l = Linhas[size_t(ASlot)];
  switch (l.Status) {
  case TnStatusLinha::usInserted:
    l.Excluida = true;
    break;
  case TnStatusLinha::usModified:
  case TnStatusLinha::usDeleted: {
    const auto it = Pendencias.find(ASlot);
    if (it != Pendencias.end()) GravarLinha(ASlot, it->second.Originais);
    l.Excluida = false;
    break;
  }
  case TnStatusLinha::usUnmodified: return;
  }
  Aceitar(ASlot);
}

void TnClientDataSet::Impl::ReconstruirTudo() {
  // The slot is taken first because Cursor is a position in Visiveis, which means nothing once the
  // list is rebuilt.
  const int manter = SlotCursor();
  Ordenar();
  Reconstruir(manter, false);
  NotificarDados();
  Rolou();
}

// ---- editing
void TnClientDataSet::Append() {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  d.Disparar(BeforeInsert);
  // The new row lives only in Buffer, one empty value per field; it gets a slot in Post, so
  // SlotEdicao stays -1 until then.
  d.Buffer = QVector<QVariant>(FieldCount());
  d.SlotEdicao = -1;
  d.InsercaoNoFim = true;
  d.PosInsercao = int(d.Visiveis.size());
  // Set before OnNewRecord fires, since TnField::SetValue refuses to write outside an edit or
  // insert. If the handler raises, the catch below returns to browsing with no half-made row.
  d.Estado = TnDataSetState::dsInsert;
  try {
    if (d.Mestre) {
      QVector<QVariant> lig;
      if (d.CalcularLigacao(lig))
        for (int k = 0; k < lig.size(); ++k) d.Buffer[d.IndicesDetalhe[k]] = lig[k];
    }
    d.Disparar(OnNewRecord);
  } catch (...) {
    d.Estado = TnDataSetState::dsBrowse;
    d.Buffer.clear();
    throw;
  }
  d.Disparar(AfterInsert);
  d.Rolou();
}

void TnClientDataSet::Insert() {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  // Read after CheckBrowseMode, because posting an open edit may move the cursor.
  const int pos = std::max(0, d.Cursor);
  Append();
  // Append has just set the position to the end, so it is corrected afterwards. With the cursor on
  // position 2 of 5 rows, PosInsercao becomes 2 and Post puts the new row before that one.
  d.InsercaoNoFim = d.Visiveis.isEmpty();
  d.PosInsercao = d.InsercaoNoFim ? int(d.Visiveis.size()) : pos;
}

void TnClientDataSet::Edit() {
  auto& d = *FImpl;
  d.ExigirAtivo();
  if (d.Editando()) return;
  const int slot = d.SlotAtual();
  if (slot < 0) {
    Insert();
    return;
  }
  if (d.Linhas[size_t(slot)].Excluida) throw Exception(QStringLiteral("Não é possível editar um registro excluído."));
  d.Disparar(BeforeEdit);
  // A copy: the stored row stays unchanged until Post, which compares the two, and Cancel only has
  // to drop the copy.
  d.Buffer = d.LerLinha(slot);
  d.SlotEdicao = slot;
  d.Estado = TnDataSetState::dsEdit;
  d.Disparar(AfterEdit);
}

void TnClientDataSet::Post() {
  auto& d = *FImpl;
  if (!d.Editando()) return;
  // Fires before the required fields are checked, so a handler can still fill them. A raise here
  // or in the check leaves the edit open with its buffer intact.
  d.Disparar(BeforePost);
  for (const auto& f : d.Campos) {
    if (!f->Required) continue;
    const QVariant& v = d.Buffer[f->Index()];
    const bool vazio = EhNulo(v) || ((f->DataType() == TnFieldType::ftString || f->DataType() == TnFieldType::ftMemo) &&
                                     v.typeId() == QMetaType::QString && Ref<QString>(v).isEmpty());
    if (vazio) throw EnField(f->FieldName(), QStringLiteral("Campo '%1' obrigatório.").arg(f->Rotulo()));
  }
  // While a row is fixed, the edit belongs to that row and the cursor must stay where it was.
  const bool fixo = d.SlotFixo >= 0;
  if (d.Estado == TnDataSetState::dsInsert) {
    const int slot = d.NovaLinha();
    d.GravarLinha(slot, d.Buffer);
    d.MarcarAlterada(slot, TnStatusLinha::usInserted);
    d.Buffer.clear();
    d.Estado = TnDataSetState::dsBrowse;
    // natural order: before the row the insert started on, or at the end
    if (!d.InsercaoNoFim && d.PosInsercao < d.Visiveis.size()) {
      // PosInsercao counts visible rows, but Natural also holds hidden ones, so the position is
      // translated through the slot. With Natural 4, 7, 9 and Visiveis 4, 9, position 1 is slot 9,
      // and the new slot goes in before it, at index 2 of Natural.
      const qsizetype nat = d.Natural.indexOf(d.Visiveis[d.PosInsercao]);
      d.Natural.insert(nat < 0 ? d.Natural.size() : nat, slot);
    } else {
      d.Natural.push_back(slot);
    }
    // Ordem takes the row even when the filter hides it; only Visiveis depends on PassaLinha.
    if (d.TemIndice()) d.Ordem.insert(d.PosicaoOrdenada(d.Ordem, slot), slot);
    if (d.PassaLinha(slot)) {
      int pos;
      if (d.TemIndice()) pos = d.PosicaoOrdenada(d.Visiveis, slot);
      else if (d.InsercaoNoFim) pos = int(d.Visiveis.size());
      else pos = std::clamp(d.PosInsercao, 0, int(d.Visiveis.size()));
      d.Visiveis.insert(pos, slot);
      if (!fixo) d.Cursor = pos;
    } else if (!fixo) {
      d.Cursor = std::min(d.Cursor, int(d.Visiveis.size()) - 1);
    }
    d.FBof = d.FEof = d.Visiveis.isEmpty();
    d.NotificarDados();
  } else {
    const int slot = d.SlotEdicao;
    const TnLinha& l = d.Linhas[size_t(slot)];
    bool mudou = false, mudouIndice = false;
    for (int i = 0; i < d.Buffer.size(); ++i) {
      const QVariant antes = d.Valor(slot, i);
      const QVariant& depois = d.Buffer[i];
      // Two nulls are equal; otherwise both type and value must match. Posting an untouched buffer
      // therefore adds nothing to the change log.
      const bool igual = EhNulo(antes) == EhNulo(depois) &&
                         (EhNulo(antes) || (antes.typeId() == depois.typeId() && antes == depois));
      if (!igual) {
        mudou = true;
        if (d.IndiceCampos.contains(i)) mudouIndice = true;
      }
    }
    // Found before any list changes; the cursor saves a search when it already sits on the row.
    int pos = (!fixo && d.SlotCursor() == slot) ? d.Cursor : d.PosicaoVisivel(slot);
    if (mudou) {
      // A row still pending as inserted stays so, because the provider must write it with an
      // INSERT. For others this has to precede GravarLinha, or the new values would be saved as
      // the originals.
      if (l.Status != TnStatusLinha::usInserted) d.MarcarAlterada(slot, TnStatusLinha::usModified);
      if (mudouIndice) {
        // Taken out here and put back once the new values are stored, so the slot is never in
        // Ordem twice.
        const qsizetype o = d.Ordem.indexOf(slot);
        if (o >= 0) d.Ordem.remove(o);
      }
      d.GravarLinha(slot, d.Buffer);
    }
    d.Buffer.clear();
    d.SlotEdicao = -1;
    d.Estado = TnDataSetState::dsBrowse;
    if (mudou) {
      bool estrutura = false;
      if (mudouIndice) {
        d.Ordem.insert(d.PosicaoOrdenada(d.Ordem, slot), slot);
        // The old position goes before the new one is sought. With keys 10, 20, 30, changing 10 to
        // 25 leaves 20, 30 and reinserts the row at position 1, where the cursor follows it.
        if (pos >= 0) d.Visiveis.remove(pos);
        pos = -1;
        if (d.PassaLinha(slot)) {
          pos = d.PosicaoOrdenada(d.Visiveis, slot);
          d.Visiveis.insert(pos, slot);
        }
        estrutura = true;
      } else if ((d.Mestre || d.FiltroAtivo()) && pos >= 0 && !d.PassaLinha(slot)) {
        // The edited row no longer meets the filter or the master link, so it leaves the view but
        // keeps its slot and its pending change.
        d.Visiveis.remove(pos);
        pos = -1;
        estrutura = true;
      }
      if (!fixo) {
        if (pos >= 0) d.Cursor = pos;
        else d.Cursor = std::min(d.Cursor, int(d.Visiveis.size()) - 1);
        d.FBof = d.FEof = d.Visiveis.isEmpty();
      }
      if (estrutura) d.NotificarDados();
      else if (pos >= 0) d.NotificarLinha(pos);
    }
  }
  d.Disparar(AfterPost);
  d.AtualizarDetalhes();
}

// Nothing stored needs restoring, as Edit works on a copy and an insert has no slot yet.
void TnClientDataSet::Cancel() {
  auto& d = *FImpl;
  if (!d.Editando()) return;
  d.Disparar(BeforeCancel);
  d.Buffer.clear();
  d.SlotEdicao = -1;
  d.Estado = TnDataSetState::dsBrowse;
  d.Disparar(AfterCancel);
  d.AtualizarDetalhes();
}

void TnClientDataSet::Delete() {
  auto& d = *FImpl;
  d.ExigirAtivo();
  if (d.Estado == TnDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (d.Estado == TnDataSetState::dsEdit) {
    // The open edit is dropped without the cancel events; the deletion then logs the stored
    // values, not the typed ones.
    d.Buffer.clear();
    d.SlotEdicao = -1;
    d.Estado = TnDataSetState::dsBrowse;
  }
  const int slot = d.SlotCursor();
  if (slot < 0) throw Exception(QStringLiteral("Não há registro para excluir."));
  d.Disparar(BeforeDelete);
  TnLinha& l = d.Linhas[size_t(slot)];
  if (l.Status == TnStatusLinha::usInserted) {
    // an insert that never reached the database leaves no trace in the log
    d.Aceitar(slot);
  } else {
    d.MarcarAlterada(slot, TnStatusLinha::usDeleted);
  }
  l.Excluida = true;
  d.Visiveis.remove(d.Cursor);
  const int n = int(d.Visiveis.size());
  d.FBof = n == 0;
  // Tested before the cursor is pulled back, or it could never be true with rows left. Deleting
  // position 2 of 3 gives n = 2, FEof true and cursor 1; deleting position 0 leaves the cursor at
  // 0, on the row that followed.
  d.FEof = n == 0 || d.Cursor >= n;
  if (d.Cursor >= n) d.Cursor = n - 1;
  d.NotificarDados();
  d.Disparar(AfterDelete);
  d.Rolou();
}

// Posts rather than cancels, so it can raise for an empty required field, and the calling
// operation then does not go on.
void TnClientDataSet::CheckBrowseMode() {
  if (FImpl->Editando()) Post();
}

void TnClientDataSet::RevertRecord() {
  auto& d = *FImpl;
  d.ExigirAtivo();
  if (d.Editando()) Cancel();
  const int slot = d.SlotCursor();
  if (slot < 0 || d.Linhas[size_t(slot)].Status == TnStatusLinha::usUnmodified) return;
  d.Desfazer(slot);
  d.ReconstruirTudo();
}

TnStatusLinha TnClientDataSet::UpdateStatus() const {
  const auto& d = *FImpl;
  // An unposted insert has no slot to ask, so the state answers. During an edit the stored status
  // is returned, which changes only at Post.
  if (d.Estado == TnDataSetState::dsInsert) return TnStatusLinha::usInserted;
  const int s = d.SlotAtual();
  return s < 0 ? TnStatusLinha::usUnmodified : d.Linhas[size_t(s)].Status;
}

// ---- change log
int TnClientDataSet::ChangeCount() const { return FImpl->Alteracoes; }

// Makes the current values the new baseline: the originals are discarded, so earlier changes can
// no longer be undone.
void TnClientDataSet::MergeChangeLog() {
  auto& d = *FImpl;
  CheckBrowseMode();
  for (size_t s = 0; s < d.Linhas.size(); ++s) {
    TnLinha& l = d.Linhas[s];
    // gone for good: the slot stays only so bookmarks are never reused
    if (l.Excluida) d.AnularLinha(int(s));
    l.Status = TnStatusLinha::usUnmodified;
  }
  d.Pendencias.clear();
  const auto excluida = [&d](int s) { return d.Linhas[size_t(s)].Excluida; };
  d.Natural.removeIf(excluida);
  d.Ordem.removeIf(excluida);
  d.Alteracoes = 0;
}

void TnClientDataSet::CancelUpdates() {
  auto& d = *FImpl;
  if (d.Editando()) Cancel();
  if (d.Alteracoes == 0) return;
  // Walks the slots instead of Pendencias, because Desfazer erases entries from that map as it
  // goes.
  for (size_t s = 0; s < d.Linhas.size(); ++s) d.Desfazer(int(s));
  d.Alteracoes = 0;
  d.ReconstruirTudo();
}

QVector<TnBookmark> TnClientDataSet::LinhasAlteradas() const {
  const auto& d = *FImpl;
  std::vector<std::pair<qint64, int>> v;
  v.reserve(d.Pendencias.size());
  for (const auto& [slot, p] : d.Pendencias) v.emplace_back(p.Seq, slot);
  // Orders by first change, not by slot, and the provider writes in this order. If slot 7 changed
  // before slot 2, the result is 7, 2, even if 7 was edited again later.
  std::sort(v.begin(), v.end());
  QVector<TnBookmark> r;
  r.reserve(qsizetype(v.size()));
  for (const auto& p : v) r.push_back(p.second);
  return r;
}

TnStatusLinha TnClientDataSet::StatusLinha(TnBookmark ALinha) const {
  const auto& d = *FImpl;
  if (ALinha < 0 || size_t(ALinha) >= d.Linhas.size()) return TnStatusLinha::usUnmodified;
  return d.Linhas[size_t(ALinha)].Status;
}

// Deleted rows are accepted on purpose: the provider fixes them to read the key for the DELETE. An
// open edit is posted first, while Post may still move the cursor.
void TnClientDataSet::FixarLinha(TnBookmark ALinha) {
  auto& d = *FImpl;
  if (ALinha < 0 || size_t(ALinha) >= d.Linhas.size()) throw Exception(QStringLiteral("Registro não encontrado."));
  CheckBrowseMode();
  d.SlotFixo = int(ALinha);
}

// Can be called repeatedly: the provider does so after each row, on failure and from its guard. An
// edit left open on the fixed row is cancelled, while one made with no row fixed is left alone.
void TnClientDataSet::SoltarLinha() {
  auto& d = *FImpl;
  if (d.Editando() && d.SlotFixo >= 0) Cancel();
  d.SlotFixo = -1;
  if (d.DetalhesAposSoltar) {
    d.DetalhesAposSoltar = false;
    d.AtualizarDetalhes();
  }
}

TnBookmark TnClientDataSet::LinhaFixada() const { return FImpl->SlotFixo; }

// Writes straight to the column, outside the change log: status, Seq and ChangeCount stay the
// same.
void TnClientDataSet::EscreverValorLinha(TnBookmark ALinha, int ACampo, const QVariant& AValor) {
  auto& d = *FImpl;
  d.ExigirAtivo();
  if (ALinha < 0 || size_t(ALinha) >= d.Linhas.size() || d.Linhas[size_t(ALinha)].Excluida)
    throw Exception(QStringLiteral("Registro não encontrado."));
  if (ACampo < 0 || ACampo >= FieldCount()) throw Exception(QStringLiteral("Campo não encontrado."));
  // An open buffer may hold the row's previous value, which Post would write back over this one.
  if (d.Editando()) throw Exception(QStringLiteral("Operação não permitida durante a edição."));
  const QVariant valor = nConverterValor(d.Tipo(ACampo), AValor);
  d.GarantirColunas();
  d.Colunas[size_t(ACampo)].Gravar(size_t(ALinha), valor);
  // the order, the filter or the master link may depend on the field
  const int manter = d.SlotCursor();
  // The steps of ReconstruirTudo without Rolou, as the details are refreshed separately below.
  d.Ordenar();
  d.Reconstruir(manter, false);
  d.NotificarDados();
  // details read the master's values from the fixed row while it is fixed: they follow the cursor's row afterwards
  if (d.SlotFixo >= 0) d.DetalhesAposSoltar = true;
  else d.AtualizarDetalhes();
}

void TnClientDataSet::AceitarAlteracoes(const QVector<TnBookmark>& ALinhas) {
  auto& d = *FImpl;
  for (TnBookmark b : ALinhas) {
    if (b < 0 || size_t(b) >= d.Linhas.size()) continue;
    d.Aceitar(int(b));
  }
}

void TnClientDataSet::DesfazerAlteracoes(const QVector<TnBookmark>& ALinhas) {
  auto& d = *FImpl;
  bool algum = false;
  for (TnBookmark b : ALinhas) {
    if (b < 0 || size_t(b) >= d.Linhas.size()) continue;
    if (d.Linhas[size_t(b)].Status == TnStatusLinha::usUnmodified) continue;
    d.Desfazer(int(b));
    algum = true;
  }
  // One rebuild serves the whole list, and none happens when no row was pending.
  if (algum) d.ReconstruirTudo();
}

// ---- bulk writes
void TnClientDataSet::PreencherCampo(const QString& ACampo, const QVariant& AValor) {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  const int campo = d.CampoObrigatorio(ACampo);
  const QVariant valor = nConverterValor(d.Tipo(campo), AValor);
  d.GarantirColunas();
  TnColuna& col = d.Colunas[size_t(campo)];
  // Reaches only the rows in view and logs no change. Visiveis is rebuilt only after the loop, so
  // a row that stops matching the filter does not disturb the iteration.
  for (int s : d.Visiveis) col.Gravar(size_t(s), valor);
  // the order or the filter may depend on the field
  if (d.IndiceCampos.contains(campo) || d.FiltroAtivo() || d.Mestre) d.ReconstruirTudo();
  else d.NotificarDados();
}
