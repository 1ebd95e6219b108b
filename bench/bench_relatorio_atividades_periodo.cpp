// "Atividades Por Período" over a year of a large office (bench/nBenchEscritorio.h: 200 occurrences per company),
// as its "PDF" button runs it (the report's statement, its dataset of totals, the pages) for a staff user whose
// permission groups reach every company, against an independent floor: the same totals by a plain statement written
// here (the occurrences of the period that user may see, by the same access rules, counted per activity's name and
// due moment, nothing of the agenda's query; the floor folds the moments of a day as it reads them), read through the
// database's own interface on a connection of its own (SQLite's, with the program's page cache, or libpq on the
// server), its totals checked to be the report's.
// Beside them, for scale, the agenda's statement of every row that the report folded before the database counted
// for it, and the report's statement alone. Sides take turns going first, each starting with the allocator's free
// pages given back (the memory measure's start), the best of the repetitions counts. The memory the report's run takes: the
// process's peak resident set (VmHWM, reset before the run) above what it held before, the first run included (no
// read warms the program's connection before it). Every figure has its target; the run ends with 2, naming them,
// when one misses it (nBenchComum.h).
// Runs on SQLite and, when a server is given (KIV_BENCH_PG or KIV_TEST_PG), on PostgreSQL. KIV_BENCH_DB keeps the
// database (nBenchComum.h) and writes the statements to KIV_BENCH_DB + ".sql".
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
#include "nBenchLeitor.h"
#include "db/nClientDataSet_U.h"
#include "tools/reports/nKivRelatoriosAgenda_U.h"

#include <QElapsedTimer>
#include <QMap>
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

// The floor's statements: the occurrences of the report's period that the report's user may see counted per
// activity's name (the copies of a template share it) and due moment, a column as it is stored (no expression to
// group by). What the user may see, written plainly: an occurrence of an establishment and a template flow of his
// permission groups, or one he is responsible for (the cheap look-ups first; the user sees the others'
// occurrences, so nothing else narrows it). The rows are walked from the configurations to their occurrences, an
// activity's occurrences of the period read together by their key (CROSS JOIN keeps that order on SQLite; the
// server plans as it likes), and grouped as they are joined or first gathered into a work table (the shape each
// database's planner does better with); the floor is the faster of the two and folds the moments of a day as it
// reads them.
QList<QByteArray> SqlsPiso(int AUsuario) {
  const QString usuario = QString::number(AUsuario);
  const QString linhas =
      QStringLiteral(
          "SELECT A.NOME, O.DATAVENCIMENTOLEGAL VENCIMENTO FROM KIVOCONFIGURACAO C "
          "CROSS JOIN KIVOPROCEDIMENTOFLUXOS PF CROSS JOIN KIVOFLUXOS F CROSS JOIN KIVOFLUXOATIVIDADES FA "
          "CROSS JOIN KIVOATIVIDADES A CROSS JOIN KIVOATIVIDADEOCORRENCIAS O "
          "WHERE PF.PROCEDIMENTOID = C.PROCEDIMENTOID AND F.ID = PF.FLUXOID AND FA.FLUXOID = F.ID "
          "AND A.ID = FA.ATIVIDADEID AND O.ATIVIDADEID = A.ID "
          "AND O.DATAVENCIMENTOLEGAL >= '%1' AND O.DATAVENCIMENTOLEGAL < '%2' "
          "AND (((C.CODIGOEMPRESA, C.CODIGOESTAB) IN (SELECT GE.CODIGOEMPRESA, GE.CODIGOESTAB FROM "
          "KIVOGRUPOUSUESTAB GE JOIN KIVOGRUPOUSUUSUARIO GU ON GU.CODKGRUPOUSU = GE.CODIGOGRUPOUSUARIO WHERE "
          "GU.CODIGOUSUARIO = %3) AND F.OWNERID IN (SELECT GF.FLUXOID FROM KIVOGRUPOUSUFLUXO GF JOIN "
          "KIVOGRUPOUSUUSUARIO GU ON GU.CODKGRUPOUSU = GF.CODIGOGRUPOUSUARIO WHERE GU.CODIGOUSUARIO = %3)) "
          "OR ',' || O.RESPONSAVEIS || ',' LIKE '%,%3,%')")
          .arg(kHoje.addDays(-200).toString(Qt::ISODate), kHoje.addDays(201).toString(Qt::ISODate), usuario);
  return {(QStringLiteral("SELECT NOME, VENCIMENTO, COUNT(*) TOTAL FROM (") + linhas +
           QStringLiteral(") L GROUP BY NOME, VENCIMENTO"))
              .toUtf8(),
          (QStringLiteral("WITH L AS MATERIALIZED (") + linhas +
           QStringLiteral(") SELECT NOME, VENCIMENTO, COUNT(*) TOTAL FROM L GROUP BY NOME, VENCIMENTO"))
              .toUtf8()};
}

using TnTotais = QMap<QPair<QString, QDate>, qint64>;

TnTotais TotaisDoRelatorio(TnClientDataSet& ADados) {
  TnTotais r;
  for (ADados.First(); !ADados.Eof(); ADados.Next()) {
    const QDate dia(ADados.FieldByName(QStringLiteral("ANO")).AsInteger(), ADados.FieldByName(QStringLiteral("MES")).AsInteger(),
                    ADados.FieldByName(QStringLiteral("DIA")).AsInteger());
    r[{ADados.FieldByName(QStringLiteral("ATIVIDADE")).AsString(), dia}] += ADados.FieldByName(QStringLiteral("TOTAL")).AsLargeInt();
  }
  return r;
}

void Tamanho(TnDMConexao& ACon, const TnBackend& ABackend, const TnLeitor& ALer, int AEmpresas, const QString& APasta) {
  const int repeticoes = 5;
  const QString arquivo = APasta + QStringLiteral("/periodo.pdf");
  QString sqlLinhas, sqlRelatorio;
  const QList<QByteArray> sqlsPiso = SqlsPiso(kUsuarioTodas);
  {
    TnKivDPRelatAtividadesPorPeriodo r;
    Parametros(r);
    const TnKivAgendaFiltroServiceModel filtro = TnKivUtilitariosAgenda::CriarAgendaFiltroRelatorioPadrao(
        [&r](const QString& ANome) -> QVariant {
          const TnParam* p = r.EdFindFieldControl(ANome);
          return p && !p->IsNull() ? QVariant(p->GetAsDate()) : QVariant();
        });
    sqlLinhas = Nutildb::TraduzirSQL(TnKivGeradorSqlConsultaAgenda2(filtro, false).BuildSqlOcorrencias(), ACon.Dialeto());
    sqlRelatorio = Nutildb::TraduzirSQL(r.MontarSql(), ACon.Dialeto());
    if (qEnvironmentVariableIsSet("KIV_BENCH_DB")) {
      QFile f(qEnvironmentVariable("KIV_BENCH_DB") + QStringLiteral(".sql"));
      if (f.open(QIODevice::WriteOnly))
        f.write(sqlRelatorio.toUtf8() + ";\n" + sqlsPiso.join(";\n") + ";\n" +
                sqlLinhas.toUtf8() + ";\n");
    }
  }
  double relatorio = 1e100, piso = 1e100, todasAsLinhas = 1e100, cpuRelatorio = 1e100, cpuPiso = 1e100;
  TnTempo comando;
  qint64 acrescimo = 0, linhasPiso = 0, linhasAgenda = 0;
  int linhasRelatorio = 0;
  TnTotais totaisRelatorio;
  std::vector<TnTotais> totaisPiso;
  for (int i = 0; i < repeticoes; ++i) {
    const auto medirRelatorio = [&] {
      TnKivDPRelatAtividadesPorPeriodo r;
      Parametros(r);
      double cpu = 0;
      const TnPicoDaTarefa m = MedirPico([&] {
        const double c = Cpu();
        if (!r.GerarPdf(arquivo)) throw Exception(QStringLiteral("o relatório não foi gravado"));
        cpu = Cpu() - c;
      });
      relatorio = std::min(relatorio, m.Segundos);
      cpuRelatorio = std::min(cpuRelatorio, cpu);
      acrescimo = std::max(acrescimo, m.Acrescimo);
      linhasRelatorio = r.cdsDados().RecordCount();
      totaisRelatorio = TotaisDoRelatorio(r.cdsDados());
    };
    // the report first in odd rounds (the first of all, with its connection cold), the floor first in even ones
    if (i % 2 == 0) medirRelatorio();
    for (const QByteArray& sql : sqlsPiso) {
      // as the report's run starts (MedirPico): the allocator's free pages given back, so that each side pays for
      // the fresh memory its statement fills (on SQLite the rows it groups), not only the report
      malloc_trim(0);
      QElapsedTimer t;
      t.start();
      const double cpu = Cpu();
      TnTotais totais;
      qint64 linhas = 0;
      ALer(sql, {QStringLiteral("NOME"), QStringLiteral("VENCIMENTO"), QStringLiteral("TOTAL")},
           [&](const std::vector<const char*>& v) {
             ++linhas;
             const QDate dia = QDate::fromString(QString::fromLatin1(v[1], 10), Qt::ISODate);
             totais[{QString::fromUtf8(v[0] ? v[0] : ""), dia}] += QByteArray(v[2]).toLongLong();
           });
      piso = std::min(piso, t.nsecsElapsed() / 1e9);
      cpuPiso = std::min(cpuPiso, Cpu() - cpu);
      linhasPiso = linhas;
      totaisPiso.push_back(std::move(totais));
    }
    if (i % 2 == 1) medirRelatorio();
  }
  for (const TnTotais& totais : totaisPiso)
    if (totaisRelatorio != totais)
      throw Exception(QStringLiteral("os totais do piso (%1 linhas) não são os do relatório (%2 linhas)")
                          .arg(totais.size())
                          .arg(totaisRelatorio.size()));
  // the report's statement alone, read through the program's connection
  for (int i = 0; i < 2; ++i) {
    malloc_trim(0);
    comando.Melhor(Medir([&] { LerSql(ACon, sqlRelatorio); }));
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
  // the processor time of this thread beside the wall clock: on SQLite the statements run in it, on the server not
  std::printf("relatório em PDF (como o botão PDF)   %9.1f ms, processador %7.1f ms  (%d linhas de atividade e dia)\n",
              relatorio * 1e3, cpuRelatorio * 1e3, linhasRelatorio);
  std::printf("piso: os mesmos totais por %s      %9.1f ms, processador %7.1f ms  (%lld linhas lidas, os totais do "
              "relatório)\n",
              ABackend.PG() ? "libpq  " : "sqlite3", piso * 1e3, cpuPiso * 1e3, static_cast<long long>(linhasPiso));
  std::printf("o comando do relatório, só ele          %9.1f ms, processador %7.1f ms\n", comando.Relogio * 1e3,
              comando.Cpu * 1e3);
  std::printf("a consulta da agenda, cada ocorrência   %9.1f ms  (%lld linhas)\n", todasAsLinhas * 1e3,
              static_cast<long long>(linhasAgenda));
  // the document's fixed cost weighs on a small office; at a large one the report is its statement
  Figura(QStringLiteral("razão relatório/piso, %1 empresas%2").arg(AEmpresas).arg(s), relatorio / piso,
         AteNoMaximo(AEmpresas >= 2000 ? 1.3 : 4), {},
         ABackend.PG() ? QString() : QStringLiteral("no processador %1").arg(cpuRelatorio / cpuPiso, 0, 'f', 2));
  Figura(QStringLiteral("memória do relatório, %1 empresas%2: acima do que havia antes").arg(AEmpresas).arg(s),
         MB(acrescimo), AteNoMaximo(64), QStringLiteral(" MB"), {}, 1);
  std::fflush(stdout);
}

void Medir(const TnBackend& ABackend, std::vector<int> AEmpresas) {
  TnBancoBench banco(ABackend, QStringLiteral("relper"));
  TnDMConexao& con = Nbench::AbrirBancoBench(banco, ABackend);
  CriarModelos(con);
  // on SQLite the floor's connection reads with the program's page cache and temporary store
  const TnLeitor ler =
      Leitor(ABackend, banco, {QByteArrayLiteral("PRAGMA cache_size=-32000"), QByteArrayLiteral("PRAGMA temp_store=MEMORY")});
  TnEscritorio escritorio;
  for (const int empresas : AEmpresas) {
    QElapsedTimer t;
    t.start();
    AdicionarEmpresas(con, escritorio, empresas);
    std::printf("\nescritório: %d empresas (acrescentado em %.1f s)\n", empresas, t.nsecsElapsed() / 1e9);
    Tamanho(con, ABackend, ler, empresas, banco.Pasta());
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
