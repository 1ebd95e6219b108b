#pragma once
// TnPreviaAntecipada: the preview of a report that opens while its data step still reads. A report that prints its
// rows in the order it reads them says, after each batch, that its datasets hold its first rows whole
// (TnDMRelatorio::PrimeirasLinhasLidas); once those rows lay out the first page, the preview shows it and the rest of
// the data step goes on behind it, the preview being its progress (the user's closing it stops the run). A page the
// user asks for beyond those the rows read lay out is laid out again from the rows read by then, each time from half
// as many rows again at least, so that the rows are walked a few times at most; the pages of all the rows follow at
// the end. A run whose rows all come in its first batch opens the preview at its end, as any report.
#include <QSizeF>
#include <functional>
#include <memory>

class InPreviaRelatorio;
class InProgresso;
class InSaidaRelatorio;
class TnPaginasRelatorio;
struct TnDocumentoRelatorio;

class TnPreviaAntecipada {
public:
  // ADocumento: the report's document, made once the first rows are there (its layout needs the datasets' fields);
  // AAoAbrir: what goes before the preview shows (the data step's frame).
  TnPreviaAntecipada(InSaidaRelatorio& ASaida, std::function<TnDocumentoRelatorio()> ADocumento,
                     std::function<void()> AAoAbrir);
  ~TnPreviaAntecipada();
  TnPreviaAntecipada(const TnPreviaAntecipada&) = delete;
  TnPreviaAntecipada& operator=(const TnPreviaAntecipada&) = delete;

  // After a batch: opens the preview when the rows read lay out the first page, or gives it pages from more rows
  // when the user waits for one. AProgresso: the data step's, while the preview is not open.
  void PrimeirasLinhasLidas(InProgresso& AProgresso);
  // The open preview, the progress of the rest of the run; nullptr before it opens.
  InProgresso* Previa() const;
  // The user closed the preview (the run behind it then stops as cancelled).
  bool Fechada() const;

  // The data step ended, the preview open: the pages of every row (prepared under the preview's progress), then the
  // preview until the user closes it.
  void Concluir();

private:
  // The rows of the document's datasets, read so far.
  qint64 Linhas() const;
  std::unique_ptr<TnPaginasRelatorio> Paginas(InProgresso& AProgresso, bool ATodas) const;

  InSaidaRelatorio& FSaida;
  std::function<TnDocumentoRelatorio()> FFazerDocumento;
  std::function<void()> FAoAbrir;
  std::unique_ptr<TnDocumentoRelatorio> FDocumento;
  std::unique_ptr<InPreviaRelatorio> FPrevia;
  qint64 FLinhasPaginas = 0;  // the rows the last pages were laid out from
  bool FSemPrevia = false;    // the output shows only whole reports
};
