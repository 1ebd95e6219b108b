// Inserting N rows: through the command batches (TAutoExecBlockCommand, literal SQL text, as the generator queues
// it) against one prepared statement with bound values in one transaction.
// Rounds of the two in turn, the one going first turning over; prints the median rates and, as the figure, the median
// of each round's ratio (a burst of other work on a shared machine moves one round, not the median). Runs on SQLite
// (a temporary file) and, when a server is given (KIV_BENCH_PG or KIV_TEST_PG), on PostgreSQL.
// Usage: bench_lote_insercao [N] [rounds]      default 100000, 5
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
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
#include <vector>

using Nutiltexto::Latin1;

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
  const int rodadas = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
  return Nbench::MedirNosBancos([n, rodadas](const Nbench::TnBackend& b) {
    Nbench::TnBancoBench banco(b, QStringLiteral("lote"));
    TnDMConexao& con = Ndmconexao_u::Abrir(banco.Cfg());
    std::printf("\n== %s\n", qPrintable(Nbench::DescricaoBanco(con, b)));
    con.ExecuteDirect(QString::fromLatin1(kTabela));
    MedirPreparado(con, n / 10);  // warm-up
    // rounds of the two in turn, the one going first turning over; each round's ratio, and the median of them
    std::vector<double> lotes, preps, razoes;
    for (int r = 0; r < rodadas; ++r) {
      double lote = 0, prep = 0;
      if (r % 2 == 0) {
        prep = MedirPreparado(con, n);
        lote = MedirLote(con, n);
      } else {
        lote = MedirLote(con, n);
        prep = MedirPreparado(con, n);
      }
      lotes.push_back(lote);
      preps.push_back(prep);
      razoes.push_back(lote / prep);
    }
    std::printf("linhas: %d, %d rodadas\n", n, rodadas);
    std::printf("comando preparado: %.0f linhas/s (mediana)\n", Nbench::Mediana(preps));
    std::printf("lote de comandos : %.0f linhas/s (mediana)\n", Nbench::Mediana(lotes));
    Nbench::Figura(QStringLiteral("razão lote/preparado") + Latin1(b.Sufixo()), Nbench::Mediana(razoes),
                   Nbench::AoMenos(0.5), {},
                   QStringLiteral("mediana das rodadas; das melhores %1")
                       .arg(*std::max_element(lotes.begin(), lotes.end()) /
                                *std::max_element(preps.begin(), preps.end()),
                            0, 'f', 2));
    Ndmconexao_u::Fechar();
  });
}
