/*
 * Runs a second copy of the test program as a helper process and lines the two up on a database
 * lock. IniciarProcessoTeste starts the same executable with a registered name in an environment
 * variable; in the copy, ExecutarProcessoTesteSolicitado finds the function under that name and
 * turns its result into the exit code. The helper reports through lines on its standard output,
 * which RespostaProcessoTeste reads, and can be released by a signal file. A wait for a lock is
 * seen through pg_stat_activity on PostgreSQL and through a busy handler on SQLite.
 */
#include "nProcessoTeste.h"

#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QThread>
#include <cstdio>
#include <exception>
#include <utility>
#include <sqlite3.h>

namespace {
const char* const kVariavel = "KIV_TESTE_PROCESSO";

// The map is created at first use, so static TnRegistroProcessoTeste objects can register before
// main, whatever order the files are initialized in.
QHash<QString, std::function<int()>>& Registro() {
  static QHash<QString, std::function<int()>> r;
  return r;
}

// SQLite's busy handler of the helper's connection: says "esperando" at the first wait, then waits as the busy
// timeout would, only longer (the machine the suite runs on may be loaded many times over).
int Ocupado(void*, int ATentativa) {
  constexpr qint64 kPrazoMs = 180000;
  static bool avisado = false;
  static QElapsedTimer espera;
  // SQLite passes 0 on the first call of each wait, so the clock restarts per wait while the line
  // is printed once per process.
  if (ATentativa == 0) {
    if (!avisado) {
      avisado = true;
      std::printf("esperando\n");
      // Output to a pipe is buffered; without the flush the parent would not see the line while
      // the helper waits.
      std::fflush(stdout);
    }
    espera.start();
  }
  // Returning 0 makes SQLite give up with a busy error; any other value makes it try again.
  if (espera.elapsed() > kPrazoMs) return 0;
  sqlite3_sleep(5);
  return 1;
}

// The program's connection's sqlite3; nullptr on PostgreSQL.
sqlite3* SqliteDoPrograma() {
  TnDMConexao& con = nDMConexao();
  if (con.PegarTipoCon() != 3) return nullptr;
  const QVariant v = con.Banco().driver()->handle();
  if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
    throw Exception(QStringLiteral("conexão SQLite sem acesso nativo"));
  // The variant stores the pointer itself, so its data is a pointer to a sqlite3*. The connection
  // still belongs to the driver and must not be closed here.
  return *static_cast<sqlite3* const*>(v.constData());
}

// The busy handler of TnSinalEsperaEscopo: the signal file at the first wait, then the busy timeout's wait.
struct TnSinalEspera {
  QString Arquivo;
  int PrazoMs = 0;
  bool Feito = false;
  QElapsedTimer Espera;
};
// SinalizarEspera uses it without a null check, so it must be set before that handler is installed
// and outlive it. This allows one TnSinalEsperaEscopo at a time on SQLite.
TnSinalEspera* gSinal = nullptr;

int SinalizarEspera(void*, int ATentativa) {
  if (ATentativa == 0) {
    if (!gSinal->Feito) {
      gSinal->Feito = true;
      QFile f(gSinal->Arquivo);
      f.open(QIODevice::WriteOnly);
    }
    gSinal->Espera.start();
  }
  if (gSinal->Espera.elapsed() > gSinal->PrazoMs) return 0;
  sqlite3_sleep(5);
  return 1;
}
}  // namespace

TnRegistroProcessoTeste::TnRegistroProcessoTeste(const char* ANome, std::function<int()> AFuncao) {
  Registro().insert(QString::fromUtf8(ANome), std::move(AFuncao));
}

// Returns -1 when this process is no helper, 100 for an unknown name, 101 when the function
// throws, otherwise the function's own code. Failures of the write check override that result,
// even a 0.
int ExecutarProcessoTesteSolicitado() {
  const QString nome = qEnvironmentVariable(kVariavel);
  if (nome.isEmpty()) return -1;
  const auto it = Registro().constFind(nome);
  if (it == Registro().cend()) {
    std::fprintf(stderr, "processo de teste desconhecido: %s\n", qPrintable(nome));
    return 100;
  }
  VerificarEscritasNoAjudante();
  int codigo = 101;
  try {
    codigo = it.value()();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  if (const QStringList falhas = FalhasEscritasAjudante(); !falhas.isEmpty()) {
    for (const QString& f : falhas) std::fprintf(stderr, "escrita fora do registro de escritores: %s\n", qPrintable(f));
    std::fflush(stderr);
    return CodigoFalhaEscritas;
  }
  return codigo;
}

std::unique_ptr<QProcess> IniciarProcessoTeste(const QString& ANome, const QProcessEnvironment& AAmbiente) {
  auto p = std::make_unique<QProcess>();
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(AAmbiente);
  // Inserted last, so neither the inherited environment nor AAmbiente can change which function
  // runs.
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
  // Holds only what was not read before: lines already taken by RespostaProcessoTeste are in its
  // ASaida.
  r.Saida = AProcesso.readAll();
  return r;
}

// Returns the first line that starts with one of the prefixes, trimmed: with "ok" and "erro", the
// line "erro x" is returned whole. Every line read goes to ASaida, the matching one too. Empty
// means that the process ended or the time ran out.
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

bool AguardarCondicao(const std::function<bool()>& ACondicao, int AMilissegundos) {
  QElapsedTimer espera;
  espera.start();
  // The condition is tested before the clock, so it runs at least once even with a limit of 0.
  for (;;) {
    if (ACondicao()) return true;
    if (espera.elapsed() >= AMilissegundos) return false;
    QThread::msleep(20);
  }
}

// Returns the last count seen, so after a timeout the caller can tell 1 waiting session from the 2
// it asked for.
int AguardarSessoesEsperandoTrava(const QString& AAplicacao, int ASessoes, int AMilissegundos) {
  int esperando = 0;
  AguardarCondicao([&] { return (esperando = SessoesEsperandoTrava(AAplicacao)) >= ASessoes; }, AMilissegundos);
  return esperando;
}

void AnunciarEsperaPelaTrava() {
  if (sqlite3* h = SqliteDoPrograma()) sqlite3_busy_handler(h, Ocupado, nullptr);
}

void AguardarQuemEspera() {
  constexpr int kPrazoMs = 180000;
  const QString sinal = qEnvironmentVariable("KIV_TESTE_SINAL");
  const auto sinalizado = [&sinal] { return !sinal.isEmpty() && QFileInfo::exists(sinal); };
  // SQLite has no view of who waits, so only the signal file can end the wait early. Running out
  // of time is not an error on either database: the caller simply goes on.
  if (nDMConexao().PegarTipoCon() == 3) {
    AguardarCondicao(sinalizado, kPrazoMs);
    return;
  }
  const QString sessao = Nutildb::ExecutarSQL(QStringLiteral("select pg_backend_pid()"))->Fields(0).AsString();
  // outside any transaction: inside one the server answers from the picture it took at its first look
  TnDMConexao vigia(BancoTesteDoAmbiente());
  // True for a session that our own backend blocks: with pid 4211 it reads "4211 =
  // any(pg_blocking_pids(pid))".
  const QString bloqueada = sessao + QStringLiteral(" = any(pg_blocking_pids(pid))");
  AguardarCondicao(
      [&] {
        return sinalizado() ||
               Nutil::VarToIntDef(Nutildb::PegarValorCampo(QStringLiteral("pg_stat_activity"), QStringLiteral("count(*)"),
                                                           bloqueada, &vigia),
                                  0) > 0;
      },
      kPrazoMs);
}

TnSinalEsperaEscopo::TnSinalEsperaEscopo(const QString& AArquivo) : FArquivo(AArquivo) {
  QFile::remove(FArquivo);
  sqlite3* h = SqliteDoPrograma();
  if (!h) return;
  FBanco = h;
  // Read before the handler goes in, because installing one replaces the connection's timeout; the
  // destructor needs the value to restore it.
  FPrazoMs = Nutildb::ExecutarSQL(QStringLiteral("PRAGMA busy_timeout"))->Fields(0).AsInteger();
  gSinal = new TnSinalEspera{.Arquivo = FArquivo, .PrazoMs = FPrazoMs};
  sqlite3_busy_handler(h, SinalizarEspera, nullptr);
}

TnSinalEsperaEscopo::~TnSinalEsperaEscopo() {
  if (FBanco) {
    // Setting the timeout also removes SinalizarEspera, so it has to come before gSinal is
    // deleted.
    sqlite3_busy_timeout(static_cast<sqlite3*>(FBanco), FPrazoMs);
    delete std::exchange(gSinal, nullptr);
  }
  // Created even if nothing ever waited, so a helper watching this file is released when the scope
  // ends instead of at its time limit.
  QFile f(FArquivo);
  f.open(QIODevice::WriteOnly);
}

int EscreverESegurarTransacao(const std::function<void()>& AEscrever) {
  TnDMConexao& con = nDMConexao();
  int codigo = 0;
  try {
    con.StartTransaction();
    AEscrever();
    // Printed only after the write, so whoever reads "pronto" knows that the transaction already
    // holds its locks.
    std::printf("pronto\n");
    std::fflush(stdout);
    AguardarQuemEspera();
    con.Commit();
    std::printf("ok\n");
  } catch (const std::exception& e) {
    // The exception may come from StartTransaction itself, when there is nothing to roll back.
    if (con.InTransaction()) con.RollBack();
    std::printf("erro %s\n", e.what());
    codigo = 1;
  }
  std::fflush(stdout);
  return codigo;
}
