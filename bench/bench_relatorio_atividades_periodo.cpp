// "Atividades Por Período" over a year of a large office (bench/nBenchEscritorio.h: 200 occurrences per company),
// as its "PDF" button runs it (the report's statement, its dataset of totals, the pages) for a user who sees every
// company, against its own SQL: the same statement read to the end through the program's connection, forward only,
// each value taken (what the database alone costs); beside them, for scale, the agenda's statement of every row that
// the report folded before the database counted for it. Sides alternate, the best of the repetitions counts. The memory
// the report's run takes: the process's peak resident set (VmHWM, reset before the run) above what it held before.
// Runs on SQLite and, when a server is given (KIV_BENCH_PG or KIV_TEST_PG), on PostgreSQL. KIV_BENCH_DB keeps the
// database (nBenchComum.h) and writes both statements to KIV_BENCH_DB + ".sql".
// Usage: bench_relatorio_atividades_periodo [companies ...]      (default 200 2000)
#include "agenda/nKivGeradorSqlConsultaAgenda_U.h"
#include "agenda/nKivUtilitariosAgenda_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nSchema_U.h"
#include "nBenchComum.h"
#include "nBenchEscritorio.h"
#include "tools/reports/nKivRelatoriosAgenda_U.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

namespace {

using namespace Nbench;

const QDate kHoje(2026, 6, 15);

void Parametros(TnKivDPRelatAtividadesPorPeriodo& ARelatorio) {
  ARelatorio.Param(QStringLiteral("pDataInicial")).SetAsDate(kHoje.addDays(-200));
  ARelatorio.Param(QStringLiteral("pDataFinal")).SetAsDate(kHoje.addDays(200));
}

// The statement read to the end: rows and values.
qint64 LerSql(TnDMConexao& ACon, const QString& ASql) {
  QSqlQuery q(ACon.Banco());
  q.setForwardOnly(true);
  if (!q.exec(ASql)) ACon.LevantarErro(q.lastError(), ASql);
  const int colunas = q.record().count();
  qint64 linhas = 0;
  QVariant v;
  while (q.next()) {
    for (int c = 0; c < colunas; ++c) v = q.value(c);
    ++linhas;
  }
  return linhas;
}

void Tamanho(TnDMConexao& ACon, const TnBackend& ABackend, int AEmpresas, const QString& APasta) {
  const int repeticoes = 5;
  const QString arquivo = APasta + QStringLiteral("/periodo.pdf");
  QString sql, sqlLinhas;
  {
    TnKivDPRelatAtividadesPorPeriodo r;
    Parametros(r);
    sql = Nutildb::TraduzirSQL(r.MontarSql(), ACon.Dialeto());
    const TnKivAgendaFiltroServiceModel filtro = TnKivUtilitariosAgenda::CriarAgendaFiltroRelatorioPadrao(
        [&r](const QString& ANome) -> QVariant {
          const TnParam* p = r.EdFindFieldControl(ANome);
          return p && !p->IsNull() ? QVariant(p->GetAsDate()) : QVariant();
        });
    sqlLinhas = Nutildb::TraduzirSQL(TnKivGeradorSqlConsultaAgenda2(filtro, false).BuildSqlOcorrencias(), ACon.Dialeto());
  }
  if (qEnvironmentVariableIsSet("KIV_BENCH_DB")) {
    QFile f(qEnvironmentVariable("KIV_BENCH_DB") + QStringLiteral(".sql"));
    if (f.open(QIODevice::WriteOnly)) f.write(sql.toUtf8() + ";\n" + sqlLinhas.toUtf8() + ";\n");
  }
  double relatorio = 1e100, consulta = 1e100, todasAsLinhas = 1e100;
  qint64 acrescimo = 0, linhasSql = 0, linhasAgenda = 0;
  int linhasRelatorio = 0;
  LerSql(ACon, sql);  // the caches warmed
  for (int i = 0; i < repeticoes; ++i) {
    {
      TnKivDPRelatAtividadesPorPeriodo r;
      Parametros(r);
      const TnPicoDaTarefa m = MedirPico([&] {
        if (!r.GerarPdf(arquivo)) throw Exception(QStringLiteral("o relatório não foi gravado"));
      });
      relatorio = std::min(relatorio, m.Segundos);
      acrescimo = std::max(acrescimo, m.Acrescimo);
      linhasRelatorio = r.nClientDataSet().RecordCount();
    }
    QElapsedTimer t;
    t.start();
    linhasSql = LerSql(ACon, sql);
    consulta = std::min(consulta, t.nsecsElapsed() / 1e9);
  }
  // apart: its pages in the database's cache are not the report's
  for (int i = 0; i < 2; ++i) {
    QElapsedTimer t;
    t.start();
    linhasAgenda = LerSql(ACon, sqlLinhas);
    todasAsLinhas = std::min(todasAsLinhas, t.nsecsElapsed() / 1e9);
  }
  const char* s = ABackend.Sufixo();
  std::printf("\n-- %d empresas, %d ocorrências (melhor de %d)\n", AEmpresas, AEmpresas * kOcorrenciasPorEmpresa,
              repeticoes);
  std::printf("relatório em PDF (como o botão PDF)   %9.1f ms  (%d linhas de atividade e dia)\n", relatorio * 1e3,
              linhasRelatorio);
  std::printf("o SQL do relatório, lido até o fim     %9.1f ms  (%lld linhas)\n", consulta * 1e3,
              static_cast<long long>(linhasSql));
  std::printf("a consulta da agenda, cada ocorrência   %9.1f ms  (%lld linhas)\n", todasAsLinhas * 1e3,
              static_cast<long long>(linhasAgenda));
  std::printf("razão relatório/SQL, %d empresas%s: %.2f (meta <= 1.3)\n", AEmpresas, s, relatorio / consulta);
  std::printf("memória do relatório, %d empresas%s: +%.1f MB acima do que havia antes (meta < +64 MB)\n", AEmpresas, s,
              MB(acrescimo));
  std::fflush(stdout);
}

void Medir(const TnBackend& ABackend, std::vector<int> AEmpresas) {
  TnBancoBench banco(ABackend, QStringLiteral("relper"));
  TnDMConexao& con = Nbench::AbrirBancoBench(banco, ABackend);
  CriarModelos(con);
  TnEscritorio escritorio;
  for (const int empresas : AEmpresas) {
    QElapsedTimer t;
    t.start();
    AdicionarEmpresas(con, escritorio, empresas);
    std::printf("\nescritório: %d empresas (acrescentado em %.1f s)\n", empresas, t.nsecsElapsed() / 1e9);
    Tamanho(con, ABackend, empresas, banco.Pasta());
  }
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::vector<int> empresas;
  for (int i = 1; i < argc; ++i) empresas.push_back(std::max(1, atoi(argv[i])));
  if (empresas.empty()) empresas = {200, 2000};
  std::sort(empresas.begin(), empresas.end());
  Nutil::FixarRelogio(QDateTime(kHoje, QTime(10, 0)));
  TnConfiguracaoUsuario u;
  u.Codigo = kUsuarioTodas;
  u.DireitosMovimentacao = 0xFFFF;  // the others' occurrences too: the whole office
  TnUsuarioLogadoEscopo logado(u);
  return MedirNosBancos([&](const TnBackend& b) { Medir(b, empresas); });
}
