#include "db/Nutilsequence_U.h"

#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"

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
  try {
    return con.Dialeto().ProximosValores(con.Banco(), ASequence, AQuantidade);
  } catch (const Exception& e) {
    // a failed statement aborts a PostgreSQL transaction: the enclosing commit must not report success
    if (con.InTransaction() && con.Dialeto().ErroAbortaTransacao()) con.RegistrarFalha(e.Message());
    throw;
  }
}

void CriarSequence(const QString& ASequence, TnDMConexao* AConexao) {
  TnDMConexao& con = Con(AConexao);
  con.Dialeto().ComandoProximoValor(ASequence);  // validates the name
  for (const QString& c : con.Dialeto().TraduzirDDL(con.Dialeto().ComandoCriarSequence(ASequence)))
    con.ExecuteDirect(c);
}

}  // namespace Nutilsequence
