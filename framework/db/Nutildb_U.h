#pragma once
// SQL execution over the framework connection, literals, interval filters and upserts.
#include "db/nClientDataSet_U.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;
class TnDMConexao;
class TnDialeto;

using TnParams = std::vector<std::pair<QString, QVariant>>;  // named parameters ":NAME" and their values

namespace Nutildb {
// Translates ODBC escapes and runs the SELECT; returns an open dataset holding every row.
std::unique_ptr<TnClientDataSet> ExecutarSQL(const QString& ASql, const TnParams& AParams = {},
                                             TnDMConexao* AConexao = nullptr);
// Fills ADataSet (fields defined on first use) with the rows of the SELECT; remembers the statement for RefreshSQL.
void AbrirSQL(TnClientDataSet& ADataSet, const QString& ASql, const TnParams& AParams = {},
              TnDMConexao* AConexao = nullptr);
// AbrirSQL for a job that works on the first rows while the rest is read: every ALinhas rows ADataSet is opened with
// the rows read so far (TnClientDataSet::MostrarCarregadas) and handed to ALote, and once more, AUltimas, when it
// holds them all as AbrirSQL leaves it. ALote may raise to stop the read; on any error the dataset is left closed,
// without rows.
void AbrirSQLEmLotes(TnClientDataSet& ADataSet, const QString& ASql, const TnParams& AParams, int ALinhas,
                     const std::function<void(TnClientDataSet& ADataSet, bool AUltimas)>& ALote,
                     TnDMConexao* AConexao = nullptr);
// The same for the rows of another statement after those ADataSet holds (its fields found among the statement's
// columns by name): the rows it holds keep their places and the new ones follow them.
void AcrescentarSQLEmLotes(TnClientDataSet& ADataSet, const QString& ASql, const TnParams& AParams, int ALinhas,
                           const std::function<void(TnClientDataSet& ADataSet, bool AUltimas)>& ALote,
                           TnDMConexao* AConexao = nullptr);
void DestruirSQL(std::unique_ptr<TnClientDataSet>& ADataSet);
// Runs the statement again into the same dataset, keeping its fields (and mappers) and, where possible, the row.
void RefreshSQL(TnClientDataSet& ADataSet);
// A read that hands its rows on a batch at a time, for a job that takes each row once and need not hold them all
// (an export of a result of any size): the same statement translation and typed cells as the other reads, heard
// and stopped as any read (TnAcompanhamentoLeituraEscopo). Runs the SELECT and loads every ALinhas rows into one
// dataset (its fields defined from the columns), hands it to ALote and lets the rows go before the next ones are
// loaded; the last batch may be smaller, and a result without rows hands nothing. ALote may raise to stop the read.
// On a server read by the watched reads' thread, that thread stays a few batches ahead at most.
void PercorrerSQL(const QString& ASql, const TnParams& AParams, int ALinhas,
                  const std::function<void(TnClientDataSet& ALote)>& ALote, TnDMConexao* AConexao = nullptr);
// Runs one statement in the caller's transaction; returns the rows affected.
int ExecutarSQLDireto(const QString& ASql, const TnParams& AParams = {}, TnDMConexao* AConexao = nullptr);
// The value of AExpressao in the first row of ATabela matching ACondicao; null without a row.
QVariant PegarValorCampo(const QString& ATabela, const QString& AExpressao, const QString& ACondicao,
                         TnDMConexao* AConexao = nullptr);
// Locks the rows of ATabela matching ACondicao until the open transaction ends (another transaction that locks
// them waits until then); returns how many exist. Raises outside a transaction, where a lock would end at once.
int TravarRegistros(const QString& ATabela, const QString& ACondicao, TnDMConexao* AConexao = nullptr);
// INSERT or, when a row with the same key columns exists, UPDATE (in place of MERGE).
int Upsert(const QString& ATabela, const QStringList& AChaves, const std::vector<std::pair<QString, QVariant>>& AValores,
           TnDMConexao* AConexao = nullptr);
// Stored files, in pieces of a fraction of a megabyte whatever their size (a driver's bound or read value costs many
// times the value in memory). Names are checked identifiers.
// Inserts one row: AValores (column, value) and AColunaBlob holding the bytes of the file AArquivo. In a transaction
// level of its own (a savepoint in the caller's): a file that cannot be read whole, or changes while it is read,
// leaves no row. Raises, with the file's name, when the file cannot be opened or, with ATamanho (>= 0, the size the
// caller checked), is no longer of that size.
void InserirComArquivo(const QString& ATabela, const std::vector<std::pair<QString, QVariant>>& AValores,
                       const QString& AColunaBlob, const QString& AArquivo, qint64 ATamanho = -1,
                       TnDMConexao* AConexao = nullptr);
// Writes the value of AColunaBlob in the row of ATabela whose AColunaChave is AChave into ADestino (open for
// writing); nothing for null. False, nothing written, when there is no such row.
bool LerBlob(const QString& ATabela, const QString& AColunaBlob, const QString& AColunaChave, qint64 AChave,
             QIODevice& ADestino, TnDMConexao* AConexao = nullptr);

// A long read that the user may watch and stop (the agenda's): while a scope lives, every dataset read calls its
// function before the statement runs (with 0) and then every AIntervalo rows (with the rows read so far), from the
// user-interface thread. The function may let the event loop run (a progress frame repainting the window and
// hearing its cancel button) and may raise (EAbort) to stop the read: the dataset being read is then left out, the
// caller's own data untouched. Scopes nest; the innermost one reports.
// On a server whose statements another session can stop (PostgreSQL), a watched read outside a transaction runs its
// statement on a connection of its own in a reading thread (both kept between reads, as long as the program's
// connection), so that the function is also called while the server has not answered yet (every tenth of a second,
// with the rows read so far): raising then stops the statement on the server too.
class TnAcompanhamentoLeituraEscopo {
public:
  TnAcompanhamentoLeituraEscopo(std::function<void(int ALinhas)> AAcompanhar, int AIntervalo = 1000);
  ~TnAcompanhamentoLeituraEscopo();
  TnAcompanhamentoLeituraEscopo(const TnAcompanhamentoLeituraEscopo&) = delete;
  TnAcompanhamentoLeituraEscopo& operator=(const TnAcompanhamentoLeituraEscopo&) = delete;

private:
  std::function<void(int)> FAnterior;
  int FIntervaloAnterior;
};

// A read asked for now and taken later, for a window that needs two results at once: on a server whose statements
// another session can stop (PostgreSQL), outside a transaction, its statement starts at once on a second reading
// thread of the connection (kept as the watched reads' one is), while the caller reads something else; Resultado
// waits for its rows, heard by the watcher of TnAcompanhamentoLeituraEscopo as any read. Elsewhere it is read when
// its result is asked for. Dropped without its result, its statement is stopped on the server.
class TnLeituraAntecipada {
public:
  explicit TnLeituraAntecipada(const QString& ASql, const TnParams& AParams = {}, TnDMConexao* AConexao = nullptr);
  ~TnLeituraAntecipada();
  TnLeituraAntecipada(const TnLeituraAntecipada&) = delete;
  TnLeituraAntecipada& operator=(const TnLeituraAntecipada&) = delete;
  // The rows, as ExecutarSQL gives them; asked once.
  std::unique_ptr<TnClientDataSet> Resultado();

private:
  struct TnEstado;
  std::unique_ptr<TnEstado> F;
};

// Whether the database has a table of that name (without regard to case).
bool TabelaExiste(const QString& ATabela, TnDMConexao* AConexao = nullptr);

// The translated text, as it will reach the driver.
QString TraduzirSQL(const QString& ASql, const TnDialeto& ADialeto);
// The statement as the log may keep it: its shape whole (up to 2,000 characters), every quoted text of more than a
// few characters replaced by '***' (names, notes, document numbers), dates and short flags as they are.
QString SQLParaLog(const QString& ASql);
}  // namespace Nutildb

namespace Nutil {
// The SQL literal of a value for the process connection (or the given dialect).
// An explicit numeric type refuses a text that is not a number.
QString ValorParaSQL(const QVariant& AValor, TnFieldType ATipo = TnFieldType::ftUnknown);
QString ValorParaSQL(const QVariant& AValor, TnFieldType ATipo, const TnDialeto& ADialeto);
// Escapes % and _ (and the escape character) of a text for LIKE ... ESCAPE '\'.
QString EscaparLike(const QString& AText);
// The framework's text export of a dataset: a line of its field names, then a line per visible row in its order,
// values as text (AsString; null empty) separated by "|", line breaks inside a value written as "\n"; lines end
// with CR LF, in UTF-8. GravarTXT(dataset, file) replaces the file; raises naming it when it cannot be written.
void GravarTXT(TnClientDataSet& ADataSet, QIODevice& ADestino);
void GravarTXT(TnClientDataSet& ADataSet, const QString& AArquivo);
}  // namespace Nutil

namespace Nutildb {
// The value as the open connection's SQL literal (Nutil::ValorParaSQL), under the short name a unit writes its
// statements with (using Nutildb::Literal;): quoted text, whole days, NULL for null; ATipo says what the column
// holds when the value alone does not tell.
inline QString Literal(const QVariant& AValor, TnFieldType ATipo = TnFieldType::ftUnknown) {
  return Nutil::ValorParaSQL(AValor, ATipo);
}
}  // namespace Nutildb

namespace Nutilinclusao {
// "v;v;a..b" (integers, spaces allowed) to a condition on AColuna; empty text gives an empty condition.
// Anything else raises Exception with a clear message.
QString FilterInterval(const QString& AColuna, const QString& ATexto);
// The integers the text selects, ranges expanded (ranges are capped to keep a typo from exhausting memory).
QList<qint64> StrToIntArray(const QString& ATexto);
}  // namespace Nutilinclusao
