#include "db/nBlockCommand_U.h"

#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nTravasEscrita_U.h"

#include <QSqlError>

namespace {
constexpr int kBlocoPadrao = 500;

TnDMConexao& Con(TnDMConexao* AConexao) { return AConexao ? *AConexao : nDMConexao(); }
}  // namespace

TBlockCommand::TBlockCommand(int AMaxPorBloco) : FMaxPorBloco(AMaxPorBloco > 0 ? AMaxPorBloco : kBlocoPadrao) {}

void TBlockCommand::Add(const QString& ASql) {
  QString sql = ASql.trimmed();
  while (sql.endsWith(';')) sql.chop(1);
  if (sql.isEmpty()) return;
  if (FBlocos.empty() || FBlocos.back().Itens.size() >= FMaxPorBloco) {
    FBlocos.emplace_back();
    FBlocos.back().Itens.reserve(FMaxPorBloco);
  }
  TBlock& b = FBlocos.back();
  b.TemEscapes = b.TemEscapes || sql.contains(u'{');
  b.Itens << sql;
  ++FTotal;
}

void TBlockCommand::Clear() {
  FBlocos.clear();
  FTotal = 0;
}

void TBlockCommand::Executar(TnDMConexao* AConexao) {
  // A batch leaves the queue before it runs, so that no statement can ever run twice.
  std::vector<TBlock> blocos;
  blocos.swap(FBlocos);
  FTotal = 0;
  for (const TBlock& b : blocos) Nutildb::ExecutarBloco(b, AConexao);
}

TAutoExecBlockCommand::TAutoExecBlockCommand(TnDMConexao* AConexao, int AMaxPorBloco)
    : TBlockCommand(AMaxPorBloco), FConexao(AConexao) {}

TAutoExecBlockCommand::~TAutoExecBlockCommand() {
  // Only a batch left pending by a job that did not fail runs here; after an exception the queue is dropped.
  if (FTotal > 0 && std::uncaught_exceptions() == 0) {
    // A destructor cannot raise: the failure is logged and spoils the caller's transaction, whose Commit then
    // rolls back and raises instead of confirming the statements that did run.
    QString motivo;
    try {
      Executar();
      return;
    } catch (const Exception& e) {
      motivo = e.Message();
    } catch (const std::exception& e) {
      motivo = QString::fromLocal8Bit(e.what());
    } catch (...) {
      motivo = QStringLiteral("erro desconhecido");
    }
    Nutil::WriteLog(QStringLiteral("TAutoExecBlockCommand"), QStringLiteral("Lote pendente falhou: ") + motivo);
    try {
      Con(FConexao).RegistrarFalha(QStringLiteral("Lote de comandos pendente falhou: ") + motivo);
    } catch (...) {
      // no connection left to spoil: the log is all there is
    }
  }
}

void TAutoExecBlockCommand::Add(const QString& ASql) {
  TBlockCommand::Add(ASql);
  if (!FBlocos.empty() && FBlocos.front().Itens.size() >= FMaxPorBloco) {
    TBlock b = std::move(FBlocos.front());
    FBlocos.erase(FBlocos.begin());
    FTotal -= int(b.Itens.size());
    Nutildb::ExecutarBloco(b, FConexao);
    FExecutados += int(b.Itens.size());
  }
}

void TAutoExecBlockCommand::Executar() {
  const int n = FTotal;
  TBlockCommand::Executar(FConexao);
  FExecutados += n;
}

namespace Nutildb {

void ExecutarBloco(const TBlock& ABloco, TnDMConexao* AConexao) {
  TnDMConexao& con = Con(AConexao);
  if (ABloco.Itens.isEmpty()) return;
  const TnDialeto& d = con.Dialeto();
  // Without escapes the statements are already what the database runs.
  QStringList comandos = ABloco.Itens;
  if (ABloco.TemEscapes)
    for (QString& s : comandos) s = TraduzirSQL(s, d);
  for (const QString& s : comandos) Nescritores::ObservarComando(con, s);
  const QSqlError erro = d.ExecutarLote(con.Banco(), comandos);
  if (erro.isValid()) con.LevantarErro(erro, comandos.join(QStringLiteral(";\n")));
}

}  // namespace Nutildb
