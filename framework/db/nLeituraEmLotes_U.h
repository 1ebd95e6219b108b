#pragma once
// A read that hands its rows on a batch at a time, for a job that takes each row once and need not hold them all
// (an export of a result of any size). It is one of the framework's reads (db/Nutildb_U.h), defined beside them:
// the same statement translation, the same typed cells, and heard and stopped as any read
// (Nutildb::TnAcompanhamentoLeituraEscopo).
#include "db/Nutildb_U.h"

#include <QString>
#include <functional>

class TnClientDataSet;
class TnDMConexao;

namespace Nutildb {
// Runs the SELECT and loads every ALinhas rows into one dataset (its fields defined from the columns), hands it to
// ALote and lets the rows go before the next ones are loaded; the last batch may be smaller, and a result without
// rows hands nothing. ALote may raise to stop the read. On a server read by the watched reads' thread, that thread
// stays a few batches ahead at most.
void PercorrerSQL(const QString& ASql, const TnParams& AParams, int ALinhas,
                  const std::function<void(TnClientDataSet& ALote)>& ALote, TnDMConexao* AConexao = nullptr);
}  // namespace Nutildb
