#pragma once
// The rows of a custom query's result written to CSV, as the grid shows them.
#include <QString>

class TnClientDataSet;

namespace Nconsultapersonalizada {
// Writes a dataset's visible columns and rows through the one CSV writer (report/nCsv_U.h).
void ExportarCsv(TnClientDataSet& ADados, const QString& AArquivo);
}  // namespace Nconsultapersonalizada
