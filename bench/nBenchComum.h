#pragma once
// What the benchmarks share: the databases they run on (SQLite always, PostgreSQL when a server is given), a schema
// of their own on that server, and the process's memory.
//
// PostgreSQL: KIV_BENCH_PG, or else the test script's KIV_TEST_PG ("host=... port=... dbname=... user=..."; the
// password, when the server wants one, comes from KIV_DB_PASSWORD or ~/.pgpass as for the program).
#include "core/nConfiguracoes_U.h"
#include "core/nException_U.h"
#include "core/Nutil_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace Nbench {

inline QString ConexaoPG() {
  const QString bench = qEnvironmentVariable("KIV_BENCH_PG");
  return bench.isEmpty() ? qEnvironmentVariable("KIV_TEST_PG") : bench;
}

inline TnConfiguracaoBanco ConfigPG() {
  TnConfiguracaoBanco c;
  c.Tipo = TnTipoBanco::PostgreSQL;
  for (const QString& p : ConexaoPG().split(' ', Qt::SkipEmptyParts)) {
    const QString k = p.section('=', 0, 0).trimmed().toLower(), v = p.section('=', 1).trimmed();
    if (k == QStringLiteral("host")) c.Host = v;
    else if (k == QStringLiteral("port")) c.Porta = v.toInt();
    else if (k == QStringLiteral("dbname")) c.Nome = v;
    else if (k == QStringLiteral("user")) c.Usuario = v;
  }
  return c;
}

struct TnBackend {
  const char* Nome;  // "SQLite" or "PostgreSQL"
  TnTipoBanco Tipo;
  bool PG() const { return Tipo == TnTipoBanco::PostgreSQL; }
  // "" on SQLite, " (PostgreSQL)" on the server: the ratio lines of SQLite keep their text, the server's get theirs.
  const char* Sufixo() const { return PG() ? " (PostgreSQL)" : ""; }
};

// SQLite always; PostgreSQL too when a server is given. KIV_BENCH_SO=sqlite|pg keeps one of them.
inline std::vector<TnBackend> Backends() {
  const QString so = qEnvironmentVariable("KIV_BENCH_SO").toLower();
  std::vector<TnBackend> r;
  if (so.isEmpty() || so == QStringLiteral("sqlite")) r.push_back({"SQLite", TnTipoBanco::SQLite});
  if ((so.isEmpty() || so == QStringLiteral("pg")) && !ConexaoPG().isEmpty())
    r.push_back({"PostgreSQL", TnTipoBanco::PostgreSQL});
  if (ConexaoPG().isEmpty() && so.isEmpty())
    std::printf("(sem servidor PostgreSQL: defina KIV_BENCH_PG ou KIV_TEST_PG para medir também nele)\n");
  return r;
}

// A figure's target: the most it may be (a time, a ratio, memory) or the least (a rate).
struct TnMeta {
  double Limite = 0;
  bool Maximo = true;
};
inline TnMeta AteNoMaximo(double ALimite) { return {ALimite, true}; }
inline TnMeta AoMenos(double ALimite) { return {ALimite, false}; }

// The figures of this run that missed their targets, as printed.
inline QStringList& MetasPerdidas() {
  static QStringList r;
  return r;
}

// Prints a figure on a line of its own, "ATexto: <value><AUnidade> (ANota; meta <= <target><AUnidade>)", and keeps
// it when it misses its target: the run then ends naming it, with exit code 2 (MedirNosBancos). False when missed.
inline bool Figura(const QString& ATexto, double AValor, const TnMeta& AMeta, const QString& AUnidade = {},
                   const QString& ANota = {}, int ACasas = 2) {
  const bool ok = AMeta.Maximo ? AValor <= AMeta.Limite : AValor >= AMeta.Limite;
  const QString valor = QString::number(AValor, 'f', ACasas) + AUnidade;
  const QString meta = QStringLiteral("meta %1 %2%3")
                           .arg(AMeta.Maximo ? QStringLiteral("<=") : QStringLiteral(">="))
                           .arg(AMeta.Limite, 0, 'g', 6)
                           .arg(AUnidade);
  const QString linha = QStringLiteral("%1: %2 (%3%4)%5")
                            .arg(ATexto, valor, ANota.isEmpty() ? QString() : ANota + QStringLiteral("; "), meta,
                                 ok ? QString() : QStringLiteral("  <-- META NÃO ALCANÇADA"));
  std::printf("%s\n", qPrintable(linha));
  std::fflush(stdout);
  if (!ok) MetasPerdidas() << ATexto + QStringLiteral(": ") + valor + QStringLiteral(" (") + meta + u')';
  return ok;
}

// The median of a figure's rounds (the upper one of an even count): a burst of other work on a shared machine moves
// one round, not the median.
inline double Mediana(std::vector<double> AValores) {
  if (AValores.empty()) return 0;
  const auto meio = AValores.begin() + std::ptrdiff_t(AValores.size() / 2);
  std::nth_element(AValores.begin(), meio, AValores.end());
  return *meio;
}

// Runs AMedir on every database of Backends(); a failure is printed, the connection closed, and the run ends with 1.
// A run whose figures missed a target (Figura) ends with 2, after a list of them.
inline int MedirNosBancos(const std::function<void(const TnBackend&)>& AMedir) {
  try {
    for (const TnBackend& b : Backends()) AMedir(b);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    Ndmconexao_u::Fechar();
    return 1;
  }
  if (MetasPerdidas().isEmpty()) return 0;
  std::printf("\nmetas não alcançadas (%lld):\n", static_cast<long long>(MetasPerdidas().size()));
  for (const QString& m : MetasPerdidas()) std::printf("  %s\n", qPrintable(m));
  std::fflush(stdout);
  return 2;
}

// A fresh database of the backend: a file in a temporary folder, or a schema of its own on the server, dropped
// when this goes (KIV_BENCH_DB keeps it: the SQLite file at that path, or the schema, whose name is printed; a run
// of several databases keeps the file of each after the first at that path followed by "." and its name).
class TnBancoBench {
public:
  TnBancoBench(const TnBackend& ABackend, const QString& ANome) {
    const bool manter = qEnvironmentVariableIsSet("KIV_BENCH_DB");
    if (!ABackend.PG()) {
      static int mantidos = 0;
      FCfg.Caminho = !manter              ? FDir.path() + '/' + ANome + QStringLiteral(".db")
                     : mantidos++ == 0 ? qEnvironmentVariable("KIV_BENCH_DB")
                                       : qEnvironmentVariable("KIV_BENCH_DB") + u'.' + ANome;
      if (manter) std::printf("arquivo %s\n", qPrintable(FCfg.Caminho));
      return;
    }
    FCfg = ConfigPG();
    FCfg.Esquema = QStringLiteral("kivbench_%1_%2").arg(ANome).arg(QCoreApplication::applicationPid());
    TnConfiguracaoBanco base = FCfg;
    base.Esquema.clear();
    TnDMConexao con(base);
    con.ExecuteDirect(QStringLiteral("DROP SCHEMA IF EXISTS ") + FCfg.Esquema + QStringLiteral(" CASCADE"));
    con.ExecuteDirect(QStringLiteral("CREATE SCHEMA ") + FCfg.Esquema);
    FDescartar = !manter;
    if (manter) std::printf("esquema %s\n", qPrintable(FCfg.Esquema));
  }
  ~TnBancoBench() {
    if (!FDescartar) return;
    try {
      TnConfiguracaoBanco base = FCfg;
      base.Esquema.clear();
      TnDMConexao(base).ExecuteDirect(QStringLiteral("DROP SCHEMA ") + FCfg.Esquema + QStringLiteral(" CASCADE"));
    } catch (const Exception& e) {
      std::fprintf(stderr, "esquema %s não removido: %s\n", qPrintable(FCfg.Esquema), e.what());
    }
  }
  TnBancoBench(const TnBancoBench&) = delete;
  TnBancoBench& operator=(const TnBancoBench&) = delete;

  const TnConfiguracaoBanco& Cfg() const { return FCfg; }
  QString Pasta() const { return FDir.path(); }

private:
  QTemporaryDir FDir;
  TnConfiguracaoBanco FCfg;
  bool FDescartar = false;
};

// The database and, on the server, its version and JIT setting: the heading of a run.
inline QString DescricaoBanco(TnDMConexao& ACon, const TnBackend& ABackend) {
  if (!ABackend.PG()) return QStringLiteral("SQLite (arquivo temporário)");
  QSqlQuery q(ACon.Banco());
  QString versao, jit;
  if (q.exec(QStringLiteral("SHOW server_version")) && q.next()) versao = q.value(0).toString();
  if (q.exec(QStringLiteral("SHOW jit")) && q.next()) jit = q.value(0).toString();
  return QStringLiteral("PostgreSQL %1 (%2:%3, jit %4)").arg(versao, ACon.Configuracao().Host).arg(ACon.Configuracao().Porta).arg(jit);
}

// Opens the bench's database as the program would (its folders, the schema brought up to date) and prints the
// run's heading.
inline TnDMConexao& AbrirBancoBench(const TnBancoBench& ABanco, const TnBackend& ABackend) {
  Nutil::DefinirPastaPrograma(ABanco.Pasta());
  Nutil::DefinirPastaDados(ABanco.Pasta());
  TnDMConexao& con = Ndmconexao_u::Abrir(ABanco.Cfg());
  Nschema::Atualizar(con);
  std::printf("\n== %s\n", qPrintable(DescricaoBanco(con, ABackend)));
  return con;
}

// A value read from the database, ready to be bound again: dates as the wall-clock text the program writes (Qt's
// PostgreSQL driver would send a QDateTime as UTC with a zone).
inline QVariant ValorGravavel(const QVariant& AValor) {
  switch (AValor.metaType().id()) {
    case QMetaType::QDateTime: return AValor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate: return AValor.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    default: return AValor;
  }
}

// The process's peak resident set (VmHWM), in bytes; ZerarPicoResidente starts it again from the present resident set
// (Linux: "5" in clear_refs).
inline qint64 PicoResidente() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}
inline void ZerarPicoResidente() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}
inline double MB(qint64 ABytes) { return ABytes / 1048576.0; }

// Before the QApplication of a benchmark that shows windows: the offscreen platform unless another is asked for, and
// its notes on each window it places kept out of the figures.
inline void PrepararTelaOffscreen() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType ATipo, const QMessageLogContext&, const QString& ATexto) {
    if (ATipo != QtDebugMsg && !ATexto.startsWith(QStringLiteral("This plugin does not support")))
      std::fprintf(stderr, "%s\n", qPrintable(ATexto));
  });
}

// The processor time of this thread, in seconds: on a machine shared with other work the wall clock also counts
// the waits for a processor, so both are printed.
inline double Cpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// A piece of work's wall clock and processor time, in seconds; Melhor keeps the least of several rounds.
struct TnTempo {
  double Relogio = 1e100, Cpu = 1e100;
  void Melhor(const TnTempo& AOutro) {
    Relogio = std::min(Relogio, AOutro.Relogio);
    Cpu = std::min(Cpu, AOutro.Cpu);
  }
};

inline TnTempo Medir(const std::function<void()>& AAcao) {
  QElapsedTimer t;
  t.start();
  const double c = Cpu();
  AAcao();
  return {t.nsecsElapsed() / 1e9, Cpu() - c};
}

// Resident memory of the process (VmRSS), in bytes.
inline qint64 Residente() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> campos = f.readAll().split(' ');
  return campos.size() > 1 ? campos[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Bytes the allocator has handed out and not had back (every arena, large blocks included).
inline qint64 HeapEmUso() {
  const struct mallinfo2 m = mallinfo2();
  return qint64(m.uordblks) + qint64(m.hblkhd);
}

// Memory kept by what a piece of work leaves alive: the heap in use and the resident set before and after. The
// allocator gives its free pages back first, so that the resident growth is not hidden by pages an earlier load
// freed and the work reuses.
class TnMedidaMemoria {
public:
  void Inicio() {
    malloc_trim(0);
    FHeap = HeapEmUso();
    FResidente = Residente();
  }
  void Fim() {
    Heap = HeapEmUso() - FHeap;
    ResidenteCresceu = Residente() - FResidente;
  }
  qint64 Heap = 0, ResidenteCresceu = 0;

private:
  qint64 FHeap = 0, FResidente = 0;
};

// A piece of work's wall clock and how high the process's resident set went during it: the peak, and the peak above
// the start (the allocator's free pages given back first).
struct TnPicoDaTarefa {
  double Segundos = 0;
  qint64 Pico = 0, Acrescimo = 0;
};

inline TnPicoDaTarefa MedirPico(const std::function<void()>& AAcao) {
  malloc_trim(0);
  const qint64 antes = Residente();
  ZerarPicoResidente();
  QElapsedTimer t;
  t.start();
  AAcao();
  const double segundos = t.nsecsElapsed() / 1e9;
  const qint64 pico = PicoResidente();
  return {segundos, pico, pico - antes};
}

}  // namespace Nbench
