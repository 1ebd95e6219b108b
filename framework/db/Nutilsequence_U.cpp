#include "db/Nutilsequence_U.h"

#include "db/Nutildb_U.h"
#include "db/nComandoPreparado_U.h"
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

TnSequenciaPreparada::TnSequenciaPreparada(const QString& ASequence, TnDMConexao* AConexao)
    : FCon(Con(AConexao)), FSequence(ASequence.trimmed().toUpper()) {
  FCon.Dialeto().ComandoProximoValor(FSequence);  // validates the name
  const QString sql = FCon.Dialeto().ComandoAvancarSequence();
  if (!sql.isEmpty()) FComando = std::make_unique<TnComandoPreparado>(sql, &FCon);
}

TnSequenciaPreparada::~TnSequenciaPreparada() = default;

QList<qint64> TnSequenciaPreparada::Proximas(int AQuantidade) {
  if (AQuantidade <= 0) return {};
  if (!FComando) return PegarProximasSequencesAsArray(FSequence, AQuantidade, &FCon);
  FComando->Definir(0, AQuantidade);
  FComando->Definir(1, FSequence);
  if (!FComando->Proxima()) throw Exception(QStringLiteral("Sequência %1 não existe.").arg(FSequence));
  const qint64 ultimo = FComando->Inteiro(0);
  FComando->Encerrar();
  QList<qint64> r;
  r.reserve(AQuantidade);
  for (qint64 v = ultimo - AQuantidade + 1; v <= ultimo; ++v) r << v;
  return r;
}

void CriarSequence(const QString& ASequence, TnDMConexao* AConexao) {
  TnDMConexao& con = Con(AConexao);
  con.Dialeto().ComandoProximoValor(ASequence);  // validates the name
  for (const QString& c : con.Dialeto().TraduzirDDL(con.Dialeto().ComandoCriarSequence(ASequence)))
    con.ExecuteDirect(c);
}

}  // namespace Nutilsequence
