#pragma once
// Helpers of the jobs that write many rows inside one transaction: ids of a named sequence fetched in advance, so
// that each statement carries its key as a literal, and SQL statements collected in numbered blocks, so that a job
// can queue deletes, inserts and children in any order and still run them kind after kind. Neither opens a
// transaction: the job does.
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class InProgresso;
class TBlockCommand;

class TnKivGerenciadorIds {
public:
  // Keeps the sequence name and loads AQtdeInicial ids at once (0: nothing until the first request).
  explicit TnKivGerenciadorIds(QString ANomeGenerator, int AQtdeInicial = 0);
  virtual ~TnKivGerenciadorIds();
  TnKivGerenciadorIds(const TnKivGerenciadorIds&) = delete;
  TnKivGerenciadorIds& operator=(const TnKivGerenciadorIds&) = delete;

  // Fetches AQtde more ids, in chunks of at most 500 (one framework call each), each chunk ascending.
  void CarregarIdsNovos(int AQtde);
  // The next id; fetches one more when every fetched id was handed out.
  qint64 GetProxId();
  // Makes sure at least AQtde ids wait, fetching only the difference.
  void GarantirQuantidadeChavesCriadas(int AQtde);
  // One new id of that sequence.
  static qint64 GetNovoId(const QString& ANomeGenerator);

  const QString& NomeGenerator() const { return FNomeGenerator; }
  int QuantidadeCarregada() const { return static_cast<int>(FIdsCarregados.size()); }
  int QuantidadeDisponivel() const { return QuantidadeCarregada() - FCurrentIx; }

protected:
  // One framework call for AQtde new values of the sequence.
  virtual QList<qint64> BuscarIds(int AQtde);

private:
  QString FNomeGenerator;
  int FCurrentIx = 0;               // index of the next id to hand out
  QList<qint64> FIdsCarregados;     // in fetch order; those before FCurrentIx were handed out
};

class TnKivGerenciadorBlockCommands {
public:
  TnKivGerenciadorBlockCommands();
  ~TnKivGerenciadorBlockCommands();
  TnKivGerenciadorBlockCommands(const TnKivGerenciadorBlockCommands&) = delete;
  TnKivGerenciadorBlockCommands& operator=(const TnKivGerenciadorBlockCommands&) = delete;

  // Maximum statements per batch text of a block; read when the block is created (before its first AddSql). The
  // first maximum given to a block counts.
  void DefinirMaximoComandosBloco(int ABlockIx, int AMax);
  // Queues a statement in block ABlockIx (created on demand) and writes it to the trace "lote".
  void AddSql(int ABlockIx, const QString& ASql);
  // Runs the blocks in ascending index, each in the order its statements were added, one database call per batch
  // text, on the process connection and inside the caller's transaction. A failure stops at once. Statements that
  // ran leave the manager, so that each runs exactly once; after a failure they stay (the job rolls back).
  void ExecutarSqls(InProgresso* AProgresso = nullptr);

  int QuantidadeBlocos() const { return static_cast<int>(FCommandList.size()); }
  // Block ABlockIx, or nullptr when it was never used.
  const TBlockCommand* Bloco(int ABlockIx) const;
  int QuantidadeComandos() const;
  int QuantidadeTextosLote() const;

private:
  std::vector<std::unique_ptr<TBlockCommand>> FCommandList;  // entry i is block i; empty when never used
  QHash<int, int> FDicMax;                                    // block index -> maximum per batch text
};
