/*
 * Turns a growing number of read rows into page layouts for one preview. Each batch call makes the
 * document if there is none yet, counts its rows and either opens the preview or replaces its
 * pages. The closing call dereferences the preview, so it must come after one has opened.
 */
#include "report/nPreviaAntecipada_U.h"

#include "app/nProgresso_U.h"
#include "db/nClientDataSet_U.h"
#include "report/Nutilrelatorio_U.h"
#include "report/nDocumentoRelatorio_U.h"
#include "report/nPaginasRelatorio_U.h"

namespace {

qint64 LinhasDaBanda(const TnBandaRelatorio& ABanda) {
  qint64 r = ABanda.DataSet ? ABanda.DataSet->RecordCount() : 0;
  for (const TnBandaRelatorio& d : ABanda.Detalhes) r += LinhasDaBanda(d);
  return r;
}

}  // namespace

TnPreviaAntecipada::TnPreviaAntecipada(InSaidaRelatorio& ASaida, std::function<TnDocumentoRelatorio()> ADocumento,
                                       std::function<void()> AAoAbrir)
    : FSaida(ASaida), FFazerDocumento(std::move(ADocumento)), FAoAbrir(std::move(AAoAbrir)) {}

// FPrevia is declared after FDocumento, so it is destroyed first, while the document its pages
// were built from still exists.
TnPreviaAntecipada::~TnPreviaAntecipada() = default;

InProgresso* TnPreviaAntecipada::Previa() const { return FPrevia.get(); }

bool TnPreviaAntecipada::Fechada() const { return FPrevia && FPrevia->Fechada(); }

qint64 TnPreviaAntecipada::Linhas() const {
  qint64 r = 0;
  for (const TnBandaRelatorio& b : FDocumento->Bandas) r += LinhasDaBanda(b);
  return r;
}

std::unique_ptr<TnPaginasRelatorio> TnPreviaAntecipada::Paginas(InProgresso& AProgresso, bool ATodas) const {
  return std::make_unique<TnPaginasRelatorio>(
      *FDocumento, &AProgresso, ATodas ? TnPaginasRelatorio::TnLinhas::Todas : TnPaginasRelatorio::TnLinhas::Primeiras);
}

void TnPreviaAntecipada::PrimeirasLinhasLidas(InProgresso& AProgresso) {
  if (FSemPrevia || (FPrevia && !FPrevia->Aguardando())) return;
  if (!FDocumento) FDocumento = std::make_unique<TnDocumentoRelatorio>(FFazerDocumento());
  const qint64 linhas = Linhas();
  // After pages from 1000 rows the next layout waits for 1500 (1000 + 1000 / 2); at 0 nothing
  // holds it back.
  if (FLinhasPaginas > 0 && linhas < FLinhasPaginas + FLinhasPaginas / 2) return;
  FLinhasPaginas = linhas;
  std::unique_ptr<TnPaginasRelatorio> paginas = Paginas(FPrevia ? *FPrevia : AProgresso, false);
  if (FPrevia) {
    FPrevia->Atualizar(std::move(paginas));
    return;
  }
  // the preview opens on its first page: until the rows lay it out, the data step goes on under its frame
  paginas->Contar(1);
  // FLinhasPaginas is already set here, so when the rows gave no page, the next try waits for the
  // same growth.
  if (paginas->Paginas() == 0) return;
  if (FAoAbrir) FAoAbrir();
  FPrevia = FSaida.AbrirPrevia(*FDocumento, std::move(paginas));
  FSemPrevia = !FPrevia;
}

void TnPreviaAntecipada::Concluir() {
  FPrevia->Atualizar(Paginas(*FPrevia, true));
  FPrevia->Exibir();
}
