/*
 * Keeps a dialog's attachment records in FArquivos and mirrors them in the view's rows, with Ordem
 * as the link between row and record. Stored files pass through GetArquivos, which copies and
 * numbers them, and then AddArquivosNaLista, which takes them over; picked files become records in
 * CriarArquivoLocal. Removing a stored file only sets flags here: the dialog collects the outcome
 * from GetPathsArquivosNovos and GetIdsArquivosRemovidos.
 */
#include "occurrences/nKivGerenciadorArquivos_U.h"

#include "agenda/nKivUtilitariosArquivos_U.h"
#include "app/Ndialogs_U.h"
#include "core/nException_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivSincUtils_U.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Copied field by field because the record owns its Usuario through a unique pointer; each copy
// gets a user object of its own. A field added to TnKivArquivo must be added here too, or the
// copies lose it.
std::unique_ptr<TnKivArquivo> Copiar(const TnKivArquivo& A) {
  auto r = std::make_unique<TnKivArquivo>();
  r->Id = A.Id;
  r->Nome = A.Nome;
  r->Tamanho = A.Tamanho;
  r->Data = A.Data;
  r->Conteudo = A.Conteudo;
  if (A.Usuario) r->Usuario = std::make_unique<TnKivUsuario>(*A.Usuario);
  r->PathInserir = A.PathInserir;
  r->Novo = A.Novo;
  r->Remover = A.Remover;
  r->Descricao = A.Descricao;
  r->PermitirRemover = A.PermitirRemover;
  r->Ordem = A.Ordem;
  r->IdAarquivoVexta = A.IdAarquivoVexta;
  r->IdChamado = A.IdChamado;
  return r;
}

}  // namespace

TnKivGerenciadorArquivos::TnKivGerenciadorArquivos(InKivArquivosView& AView) : FView(AView) {}

TnKivGerenciadorArquivos::~TnKivGerenciadorArquivos() = default;

TnKivArquivoList TnKivGerenciadorArquivos::GetArquivos(const TnKivArquivoList& ADados, bool APermitirRemover) {
  TnKivArquivoList r;
  r.reserve(ADados.size());
  for (const auto& a : ADados) {
    if (!a) continue;
    auto copia = Copiar(*a);
    // The counter runs on across calls: two files of a first list get 1 and 2, the next list
    // starts at 3. Null entries use up no number.
    copia->Ordem = ProximaOrdem();
    copia->Descricao = TnKivUtilitariosArquivos::MontarDescricaoArquivo(*copia);
    copia->PermitirRemover = APermitirRemover;
    r.push_back(std::move(copia));
  }
  return r;
}

// Gives no numbers itself: the records must come numbered, or their rows could not be told apart.
void TnKivGerenciadorArquivos::AddArquivosNaLista(TnKivArquivoList AArquivos) {
  for (auto& a : AArquivos) {
    if (!a) continue;
    FArquivos.push_back(std::move(a));
    // The loop's pointer is empty after the move, so the view gets the record from the list.
    FView.AddArquivoNaLista(*FArquivos.back(), false);
  }
}

// The size checks come before the record and its order number are made, so a refused file leaves
// the list and the counter unchanged.
TnKivArquivo& TnKivGerenciadorArquivos::CriarArquivoLocal(const QString& APath) {
  const QFileInfo info(APath);
  // a missing file gets the record maker's own message
  if (info.isFile() && info.size() == 0)
    throw Exception(QStringLiteral("Erro, não é possivel adicionado arquivo com tamanho de 0 bits"));
  // Said when the file is picked, not after the user filled in the rest of the dialog.
  if (info.isFile()) NkivArquivos::ValidarTamanho(APath);
  std::unique_ptr<TnKivArquivo> a = TnKivUtilitariosArquivos::CriarArquivoNovo(APath);
  a->Novo = true;
  a->Ordem = ProximaOrdem();
  a->Descricao = QStringLiteral("Arquivo Novo");
  a->Remover = false;
  a->PermitirRemover = true;
  FArquivos.push_back(std::move(a));
  // The record lives on the heap, so the reference survives growth of the list, until the record
  // is dropped.
  return *FArquivos.back();
}

void TnKivGerenciadorArquivos::NotifAddArquivo() {
  for (const QString& path : TnKivUtilitarios::ProcurarArquivos()) {
    // The same file twice would be stored and attached twice.
    if (GetArquivoSelecionado(path)) continue;
    // An error ends the whole pick: with a, b (0 bytes) and c chosen, a keeps its row and c is not
    // looked at.
    FView.AddArquivoNaLista(CriarArquivoLocal(path), true);
  }
}

TnKivArquivo* TnKivGerenciadorArquivos::ArquivoSelecionado() const {
  const int ordem = FView.GetObjectArquivoSelecionado();
  // Real order numbers start at 1, so a negative one can only mean no selection.
  return ordem < 0 ? nullptr : GetArquivoPorOrdem(ordem);
}

void TnKivGerenciadorArquivos::RemoverArquivoSelecionado() {
  TnKivArquivo* a = ArquivoSelecionado();
  if (!a) {
    Ndialogs::nShowMessage(QStringLiteral("Selecione um arquivo para exclusão."));
    return;
  }
  RemoverArquivo(*a);
}

void TnKivGerenciadorArquivos::RemoverArquivo(TnKivArquivo& AArquivo) {
  if (!TnKivUtilitarios::PromptConfirmar(QStringLiteral("Tem certeza que deseja remover o arquivo?"))) return;
  if (!AArquivo.PermitirRemover) return;
  if (AArquivo.Novo) {
    // Never stored: dropping it is all there is to do, and it is neither shown nor sent any more.
    const int ordem = AArquivo.Ordem;
    FView.RemoverArquivoPorOrdem(ordem);
    // This destroys AArquivo itself, which is why its number was copied first; the reference must
    // not be used afterwards.
    std::erase_if(FArquivos, [ordem](const std::unique_ptr<TnKivArquivo>& a) { return a->Ordem == ordem; });
    return;
  }
  AArquivo.Remover = true;
  // Keeps a second removal from acting on a file already marked; the undo sets it back.
  AArquivo.PermitirRemover = false;
  AArquivo.Descricao = QStringLiteral("Marcado para remoção");
  FView.AtualizarArquivo(AArquivo);
}

void TnKivGerenciadorArquivos::NotifReverterExclusaoArquivo() {
  TnKivArquivo* a = ArquivoSelecionado();
  // Only a removal mark is undone: a file that could never be removed (the activity's) stays so.
  if (!a || !a->Remover) return;
  a->Remover = false;
  // Restoring true is right because RemoverArquivo marks only records that had it true.
  a->PermitirRemover = true;
  a->Descricao = TnKivUtilitariosArquivos::MontarDescricaoArquivo(*a);
  FView.AtualizarArquivo(*a);
}

void TnKivGerenciadorArquivos::NotifSalvarArquivo() {
  const TnKivArquivo* a = ArquivoSelecionado();
  if (!a) return;
  if (!a->IdAarquivoVexta.isEmpty()) {
    SincUtils().PegarArquivoOzi(a->Nome, a->IdAarquivoVexta);
  } else if (a->Novo) {
    TnKivUtilitarios::SalvarArquivoPrompt(a->Nome, [a](const QString& ADestino) {
      TnKivUtilitarios::CopiarArquivo(a->PathInserir, ADestino);
    });
  } else {
    // From the database to the file in pieces, whatever the file's size.
    const qint64 id = a->Id;
    TnKivUtilitarios::SalvarArquivoPrompt(a->Nome, [id](const QString& ADestino) {
      // False becomes an error, so the user is not left believing a copy was saved.
      if (!ArquivosDAO().SalvarConteudoArquivo(id, ADestino))
        throw Exception(QStringLiteral("O arquivo não existe mais no banco de dados."));
    });
  }
}

// Looks at new records only, by full path: a stored file of the same name does not block a pick.
TnKivArquivo* TnKivGerenciadorArquivos::GetArquivoSelecionado(const QString& ANomeArquivo) const {
  for (const auto& a : FArquivos)
    if (a->Novo && a->PathInserir == ANomeArquivo) return a.get();
  return nullptr;
}

TnKivArquivo* TnKivGerenciadorArquivos::GetArquivoPorOrdem(int AOrdem) const {
  for (const auto& a : FArquivos)
    if (a->Ordem == AOrdem) return a.get();
  return nullptr;
}

// Needs no check of Remover, since a dropped new record has already left the list.
QStringList TnKivGerenciadorArquivos::GetPathsArquivosNovos() const {
  QStringList r;
  for (const auto& a : FArquivos)
    if (a->Novo) r << a->PathInserir;
  return r;
}

// With stored files 10 (marked) and 11 (unmarked) and one new file, the result is just 10.
QList<qint64> TnKivGerenciadorArquivos::GetIdsArquivosRemovidos() const {
  QList<qint64> r;
  for (const auto& a : FArquivos)
    if (a->Remover && !a->Novo) r << a->Id;
  return r;
}
