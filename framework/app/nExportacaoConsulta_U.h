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
}  // namespace Nconsultapersonalizada
