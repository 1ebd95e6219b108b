#pragma once
// The rows of a custom query's result written to CSV, as the grid shows them.
#include <QString>
#include <functional>

class TnClientDataSet;

namespace Nconsultapersonalizada {
// Writes a dataset's visible columns and rows through the one CSV writer (report/nCsv_U.h): the header of the
// columns' titles, then the rows in their order. AAcompanhar hears before the first row and every few hundred
// rows (the rows written) and may raise to stop: the file is then not written.
void ExportarCsv(TnClientDataSet& ADados, const QString& AArquivo,
                 const std::function<void(int ALinhas)>& AAcompanhar = {});
// The same for rows that come a batch at a time: APercorrer hands each batch to the function it is given (every
// batch of the columns of AColunas, in the same order), and each is written as it comes; the header is AColunas'.
// A failure or a stop raised by APercorrer leaves no file.
using TnEscritaLote = std::function<void(TnClientDataSet& ALote)>;
void ExportarCsvPorLotes(TnClientDataSet& AColunas, const QString& AArquivo,
                         const std::function<void(const TnEscritaLote& AEscrever)>& APercorrer);
}  // namespace Nconsultapersonalizada
