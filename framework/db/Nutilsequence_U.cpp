#include "db/Nutilsequence_U.h"

#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"

#include <QSqlError>

namespace {
TnDMConexao& Con(TnDMConexao* AConexao) { return AConexao ? *AConexao : nDMConexao(); }
}

namespace Nutilsequence {

QString GetGenCommand(const QString& ASequence, TnDMConexao* AConexao) {
  return Con(AConexao).Dialeto().ComandoProximoValor(ASequence);
}

qint64 PegarProximaSequence(const QString& ASequence, TnDMConexao* AConexao) {
  return PegarProximasSequencesAsArray(ASequence, 1, AConexao).first();
}

QList<qint64> PegarProximasSequencesAsArray(const QString& ASequence, int AQuantidade, TnDMConexao* AConexao) {
  if (AQuantidade <= 0) return {};
  TnDMConexao& con = Con(AConexao);
  con.Dialeto().ComandoProximoValor(ASequence);  // validates the name
  QList<qint64> r;
  // through the connection, as every statement: a lost connection is said and remade the same way, and a failure
  // inside a PostgreSQL transaction keeps its commit from reporting success
  con.ExecutarNativo(QStringLiteral("próximos %1 valores da sequência %2").arg(AQuantidade).arg(ASequence),
                     [&] { return con.Dialeto().ProximosValores(con.Banco(), ASequence, AQuantidade, r); });
  return r;
}

void CriarSequence(const QString& ASequence, TnDMConexao* AConexao) {
  TnDMConexao& con = Con(AConexao);
  con.Dialeto().ComandoProximoValor(ASequence);  // validates the name
  for (const QString& c : con.Dialeto().TraduzirDDL(con.Dialeto().ComandoCriarSequence(ASequence)))
    con.ExecuteDirect(c);
}

}  // namespace Nutilsequence
