// Finishing N open occurrences in one batch movement on SQLite (a temporary file), each with a checklist item and a
// responsible user: the movement engine (chunks of 100, the generator's queries, one statement batch per chunk,
// one history row per occurrence, the purge of unused files), against the physical limit of updating the same rows
// through one prepared statement with bound values in one transaction.
// Prints both rates in occurrences per second and the ratio engine / prepared statement.
// Usage: bench_movimentacao [occurrences] [rounds]
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr qint64 kOc = 30000000000000LL;
const QDateTime kAgora(QDate(2026, 3, 10), QTime(10, 15, 30));

void Preparar(TnDMConexao& con, int n) {
  con.EmTransacao([&] {
    con.ExecuteDirect(QStringLiteral("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO) values (1, 'ana')"));
    con.ExecuteDirect(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) "
                                     "values (5001, 'DCTF', 1, '0')"));
    QSqlQuery oc(con.Banco()), ch(con.Banco()), rs(con.Banco());
    oc.prepare(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, "
                              "RESPONSAVEIS) values (?, 5001, 'DCTF', ?, '1')"));
    ch.prepare(QStringLiteral("insert into KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED) "
                              "values (?, 1, 'Transmitir', 1, '0')"));
    rs.prepare(QStringLiteral("insert into KIVOOCORRENCIARESP (OCORRENCIAID, CODIGOUSUARIO) values (?, 1)"));
    for (int i = 0; i < n; ++i) {
      oc.bindValue(0, kOc + i);
      oc.bindValue(1, QDate(2026, 3, 1).addDays(i % 20).toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
      ch.bindValue(0, kOc + i);
      rs.bindValue(0, kOc + i);
      if (!oc.exec() || !ch.exec() || !rs.exec()) throw Exception(oc.lastError().text() + ch.lastError().text());
    }
  });
}

// Back to open occurrences without history, outside the measured time.
void Reabrir(TnDMConexao& con) {
  con.EmTransacao([&] {
    con.ExecuteDirect(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set DATAFINALIZACAO=null, STATUS=0, EDITADA=0"));
    con.ExecuteDirect(QStringLiteral("delete from KIVOOCORRENCIAHISTORICOS"));
  });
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
  const int historicos = Nutildb::ExecutarSQL(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS"))
                             ->Fields(0)
                             .AsInteger();
  if (historicos != n) throw Exception(QStringLiteral("esperados %1 históricos, gravados %2").arg(n).arg(historicos));
  return n / s;
}

// The same rows finished by one prepared statement: the floor of what any movement can cost.
double MedirPreparado(TnDMConexao& con, int n) {
  Reabrir(con);
  QElapsedTimer t;
  t.start();
  con.EmTransacao([&] {
    QSqlQuery q(con.Banco());
    q.prepare(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set EDITADA=1, DATAFINALIZACAO=?, STATUS=? where ID=?"));
    const QString agora = kAgora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (int i = 0; i < n; ++i) {
      q.bindValue(0, agora);
      q.bindValue(1, 2);
      q.bindValue(2, kOc + i);
      if (!q.exec()) throw Exception(q.lastError().text());
    }
  });
  return n / (t.nsecsElapsed() / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
  const int rodadas = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
  QTemporaryDir dir;
  Nutil::DefinirPastaDados(dir.path());
  Nutil::DefinirPastaPrograma(dir.path());
  Nutil::FixarRelogio(kAgora);
  TnConfiguracaoBanco cfg;
  cfg.Caminho = dir.path() + QStringLiteral("/bench.db");
  try {
    TnDMConexao& con = Ndmconexao_u::Abrir(cfg);
    con.SetCodigoUsuarioLogado(1);
    TnConfiguracaoUsuario u;
    u.Codigo = 1;
    u.TodosDireitos = true;
    TnUsuarioLogadoEscopo usuario(u);
    Nschema::Atualizar(con);
    Preparar(con, n);
    MedirPreparado(con, n / 10 + 1);  // warm-up
    double mov = 0, prep = 0;
    for (int r = 0; r < rodadas; ++r) {  // best of the rounds, alternating
      prep = std::max(prep, MedirPreparado(con, n));
      mov = std::max(mov, MedirMovimentador(con, n));
    }
    std::printf("ocorrências: %d\n", n);
    std::printf("comando preparado     : %.0f ocorrências/s\n", prep);
    std::printf("movimentação em lote  : %.0f ocorrências/s\n", mov);
    std::printf("razão movimentação/preparado: %.3f (a movimentação leva %.1f vezes o tempo do comando preparado)\n",
                mov / prep, prep / mov);
    Ndmconexao_u::Fechar();
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
