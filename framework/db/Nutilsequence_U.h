#pragma once
// Named sequences: real sequences on PostgreSQL, a sequence table and nextval() on SQLite.
#include <QList>
#include <QString>

class TnDMConexao;

namespace Nutilsequence {
// An expression that gives the next value of the sequence inside a statement (both databases).
QString GetGenCommand(const QString& ASequence, TnDMConexao* AConexao = nullptr);
qint64 PegarProximaSequence(const QString& ASequence, TnDMConexao* AConexao = nullptr);
// AQuantidade new values, unique across connections and ascending. Cheap enough to call once per chunk of a
// batch: the database prepares its statement once per connection where it can.
QList<qint64> PegarProximasSequencesAsArray(const QString& ASequence, int AQuantidade, TnDMConexao* AConexao = nullptr);
// Creates the sequence when missing (schema machinery and tools).
void CriarSequence(const QString& ASequence, TnDMConexao* AConexao = nullptr);

}  // namespace Nutilsequence
