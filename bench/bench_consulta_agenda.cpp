// The agenda query on SQLite (temporary file): 100,000 occurrences of 500 companies, read to the last row for one
// user whose permission groups give him every company and flow, against a plain SELECT of the same rows from
// KIVOATIVIDADEOCORRENCIAS. Measured first on the schema as it stands, then with the indexes the query needs.
// Also a user who sees half of the office, against a plain SELECT of as many rows.
// Usage: bench_consulta_agenda [companies]   (20 activities x 10 occurrences per company)
// KIV_BENCH_PG=<connection> runs it on PostgreSQL instead; KIV_BENCH_PLANO=1 prints the query plans.
#include "agenda/nKivGeradorSqlConsultaAgenda_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nSchema_U.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kFluxos = 4;             // template flows, one department each
constexpr int kAtividadesPorFluxo = 5;
constexpr int kOcorrenciasPorAtividade = 10;
constexpr int kUsuarioTodas = 5;       // groups with every company and flow
constexpr int kUsuarioMetade = 6;      // groups with half the companies and half the flows

// The indexes the agenda query relies on beyond the tables' keys. The first two are in the schema
// (generation/schema.sql); the third is proposed for occurrences/schema.sql. The benchmark drops them all first and
// adds them back one at a time to show what each is worth.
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

class TnPreparado {
public:
  TnPreparado(QSqlDatabase& ABanco, const QString& ASql) : FQ(ABanco) {
    if (!FQ.prepare(ASql)) throw Exception(FQ.lastError().text());
  }
  void operator()(const QVariantList& AValores) {
    for (int i = 0; i < AValores.size(); ++i) FQ.bindValue(i, AValores[i]);
    if (!FQ.exec()) throw Exception(FQ.lastError().text() + " / " + FQ.lastQuery());
  }

private:
  QSqlQuery FQ;
};

QString Data(const QDate& AData, int AHora = 0) { return AData.toString(QStringLiteral("yyyy-MM-dd ")) + QStringLiteral("%1:00:00").arg(AHora, 2, 10, QChar('0')); }

void CriarEscritorio(TnDMConexao& ACon, int AEmpresas) {
  ACon.EmTransacao([&] {
    QSqlDatabase& b = ACon.Banco();
    TnPreparado usuario(b, "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) VALUES (?, ?, ?)");
    for (int u = 0; u <= 20; ++u) usuario({u, QStringLiteral("usuario%1").arg(u), QStringLiteral("Usuário %1").arg(u)});
    TnPreparado departamento(b, "INSERT INTO KIVODEPARTAMENTOS (ID, DESCRDPTOESCRIT) VALUES (?, ?)");
    for (int d = 1; d <= kFluxos; ++d) departamento({d, QStringLiteral("Departamento %1").arg(d)});

    TnPreparado empresa(b, "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (?, ?)");
    TnPreparado estab(b, "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, NOMEESTABCOMPLETO, APELIDOESTAB) "
                         "VALUES (?, 1, ?, ?, ?)");
    TnPreparado procedimento(b, "INSERT INTO KIVOPROCEDIMENTOS (ID, NOME, OWNERID) VALUES (?, 'Padrão', ?)");
    TnPreparado fluxo(b, "INSERT INTO KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID, RESPONSAVEIS) VALUES (?, ?, ?, ?, ?)");
    TnPreparado procFluxo(b, "INSERT INTO KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) VALUES (?, ?, ?)");
    TnPreparado atividade(b, "INSERT INTO KIVOATIVIDADES (ID, NOME, OWNERID, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY, "
                             "TEMPOESTIMADOHORAS, TEMPOESTIMADOMINUTOS) VALUES (?, ?, ?, 1, '0', 1, 15)");
    TnPreparado fluxoAtiv(b, "INSERT INTO KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) VALUES (?, ?, ?)");
    TnPreparado grupo(b, "INSERT INTO KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) VALUES (?, 1, 0)");
    TnPreparado configuracao(b, "INSERT INTO KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, "
                                "DATAATIVACAO) VALUES (?, ?, 1, ?, '2026-01-01 00:00:00')");
    TnPreparado ocorrencia(b, "INSERT INTO KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, "
                              "DATAVENCIMENTOINTERNO, DATAFINALIZACAO, STATUS, RESPONSAVEIS, COMPETENCIA, REABERTA, "
                              "EDITADA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)");
    TnPreparado historico(b, "INSERT INTO KIVOOCORRENCIAHISTORICOS (ID, ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, "
                             "DATAATUALIZACAO, USUARIOID) VALUES (?, ?, 0, ?, ?)");
    TnPreparado pesquisa(b, "INSERT INTO KIVOOCORRENCIAPESQUISA (CODIGOPESQUISA, CODKATIVIDADEOCORRENCIA, IDOZI, "
                            "STATUSARQUIVO) VALUES (?, ?, ?, ?)");
    b.exec(QStringLiteral("INSERT INTO PESQUISA (CODIGOPESQUISA, NOME) VALUES (1, 'Guia')"));

    // Templates: procedure 1, flows 1..4, activities 1..20.
    procedimento({1, QVariant()});
    for (int f = 1; f <= kFluxos; ++f) {
      fluxo({f, QStringLiteral("Fluxo %1").arg(f), f, QVariant(), QVariant()});
      procFluxo({1, f, f});
      for (int a = 0; a < kAtividadesPorFluxo; ++a) {
        const int id = (f - 1) * kAtividadesPorFluxo + a + 1;
        atividade({id, QStringLiteral("Atividade %1").arg(id), QVariant()});
        fluxoAtiv({f, id, a + 1});
        grupo({id});
      }
    }
    qint64 idOcorrencia = 0, idHistorico = 0;
    const QDate hoje = Nutil::DataAtual();
    for (int e = 1; e <= AEmpresas; ++e) {
      empresa({e, QStringLiteral("Empresa %1").arg(e)});
      estab({e, QStringLiteral("Matriz %1").arg(e), QStringLiteral("Empresa %1 Ltda").arg(e), QStringLiteral("E%1").arg(e)});
      const qint64 proc = 1000 + e;
      procedimento({proc, 1});
      configuracao({e, e, proc});
      for (int f = 1; f <= kFluxos; ++f) {
        const qint64 fl = 10000 + qint64(e) * kFluxos + f;
        fluxo({fl, QStringLiteral("Fluxo %1").arg(f), f, f, f == 1 ? QVariant(QStringLiteral("7")) : QVariant()});
        procFluxo({proc, fl, f});
        for (int a = 0; a < kAtividadesPorFluxo; ++a) {
          const int modelo = (f - 1) * kAtividadesPorFluxo + a + 1;
          const qint64 at = 100000 + qint64(e) * 100 + modelo;
          atividade({at, QStringLiteral("Atividade %1").arg(modelo), modelo});
          fluxoAtiv({fl, at, a + 1});
          grupo({at});
          for (int k = 0; k < kOcorrenciasPorAtividade; ++k) {
            ++idOcorrencia;
            // due dates over the year around today; those in the past mostly finished
            const QDate venc = hoje.addDays(-150 + int((idOcorrencia * 37) % 300));
            const bool finalizada = venc < hoje && idOcorrencia % 5 != 0;
            const QVariant fim = finalizada ? QVariant(Data(venc.addDays(int(idOcorrencia % 3) - 1), 14)) : QVariant();
            static const char* const resp[] = {nullptr, "5", "5,6", nullptr};
            const char* r = resp[idOcorrencia % 4];
            ocorrencia({idOcorrencia, at, QStringLiteral("Atividade %1 - %2").arg(modelo).arg(k + 1), Data(venc),
                        Data(venc.addDays(-3)), fim, idOcorrencia % 50 == 0 ? 2 : 0,
                        r ? QVariant(QString::fromLatin1(r)) : QVariant(),
                        Data(QDate(venc.year(), venc.month(), 1).addMonths(-1))});
            if (finalizada) historico({++idHistorico, idOcorrencia, fim, int(idOcorrencia % 20) + 1});
            if (idOcorrencia % 10 == 0)
              pesquisa({1, idOcorrencia, idOcorrencia % 20 ? QVariant(QStringLiteral("oz")) : QVariant(),
                        idOcorrencia % 30 ? QVariant(QStringLiteral("Filed")) : QVariant()});
          }
        }
      }
    }
    // Permission groups: 1 every establishment and template flow (user 5), 2 half of both (user 6).
    b.exec(QStringLiteral("INSERT INTO KIVOGRUPOUSU (CODKGRUPOUSU, NOME) VALUES (1, 'Todas'), (2, 'Metade')"));
    b.exec(QStringLiteral("INSERT INTO KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) VALUES (1, %1), (2, %2)")
               .arg(kUsuarioTodas)
               .arg(kUsuarioMetade));
    TnPreparado grupoEstab(b, "INSERT INTO KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) VALUES (?, ?, 1)");
    TnPreparado grupoFluxo(b, "INSERT INTO KIVOGRUPOUSUFLUXO (CODIGOGRUPOUSUARIO, FLUXOID) VALUES (?, ?)");
    for (int e = 1; e <= AEmpresas; ++e) {
      grupoEstab({1, e});
      if (e <= AEmpresas / 2) grupoEstab({2, e});
    }
    for (int f = 1; f <= kFluxos; ++f) {
      grupoFluxo({1, f});
      if (f <= kFluxos / 2) grupoFluxo({2, f});
    }
  });
  ACon.ExecuteDirect(QStringLiteral("ANALYZE"));
}

struct TnMedida {
  double Segundos = 0;
  int Linhas = 0;
};

// Runs the statement and reads every value of every row; the best of ARepeticoes.
TnMedida Medir(TnDMConexao& ACon, const QString& ASql, int ARepeticoes = 3) {
  const QString sql = Nutildb::TraduzirSQL(ASql, ACon.Dialeto());
  TnMedida melhor{1e9, 0};
  for (int r = 0; r < ARepeticoes; ++r) {
    QElapsedTimer t;
    t.start();
    QSqlQuery q(ACon.Banco());
    q.setForwardOnly(true);
    if (!q.exec(sql)) throw Exception(q.lastError().text());
    const int colunas = q.record().count();
    int linhas = 0;
    qint64 soma = 0;
    while (q.next()) {
      ++linhas;
      for (int c = 0; c < colunas; ++c) soma += q.value(c).isNull() ? 0 : 1;
    }
    const double s = t.nsecsElapsed() / 1e9;
    if (s < melhor.Segundos) melhor = {s, linhas};
    (void)soma;
  }
  return melhor;
}

QString SqlAgenda(int AUsuario, const QList<int>& AEmpresas = {}, bool AContar = false) {
  TnConfiguracaoUsuario u;
  u.Codigo = AUsuario;
  TnUsuarioLogadoEscopo logado(u);
  TnKivAgendaFiltroServiceModel f;
  TnKivGeradorSqlConsultaAgenda::CriarFiltroVazio(f);
  f.CodigoEmpresaList = AEmpresas;
  if (AContar) return TnKivGeradorSqlConsultaAgenda(f, false).BuildSqlCountOcorrencias();
  return TnKivGeradorSqlConsultaAgenda2(f, false).BuildSqlOcorrencias();
}

void Linha(const char* ANome, const TnMedida& AAgenda, const TnMedida& ABase, const char* AMeta = "") {
  std::printf("%-34s agenda %6d linhas %8.1f ms | SELECT simples %6d linhas %8.1f ms | razao %6.2f %s\n", ANome,
              AAgenda.Linhas, AAgenda.Segundos * 1e3, ABase.Linhas, ABase.Segundos * 1e3,
              AAgenda.Segundos / ABase.Segundos, AMeta);
}

// One company's agenda: its occurrences have consecutive ids (the office is generated company by company).
void UmaEmpresa(TnDMConexao& ACon, int ARepeticoes) {
  const int porEmpresa = kFluxos * kAtividadesPorFluxo * kOcorrenciasPorAtividade;
  const TnMedida agenda = Medir(ACon, SqlAgenda(kUsuarioTodas, {1}), ARepeticoes);
  const TnMedida base =
      Medir(ACon, QStringLiteral("SELECT * FROM KIVOATIVIDADEOCORRENCIAS WHERE ID BETWEEN 1 AND %1").arg(porEmpresa),
            ARepeticoes);
  Linha("uma empresa (filtro de empresa)", agenda, base);
}

void Rodada(TnDMConexao& ACon) {
  const TnMedida todas = Medir(ACon, SqlAgenda(kUsuarioTodas));
  const TnMedida simples = Medir(ACon, QStringLiteral("SELECT * FROM KIVOATIVIDADEOCORRENCIAS"));
  Linha("usuario com todas as empresas", todas, simples, "(meta <= 5)");
  Linha("  contagem (BuildSqlCount)", Medir(ACon, SqlAgenda(kUsuarioTodas, {}, true)), simples);
  const TnMedida metade = Medir(ACon, SqlAgenda(kUsuarioMetade));
  Linha("usuario com metade (LIMIT n)", metade,
        Medir(ACon, QStringLiteral("SELECT * FROM KIVOATIVIDADEOCORRENCIAS LIMIT %1").arg(metade.Linhas)));
  UmaEmpresa(ACon, 3);
}

void MostrarPlano(TnDMConexao& ACon, const QString& ASql) {
  const bool pg = ACon.PegarTipoCon() == 1;
  QSqlQuery q(ACon.Banco());
  if (!q.exec((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) +
              Nutildb::TraduzirSQL(ASql, ACon.Dialeto())))
    throw Exception(q.lastError().text());
  while (q.next()) std::printf("   %s\n", qPrintable(q.value(pg ? 0 : 3).toString()));
}

// KIV_BENCH_PG ("host=... port=... dbname=... user=...") runs the same on PostgreSQL, in a schema of its own.
TnConfiguracaoBanco ConfigPG() {
  TnConfiguracaoBanco c;
  c.Tipo = TnTipoBanco::PostgreSQL;
  for (const QString& p : qEnvironmentVariable("KIV_BENCH_PG").split(' ', Qt::SkipEmptyParts)) {
    const QString k = p.section('=', 0, 0).trimmed().toLower(), v = p.section('=', 1).trimmed();
    if (k == QLatin1String("host")) c.Host = v;
    else if (k == QLatin1String("port")) c.Porta = v.toInt();
    else if (k == QLatin1String("dbname")) c.Nome = v;
    else if (k == QLatin1String("user")) c.Usuario = v;
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int empresas = argc > 1 ? std::max(2, atoi(argv[1])) : 500;
  const bool plano = qEnvironmentVariableIsSet("KIV_BENCH_PLANO");
  const bool pg = qEnvironmentVariableIsSet("KIV_BENCH_PG");
  // KIV_BENCH_DB keeps the database (SQLite: that file; PostgreSQL: the schema) and writes the statements to
  // KIV_BENCH_DB + ".sql", for a look with other tools.
  const bool manter = qEnvironmentVariableIsSet("KIV_BENCH_DB");
  QTemporaryDir dir;
  TnConfiguracaoBanco cfg;
  if (pg) {
    cfg = ConfigPG();
    cfg.Esquema = QStringLiteral("kivbench_%1").arg(QCoreApplication::applicationPid());
    TnConfiguracaoBanco base = cfg;
    base.Esquema.clear();
    TnDMConexao(base).ExecuteDirect(QStringLiteral("CREATE SCHEMA ") + cfg.Esquema);
  } else {
    cfg.Caminho = manter ? qEnvironmentVariable("KIV_BENCH_DB") : dir.path() + QStringLiteral("/agenda.db");
  }
  int rc = 0;
  try {
    Nutil::FixarRelogio(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    TnDMConexao& con = Ndmconexao_u::Abrir(cfg);
    Nschema::Atualizar(con);
    QElapsedTimer t;
    t.start();
    CriarEscritorio(con, empresas);
    if (pg && manter) std::printf("esquema %s\n", qPrintable(cfg.Esquema));
    std::printf("%s: %d empresas, %d ocorrencias (montado em %.1f s)\n", qPrintable(con.Dialeto().Nome()), empresas,
                empresas * kFluxos * kAtividadesPorFluxo * kOcorrenciasPorAtividade, t.nsecsElapsed() / 1e9);

    // Without the indexes only one company is read: over the whole office the document columns alone would scan
    // the searches once per occurrence (minutes).
    std::printf("\n== sem os indices da consulta\n");
    for (const TnIndice& i : kIndices)
      con.ExecuteDirect(QStringLiteral("DROP INDEX IF EXISTS ") + QString::fromLatin1(i.Nome));
    con.ExecuteDirect(QStringLiteral("ANALYZE"));
    UmaEmpresa(con, 1);
    for (const TnIndice& i : kIndices) {
      con.ExecuteDirect(QString::fromLatin1(i.Criar));
      con.ExecuteDirect(QStringLiteral("ANALYZE"));
      std::printf("\n== com %s\n", i.Nome);
      UmaEmpresa(con, 1);
    }
    std::printf("\n== com todos os indices da consulta\n");
    Rodada(con);
    if (plano) {
      std::printf("\nplano, todas as empresas:\n");
      MostrarPlano(con, SqlAgenda(kUsuarioTodas));
      std::printf("\nplano, uma empresa:\n");
      MostrarPlano(con, SqlAgenda(kUsuarioTodas, {1}));
    }
    if (manter) {
      QFile f(qEnvironmentVariable("KIV_BENCH_DB") + QStringLiteral(".sql"));
      if (f.open(QIODevice::WriteOnly))
        f.write(Nutildb::TraduzirSQL(SqlAgenda(kUsuarioTodas), con.Dialeto()).toUtf8() + ";\n" +
                Nutildb::TraduzirSQL(SqlAgenda(kUsuarioTodas, {1}), con.Dialeto()).toUtf8() + ";\n");
    }
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    rc = 1;
  }
  Ndmconexao_u::Fechar();
  if (pg && !manter) {
    TnConfiguracaoBanco base = cfg;
    base.Esquema.clear();
    TnDMConexao(base).ExecuteDirect(QStringLiteral("DROP SCHEMA ") + cfg.Esquema + QStringLiteral(" CASCADE"));
  }
  return rc;
}
