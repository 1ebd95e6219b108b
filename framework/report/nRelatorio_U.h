#pragma once
// A report's outputs: its document (report/nDocumentoRelatorio_U.h) drawn without any widget, page by page
// (report/nPaginasRelatorio_U.h), to PDF through QPdfWriter (real text, one font the machine has) or to any paged
// device, and CSV. The preview and the printer need widgets and live in the framework's widget part
// (ui/nRelatorioUi_U.cpp, ui/nPreviaRelatorio_U.h).
//
// Rows are read in each dataset's order (its index), without moving its cursor. Long outputs report their progress
// (pages done of all, rows written) and stop on the user's cancel (EAbort), leaving no file.
#include "report/nDocumentoRelatorio_U.h"

#include <QString>
#include <QStringList>
#include <functional>

class InProgresso;
class QPagedPaintDevice;

namespace Nrelatorio {

// Draws the document onto a paged device (a PDF writer, a printer), page after page, with the title, the issue time
// and "Página n de m" in each page's foot: the pages are counted first, then drawn. They are the report's A4 pages
// whatever the device's paper (TnPaginasRelatorio::PosicionarPintor): the preview's pages, with their numbers.
// AProgresso, when given, shows both steps and may stop them (EAbort); on that cancel AAoCancelar runs while the
// device is still being drawn on (a printer's abort, so that the pages drawn are not printed).
void Imprimir(const TnDocumentoRelatorio& ADocumento, QPagedPaintDevice& ADispositivo, InProgresso* AProgresso = nullptr,
              const std::function<void()>& AAoCancelar = {});
// A PDF file (A4): raises "Não foi possível gravar o arquivo '%1'." when it cannot be written. Written under a
// temporary name that takes the chosen one at the end: a failure or a cancel leaves no file.
void GerarPdf(const TnDocumentoRelatorio& ADocumento, const QString& AArquivo, InProgresso* AProgresso = nullptr);
// The bands as CSV lines (report/nCsv_U.h: ";"-separated, quoted where needed, text made safe from spreadsheet
// formulas): for each band a header line (its group fields, then its columns) and one line per row; detail bands
// follow, each with the master's key first, an empty line before each band but the first.
QStringList LinhasCsv(const TnDocumentoRelatorio& ADocumento);
// The lines above in a CSV file (Ncsv::TnArquivoCsv), written as the rows are read; raises as GerarPdf does, and
// leaves no file then, nor when cancelled.
void GerarCsv(const TnDocumentoRelatorio& ADocumento, const QString& AArquivo, InProgresso* AProgresso = nullptr);

}  // namespace Nrelatorio
