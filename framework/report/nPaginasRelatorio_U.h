#pragma once
// The pages of a report (TnDocumentoRelatorio), laid out one at a time straight from the report's datasets. The
// layout walks the bands row by row (groups, records, details under each row, totals) and puts each line on the page
// while it fits: it holds one page's lines at a time and its time grows with the lines printed, whatever the size of
// the report. The PDF, the printer and the preview draw through it; texts are measured and drawn by Qt
// (QFontMetricsF, and QTextLayout for a cell that wraps).
//
// Units: the layout works in dots of 1/1200 inch, always on the area of the report's sheet (A4 inside margins of
// 12 mm), whatever the device: the preview, the PDF and the printer show the same pages with the same numbers. A
// device's painter is placed on its page (PosicionarPintor): where the PDF has the area when the page holds it
// there, else shrunk into what the device prints. Pages are counted by laying them out without drawing; each
// page's starting point is kept (a few hundred bytes), so the preview draws any page again without laying out the
// ones before it.
//
// Pages may also be laid out from a report's first rows while the rest is still read (a preview that opens at once):
// they then stop where the rows read no longer tell what a page holds, and pages laid out from more rows, or from all,
// begin with the same pages.
//
// The document and its datasets must stay as they are while the pages live (a dataset still read may only get more
// rows after its last).
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <memory>

class InProgresso;
class QPagedPaintDevice;
class QPainter;
struct TnDocumentoRelatorio;

class TnPaginasRelatorio {
public:
  static constexpr double PontosPorPolegada = 1200;
  // What the bands' datasets hold: every row of the report, or its first rows in the order they print, each row of
  // a band of the document with the rows of its details (they are read before the band's next row).
  enum class TnLinhas : quint8 { Todas, Primeiras };
  // The report's sheet (A4, portrait, margins of 12 mm): the PDF's page, and the printer's until the user picks another.
  static QPageLayout Folha();
  // The area inside the sheet's margins, in the layout's dots: the text and the page's foot.
  static QSizeF AreaA4();
  // Scales and moves the painter of a device (a PDF writer, a printer) so that it draws in the layout's dots on
  // the device's page: at the sheet's margins when the page holds the area there, else shrunk to fit what the
  // device prints (another paper, wider margins), centred across.
  static void PosicionarPintor(QPainter& APintor, const QPagedPaintDevice& ADispositivo);

  // Raises "Banda de relatório sem conjunto de dados." for a band without dataset and the dataset's own error for a
  // field it does not have. The bands' rows are gathered once, detail bands' by their key (the preparation, a walk
  // over every row the report prints), as loops heard on AProgresso when given (EAbort on its cancel).
  // With the first rows, a page is laid out only when it ends before the last row of the document's first band (its
  // details and the rows after it may still come).
  explicit TnPaginasRelatorio(const TnDocumentoRelatorio& ADocumento, InProgresso* AProgresso = nullptr,
                              TnLinhas ALinhas = TnLinhas::Todas);
  ~TnPaginasRelatorio();
  TnPaginasRelatorio(const TnPaginasRelatorio&) = delete;
  TnPaginasRelatorio& operator=(const TnPaginasRelatorio&) = delete;

  // Lays out up to APaginas more pages without drawing them; false once the last page is known, or the first rows
  // tell no more pages (NasPrimeirasLinhas).
  bool Contar(int APaginas = 1);
  // Every page, with "Contando páginas... n" on AProgresso (which may raise EAbort through Cancelado).
  int ContarTodas(InProgresso* AProgresso = nullptr);
  bool Contadas() const;
  // Laid out from the first rows (TnLinhas::Primeiras), and as far as they tell: the next page waits for pages laid
  // out from more rows.
  bool DasPrimeirasLinhas() const;
  bool NasPrimeirasLinhas() const;
  // The pages laid out so far: all of them once Contadas.
  int Paginas() const;

  // Draws page AIndice (from 0) with a painter that draws in the layout's dots; the pages before it are laid out
  // first when they were not yet. Its foot reads the title, the document's issue time and "Página n de m", or
  // "Página n de …" while the total is not known.
  // False when the report has no such page.
  bool Desenhar(int AIndice, QPainter& APintor);

private:
  struct Impl;
  std::unique_ptr<Impl> D;
};
