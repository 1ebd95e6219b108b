// Inserting N rows: through the command batches (TAutoExecBlockCommand, literal SQL text, as the generator queues
// it) against one prepared statement with bound values in one transaction.
// Prints both rates and their ratio. Runs on SQLite (a temporary file) and, when a server is given (KIV_BENCH_PG or
// KIV_TEST_PG), on PostgreSQL. Usage: bench_lote_insercao [N]
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nDMConexao_U.h"
#include "nBenchComum.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {
const char* kTabela =
    "CREATE TABLE OCOR (ID BIGINT NOT NULL PRIMARY KEY, ATIVIDADEID BIGINT, TITULO VARCHAR(200), "
    "DATAVENCIMENTOLEGAL TIMESTAMP, DATAVENCIMENTOINTERNO TIMESTAMP, COMPETENCIA TIMESTAMP, STATUS SMALLINT, "
    "EDITADA CHAR(1))";

struct Linha {
  qint64 Id, Atividade;
  QString Titulo;
  QDate Legal, Interno, Competencia;
};

Linha Gerar(int i) {
  const QDate base(2027, 1, 1);
  return {i + 1, 1000 + i % 40, QStringLiteral("Apuração do ICMS - competência %1").arg(i % 12 + 1),
          base.addDays(i % 365), base.addDays(i % 365 - 3), QDate(2027, i % 12 + 1, 1)};
}

double MedirLote(TnDMConexao& con, int n) {
  con.ExecuteDirect(QStringLiteral("DELETE FROM OCOR"));
  QElapsedTimer t;
  t.start();
  con.EmTransacao([&] {
    TAutoExecBlockCommand lote(&con, 0);
    for (int i = 0; i < n; ++i) {
      const Linha l = Gerar(i);
      lote.Add(QStringLiteral("INSERT INTO OCOR (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, DATAVENCIMENTOINTERNO, "
                              "COMPETENCIA, STATUS, EDITADA) VALUES (") +
               Nutil::ValorParaSQL(l.Id) + ", " + Nutil::ValorParaSQL(l.Atividade) + ", " +
               Nutil::ValorParaSQL(l.Titulo) + ", " + Nutil::ValorParaSQL(l.Legal) + ", " +
               Nutil::ValorParaSQL(l.Interno) + ", " + Nutil::ValorParaSQL(l.Competencia) + ", 0, '0')");
    }
    lote.Executar();
  });
  return n / (t.nsecsElapsed() / 1e9);
}

double MedirPreparado(TnDMConexao& con, int n) {
  con.ExecuteDirect(QStringLiteral("DELETE FROM OCOR"));
  QElapsedTimer t;
  t.start();
  con.EmTransacao([&] {
    QSqlQuery q(con.Banco());
    q.prepare(QStringLiteral("INSERT INTO OCOR (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, DATAVENCIMENTOINTERNO, "
                             "COMPETENCIA, STATUS, EDITADA) VALUES (?, ?, ?, ?, ?, ?, 0, '0')"));
    const QString fmt = QStringLiteral("yyyy-MM-dd 00:00:00");
    for (int i = 0; i < n; ++i) {
      const Linha l = Gerar(i);
      q.bindValue(0, l.Id);
      q.bindValue(1, l.Atividade);
      q.bindValue(2, l.Titulo);
      q.bindValue(3, l.Legal.toString(fmt));
      q.bindValue(4, l.Interno.toString(fmt));
      q.bindValue(5, l.Competencia.toString(fmt));
      if (!q.exec()) throw Exception(q.lastError().text());
    }
  });
  return n / (t.nsecsElapsed() / 1e9);
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
  return Nbench::MedirNosBancos([n](const Nbench::TnBackend& b) {
    Nbench::TnBancoBench banco(b, QStringLiteral("lote"));
    TnDMConexao& con = Ndmconexao_u::Abrir(banco.Cfg());
    std::printf("\n== %s\n", qPrintable(Nbench::DescricaoBanco(con, b)));
    con.ExecuteDirect(QString::fromLatin1(kTabela));
    MedirPreparado(con, n / 10);  // warm-up
    double lote = 0, prep = 0;
    for (int r = 0; r < 3; ++r) {  // best of three, alternating
      prep = std::max(prep, MedirPreparado(con, n));
      lote = std::max(lote, MedirLote(con, n));
    }
    std::printf("linhas: %d\n", n);
    std::printf("comando preparado: %.0f linhas/s\n", prep);
    std::printf("lote de comandos : %.0f linhas/s\n", lote);
    Nbench::Figura(QStringLiteral("razão lote/preparado") + QLatin1String(b.Sufixo()), lote / prep,
                   Nbench::AoMenos(0.5));
    Ndmconexao_u::Fechar();
  });
}
