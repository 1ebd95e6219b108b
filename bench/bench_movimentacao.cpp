// Finishing N open occurrences in one batch movement, each with a checklist item and a responsible user: the movement
// engine (chunks of 100, the request generator's queries, one statement batch per chunk, one history row per
// occurrence, the purge of unused files) against two baselines in one transaction each, written through the
// program's own prepared command (on SQLite, SQLite's own interface without Qt's binding: the cheapest per-row path
// the program has):
// - one prepared UPDATE per row with bound values (the physical limit of the status change alone; line
//   "razão movimentação/preparado");
// - row by row, the same prepared UPDATE with the values the engine wrote, plus one prepared INSERT of the row's
//   history with the engine's own history values, its ids fetched from the sequence in one call (line
//   "razão movimentação/linha a linha com histórico");
// and, to show where the floor of a set-based movement lies, the engine's kind of statements alone with their values
// known beforehand (lines "razão comandos em conjunto/preparado" and "razão movimentação/comandos em conjunto").
// On SQLite, the independent floor: a plain program on SQLite's own interface (its own connection to the same file,
// the program's settings, none of the framework or of Qt's driver) that writes exactly the rows the movement writes,
// set-based in chunks of 100: per chunk the history ids from the sequence, one UPDATE of the chunk's ids and one
// INSERT ... SELECT of their history rows (numbered over the chunk's ids in the occurrence table, or from the bound
// list of history id and occurrence pairs); then the purge of unused files. Its tables are compared, table by table,
// with the engine's, and the run fails when they differ. The "seleção" form is the floor the movement is held to
// (line "razão movimentação/piso sqlite3 (seleção)"); the faster of the two forms is printed beside it (lines
// "razão piso sqlite3/preparado" and "razão movimentação/piso sqlite3 (a mais rápida das formas)"). The rates are the
// best of the rounds; the figure held to its target is the median of each round's movement over that round's floor,
// the two in turn, the one going first turning over.
// Runs on SQLite (a temporary file) and, when a server is given (KIV_BENCH_PG or KIV_TEST_PG), on PostgreSQL.
// Usage: bench_movimentacao [occurrences] [rounds]
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nComandoPreparado_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nSchema_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "nBenchComum.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <vector>

using Nutiltexto::Latin1;

namespace {

constexpr qint64 kOc = 30000000000000LL;
const QDateTime kAgora(QDate(2026, 3, 10), QTime(10, 15, 30));

QSqlQuery Preparar(TnDMConexao& con, const QString& ASql) {
  QSqlQuery q(con.Banco());
  if (!q.prepare(ASql)) con.LevantarErro(q.lastError(), ASql);
  return q;
}

void Executar(TnDMConexao& con, QSqlQuery& q) {
  if (!q.exec()) con.LevantarErro(q.lastError(), q.lastQuery());
}

void CriarOcorrencias(TnDMConexao& con, int n) {
  con.EmTransacao([&] {
    con.ExecuteDirect(QStringLiteral("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO) values (1, 'ana')"));
    con.ExecuteDirect(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) "
                                     "values (5001, 'DCTF', 1, '0')"));
    QSqlQuery oc = Preparar(con, QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, "
                                                "DATAVENCIMENTOLEGAL, RESPONSAVEIS) values (?, 5001, 'DCTF', ?, '1')"));
    QSqlQuery ch = Preparar(con, QStringLiteral("insert into KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM, "
                                                "CHECKED) values (?, 1, 'Transmitir', 1, '0')"));
    QSqlQuery rs = Preparar(con, QStringLiteral("insert into KIVOOCORRENCIARESP (OCORRENCIAID, CODIGOUSUARIO) values (?, 1)"));
    for (int i = 0; i < n; ++i) {
      oc.bindValue(0, kOc + i);
      oc.bindValue(1, QDate(2026, 3, 1).addDays(i % 20).toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
      ch.bindValue(0, kOc + i);
      rs.bindValue(0, kOc + i);
      Executar(con, oc);
      Executar(con, ch);
      Executar(con, rs);
    }
  });
  con.ExecuteDirect(QStringLiteral("ANALYZE"));
}

// Back to open occurrences without history, outside the measured time.
void Reabrir(TnDMConexao& con) {
  con.EmTransacao([&] {
    con.ExecuteDirect(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set DATAFINALIZACAO=null, STATUS=0, EDITADA=0"));
    con.ExecuteDirect(QStringLiteral("delete from KIVOOCORRENCIAHISTORICOS"));
  });
}

// A measured run must have written one history row per occurrence.
void ConferirHistoricos(int n) {
  const int historicos = Nutildb::ExecutarSQL(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS"))
                             ->Fields(0)
                             .AsInteger();
  if (historicos != n) throw Exception(QStringLiteral("esperados %1 históricos, gravados %2").arg(n).arg(historicos));
}

double MedirMovimentador(TnDMConexao& con, int n) {
  Reabrir(con);
  TnKivMovOcorrenciasRequest req;
  req.OcorrenciaIdList.reserve(n);
  for (int i = 0; i < n; ++i) req.OcorrenciaIdList << kOc + i;
  req.MovimentacaoTipo = TnKivMovimentacaoTipo::mtFinalizada;
  QElapsedTimer t;
  t.start();
  TnKivMovimentadorOcorrencias m;
  m.Movimentar(req, false, false);
  const double s = t.nsecsElapsed() / 1e9;
  ConferirHistoricos(n);
  return n / s;
}

// The same rows finished by one prepared statement: the floor of what any movement can cost.
double MedirPreparado(TnDMConexao& con, int n) {
  Reabrir(con);
  QElapsedTimer t;
  t.start();
  con.EmTransacao([&] {
    TnComandoPreparado q(
        QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set EDITADA=1, DATAFINALIZACAO=?, STATUS=? where ID=?"), &con);
    const QString agora = kAgora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (int i = 0; i < n; ++i) {
      q.Definir(0, agora);
      q.Definir(1, 2);
      q.Definir(2, kOc + i);
      q.Executar();
    }
  });
  return n / (t.nsecsElapsed() / 1e9);
}

// What the engine wrote, read back after one of its runs: per occurrence (by id) the columns it set and its history
// row without the id.
struct TnEscrito {
  std::vector<QVariantList> Ocorrencias;  // ID, EDITADA, DATAFINALIZACAO, STATUS
  std::vector<QVariantList> Historicos;   // the history columns after ID
};

const char* const kColunasHistorico =
    "ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, NOTA, ATUALIZACAOCHECKLIST, DATAATUALIZACAO, USUARIOID, "
    "RESPONSAVEISMARCADOS, RESPONSAVEISDESMARCADOS, ARQUIVOSINCLUIDOS, ARQUIVOSEXCLUIDOS, STATUSDIFERENTE, "
    "EHCOMENTARIOVEXTA, STATUSATEND, COMPLEMENTOSTATUS, NOMEUSUARIOCLIENTE, DATAVENCTOLEGAL, DATAVENCTOINTERNO";

std::vector<QVariantList> Ler(TnDMConexao& con, const QString& ASql) {
  std::vector<QVariantList> r;
  QSqlQuery q(con.Banco());
  q.setForwardOnly(true);
  if (!q.exec(ASql)) con.LevantarErro(q.lastError(), ASql);
  const int n = q.record().count();
  while (q.next()) {
    QVariantList l;
    l.reserve(n);
    for (int i = 0; i < n; ++i) l << Nbench::ValorGravavel(q.value(i));
    r.push_back(std::move(l));
  }
  return r;
}

TnEscrito LerEscrito(TnDMConexao& con) {
  TnEscrito r;
  r.Ocorrencias = Ler(con, QStringLiteral("select ID, EDITADA, DATAFINALIZACAO, STATUS from KIVOATIVIDADEOCORRENCIAS "
                                          "order by ID"));
  r.Historicos = Ler(con, QStringLiteral("select %1 from KIVOOCORRENCIAHISTORICOS order by ATIVIDADEOCORRENCIAID")
                              .arg(Latin1(kColunasHistorico)));
  if (r.Ocorrencias.size() != r.Historicos.size())
    throw Exception(QStringLiteral("%1 ocorrências e %2 históricos").arg(r.Ocorrencias.size()).arg(r.Historicos.size()));
  return r;
}

// Row by row, the cheapest plain way to write what the engine writes: each occurrence's UPDATE and its history row
// through two prepared statements, the history ids from the sequence in one call.
double MedirLinhaALinhaComHistorico(TnDMConexao& con, const TnEscrito& AEscrito) {
  Reabrir(con);
  const int n = int(AEscrito.Ocorrencias.size());
  const QString marcadores = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");
  QElapsedTimer t;
  t.start();
  con.EmTransacao([&] {
    TnComandoPreparado up(
        QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set EDITADA=?, DATAFINALIZACAO=?, STATUS=? where ID=?"), &con);
    TnComandoPreparado hi(QStringLiteral("insert into KIVOOCORRENCIAHISTORICOS (ID, %1) values (%2)")
                              .arg(Latin1(kColunasHistorico), marcadores),
                          &con);
    const QList<qint64> ids = Nutilsequence::PegarProximasSequencesAsArray(QStringLiteral("GLOCORRENCIAHISTORICOS"), n);
    for (int i = 0; i < n; ++i) {
      const QVariantList& o = AEscrito.Ocorrencias[size_t(i)];
      up.Definir(0, o[1]);
      up.Definir(1, o[2]);
      up.Definir(2, o[3]);
      up.Definir(3, o[0]);
      up.Executar();
      const QVariantList& h = AEscrito.Historicos[size_t(i)];
      hi.Definir(0, ids[i]);
      for (int c = 0; c < h.size(); ++c) hi.Definir(c + 1, h[c]);
      hi.Executar();
    }
  });
  return n / (t.nsecsElapsed() / 1e9);
}

// The set-based statements alone, their values known beforehand: per chunk of 100, the chunk's (id, status, history
// id) rows into a work table from one JSON text, one UPDATE over the join and one INSERT ... SELECT of the history
// rows. What the engine adds to this is reading each chunk's state and working out its rows; what this adds to the
// prepared UPDATE is the history and the work table (line "razão movimentação/comandos em conjunto").
double MedirComandosEmConjunto(TnDMConexao& con, const TnEscrito& AEscrito) {
  Reabrir(con);
  const int n = int(AEscrito.Ocorrencias.size());
  con.ExecuteDirect(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS KIVTMPBENCH (ID BIGINT NOT NULL, STATUS INTEGER, "
                                   "HISTID BIGINT)"));
  con.ExecuteDirect(QStringLiteral("CREATE INDEX IF NOT EXISTS KIVTMPBENCH_ID ON KIVTMPBENCH (ID)"));
  QString marcadores;
  const QStringList tipos = {QStringLiteral("INTEGER"), QStringLiteral("VARCHAR"), QStringLiteral("VARCHAR"),
                             QStringLiteral("TIMESTAMP"), QStringLiteral("INTEGER"), QStringLiteral("VARCHAR"),
                             QStringLiteral("VARCHAR"), QStringLiteral("VARCHAR"), QStringLiteral("VARCHAR"),
                             QStringLiteral("INTEGER"), QStringLiteral("CHAR(1)"), QStringLiteral("SMALLINT"),
                             QStringLiteral("VARCHAR"), QStringLiteral("VARCHAR"), QStringLiteral("VARCHAR"),
                             QStringLiteral("VARCHAR")};
  for (const QString& t : tipos) marcadores += QStringLiteral(", ") + con.Dialeto().MarcadorTipado(t);
  QElapsedTimer t;
  t.start();
  con.EmTransacao([&] {
    TnComandoPreparado limpar(QStringLiteral("delete from KIVTMPBENCH"), &con);
    TnComandoPreparado encher(QStringLiteral("insert into KIVTMPBENCH (ID, STATUS, HISTID) ") +
                                  con.Dialeto().SelectLinhasJson({QStringLiteral("BIGINT"), QStringLiteral("INTEGER"),
                                                                  QStringLiteral("BIGINT")}),
                              &con);
    TnComandoPreparado up(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set EDITADA=?, DATAFINALIZACAO=?, "
                                         "STATUS=(select t.STATUS from KIVTMPBENCH t where t.ID=KIVOATIVIDADEOCORRENCIAS.ID) "
                                         "where ID in (select ID from KIVTMPBENCH)"),
                          &con);
    TnComandoPreparado hi(QStringLiteral("insert into KIVOOCORRENCIAHISTORICOS (ID, %1) select HISTID, ID%2 from "
                                         "KIVTMPBENCH")
                              .arg(Latin1(kColunasHistorico), marcadores),
                          &con);
    for (int ini = 0; ini < n; ini += 100) {
      const int fim = std::min(n, ini + 100);
      const QList<qint64> ids =
          Nutilsequence::PegarProximasSequencesAsArray(QStringLiteral("GLOCORRENCIAHISTORICOS"), fim - ini);
      QString json = QStringLiteral("[");
      for (int i = ini; i < fim; ++i) {
        const QVariantList& o = AEscrito.Ocorrencias[size_t(i)];
        json += (i > ini ? QStringLiteral(",[") : QStringLiteral("[")) + o[0].toString() + u',' + o[3].toString() + u',' +
                QString::number(ids[i - ini]) + u']';
      }
      json += u']';
      limpar.Executar();
      encher.Definir(0, json);
      encher.Executar();
      // One movement, one value for every row of the chunk.
      const QVariantList& o = AEscrito.Ocorrencias[size_t(ini)];
      up.Definir(0, o[1]);
      up.Definir(1, o[2]);
      up.Executar();
      const QVariantList& h = AEscrito.Historicos[size_t(ini)];
      for (int c = 1; c < h.size(); ++c) hi.Definir(c - 1, h[c]);
      hi.Executar();
    }
  });
  const double s = t.nsecsElapsed() / 1e9;
  ConferirHistoricos(n);
  return n / s;
}

// ---- the independent floor: SQLite's own interface, nothing of the program ----------------------------------------

[[noreturn]] void FalharPiso(sqlite3* ABanco, const char* ASql) {
  throw Exception(QStringLiteral("piso sqlite3: %1 em: %2")
                      .arg(QString::fromUtf8(sqlite3_errmsg(ABanco)), QString::fromUtf8(ASql ? ASql : "")));
}

// One statement of the floor.
class TnPisoComando {
public:
  TnPisoComando(sqlite3* ABanco, const std::string& ASql) : FBanco(ABanco) {
    if (sqlite3_prepare_v3(ABanco, ASql.c_str(), int(ASql.size()), SQLITE_PREPARE_PERSISTENT, &FSt, nullptr) !=
        SQLITE_OK)
      FalharPiso(ABanco, ASql.c_str());
  }
  ~TnPisoComando() { sqlite3_finalize(FSt); }
  TnPisoComando(const TnPisoComando&) = delete;
  TnPisoComando& operator=(const TnPisoComando&) = delete;
  sqlite3_stmt* St() const { return FSt; }
  // Runs it to its end with the values bound; the first column of its first row (0 without rows).
  sqlite3_int64 Executar() {
    sqlite3_int64 r = 0;
    bool primeira = true;
    int rc;
    while ((rc = sqlite3_step(FSt)) == SQLITE_ROW) {
      if (primeira) r = sqlite3_column_int64(FSt, 0);
      primeira = false;
    }
    if (rc != SQLITE_DONE) FalharPiso(FBanco, sqlite3_sql(FSt));
    sqlite3_reset(FSt);
    return r;
  }

private:
  sqlite3* FBanco;
  sqlite3_stmt* FSt = nullptr;
};

// Every table of the database as its rows, each value written with its storage class ("i12", "t2026-03-10 ...",
// "n"), rows in the order of all their columns. Two values are told apart: a history row's id counts from the value
// the sequence held before the run (each run takes ids of its own, in the same order), and the sequence's value is
// how far the run advanced it.
using TnTabelas = std::map<std::string, std::vector<std::vector<std::string>>>;
const char* const kSequenciaHistorico = "GLOCORRENCIAHISTORICOS";

class TnPisoSqlite {
public:
  // Its own connection to the program's database file, with the settings the program gives its connection.
  explicit TnPisoSqlite(const QString& ACaminho) {
    const QByteArray caminho = ACaminho.toUtf8();
    if (sqlite3_open_v2(caminho.constData(), &FBanco, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      const QString erro = QString::fromUtf8(sqlite3_errmsg(FBanco));
      sqlite3_close(FBanco);
      throw Exception(QStringLiteral("piso sqlite3: %1").arg(erro));
    }
    sqlite3_busy_timeout(FBanco, 10000);
    for (const char* c : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON",
                          "PRAGMA temp_store=MEMORY", "PRAGMA cache_size=-32000", "PRAGMA wal_autocheckpoint=16384"})
      Exec(c);
    // The purge of unused files, as the engine runs it after its last chunk.
    FPurga = "delete from KIVOARQUIVOS where 1=1";
    for (const QString& t : TnKivArquivosDAO::TabelasVinculo())
      FPurga += " and not exists (select 1 from " + t.toStdString() + " v where v.ARQUIVOID = KIVOARQUIVOS.ID)";
  }
  ~TnPisoSqlite() { sqlite3_close(FBanco); }
  TnPisoSqlite(const TnPisoSqlite&) = delete;
  TnPisoSqlite& operator=(const TnPisoSqlite&) = delete;

  void Exec(const char* ASql) {
    if (sqlite3_exec(FBanco, ASql, nullptr, nullptr, nullptr) != SQLITE_OK) FalharPiso(FBanco, ASql);
  }

  sqlite3_int64 Sequencia() {
    TnPisoComando q(FBanco, std::string("select VALOR from NSEQUENCES where NOME = '") + kSequenciaHistorico + "'");
    return q.Executar();
  }

  // How the floor writes a chunk's history rows: one INSERT ... SELECT over the chunk's ids in the occurrence
  // table, numbered in id order from the sequence's value (ptSelecao); or over the list of (history id, occurrence)
  // pairs it binds (ptPares).
  enum TnForma { ptSelecao, ptPares };

  // Finishes the occurrences kOc .. kOc + n - 1, as the engine finishes them at kAgora; occurrences per second.
  double Medir(int n, TnForma AForma) {
    // Back to open occurrences on this connection, so that its page cache is as warm as the program's.
    Exec("BEGIN IMMEDIATE");
    Exec("update KIVOATIVIDADEOCORRENCIAS set DATAFINALIZACAO=null, STATUS=0, EDITADA=0");
    Exec("delete from KIVOOCORRENCIAHISTORICOS");
    Exec("COMMIT");
    const std::string agora = kAgora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    const std::string hoje = agora.substr(0, 10);
    constexpr int kLote = 100;
    std::string ids, pares;
    for (int i = 0; i < kLote; ++i) {
      ids += i ? ",?" : "?";
      pares += i ? ",(?,?)" : "(?,?)";
    }
    const std::string colunas = "insert into KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, "
                                "DATAATUALIZACAO, USUARIOID, EHCOMENTARIOVEXTA) select ";
    QElapsedTimer t;
    t.start();
    Exec("BEGIN IMMEDIATE");
    TnPisoComando seq(FBanco, std::string("update NSEQUENCES set VALOR = VALOR + ?1 where NOME = '") +
                                  kSequenciaHistorico + "' returning VALOR");
    // Finished on the legal due day or before: on time (1); after it: late (2).
    TnPisoComando up(FBanco, "update KIVOATIVIDADEOCORRENCIAS set EDITADA=1, DATAFINALIZACAO=?1, STATUS=case when "
                             "substr(DATAVENCIMENTOLEGAL, 1, 10) < ?2 then 2 else 1 end where ID in (" + ids + ")");
    // The ids bound from ?3 (ptSelecao) or the pairs from ?2 (ptPares); unused places hold null and give no row.
    TnPisoComando hi(FBanco, AForma == ptSelecao
                                 ? colunas + "?1 + row_number() over (order by ID), ID, 0, ?2, 1, '0' from "
                                             "KIVOATIVIDADEOCORRENCIAS where ID in (" + ids + ")"
                                 : colunas + "column1, column2, 0, ?1, 1, '0' from (values " + pares +
                                       ") where column1 is not null");
    TnPisoComando purga(FBanco, FPurga);
    sqlite3_bind_text(up.St(), 1, agora.c_str(), int(agora.size()), SQLITE_STATIC);
    sqlite3_bind_text(up.St(), 2, hoje.c_str(), int(hoje.size()), SQLITE_STATIC);
    sqlite3_bind_text(hi.St(), AForma == ptSelecao ? 2 : 1, agora.c_str(), int(agora.size()), SQLITE_STATIC);
    for (int ini = 0; ini < n; ini += kLote) {
      const int k = std::min(kLote, n - ini);
      sqlite3_bind_int(seq.St(), 1, k);
      const sqlite3_int64 ultimo = seq.Executar();
      if (AForma == ptSelecao) sqlite3_bind_int64(hi.St(), 1, ultimo - k);
      for (int i = 0; i < kLote; ++i) {
        if (i < k) {
          sqlite3_bind_int64(up.St(), i + 3, kOc + ini + i);
          if (AForma == ptSelecao) {
            sqlite3_bind_int64(hi.St(), i + 3, kOc + ini + i);
          } else {
            sqlite3_bind_int64(hi.St(), 2 * i + 2, ultimo - k + 1 + i);
            sqlite3_bind_int64(hi.St(), 2 * i + 3, kOc + ini + i);
          }
        } else {
          sqlite3_bind_null(up.St(), i + 3);
          if (AForma == ptSelecao) {
            sqlite3_bind_null(hi.St(), i + 3);
          } else {
            sqlite3_bind_null(hi.St(), 2 * i + 2);
            sqlite3_bind_null(hi.St(), 2 * i + 3);
          }
        }
      }
      up.Executar();
      hi.Executar();
    }
    purga.Executar();
    Exec("COMMIT");
    return n / (t.nsecsElapsed() / 1e9);
  }

  TnTabelas Ler(sqlite3_int64 ASequenciaAntes) {
    TnTabelas r;
    std::vector<std::string> tabelas;
    {
      TnPisoComando q(FBanco, "select name from sqlite_master where type = 'table' order by name");
      while (sqlite3_step(q.St()) == SQLITE_ROW)
        tabelas.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q.St(), 0)));
    }
    for (const std::string& tabela : tabelas) {
      const bool historico = tabela == "KIVOOCORRENCIAHISTORICOS", sequencias = tabela == "NSEQUENCES";
      std::string ordem;
      {
        TnPisoComando q(FBanco, "select * from " + tabela + " limit 0");
        for (int c = 0; c < sqlite3_column_count(q.St()); ++c) ordem += (c ? "," : "") + std::to_string(c + 1);
      }
      TnPisoComando q(FBanco, "select * from " + tabela + " order by " + ordem);
      auto& linhas = r[tabela];
      while (sqlite3_step(q.St()) == SQLITE_ROW) {
        std::vector<std::string> linha;
        const bool daSequencia = sequencias && std::string(reinterpret_cast<const char*>(sqlite3_column_text(q.St(), 0))) ==
                                                   kSequenciaHistorico;
        for (int c = 0; c < sqlite3_column_count(q.St()); ++c) {
          switch (sqlite3_column_type(q.St(), c)) {
            case SQLITE_NULL: linha.emplace_back("n"); break;
            case SQLITE_INTEGER: {
              sqlite3_int64 v = sqlite3_column_int64(q.St(), c);
              if ((historico && c == 0) || (daSequencia && c == 1)) v -= ASequenciaAntes;
              linha.push_back("i" + std::to_string(v));
              break;
            }
            case SQLITE_FLOAT: linha.push_back("f" + std::to_string(sqlite3_column_double(q.St(), c))); break;
            default: {
              const auto* p = static_cast<const char*>(sqlite3_column_blob(q.St(), c));
              linha.push_back((sqlite3_column_type(q.St(), c) == SQLITE_TEXT ? "t" : "b") +
                              std::string(p ? p : "", size_t(sqlite3_column_bytes(q.St(), c))));
            }
          }
        }
        linhas.push_back(std::move(linha));
      }
    }
    return r;
  }

private:
  sqlite3* FBanco = nullptr;
  std::string FPurga;
};

// Fails, naming the first difference, unless both runs left every table the same.
void CompararTabelas(const TnTabelas& AMovimento, const TnTabelas& APiso) {
  for (const auto& [tabela, linhas] : AMovimento) {
    const auto it = APiso.find(tabela);
    if (it == APiso.end()) throw Exception(QStringLiteral("piso sem a tabela %1").arg(QString::fromStdString(tabela)));
    const auto& outras = it->second;
    if (linhas.size() != outras.size())
      throw Exception(QStringLiteral("tabela %1: movimentação %2 linhas, piso %3")
                          .arg(QString::fromStdString(tabela)).arg(linhas.size()).arg(outras.size()));
    for (size_t i = 0; i < linhas.size(); ++i)
      if (linhas[i] != outras[i]) {
        std::string a, b;
        for (const std::string& v : linhas[i]) a += v + " | ";
        for (const std::string& v : outras[i]) b += v + " | ";
        throw Exception(QStringLiteral("tabela %1, linha %2 difere:\nmovimentação: %3\npiso:         %4")
                            .arg(QString::fromStdString(tabela)).arg(i)
                            .arg(QString::fromStdString(a), QString::fromStdString(b)));
      }
  }
  if (AMovimento.size() != APiso.size()) throw Exception(QStringLiteral("o piso tem outras tabelas"));
}

void Medir(const Nbench::TnBackend& ABackend, int n, int rodadas) {
  Nbench::TnBancoBench banco(ABackend, QStringLiteral("mov"));
  Nutil::DefinirPastaDados(banco.Pasta());
  Nutil::DefinirPastaPrograma(banco.Pasta());
  TnDMConexao& con = Ndmconexao_u::Abrir(banco.Cfg());
  con.SetCodigoUsuarioLogado(1);
  Nschema::Atualizar(con);
  std::printf("\n== %s\n", qPrintable(Nbench::DescricaoBanco(con, ABackend)));
  CriarOcorrencias(con, n);

  std::unique_ptr<TnPisoSqlite> piso;
  if (!ABackend.PG()) piso = std::make_unique<TnPisoSqlite>(banco.Cfg().Caminho);

  MedirPreparado(con, n / 10 + 1);  // warm-up
  sqlite3_int64 sequencia = piso ? piso->Sequencia() : 0;
  double mov = MedirMovimentador(con, n);  // also the rows the second baseline writes again
  const TnEscrito escrito = LerEscrito(con);
  double pisoSelecao = 0, pisoPares = 0;
  if (piso) {
    const TnTabelas doMovimento = piso->Ler(sequencia);
    for (const auto forma : {TnPisoSqlite::ptSelecao, TnPisoSqlite::ptPares}) {
      sequencia = piso->Sequencia();
      (forma == TnPisoSqlite::ptSelecao ? pisoSelecao : pisoPares) = piso->Medir(n, forma);
      CompararTabelas(doMovimento, piso->Ler(sequencia));
    }
    std::printf("piso sqlite3: todas as tabelas iguais às da movimentação, nas duas formas (ids do histórico contados "
                "do valor anterior da sequência)\n");
  }
  double prep = 0, linhaALinha = 0, conjunto = 0;
  // each round's movement over the same round's "seleção" floor, the two in turn, the one going first turning over
  std::vector<double> razoesPiso;
  for (int r = 0; r < rodadas; ++r) {  // best of the rounds, alternating
    prep = std::max(prep, MedirPreparado(con, n));
    linhaALinha = std::max(linhaALinha, MedirLinhaALinhaComHistorico(con, escrito));
    conjunto = std::max(conjunto, MedirComandosEmConjunto(con, escrito));
    double movRodada = 0, pisoRodada = 0;
    if (piso && r % 2 == 1) pisoRodada = piso->Medir(n, TnPisoSqlite::ptSelecao);
    movRodada = MedirMovimentador(con, n);
    if (piso && r % 2 == 0) pisoRodada = piso->Medir(n, TnPisoSqlite::ptSelecao);
    if (piso) {
      pisoSelecao = std::max(pisoSelecao, pisoRodada);
      pisoPares = std::max(pisoPares, piso->Medir(n, TnPisoSqlite::ptPares));
      razoesPiso.push_back(movRodada / pisoRodada);
    }
    mov = std::max(mov, movRodada);
  }
  const char* s = ABackend.Sufixo();
  std::printf("ocorrências: %d\n", n);
  std::printf("comando preparado     : %.0f ocorrências/s\n", prep);
  std::printf("linha a linha + histórico: %.0f ocorrências/s\n", linhaALinha);
  std::printf("comandos em conjunto  : %.0f ocorrências/s\n", conjunto);
  // The floor is the faster of its two forms.
  const double pisoSqlite = std::max(pisoSelecao, pisoPares);
  if (piso) {
    std::printf("piso sqlite3 (seleção): %.0f ocorrências/s\n", pisoSelecao);
    std::printf("piso sqlite3 (pares)  : %.0f ocorrências/s\n", pisoPares);
  }
  std::printf("movimentação em lote  : %.0f ocorrências/s\n", mov);
  std::printf("razão movimentação/preparado%s: %.3f (a movimentação leva %.1f vezes o tempo do comando preparado)\n", s,
              mov / prep, prep / mov);
  std::printf("razão movimentação/linha a linha com histórico%s: %.3f (%.1f vezes o tempo)\n", s, mov / linhaALinha,
              linhaALinha / mov);
  std::printf("razão comandos em conjunto/preparado%s: %.3f (o mínimo da escrita em conjunto, histórico incluído)\n", s,
              conjunto / prep);
  std::printf("razão movimentação/comandos em conjunto%s: %.3f (%.1f vezes o tempo)\n", s, mov / conjunto,
              conjunto / mov);
  if (piso) {
    std::printf("razão piso sqlite3/preparado: %.3f (o piso independente, só a interface do SQLite; a mais rápida "
                "das duas formas, %s)\n",
                pisoSqlite / prep, pisoPares >= pisoSelecao ? "pares" : "seleção");
    // The target is set against the floor's "seleção" form, the one the movement's set-based shape asks for (an
    // UPDATE of the chunk's ids, one INSERT ... SELECT of its history rows); "pares" binds what the movement works
    // out row by row and is printed as the fastest form found.
    // The median of the rounds: a burst of other work on a shared machine moves one round, not the median.
    const double razao = Nbench::Mediana(razoesPiso);
    Nbench::Figura(QStringLiteral("razão movimentação/piso sqlite3 (seleção)"), razao, Nbench::AoMenos(0.85), {},
                   QStringLiteral("mediana das %1 rodadas, %2 vezes o tempo; das melhores %3")
                       .arg(razoesPiso.size())
                       .arg(1 / razao, 0, 'f', 2)
                       .arg(mov / pisoSelecao, 0, 'f', 3),
                   3);
    std::printf("razão movimentação/piso sqlite3 (a mais rápida das formas): %.3f (%.2f vezes o tempo)\n",
                mov / pisoSqlite, pisoSqlite / mov);
  }
  piso.reset();
  Ndmconexao_u::Fechar();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
  const int rodadas = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
  Nutil::FixarRelogio(kAgora);
  TnConfiguracaoUsuario u;
  u.Codigo = 1;
  u.TodosDireitos = true;
  TnUsuarioLogadoEscopo usuario(u);
  return Nbench::MedirNosBancos([&](const Nbench::TnBackend& b) { Medir(b, n, rodadas); });
}
