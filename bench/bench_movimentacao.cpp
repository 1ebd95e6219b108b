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
// Runs on SQLite (a temporary file) and, when a server is given (KIV_BENCH_PG or KIV_TEST_PG), on PostgreSQL.
// Usage: bench_movimentacao [occurrences] [rounds]
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nComandoPreparado_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nSchema_U.h"
#include "nBenchComum.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <vector>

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
                              .arg(QLatin1String(kColunasHistorico)));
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
                              .arg(QLatin1String(kColunasHistorico), marcadores),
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
                              .arg(QLatin1String(kColunasHistorico), marcadores),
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

void Medir(const Nbench::TnBackend& ABackend, int n, int rodadas) {
  Nbench::TnBancoBench banco(ABackend, QStringLiteral("mov"));
  Nutil::DefinirPastaDados(banco.Pasta());
  Nutil::DefinirPastaPrograma(banco.Pasta());
  TnDMConexao& con = Ndmconexao_u::Abrir(banco.Cfg());
  con.SetCodigoUsuarioLogado(1);
  Nschema::Atualizar(con);
  std::printf("\n== %s\n", qPrintable(Nbench::DescricaoBanco(con, ABackend)));
  CriarOcorrencias(con, n);

  MedirPreparado(con, n / 10 + 1);  // warm-up
  double mov = MedirMovimentador(con, n);  // also the rows the second baseline writes again
  const TnEscrito escrito = LerEscrito(con);
  double prep = 0, linhaALinha = 0, conjunto = 0;
  for (int r = 0; r < rodadas; ++r) {  // best of the rounds, alternating
    prep = std::max(prep, MedirPreparado(con, n));
    linhaALinha = std::max(linhaALinha, MedirLinhaALinhaComHistorico(con, escrito));
    conjunto = std::max(conjunto, MedirComandosEmConjunto(con, escrito));
    mov = std::max(mov, MedirMovimentador(con, n));
  }
  const char* s = ABackend.Sufixo();
  std::printf("ocorrências: %d\n", n);
  std::printf("comando preparado     : %.0f ocorrências/s\n", prep);
  std::printf("linha a linha + histórico: %.0f ocorrências/s\n", linhaALinha);
  std::printf("comandos em conjunto  : %.0f ocorrências/s\n", conjunto);
  std::printf("movimentação em lote  : %.0f ocorrências/s\n", mov);
  std::printf("razão movimentação/preparado%s: %.3f (a movimentação leva %.1f vezes o tempo do comando preparado)\n", s,
              mov / prep, prep / mov);
  std::printf("razão movimentação/linha a linha com histórico%s: %.3f (%.1f vezes o tempo)\n", s, mov / linhaALinha,
              linhaALinha / mov);
  std::printf("razão comandos em conjunto/preparado%s: %.3f (o mínimo da escrita em conjunto, histórico incluído)\n", s,
              conjunto / prep);
  std::printf("razão movimentação/comandos em conjunto%s: %.3f (%.1f vezes o tempo)\n", s, mov / conjunto,
              conjunto / mov);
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
  try {
    for (const Nbench::TnBackend& b : Nbench::Backends()) Medir(b, n, rodadas);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    Ndmconexao_u::Fechar();
    return 1;
  }
  return 0;
}
