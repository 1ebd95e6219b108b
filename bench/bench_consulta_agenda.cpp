// The agenda as its window loads it: the statement the agenda builds (TnKivGeradorSqlConsultaAgenda2) run through
// Nutildb::ExecutarSQL into a client dataset (TnKivOcorrenciasDAO::GetOcorrencias), for a user whose permission groups
// give him every company and flow, against the plain floor: a SELECT of the same rows and the same columns (a table
// filled once from the agenda statement, with the same column types) read into plain vectors of values.
// Two more loads split the difference: the agenda statement read into vectors (the query's share), and the plain
// SELECT loaded into a client dataset (the dataset's share).
// Memory per loaded row: the bytes the allocator holds after the load (mallinfo2, every arena, large blocks
// included) and the growth of the resident set (VmRSS, the allocator's free pages given back first), both divided by
// the rows, while the loaded rows are alive.
// The office grows company by company (20 activities x 10 occurrences each): 10,000 and 100,000 occurrences by
// default; 1,000,000 when asked for on the command line (about 2 GB of memory for the client dataset, and minutes to
// build on PostgreSQL).
// Runs on SQLite (a temporary file) and, when a server is given (KIV_BENCH_PG or KIV_TEST_PG), on PostgreSQL.
// Usage: bench_consulta_agenda [occurrences ...]      e.g. bench_consulta_agenda 10000 100000 1000000
// KIV_BENCH_DETALHES=1 adds, on the largest office, the SQL-only figures of the earlier versions of this benchmark (the
// indexes one by one, one company, a user who sees half of the office, the count); KIV_BENCH_PLANO=1 prints the
// query plans; KIV_BENCH_DB keeps the database (see nBenchComum.h) and writes the statement to KIV_BENCH_DB + ".sql".
#include "agenda/nKivGeradorSqlConsultaAgenda_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nSchema_U.h"
#include "app/nUtilitarios_U.h"
#include "model/nKivOcorrenciasDAO_U.h"
#include "nBenchComum.h"
#include "nBenchEscritorio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using Nutiltexto::Latin1;

namespace {

using namespace Nbench;

// The indexes the agenda query relies on beyond the tables' keys (all three in the schema). With
// KIV_BENCH_DETALHES the benchmark drops them and adds them back one at a time to show what each is worth.
struct TnIndice {
  const char* Nome;
  const char* Criar;
};
const TnIndice kIndices[] = {
    // the document columns probe the searches of every listed occurrence
    {"KIVOOCORRENCIAPESQUISA_OCORRENCIA",
     "CREATE INDEX KIVOOCORRENCIAPESQUISA_OCORRENCIA ON KIVOOCORRENCIAPESQUISA (CODKATIVIDADEOCORRENCIA)"},
    // from the company's configuration down to its occurrences, activity by activity
    {"KIVOATIVIDADEOCORRENCIAS_ATIVDATA",
     "CREATE INDEX KIVOATIVIDADEOCORRENCIAS_ATIVDATA ON KIVOATIVIDADEOCORRENCIAS (ATIVIDADEID, DATAVENCIMENTOLEGAL)"},
    // the latest finishing movement of an occurrence read from the index alone, newest first
    {"KIVOOCORRENCIAHISTORICOS_CONCLUSAO",
     "CREATE INDEX KIVOOCORRENCIAHISTORICOS_CONCLUSAO ON KIVOOCORRENCIAHISTORICOS "
     "(ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, DATAATUALIZACAO, ID)"},
};

// The statement (run under the logged user whose access it reflects).
QString SqlAgenda(const QList<int>& AEmpresas = {}, bool AContar = false) {
  const TnKivAgendaFiltroServiceModel f = FiltroAgenda(AEmpresas);
  if (AContar) return TnKivGeradorSqlConsultaAgenda(f, false).BuildSqlCountOcorrencias();
  return TnKivGeradorSqlConsultaAgenda2(f, false).BuildSqlOcorrencias();
}

struct TnMedida {
  double Segundos = 1e100;  // the best of the repetitions
  qint64 Linhas = 0;
  int Colunas = 0;
  qint64 Heap = 0, Residente = 0;  // memory the loaded rows keep (the least of the repetitions)
};

// Runs ACarregar ARepeticoes times, timing each; it returns what it loaded, alive until the memory is read.
using TnCarga = std::function<std::shared_ptr<void>(qint64& ALinhas, int& AColunas)>;

TnMedida Medir(const TnCarga& ACarregar, int ARepeticoes) {
  TnMedida m;
  m.Heap = m.Residente = std::numeric_limits<qint64>::max();
  for (int r = 0; r < ARepeticoes; ++r) {
    Nbench::TnMedidaMemoria memoria;
    memoria.Inicio();
    QElapsedTimer t;
    t.start();
    qint64 linhas = 0;
    int colunas = 0;
    std::shared_ptr<void> carregado = ACarregar(linhas, colunas);
    const double s = t.nsecsElapsed() / 1e9;
    memoria.Fim();
    carregado.reset();
    m.Segundos = std::min(m.Segundos, s);
    m.Linhas = linhas;
    m.Colunas = colunas;
    m.Heap = std::min(m.Heap, memoria.Heap);
    m.Residente = std::min(m.Residente, memoria.ResidenteCresceu);
  }
  return m;
}

// The statement through the client dataset, as the window loads it.
TnCarga CargaJanela() {
  return [](qint64& ALinhas, int& AColunas) -> std::shared_ptr<void> {
    std::shared_ptr<TnClientDataSet> ds = OcorrenciasDAO().GetOcorrencias(FiltroAgenda());
    ALinhas = ds->RecordCount();
    AColunas = ds->FieldCount();
    return ds;
  };
}

// A statement through Nutildb::ExecutarSQL.
TnCarga CargaConjunto(const QString& ASql) {
  return [ASql](qint64& ALinhas, int& AColunas) -> std::shared_ptr<void> {
    std::shared_ptr<TnClientDataSet> ds = Nutildb::ExecutarSQL(ASql);
    ALinhas = ds->RecordCount();
    AColunas = ds->FieldCount();
    return ds;
  };
}

// A statement read forward into one vector of values per row.
TnCarga CargaVetores(TnDMConexao& ACon, const QString& ASql) {
  const QString sql = Nutildb::TraduzirSQL(ASql, ACon.Dialeto());
  return [&ACon, sql](qint64& ALinhas, int& AColunas) -> std::shared_ptr<void> {
    auto linhas = std::make_shared<std::vector<std::vector<QVariant>>>();
    QSqlQuery q(ACon.Banco());
    q.setForwardOnly(true);
    if (!q.exec(sql)) ACon.LevantarErro(q.lastError(), sql);
    const int colunas = q.record().count();
    while (q.next()) {
      std::vector<QVariant> l;
      l.reserve(size_t(colunas));
      for (int c = 0; c < colunas; ++c) l.push_back(q.value(c));
      linhas->push_back(std::move(l));
    }
    ALinhas = qint64(linhas->size());
    AColunas = colunas;
    return linhas;
  };
}

const char* const kCopia = "BENCH_AGENDA_LINHAS";

// The column type of a loaded field, as the copy table declares it: loaded back, the field gets the same type.
QString TipoColuna(const TnField& AField) {
  switch (AField.DataType()) {
    case TnFieldType::ftSmallint: return QStringLiteral("SMALLINT");
    case TnFieldType::ftInteger: return QStringLiteral("INTEGER");
    case TnFieldType::ftLargeint: return QStringLiteral("BIGINT");
    case TnFieldType::ftFloat: return QStringLiteral("DOUBLE");
    case TnFieldType::ftBoolean: return QStringLiteral("CHAR(1)");
    case TnFieldType::ftDate: return QStringLiteral("DATE");
    case TnFieldType::ftDateTime: return QStringLiteral("TIMESTAMP");
    case TnFieldType::ftBlob: return QStringLiteral("BLOB");
    case TnFieldType::ftString: return QStringLiteral("VARCHAR(%1)").arg(AField.Size() > 0 ? AField.Size() : 4000);
    default: return QStringLiteral("TEXT");
  }
}

// The agenda's rows and columns in a plain table. PostgreSQL keeps the statement's own types (CREATE TABLE AS);
// SQLite, which would give expressions and dates other declared types, gets the types the client dataset read.
void CriarCopia(TnDMConexao& ACon, const QString& ASqlAgenda, const Nbench::TnBackend& ABackend) {
  const QString sql = Nutildb::TraduzirSQL(ASqlAgenda, ACon.Dialeto());
  ACon.ExecuteDirect(QStringLiteral("DROP TABLE IF EXISTS ") + Latin1(kCopia));
  if (ABackend.PG()) {
    ACon.ExecuteDirect(QStringLiteral("CREATE TABLE ") + Latin1(kCopia) + QStringLiteral(" AS ") + sql);
  } else {
    // Types of columns without a declared one come from the first row, as in the full load.
    const auto modelo = Nutildb::ExecutarSQL(sql + QStringLiteral(" LIMIT 1"));
    QStringList colunas;
    for (int i = 0; i < modelo->FieldCount(); ++i)
      colunas << modelo->Fields(i).FieldName() + ' ' + TipoColuna(modelo->Fields(i));
    ACon.ExecuteDirect(QStringLiteral("CREATE TABLE ") + Latin1(kCopia) + QStringLiteral(" (") +
                       colunas.join(QStringLiteral(", ")) + ')');
    ACon.ExecuteDirect(QStringLiteral("INSERT INTO ") + Latin1(kCopia) + ' ' + sql);
  }
  ACon.ExecuteDirect(QStringLiteral("ANALYZE ") + Latin1(kCopia));
}

// Field names and types of both loads must agree, or the copy measures something else.
void ConferirTipos(const QString& ASqlAgenda) {
  const auto agenda = Nutildb::ExecutarSQL(ASqlAgenda + QStringLiteral(" LIMIT 1"));
  const auto copia = Nutildb::ExecutarSQL(QStringLiteral("SELECT * FROM ") + Latin1(kCopia) + QStringLiteral(" LIMIT 1"));
  QStringList diferentes;
  for (int i = 0; i < agenda->FieldCount(); ++i)
    if (i >= copia->FieldCount() || agenda->Fields(i).DataType() != copia->Fields(i).DataType())
      diferentes << agenda->Fields(i).FieldName();
  if (agenda->FieldCount() != copia->FieldCount() || !diferentes.isEmpty())
    std::printf("aviso: a cópia difere da agenda nas colunas %s\n", qPrintable(diferentes.join(QStringLiteral(", "))));
}

double KB(qint64 ABytes, qint64 ALinhas) { return ALinhas > 0 ? ABytes / 1024.0 / double(ALinhas) : 0; }

void Linha(const char* ANome, const TnMedida& AM, bool AMemoria) {
  std::printf("%-48s %8lld linhas x %2d colunas %9.1f ms", ANome, static_cast<long long>(AM.Linhas), AM.Colunas,
              AM.Segundos * 1e3);
  if (AMemoria)
    std::printf(" | memória por linha %.2f KB (heap), %.2f KB (residente)", KB(AM.Heap, AM.Linhas),
                KB(AM.Residente, AM.Linhas));
  std::printf("\n");
}

void Tamanho(TnDMConexao& ACon, const Nbench::TnBackend& ABackend, qint64 AOcorrencias, int ARepeticoes) {
  const QString sqlAgenda = SqlAgenda();
  CriarCopia(ACon, sqlAgenda, ABackend);
  ConferirTipos(sqlAgenda);
  const QString sqlCopia = QStringLiteral("SELECT * FROM ") + Latin1(kCopia);

  // One untimed pass of each warms the caches; then the repetitions, alternating.
  const TnCarga janela = CargaJanela(), agendaVetores = CargaVetores(ACon, sqlAgenda),
                copiaConjunto = CargaConjunto(sqlCopia), copiaVetores = CargaVetores(ACon, sqlCopia),
                ocorrenciasVetores = CargaVetores(ACon, QStringLiteral("SELECT * FROM KIVOATIVIDADEOCORRENCIAS"));
  for (const TnCarga* c : {&janela, &agendaVetores, &copiaConjunto, &copiaVetores}) Medir(*c, 1);
  TnMedida mJanela, mAgendaVetores, mCopiaConjunto, mCopiaVetores, mOcorrencias;
  for (int r = 0; r < ARepeticoes; ++r) {
    const auto melhor = [r](TnMedida& AAcumulada, const TnMedida& ANova) {
      if (r == 0) AAcumulada = ANova;
      AAcumulada.Segundos = std::min(AAcumulada.Segundos, ANova.Segundos);
      AAcumulada.Heap = std::min(AAcumulada.Heap, ANova.Heap);
      AAcumulada.Residente = std::min(AAcumulada.Residente, ANova.Residente);
    };
    melhor(mJanela, Medir(janela, 1));
    melhor(mAgendaVetores, Medir(agendaVetores, 1));
    melhor(mCopiaConjunto, Medir(copiaConjunto, 1));
    melhor(mCopiaVetores, Medir(copiaVetores, 1));
    melhor(mOcorrencias, Medir(ocorrenciasVetores, 1));
  }
  if (mJanela.Linhas != mCopiaVetores.Linhas || mJanela.Linhas != AOcorrencias)
    throw Exception(QStringLiteral("a agenda leu %1 linhas, a cópia %2, o escritório tem %3")
                        .arg(mJanela.Linhas)
                        .arg(mCopiaVetores.Linhas)
                        .arg(AOcorrencias));

  const char* s = ABackend.Sufixo();
  const long long n = AOcorrencias;
  std::printf("\n-- %lld ocorrências (melhor de %d)\n", n, ARepeticoes);
  Linha("agenda pelo conjunto de dados (como a janela)", mJanela, true);
  Linha("SQL da agenda em vetores", mAgendaVetores, true);
  Linha("SELECT simples das mesmas linhas, conjunto", mCopiaConjunto, true);
  Linha("SELECT simples das mesmas linhas em vetores", mCopiaVetores, true);
  Linha("SELECT * das ocorrências em vetores", mOcorrencias, false);
  Figura(QStringLiteral("razão agenda pelo conjunto/SELECT simples em vetores, %1 ocorrências%2").arg(n).arg(Latin1(s)),
         mJanela.Segundos / mCopiaVetores.Segundos, AteNoMaximo(2.5));
  std::printf("  parte da consulta (SQL da agenda/SELECT simples, ambos em vetores)%s: %.2f\n", s,
              mAgendaVetores.Segundos / mCopiaVetores.Segundos);
  std::printf("  parte do conjunto (SELECT simples: conjunto/vetores)%s: %.2f\n", s,
              mCopiaConjunto.Segundos / mCopiaVetores.Segundos);
  std::printf("  como antes (SQL da agenda/SELECT * das ocorrências, %d colunas, ambos em vetores)%s: %.2f\n",
              mOcorrencias.Colunas, s, mAgendaVetores.Segundos / mOcorrencias.Segundos);
  Figura(QStringLiteral("memória por linha carregada pelo conjunto, %1 ocorrências%2").arg(n).arg(Latin1(s)),
         KB(mJanela.Heap, mJanela.Linhas), AteNoMaximo(0.8), QStringLiteral(" KB"),
         QStringLiteral("em vetores %1 KB").arg(KB(mCopiaVetores.Heap, mCopiaVetores.Linhas), 0, 'f', 2));
  if (ABackend.PG()) {
    // What JIT compiling costs the window's load: the same load with it switched off in this session.
    QSqlQuery q(ACon.Banco());
    if (q.exec(QStringLiteral("SHOW jit")) && q.next() && q.value(0).toString() == QStringLiteral("on")) {
      ACon.ExecuteDirect(QStringLiteral("SET jit = off"));
      Medir(janela, 1);
      const TnMedida semJit = Medir(janela, ARepeticoes);
      ACon.ExecuteDirect(QStringLiteral("RESET jit"));
      std::printf("agenda pelo conjunto sem JIT (SET jit = off nesta sessão), %lld ocorrências: %.1f ms (com JIT %.1f ms)\n",
                  n, semJit.Segundos * 1e3, mJanela.Segundos * 1e3);
    }
  }
  ACon.ExecuteDirect(QStringLiteral("DROP TABLE ") + Latin1(kCopia));
}

// ---- the SQL-only figures of the earlier versions (KIV_BENCH_DETALHES) -------------------------------------------

TnMedida MedirSql(TnDMConexao& ACon, const QString& ASql, int ARepeticoes = 3) {
  return Medir(CargaVetores(ACon, ASql), ARepeticoes);
}

void LinhaSql(const char* ANome, const TnMedida& AAgenda, const TnMedida& ABase) {
  std::printf("%-34s agenda %7lld linhas %8.1f ms | SELECT simples %7lld linhas %8.1f ms | razao %6.2f\n", ANome,
              static_cast<long long>(AAgenda.Linhas), AAgenda.Segundos * 1e3, static_cast<long long>(ABase.Linhas),
              ABase.Segundos * 1e3, AAgenda.Segundos / ABase.Segundos);
}

// One company's agenda: its occurrences have consecutive ids (the office is generated company by company).
void UmaEmpresa(TnDMConexao& ACon, int ARepeticoes) {
  const TnMedida agenda = MedirSql(ACon, SqlAgenda({1}), ARepeticoes);
  const TnMedida base = MedirSql(
      ACon, QStringLiteral("SELECT * FROM KIVOATIVIDADEOCORRENCIAS WHERE ID BETWEEN 1 AND %1").arg(kOcorrenciasPorEmpresa),
      ARepeticoes);
  LinhaSql("uma empresa (filtro de empresa)", agenda, base);
}

void Detalhes(TnDMConexao& ACon) {
  // Without the indexes only one company is read: over the whole office the document columns alone would scan
  // the searches once per occurrence (minutes).
  std::printf("\n== só o SQL: sem os indices da consulta\n");
  for (const TnIndice& i : kIndices)
    ACon.ExecuteDirect(QStringLiteral("DROP INDEX IF EXISTS ") + QString::fromLatin1(i.Nome));
  ACon.ExecuteDirect(QStringLiteral("ANALYZE"));
  UmaEmpresa(ACon, 1);
  for (const TnIndice& i : kIndices) {
    ACon.ExecuteDirect(QString::fromLatin1(i.Criar));
    ACon.ExecuteDirect(QStringLiteral("ANALYZE"));
    std::printf("\n== só o SQL: com %s\n", i.Nome);
    UmaEmpresa(ACon, 1);
  }
  std::printf("\n== só o SQL, com todos os indices da consulta\n");
  const TnMedida todas = MedirSql(ACon, SqlAgenda());
  const TnMedida simples = MedirSql(ACon, QStringLiteral("SELECT * FROM KIVOATIVIDADEOCORRENCIAS"));
  LinhaSql("usuario com todas as empresas", todas, simples);
  LinhaSql("  contagem (BuildSqlCount)", MedirSql(ACon, SqlAgenda({}, true)), simples);
  TnMedida metade;
  {
    TnConfiguracaoUsuario u;
    u.Codigo = kUsuarioMetade;
    TnUsuarioLogadoEscopo logado(u);
    metade = MedirSql(ACon, SqlAgenda());
  }
  LinhaSql("usuario com metade (LIMIT n)", metade,
           MedirSql(ACon, QStringLiteral("SELECT * FROM KIVOATIVIDADEOCORRENCIAS LIMIT %1").arg(metade.Linhas)));
  UmaEmpresa(ACon, 3);
}

void MostrarPlano(TnDMConexao& ACon, const QString& ASql) {
  const TnDialeto& dialeto = ACon.Dialeto();
  QSqlQuery q(ACon.Banco());
  if (!q.exec(dialeto.ComandoPlano(Nutildb::TraduzirSQL(ASql, dialeto)))) throw Exception(q.lastError().text());
  while (q.next()) std::printf("   %s\n", qPrintable(q.value(dialeto.ColunaPlano()).toString()));
}

void Medir(const Nbench::TnBackend& ABackend, const std::vector<qint64>& ATamanhos) {
  Nbench::TnBancoBench banco(ABackend, QStringLiteral("agenda"));
  TnDMConexao& con = Nbench::AbrirBancoBench(banco, ABackend);
  CriarModelos(con);
  TnEscritorio escritorio;
  for (const qint64 tamanho : ATamanhos) {
    const int empresas = int(std::max<qint64>(1, tamanho / kOcorrenciasPorEmpresa));
    QElapsedTimer t;
    t.start();
    AdicionarEmpresas(con, escritorio, empresas);
    std::printf("\nescritório: %d empresas, %lld ocorrências (acrescentado em %.1f s)\n", empresas,
                static_cast<long long>(qint64(empresas) * kOcorrenciasPorEmpresa), t.nsecsElapsed() / 1e9);
    std::fflush(stdout);
    // 5 repetitions of the small office, 3 of 100,000 occurrences, 2 beyond.
    const qint64 ocorrencias = qint64(empresas) * kOcorrenciasPorEmpresa;
    Tamanho(con, ABackend, ocorrencias, ocorrencias <= 20000 ? 5 : ocorrencias <= 200000 ? 3 : 2);
    std::fflush(stdout);
  }
  if (qEnvironmentVariableIsSet("KIV_BENCH_PLANO")) {
    std::printf("\nplano, todas as empresas:\n");
    MostrarPlano(con, SqlAgenda());
    std::printf("\nplano, uma empresa:\n");
    MostrarPlano(con, SqlAgenda({1}));
  }
  if (qEnvironmentVariableIsSet("KIV_BENCH_DETALHES")) Detalhes(con);
  if (qEnvironmentVariableIsSet("KIV_BENCH_DB")) {
    QFile f(qEnvironmentVariable("KIV_BENCH_DB") + QStringLiteral(".sql"));
    if (f.open(QIODevice::WriteOnly))
      f.write(Nutildb::TraduzirSQL(SqlAgenda(), con.Dialeto()).toUtf8() + ";\n" +
              Nutildb::TraduzirSQL(SqlAgenda({1}), con.Dialeto()).toUtf8() + ";\n");
  }
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<qint64> tamanhos;
  for (int i = 1; i < argc; ++i) tamanhos.push_back(std::max<qint64>(kOcorrenciasPorEmpresa, atoll(argv[i])));
  if (tamanhos.empty()) tamanhos = {10000, 100000};
  std::sort(tamanhos.begin(), tamanhos.end());
  Nutil::FixarRelogio(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
  TnConfiguracaoUsuario u;
  u.Codigo = kUsuarioTodas;
  TnUsuarioLogadoEscopo logado(u);
  return Nbench::MedirNosBancos([&](const Nbench::TnBackend& b) { Medir(b, tamanhos); });
}
