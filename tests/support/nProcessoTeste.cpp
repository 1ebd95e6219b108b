#include "nProcessoTeste.h"

#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QThread>
#include <cstdio>
#include <exception>

namespace {
const char* const kVariavel = "KIV_TESTE_PROCESSO";

QHash<QString, std::function<int()>>& Registro() {
  static QHash<QString, std::function<int()>> r;
  return r;
}
}  // namespace

TnRegistroProcessoTeste::TnRegistroProcessoTeste(const char* ANome, std::function<int()> AFuncao) {
  Registro().insert(QString::fromUtf8(ANome), std::move(AFuncao));
}

int ExecutarProcessoTesteSolicitado() {
  const QString nome = qEnvironmentVariable(kVariavel);
  if (nome.isEmpty()) return -1;
  const auto it = Registro().constFind(nome);
  if (it == Registro().cend()) {
    std::fprintf(stderr, "processo de teste desconhecido: %s\n", qPrintable(nome));
    return 100;
  }
  try {
    return it.value()();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 101;
  }
}

std::unique_ptr<QProcess> IniciarProcessoTeste(const QString& ANome, const QProcessEnvironment& AAmbiente) {
  auto p = std::make_unique<QProcess>();
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(AAmbiente);
  ambiente.insert(QString::fromLatin1(kVariavel), ANome);
  p->setProcessEnvironment(ambiente);
  p->setProcessChannelMode(QProcess::MergedChannels);
  p->start(QCoreApplication::applicationFilePath(), {});
  return p;
}

TnFimProcessoTeste AguardarProcessoTeste(QProcess& AProcesso, int AMilissegundos) {
  TnFimProcessoTeste r;
  r.Terminou = AProcesso.waitForFinished(AMilissegundos);
  if (!r.Terminou) {
    AProcesso.kill();
    AProcesso.waitForFinished(5000);
  }
  r.Caiu = AProcesso.exitStatus() == QProcess::CrashExit;
  r.Codigo = AProcesso.exitCode();
  r.Saida = AProcesso.readAll();
  return r;
}

QString RespostaProcessoTeste(QProcess& AProcesso, QByteArray& ASaida, const QStringList& APrefixos,
                              int AMilissegundos) {
  QElapsedTimer espera;
  espera.start();
  while (espera.elapsed() < AMilissegundos) {
    while (AProcesso.canReadLine()) {
      const QByteArray linha = AProcesso.readLine();
      ASaida += linha;
      for (const QString& p : APrefixos)
        if (linha.startsWith(p.toUtf8())) return QString::fromUtf8(linha).trimmed();
    }
    if (AProcesso.state() == QProcess::NotRunning) return {};
    AProcesso.waitForReadyRead(200);
  }
  return {};
}

int SessoesEsperandoTrava(const QString& AAplicacao) {
  return Nutil::VarToIntDef(
      Nutildb::PegarValorCampo(QStringLiteral("pg_stat_activity"), QStringLiteral("count(*)"),
                               QStringLiteral("application_name = ") + Nutil::ValorParaSQL(AAplicacao) +
                                   QStringLiteral(" and wait_event_type = 'Lock'")),
      -1);
}

int AguardarSessoesEsperandoTrava(const QString& AAplicacao, int ASessoes, int AMilissegundos) {
  QElapsedTimer espera;
  espera.start();
  int esperando = 0;
  while ((esperando = SessoesEsperandoTrava(AAplicacao)) < ASessoes && espera.elapsed() < AMilissegundos)
    QThread::msleep(20);
  return esperando;
}

int EscreverESegurarTransacao(const std::function<void()>& AEscrever) {
  TnDMConexao& con = nDMConexao();
  int codigo = 0;
  try {
    con.StartTransaction();
    AEscrever();
    std::printf("pronto\n");
    std::fflush(stdout);
    QThread::msleep(static_cast<unsigned long>(qEnvironmentVariableIntValue("KIV_TESTE_MS")));
    con.Commit();
    std::printf("ok\n");
  } catch (const std::exception& e) {
    if (con.InTransaction()) con.RollBack();
    std::printf("erro %s\n", e.what());
    codigo = 1;
  }
  std::fflush(stdout);
  return codigo;
}
