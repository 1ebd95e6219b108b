// A custom query of a large office, as the office's staff run it: a saved query over the occurrences and their
// activities (the join of the two tables, nine columns, every row) opened in "Gerador de Consultas" and run into its
// result grid. Measured four ways in the same run:
//  - the floor: the same statement run by a plain program on the database's own client library (SQLite's interface
//    on its own connection to the same file; libpq on PostgreSQL), every row held as typed cells (integers, reals,
//    texts) in blocks, nothing of the program or of Qt;
//  - the statement's read alone, as the builder runs it (Nutildb::ExecutarSQL into a client dataset);
//  - the configurator's OK without a window (TnKivDPConfiguradorConsultaPersonalizada::Executar): the statement built,
//    run and loaded into the result grid's dataset;
//  - the real program started through the end-to-end harness (offscreen), the window opened from its menu, the
//    saved query opened and "OK" clicked, until the grid is painted.
// Each is the best of five rounds; the median of each round's own ratio is printed beside it. Wall clock and the
// processor time of the program's thread are both printed (on a shared machine the wall clock also counts the waits
// for a processor).
//
// Usage: bench_consulta_personalizada [rows]      default 100000 (occurrences; the query gives one row each)
// Runs on SQLite (a temporary file) and, when a server is given (KIV_BENCH_PG or KIV_TEST_PG), on PostgreSQL.
#include "app/nConsultaPersonalizada_U.h"
#include "app/nDPConfiguradorConsultaPersonalizada_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "nBenchComum.h"
#include "nBenchEscritorio.h"
#include "nShellTeste.h"
#include "tools/queries/nKivConsultaPersonalizada_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <string>
#include <variant>

using Nutiltexto::Latin1;

namespace {

using namespace Nbench;

const QDateTime kAgora(QDate(2026, 6, 15), QTime(10, 0));
const QString kNomeConsulta = QStringLiteral("Ocorrências com suas atividades");
const QString kGerador = QStringLiteral("Consultas/Consultas Personalizadas/Gerador de Consultas");
constexpr int kRodadas = 5;

// The occurrences (T1) with their activity (T2): what an office asks of its year.
TnConsultaPersonalizada Consulta() {
  TnConsultaPersonalizada c;
  c.Modulo = 15;
  c.Nome = kNomeConsulta;
  c.Tabelas = {{QStringLiteral("T1"), QStringLiteral("TnKivDMKIVOATIVIDADEOCORRENCIAS"),
                QStringLiteral("KIVOATIVIDADEOCORRENCIAS"), QStringLiteral("Ocorrências")},
               {QStringLiteral("T2"), QStringLiteral("TnKivDMKivoatividades"), QStringLiteral("KIVOATIVIDADES"),
                QStringLiteral("Atividades")}};
  c.Ligacoes = {{QStringLiteral("T1"), QStringLiteral("ATIVIDADEID"), QStringLiteral("T2"), QStringLiteral("ID"), false}};
  for (const char* campo : {"ID", "TITULO", "DATAVENCIMENTOLEGAL", "DATAVENCIMENTOINTERNO", "DATAFINALIZACAO", "STATUS",
                            "RESPONSAVEIS", "COMPETENCIA"})
    c.Colunas.push_back({QStringLiteral("T1"), QString::fromLatin1(campo), {}});
  c.Colunas.push_back({QStringLiteral("T2"), QStringLiteral("NOME"), {}});
  return c;
}

// ---- the floor: the database's own client library, nothing of the program ------------------------------------------

using TnCelula = std::variant<std::monostate, qint64, double, std::string>;

// in blocks, so that the cells already read are never moved as more come
struct TnLinhasPiso {
  std::deque<TnCelula> Celulas;
  qint64 Linhas = 0;
};

TnLinhasPiso PisoSqlite(sqlite3* ABanco, const std::string& ASql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(ABanco, ASql.c_str(), int(ASql.size()), &st, nullptr) != SQLITE_OK)
    throw Exception(QStringLiteral("piso sqlite3: %1").arg(QString::fromUtf8(sqlite3_errmsg(ABanco))));
  TnLinhasPiso r;
  const int n = sqlite3_column_count(st);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    for (int i = 0; i < n; ++i) switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: r.Celulas.emplace_back(qint64(sqlite3_column_int64(st, i))); break;
        case SQLITE_FLOAT: r.Celulas.emplace_back(sqlite3_column_double(st, i)); break;
        case SQLITE_NULL: r.Celulas.emplace_back(); break;
        default:
          r.Celulas.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                             size_t(sqlite3_column_bytes(st, i))));
      }
    ++r.Linhas;
  }
  const bool ok = rc == SQLITE_DONE;
  sqlite3_finalize(st);
  if (!ok) throw Exception(QStringLiteral("piso sqlite3: %1").arg(QString::fromUtf8(sqlite3_errmsg(ABanco))));
  return r;
}

TnLinhasPiso PisoPG(PGconn* ACon, const std::string& ASql) {
  PGresult* res = PQexec(ACon, ASql.c_str());
  if (PQresultStatus(res) != PGRES_TUPLES_OK) {
    const QString erro = QString::fromUtf8(PQresultErrorMessage(res));
    PQclear(res);
    throw Exception(QStringLiteral("piso libpq: %1").arg(erro));
  }
  TnLinhasPiso r;
  const int n = PQnfields(res), linhas = PQntuples(res);
  // integer and real columns by their type (int2, int4, int8, numeric, float4, float8), the rest as texts
  std::vector<int> tipos(n);
  for (int i = 0; i < n; ++i) {
    const Oid o = PQftype(res, i);
    tipos[i] = (o == 20 || o == 21 || o == 23) ? 1 : (o == 700 || o == 701 || o == 1700) ? 2 : 0;
  }
  for (int l = 0; l < linhas; ++l)
    for (int i = 0; i < n; ++i) {
      if (PQgetisnull(res, l, i)) {
        r.Celulas.emplace_back();
        continue;
      }
      const char* v = PQgetvalue(res, l, i);
      if (tipos[i] == 1) r.Celulas.emplace_back(qint64(std::strtoll(v, nullptr, 10)));
      else if (tipos[i] == 2) r.Celulas.emplace_back(std::strtod(v, nullptr));
      else r.Celulas.emplace_back(std::string(v, size_t(PQgetlength(res, l, i))));
    }
  r.Linhas = linhas;
  PQclear(res);
  return r;
}

// Its own connection to the benchmark's database.
class TnPiso {
public:
  TnPiso(const TnBackend& ABackend, const TnConfiguracaoBanco& ACfg) {
    if (!ABackend.PG()) {
      if (sqlite3_open_v2(ACfg.Caminho.toUtf8().constData(), &FSqlite, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw Exception(QStringLiteral("piso sqlite3: %1").arg(QString::fromUtf8(sqlite3_errmsg(FSqlite))));
      sqlite3_exec(FSqlite, "PRAGMA cache_size=-32000", nullptr, nullptr, nullptr);
      return;
    }
    QString info = ConexaoPG() + QStringLiteral(" options='-c search_path=%1'").arg(ACfg.Esquema);
    if (qEnvironmentVariableIsSet("KIV_DB_PASSWORD"))
      info += QStringLiteral(" password='%1'").arg(qEnvironmentVariable("KIV_DB_PASSWORD"));
    FPg = PQconnectdb(info.toUtf8().constData());
    if (PQstatus(FPg) != CONNECTION_OK)
      throw Exception(QStringLiteral("piso libpq: %1").arg(QString::fromUtf8(PQerrorMessage(FPg))));
  }
  ~TnPiso() {
    if (FSqlite) sqlite3_close(FSqlite);
    if (FPg) PQfinish(FPg);
  }
  TnPiso(const TnPiso&) = delete;
  TnPiso& operator=(const TnPiso&) = delete;
  TnLinhasPiso Ler(const std::string& ASql) { return FPg ? PisoPG(FPg, ASql) : PisoSqlite(FSqlite, ASql); }

private:
  sqlite3* FSqlite = nullptr;
  PGconn* FPg = nullptr;
};

// ---- the program -----------------------------------------------------------------------------------------------------

struct TnResultado {
  qint64 Linhas = 0;
  TnTempo Piso, Leitura, SemJanela, Janela;
  std::vector<double> RazoesSemJanela, RazoesJanela;
};

TnResultado MedirConsulta(const TnBackend& ABackend, qint64 AOcorrencias) {
  TnBancoBench banco(ABackend, QStringLiteral("consulta"));
  EscritorioParaOPrograma(banco.Cfg(), banco.Pasta(), kAgora, AOcorrencias, [] {
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("INSERT INTO CONSULTAPERSONALIZADA (CODIGO, MODULO, NOME, DEFINICAO, CODIGOUSUARIO, "
                       "DATAALTERACAO) VALUES (1, 15, :NOME, :DEFINICAO, 0, :DATA)"),
        {{"NOME", kNomeConsulta}, {"DEFINICAO", Consulta().ParaJson()}, {"DATA", kAgora}});
  });
  TnShellTeste shell({.Banco = banco.Cfg(), .Agora = kAgora});
  if (!shell.Iniciar()) throw Exception(shell.Dialogos().Mensagens().join(u'\n'));
  QWidget* janela = shell.AcionarMenu(kGerador);
  auto* form = qobject_cast<TnFrmPowerParam*>(janela);
  if (!form) throw Exception(QStringLiteral("o gerador de consultas não abriu"));
  if (!TnShellTeste::Escolher(janela, QStringLiteral("pConsultaSalva"), kNomeConsulta) ||
      !TnShellTeste::Clicar(janela, QStringLiteral("Abrir")) ||
      !TnShellTeste::Clicar(janela, QStringLiteral("Mostrar SQL")))
    throw Exception(QStringLiteral("a consulta salva não abriu: ") + shell.Dialogos().Mensagens().join(u'\n'));
  const std::string sql = form->DM().Param(QStringLiteral("pSQL")).GetAsString().toStdString();
  std::printf("%s\n", sql.c_str());

  // the same configurator without a window, on the program's connection
  TnKivDPConfiguradorConsultaPersonalizada semJanela;
  semJanela.Configurar();
  semJanela.Param(QStringLiteral("pConsultaSalva")).SetAsString(kNomeConsulta);
  semJanela.AbrirConsulta();

  TnPiso piso(ABackend, banco.Cfg());
  TnResultado r;
  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    TnLinhasPiso linhas;
    const TnTempo p = Medir([&] { linhas = piso.Ler(sql); });
    r.Piso.Melhor(p);
    r.Linhas = linhas.Linhas;
    linhas = {};

    // the statement's read alone, as the builder runs it
    {
      std::unique_ptr<TnClientDataSet> lidas;
      r.Leitura.Melhor(Medir([&] { lidas = Nutildb::ExecutarSQL(QString::fromStdString(sql)); }));
    }

    const TnTempo s = Medir([&] { semJanela.Executar(); });
    r.SemJanela.Melhor(s);
    r.RazoesSemJanela.push_back(s.Relogio / p.Relogio);
    if (semJanela.CdsResultado().RecordCount() != r.Linhas)
      throw Exception(QStringLiteral("sem janela: %1 linhas, o piso leu %2")
                          .arg(semJanela.CdsResultado().RecordCount())
                          .arg(r.Linhas));

    janela->grab();
    const TnTempo j = Medir([&] {
      if (!TnShellTeste::Clicar(janela, QStringLiteral("OK"))) throw Exception(QStringLiteral("OK não encontrado"));
      QCoreApplication::processEvents();
      janela->grab();
    });
    r.Janela.Melhor(j);
    r.RazoesJanela.push_back(j.Relogio / p.Relogio);
    if (!shell.Dialogos().Mensagens().isEmpty()) throw Exception(shell.Dialogos().Mensagens().join(u'\n'));
    const qint64 naGrade = form->Grade() ? form->Grade()->View()->model()->rowCount() : -1;
    if (naGrade != r.Linhas)
      throw Exception(QStringLiteral("a grade mostra %1 linhas, o piso leu %2").arg(naGrade).arg(r.Linhas));
  }
  TnShellTeste::Fechar(janela);
  return r;
}

double Mediana(std::vector<double> AValores) {
  std::sort(AValores.begin(), AValores.end());
  return AValores[AValores.size() / 2];
}

void Imprimir(const TnBackend& ABackend, const TnResultado& R) {
  const char* s = ABackend.Sufixo();
  const long long l = R.Linhas;
  std::printf("\n== %s, %lld linhas\n", ABackend.Nome, l);
  const auto linha = [](const char* ANome, const TnTempo& AT) {
    std::printf("%-52s %9.1f ms (processador %9.1f ms)\n", ANome, AT.Relogio * 1e3, AT.Cpu * 1e3);
  };
  linha("piso: a biblioteca do banco, linhas guardadas", R.Piso);
  linha("leitura do comando (Nutildb::ExecutarSQL)", R.Leitura);
  linha("OK do gerador sem janela (linhas no conjunto da grade)", R.SemJanela);
  linha("OK na janela até a grade pintada", R.Janela);
  Figura(QStringLiteral("razão OK sem janela/piso, %1 linhas%2").arg(l).arg(Latin1(s)),
         R.SemJanela.Relogio / R.Piso.Relogio, AteNoMaximo(1.3), {},
         QStringLiteral("no processador %1; mediana das rodadas %2")
             .arg(R.SemJanela.Cpu / R.Piso.Cpu, 0, 'f', 2)
             .arg(Mediana(R.RazoesSemJanela), 0, 'f', 2));
  // the window adds its grid's first screen, laid out and painted once, to the load
  Figura(QStringLiteral("razão OK até pintar/piso, %1 linhas%2").arg(l).arg(Latin1(s)),
         R.Janela.Relogio / R.Piso.Relogio, AteNoMaximo(1.5), {},
         QStringLiteral("no processador %1; mediana das rodadas %2")
             .arg(R.Janela.Cpu / R.Piso.Cpu, 0, 'f', 2)
             .arg(Mediana(R.RazoesJanela), 0, 'f', 2));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  PrepararTelaOffscreen();
  QApplication app(argc, argv);
  const qint64 n = argc > 1 ? std::max<qint64>(kOcorrenciasPorEmpresa, atoll(argv[1])) : 100000;
  return MedirNosBancos([&](const TnBackend& b) { Imprimir(b, MedirConsulta(b, n)); });
}
