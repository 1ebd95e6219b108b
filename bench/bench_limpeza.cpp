// "Limpar Ocorrências da Agenda" over a large office: the occurrences of half the companies (100,000 by default, of
// an office twice that size) with everything that hangs on them (two checklist items and a responsible user each,
// the finishing history and document searches of the benchmarks' office, an attachment link on one in a hundred)
// deleted the way the program does it: the dialog's run with its parameters (companies, a period that holds every
// due date, moved ones too), the warning answered "Sim", the count, the locks in id order and the deletion by the
// list of ids in chunks, in one transaction. Against the floor that selects, locks and deletes the same rows:
// - on SQLite, a plain program on SQLite's own interface (its own connection to the same file, the program's
//   settings, nothing of the framework or of Qt's driver) in one transaction, in two forms: the ids selected into
//   a vector and each row deleted by a prepared statement per table ("por id"), or the ids selected into a temporary
//   table and each table's rows deleted by one statement over it ("tabela temporária"); the faster form is the floor
//   (the transaction, begun IMMEDIATE, holds the whole database: nothing to lock row by row);
// - on PostgreSQL, the "tabela temporária" form through the program's connection, as plain statements, with the lock
//   the clearing must take before it deletes (another desk may move an occurrence meanwhile): one
//   "select ID ... where ID in (select ID from <the temporary table>) order by ID for update".
// Before each run the deleted rows are put back from copies taken once, so that every run deletes the same rows from
// the same office; after it the rows left are counted (every selected occurrence and its rows gone, nothing else).
// Prints the best time of each over the rounds, the ratio of the bests and the median of the rounds' own ratios.
// Runs on SQLite (a temporary file) and, when a server is given (KIV_BENCH_PG or KIV_TEST_PG), on PostgreSQL.
// Usage: bench_limpeza [occurrences] [rounds]
#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"
#include "nBenchComum.h"
#include "nBenchEscritorio.h"
#include "tools/maintenance/nKivDPLimparOcorrencias_U.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <vector>

using Nutiltexto::Latin1;

namespace {

using namespace Nbench;

// The tables the clearing deletes from and the column that names the occurrence.
const std::vector<std::pair<std::string, std::string>> kTabelas = {
    {"KIVOOCORRENCIAHISTORICOS", "ATIVIDADEOCORRENCIAID"}, {"KIVOOCORRENCIACHECKLIST", "OCORRENCIAID"},
    {"KIVOOCORRENCIARESP", "OCORRENCIAID"},                {"KIVOOCORRENCIAPESQUISA", "CODKATIVIDADEOCORRENCIA"},
    {"KIVOOCORRENCIAARQ", "OCORRENCIAID"},                 {"KIVOATIVIDADEOCORRENCIAS", "ID"}};

QString TextoQt(const std::string& ATexto) { return QString::fromStdString(ATexto); }

void Exec(TnDMConexao& ACon, const QString& ASql) { ACon.ExecuteDirect(ASql); }

qint64 Contar(TnDMConexao& ACon, const QString& ASql) {
  return Nutil::VarToInt64Def(Nutildb::PegarValorCampo(QStringLiteral("(") + ASql + QStringLiteral(") X"),
                                                       QStringLiteral("count(*)"), QStringLiteral("1=1"), &ACon),
                              -1);
}

// The ids the clearing selects, as plain SQL: the occurrences of the activities of the configurations of companies
// 1 .. AEmpresas (establishment 1), without a help-desk ticket, due in the period.
std::string Selecao(int AEmpresas) {
  return "select OC.ID from KIVOATIVIDADEOCORRENCIAS OC where OC.IDCHAMADO is null and OC.DATAVENCIMENTOLEGAL >= "
         "'2000-01-01 00:00:00' and OC.DATAVENCIMENTOLEGAL <= '2100-12-31 00:00:00' and OC.ATIVIDADEID in (select "
         "FA.ATIVIDADEID from KIVOFLUXOATIVIDADES FA join KIVOFLUXOS F on F.ID = FA.FLUXOID join "
         "KIVOPROCEDIMENTOFLUXOS PF on PF.FLUXOID = F.ID join KIVOCONFIGURACAO C on C.PROCEDIMENTOID = "
         "PF.PROCEDIMENTOID where C.CODIGOEMPRESA >= 1 and C.CODIGOEMPRESA <= " +
         std::to_string(AEmpresas) + " and C.CODIGOESTAB = 1) order by OC.ID";
}

// The office: AEmpresas companies of the benchmarks' office, each occurrence with two checklist items and a
// responsible user, one in a hundred with an attachment of a file the activity keeps too (so that it stays).
void CriarEscritorio(TnDMConexao& ACon, int AEmpresas) {
  CriarModelos(ACon);
  TnEscritorio escritorio;
  AdicionarEmpresas(ACon, escritorio, AEmpresas);
  ACon.EmTransacao([&] {
    for (int seq : {1, 2})
      Exec(ACon, QStringLiteral("insert into KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED) select "
                                "ID, %1, 'Item %1', %1, '0' from KIVOATIVIDADEOCORRENCIAS")
                     .arg(seq));
    Exec(ACon, QStringLiteral("insert into KIVOOCORRENCIARESP (OCORRENCIAID, CODIGOUSUARIO) select ID, 5 from "
                              "KIVOATIVIDADEOCORRENCIAS"));
    Exec(ACon, QStringLiteral("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, DATA, USUARIOID) values (1, 'guia.pdf', ") +
                   Nutil::ValorParaSQL(QByteArray("pdf")) + QStringLiteral(", '2026-01-01 00:00:00', 1)"));
    Exec(ACon, QStringLiteral("insert into KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) values (1, 1)"));
    Exec(ACon, QStringLiteral("insert into KIVOOCORRENCIAARQ (OCORRENCIAID, ARQUIVOID) select ID, 1 from "
                              "KIVOATIVIDADEOCORRENCIAS where ID % 100 = 0"));
  });
  Exec(ACon, QStringLiteral("ANALYZE"));
}

// Copies of the rows a clearing deletes (taken once), put back before every run.
void GuardarCopias(TnDMConexao& ACon, int AEmpresas) {
  ACon.EmTransacao([&] {
    Exec(ACon, QStringLiteral("create table BKSEL as ") + TextoQt(Selecao(AEmpresas)));
    for (const auto& [tabela, coluna] : kTabelas)
      Exec(ACon, QStringLiteral("create table BK_%1 as select * from %1 where %2 in (select ID from BKSEL)")
                     .arg(TextoQt(tabela), TextoQt(coluna)));
  });
}

void Restaurar(TnDMConexao& ACon, bool APG) {
  ACon.EmTransacao([&] {
    for (const auto& [tabela, coluna] : kTabelas) {
      // whatever a run left of them (nothing, after a run that did its work), then the copies
      Exec(ACon, QStringLiteral("delete from %1 where %2 in (select ID from BKSEL)").arg(TextoQt(tabela), TextoQt(coluna)));
      Exec(ACon, QStringLiteral("insert into %1 select * from BK_%1").arg(TextoQt(tabela)));
    }
  });
  // each run starts from a settled database: the log written into the file, the server's figures fresh
  if (APG) {
    for (const auto& [tabela, coluna] : kTabelas) {
      (void)coluna;
      Exec(ACon, QStringLiteral("VACUUM ANALYZE ") + TextoQt(tabela));
    }
  } else {
    Exec(ACon, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  }
}

// What every run must leave: none of the selected occurrences or their rows, every other row in place.
void Conferir(TnDMConexao& ACon, const std::vector<qint64>& AAntes, const char* AQuem) {
  for (size_t i = 0; i < kTabelas.size(); ++i) {
    const auto& [tabela, coluna] = kTabelas[i];
    const qint64 restantes = Contar(ACon, QStringLiteral("select 1 from %1").arg(TextoQt(tabela)));
    const qint64 copias = Contar(ACon, QStringLiteral("select 1 from BK_%1").arg(TextoQt(tabela)));
    if (restantes != AAntes[i] - copias)
      throw Exception(QStringLiteral("%1: %2 deixou %3 linhas, esperadas %4")
                          .arg(TextoQt(tabela), QString::fromLatin1(AQuem))
                          .arg(restantes)
                          .arg(AAntes[i] - copias));
    (void)coluna;
  }
}

// ---- the program --------------------------------------------------------------------------------------------------

double MedirPrograma(int AEmpresas, qint64 ASelecionadas) {
  Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
  dialogos->ResponderBotao(QStringLiteral("Sim"));
  TnKivDPLimparOcorrencias dp;
  dp.DataModuleCreate();
  dp.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2000, 1, 1));
  dp.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2100, 12, 31));
  dp.Param(QStringLiteral("pCodigoEmpresaMulti")).SetAsString(QStringLiteral("1..%1").arg(AEmpresas));
  dp.Param(QStringLiteral("pCodigoEstabMulti")).SetAsString(QStringLiteral("1"));
  dp.Param(QStringLiteral("pSomenteSemMovimento")).SetAsString(QStringLiteral("0"));
  QElapsedTimer t;
  t.start();
  dp.Executar();
  const double s = t.nsecsElapsed() / 1e9;
  const QString esperada = QStringLiteral("%1 ocorrência(s) removida(s) com sucesso").arg(ASelecionadas);
  if (dp.Mensagens().empty() || dp.Mensagens()[0].Texto != esperada)
    throw Exception(QStringLiteral("a limpeza não disse \"%1\": %2")
                        .arg(esperada, dp.Mensagens().empty() ? QString() : dp.Mensagens()[0].Texto));
  return s;
}

// ---- the floor on SQLite: its own interface, nothing of the program ----------------------------------------------

class TnPisoSqlite {
public:
  explicit TnPisoSqlite(const QString& ACaminho) {
    if (sqlite3_open_v2(ACaminho.toUtf8().constData(), &FBanco, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      Falhar("abrir");
    sqlite3_busy_timeout(FBanco, 10000);
    for (const char* c : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA temp_store=MEMORY",
                          "PRAGMA cache_size=-32000", "PRAGMA wal_autocheckpoint=16384"})
      Exec(c);
  }
  ~TnPisoSqlite() { sqlite3_close(FBanco); }
  TnPisoSqlite(const TnPisoSqlite&) = delete;
  TnPisoSqlite& operator=(const TnPisoSqlite&) = delete;

  enum class TnForma { PorId, TabelaTemporaria };

  double Medir(int AEmpresas, TnForma AForma) {
    QElapsedTimer t;
    t.start();
    Exec("BEGIN IMMEDIATE");
    if (AForma == TnForma::PorId) {
      std::vector<sqlite3_int64> ids;
      {
        sqlite3_stmt* sel = Preparar(Selecao(AEmpresas));
        while (sqlite3_step(sel) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(sel, 0));
        sqlite3_finalize(sel);
      }
      std::vector<sqlite3_stmt*> apagar;
      for (const auto& [tabela, coluna] : kTabelas)
        apagar.push_back(Preparar("delete from " + tabela + " where " + coluna + " = ?1"));
      for (const sqlite3_int64 id : ids)
        for (sqlite3_stmt* st : apagar) {
          sqlite3_bind_int64(st, 1, id);
          if (sqlite3_step(st) != SQLITE_DONE) Falhar("apagar");
          sqlite3_reset(st);
        }
      for (sqlite3_stmt* st : apagar) sqlite3_finalize(st);
    } else {
      Exec("create temporary table PISOSEL (ID integer primary key)");
      Exec(("insert into PISOSEL (ID) " + Selecao(AEmpresas)).c_str());
      for (const auto& [tabela, coluna] : kTabelas)
        Exec(("delete from " + tabela + " where " + coluna + " in (select ID from PISOSEL)").c_str());
      Exec("drop table PISOSEL");
    }
    Exec("COMMIT");
    return t.nsecsElapsed() / 1e9;
  }

private:
  [[noreturn]] void Falhar(const char* AOnde) {
    throw Exception(QStringLiteral("piso sqlite3 (%1): %2").arg(Latin1(AOnde), QString::fromUtf8(sqlite3_errmsg(FBanco))));
  }
  void Exec(const char* ASql) {
    if (sqlite3_exec(FBanco, ASql, nullptr, nullptr, nullptr) != SQLITE_OK) Falhar(ASql);
  }
  sqlite3_stmt* Preparar(const std::string& ASql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(FBanco, ASql.c_str(), int(ASql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
      Falhar(ASql.c_str());
    return st;
  }

  sqlite3* FBanco = nullptr;
};

// ---- the floor on PostgreSQL: plain statements on the program's connection ----------------------------------------

double MedirPisoPG(TnDMConexao& ACon, int AEmpresas) {
  QSqlQuery q(ACon.Banco());
  const auto exec = [&](const QString& ASql) {
    if (!q.exec(ASql)) throw Exception(QStringLiteral("piso: ") + q.lastError().text());
  };
  QElapsedTimer t;
  t.start();
  exec(QStringLiteral("BEGIN"));
  exec(QStringLiteral("create temporary table PISOSEL as ") + TextoQt(Selecao(AEmpresas)));
  exec(QStringLiteral("analyze PISOSEL"));
  // the lock every clearing must take (another desk may move an occurrence meanwhile), as one plain statement
  exec(QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS where ID in (select ID from PISOSEL) order by ID for "
                      "update"));
  for (const auto& [tabela, coluna] : kTabelas)
    exec(QStringLiteral("delete from %1 where %2 in (select ID from PISOSEL)").arg(TextoQt(tabela), TextoQt(coluna)));
  exec(QStringLiteral("drop table PISOSEL"));
  exec(QStringLiteral("COMMIT"));
  return t.nsecsElapsed() / 1e9;
}

double Mediana(std::vector<double> AValores) {
  std::sort(AValores.begin(), AValores.end());
  return AValores[AValores.size() / 2];
}

void Medir(const TnBackend& ABackend, int AOcorrencias, int ARodadas) {
  TnBancoBench banco(ABackend, QStringLiteral("limpeza"));
  TnDMConexao& con = Nbench::AbrirBancoBench(banco, ABackend);
  const int limpar = std::max(1, AOcorrencias / kOcorrenciasPorEmpresa);
  QElapsedTimer t;
  t.start();
  CriarEscritorio(con, 2 * limpar);
  GuardarCopias(con, limpar);
  std::vector<qint64> antes;
  for (const auto& [tabela, coluna] : kTabelas) {
    (void)coluna;
    antes.push_back(Contar(con, QStringLiteral("select 1 from %1").arg(TextoQt(tabela))));
  }
  qint64 filhas = 0;
  for (size_t i = 0; i + 1 < kTabelas.size(); ++i)
    filhas += Contar(con, QStringLiteral("select 1 from BK_%1").arg(TextoQt(kTabelas[i].first)));
  const qint64 selecionadas = Contar(con, QStringLiteral("select 1 from BKSEL"));
  std::printf("escritório: %d empresas, %lld ocorrências; a limpar %lld ocorrências de %d empresas e %lld linhas "
              "delas (montado em %.1f s)\n",
              2 * limpar, static_cast<long long>(antes.back()), static_cast<long long>(selecionadas), limpar,
              static_cast<long long>(filhas), t.nsecsElapsed() / 1e9);
  std::fflush(stdout);

  std::unique_ptr<TnPisoSqlite> piso;
  if (!ABackend.PG()) piso = std::make_unique<TnPisoSqlite>(banco.Cfg().Caminho);
  std::vector<double> programa, pisoPorId, pisoTemporaria, razoes;
  for (int r = 0; r < ARodadas; ++r) {
    const auto medirPrograma = [&] {
      Restaurar(con, ABackend.PG());
      programa.push_back(MedirPrograma(limpar, selecionadas));
      Conferir(con, antes, "o programa");
    };
    // the program first in odd rounds, the floor first in even ones: what the machine does meanwhile weighs on both
    if (r % 2 == 0) medirPrograma();
    double pisoRodada = 0;
    if (piso) {
      Restaurar(con, false);
      pisoPorId.push_back(piso->Medir(limpar, TnPisoSqlite::TnForma::PorId));
      Conferir(con, antes, "o piso (por id)");
      Restaurar(con, false);
      pisoTemporaria.push_back(piso->Medir(limpar, TnPisoSqlite::TnForma::TabelaTemporaria));
      Conferir(con, antes, "o piso (tabela temporária)");
      pisoRodada = std::min(pisoPorId.back(), pisoTemporaria.back());
    } else {
      Restaurar(con, true);
      pisoTemporaria.push_back(MedirPisoPG(con, limpar));
      Conferir(con, antes, "o piso");
      pisoRodada = pisoTemporaria.back();
    }
    if (r % 2 == 1) medirPrograma();
    razoes.push_back(programa.back() / pisoRodada);
    std::printf("rodada %d: programa %.0f ms, piso %.0f ms, razão %.2f\n", r + 1, programa.back() * 1e3,
                pisoRodada * 1e3, razoes.back());
    std::fflush(stdout);
  }
  const double melhorPrograma = *std::min_element(programa.begin(), programa.end());
  const double melhorTemporaria = *std::min_element(pisoTemporaria.begin(), pisoTemporaria.end());
  double melhorPiso = melhorTemporaria;
  if (piso) {
    const double melhorPorId = *std::min_element(pisoPorId.begin(), pisoPorId.end());
    std::printf("piso sqlite3 (por id): %.0f ms\n", melhorPorId * 1e3);
    std::printf("piso sqlite3 (tabela temporária): %.0f ms\n", melhorTemporaria * 1e3);
    melhorPiso = std::min(melhorPorId, melhorTemporaria);
  } else {
    std::printf("piso (tabela temporária): %.0f ms\n", melhorTemporaria * 1e3);
  }
  std::printf("limpeza (programa): %.0f ms\n", melhorPrograma * 1e3);
  Figura(QStringLiteral("razão limpeza/piso") + Latin1(ABackend.Sufixo()), melhorPrograma / melhorPiso,
         AteNoMaximo(1.2), {},
         QStringLiteral("melhores tempos; mediana das rodadas %1").arg(Mediana(razoes), 0, 'f', 2));
  piso.reset();
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int ocorrencias = argc > 1 ? std::max(kOcorrenciasPorEmpresa, atoi(argv[1])) : 100000;
  const int rodadas = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
  Nutil::FixarRelogio(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
  TnConfiguracaoUsuario u;
  u.Codigo = 1;
  u.TodosDireitos = true;
  TnUsuarioLogadoEscopo usuario(u);
  return MedirNosBancos([&](const TnBackend& b) { Medir(b, ocorrencias, rodadas); });
}
