#pragma once
// Named sequences: real sequences on PostgreSQL, a sequence table and nextval() on SQLite.
#include <QList>
#include <QString>
#include <memory>

class TnComandoPreparado;
class TnDMConexao;

namespace Nutilsequence {
// An expression that gives the next value of the sequence inside a statement (both databases).
QString GetGenCommand(const QString& ASequence, TnDMConexao* AConexao = nullptr);
qint64 PegarProximaSequence(const QString& ASequence, TnDMConexao* AConexao = nullptr);
// AQuantidade new values, unique across connections and ascending.
QList<qint64> PegarProximasSequencesAsArray(const QString& ASequence, int AQuantidade, TnDMConexao* AConexao = nullptr);
// Creates the sequence when missing (schema machinery and tools).
void CriarSequence(const QString& ASequence, TnDMConexao* AConexao = nullptr);

// The values of one sequence fetched again and again by one job (once per chunk of a batch). Where the database
// advances a sequence in one statement (SQLite), that statement is prepared once for the job; elsewhere each fetch
// is PegarProximasSequencesAsArray's. Lives no longer than the job, inside its transaction.
class TnSequenciaPreparada {
public:
  explicit TnSequenciaPreparada(const QString& ASequence, TnDMConexao* AConexao = nullptr);
  ~TnSequenciaPreparada();
  TnSequenciaPreparada(const TnSequenciaPreparada&) = delete;
  TnSequenciaPreparada& operator=(const TnSequenciaPreparada&) = delete;
  // AQuantidade new values, as PegarProximasSequencesAsArray gives them.
  QList<qint64> Proximas(int AQuantidade);

private:
  TnDMConexao& FCon;
  QString FSequence;
  std::unique_ptr<TnComandoPreparado> FComando;  // null where the database has no such statement
};
}  // namespace Nutilsequence
