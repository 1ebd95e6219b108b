// Generating one year of the tax calendar for an office of 200 company configurations with 40 activities each, of
// every periodicity kind, each with a checklist and responsible users, against writing the same rows (occurrences,
// checklist items, responsible users) the plain ways, in one transaction, through the program's own prepared command
// (on SQLite, SQLite's own interface without Qt's binding: the cheapest path the program has):
// - "preparado": one prepared statement per table, row by row, with bound values;
// - "mais barato": as the generator writes them, configuration by configuration, the occurrences through one
//   prepared INSERT per row and the checklist and responsible rows through one INSERT ... SELECT each per
//   configuration, from the activity's rows; also with the occurrences in prepared INSERTs of 41 rows, and with one
//   commit per configuration (as the generator commits; the other baselines commit once), with single-row and with
//   41-row INSERTs.
// Prints the rates in occurrences per second and the ratios generation / baseline (targets: at least 0.5 against the
// first, at least 0.85 against the cheapest single-row writes committed per configuration, as the generator writes
// and commits). Runs on SQLite (a temporary file) and, when a server is given (KIV_BENCH_PG or KIV_TEST_PG), on PostgreSQL.
// Usage: bench_geracao [configurations] [activities per configuration] [rounds]
//        bench_geracao escala [configurations] [activities]   (default 2000 x 60: the cost per occurrence as the
//        office's tables grow, a line per stretch of configurations: mean, median configuration and processor time)
#include "app/nProgresso_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nComandoPreparado_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"
#include "generation/nKivGeradorAgenda_U.h"
#include "nBenchComum.h"
#include "suite/nEscritorioExemplo_U.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QHash>
#include <algorithm>
#include <map>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sqlite3.h>
#include <vector>

using Nutiltexto::Latin1;

namespace {

constexpr int kAno = 2025;

using Nutildb::Literal;

// One activity's periodicity columns by its position in the configuration: the mix of an accounting office, most
// activities monthly, some weekly, a few daily.
QString Periodicidade(qint64 AId, int APosicao) {
  const QString cab = QStringLiteral(
      "insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE, ACADAXDIASXDIAS, REPETESECADAXSEMANASXSEM, "
      "REPETESECADAXSEMANASXDIAS, DIAXDIAYCADAXMESESDIAX, DIAXDIAYCADAXMESESDIAY, DIAXDIAYCADAXMESESMES, "
      "CADAXDIASMESESXDIAS, CADAXDIASMESESXMESES, NODIAXUTILMESESDIAX, NODIAXUTILMESESMESES) values (%1, %2)");
  const QString meses = QStringLiteral("'1;2;3;4;5;6;7;8;9;10;11;12'");
  QString v;
  switch (APosicao % 20) {
    case 0: v = QStringLiteral("0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"); break;  // daily
    case 1:
    case 2:
    case 3: v = QStringLiteral("1, 7, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"); break;  // every 7 days
    case 4:
    case 5:
    case 6:
    case 7: v = QStringLiteral("2, NULL, 1, '1;4', NULL, NULL, NULL, NULL, NULL, NULL, NULL"); break;  // Mon, Thu
    case 8:
    case 9:
    case 10:
    case 11: v = QStringLiteral("3, NULL, NULL, NULL, 10, 12, 1, NULL, NULL, NULL, NULL"); break;  // days 10-12
    case 12:
    case 13:
    case 14:
    case 15: v = QStringLiteral("4, NULL, NULL, NULL, NULL, NULL, NULL, %1, %2, NULL, NULL").arg(5 + APosicao % 20).arg(meses); break;
    default: v = QStringLiteral("5, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, %1, %2").arg(APosicao % 20 - 14).arg(meses); break;
  }
  return cab.arg(AId).arg(v);
}

void CriarEscritorio(TnDMConexao& ACon, int AConfiguracoes, int AAtividades) {
  ACon.EmTransacao([&] {
    TAutoExecBlockCommand b(&ACon, 200);
    b.Add(QStringLiteral("insert into TABELAFERIADO (CODIGOTABFERIADO, DESCRTABELAFERIADO) values (1, 'Nacionais')"));
    for (const auto& f : Nsuite::FeriadosNacionais(kAno))
      b.Add(QStringLiteral("insert into FERIADO (CODIGOTABFERIADO, DATAFERIADO, DESCRFERIADO) values (1, %1, %2)")
                .arg(Literal(f.Data), Literal(f.Descricao)));
    b.Add(QStringLiteral("insert into KIVOESCRITORIOSETTING (ID, ISSATURDAYWORKINGDAY, TABELAFERIADOID, DIASAVENCER) "
                         "values (1, '0', 1, 5)"));
    b.Add(QStringLiteral("insert into KIVOGRUPOUSU (CODKGRUPOUSU, NOME) values (1, 'Todos')"));
    for (int u = 1; u <= 5; ++u)
      b.Add(QStringLiteral("insert into KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) values (1, %1)").arg(u));
    for (int f = 0; f < 2; ++f)
      b.Add(QStringLiteral("insert into KIVOGRUPOUSUFLUXO (CODIGOGRUPOUSUARIO, FLUXOID) values (1, %1)").arg(60 + f));
    qint64 ativ = 10000;
    for (int c = 1; c <= AConfiguracoes; ++c) {
      b.Add(QStringLiteral("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (%1, 'Empresa %1')").arg(c));
      b.Add(QStringLiteral("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, NOMEESTABCOMPLETO, APELIDOESTAB, "
                           "CODIGOTABFERIADO) values (%1, 1, 'Estab', 'Empresa %1 Ltda', 'Matriz', 1)")
                .arg(c));
      b.Add(QStringLiteral("insert into KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) values (1, %1, 1)").arg(c));
      b.Add(QStringLiteral("insert into KIVOPROCEDIMENTOS (ID, NOME, OWNERID) values (%1, 'Contábil', 50)").arg(1000 + c));
      b.Add(QStringLiteral("insert into KIVOCONFIGURACAO (ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO) "
                           "values (%1, %1, 1, %2, %3)")
                .arg(c)
                .arg(1000 + c)
                .arg(Literal(QDate(kAno, 1, 1))));
      for (int f = 0; f < 2; ++f) {
        const qint64 fluxo = 100000 + c * 2 + f;
        b.Add(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID) values (%1, 'Fluxo', 1, %2)")
                  .arg(fluxo)
                  .arg(60 + f));
        b.Add(QStringLiteral("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (%1, %2, %3)")
                  .arg(1000 + c)
                  .arg(fluxo)
                  .arg(f + 1));
        for (int i = 0; i < AAtividades / 2; ++i) {
          const int pos = f * (AAtividades / 2) + i;
          ++ativ;
          b.Add(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ESPORADICO, APARTIRDE, "
                               "ISSATURDAYWORKINGDAY, XMESESANTESVENCPERIOD, STATUSVENCIMENTO, PRAZOINTERNO, "
                               "INFORMACOESCOMPLEMENTARES, OWNERID) values (%1, 'Atividade %2', 1, '0', %3, '0', %4, %5, "
                               "%6, 'Conferir a guia e enviar ao cliente', %7)")
                    .arg(ativ)
                    .arg(pos)
                    .arg(Literal(QDate(kAno - 1, 1, 1)))
                    .arg(pos % 2)
                    .arg(pos % 2)
                    .arg(pos % 5)
                    .arg(500 + pos));
          b.Add(Periodicidade(ativ, pos));
          b.Add(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, %2, %3)")
                    .arg(fluxo)
                    .arg(ativ)
                    .arg(i + 1));
          for (int s = 1; s <= 2; ++s)
            b.Add(QStringLiteral("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (%1, %2, "
                                 "'Item %2', %2)")
                      .arg(ativ)
                      .arg(s));
          for (int u = 1; u <= 2; ++u)
            b.Add(QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (%1, %2)")
                      .arg(ativ)
                      .arg(1 + (pos + u) % 5));
        }
      }
    }
    b.Executar();
  });
}

void LimparOcorrencias(TnDMConexao& ACon) {
  ACon.EmTransacao([&] {
    for (const char* t : {"KIVOOCORRENCIACHECKLIST", "KIVOOCORRENCIARESP", "KIVOOCORRENCIAPESQUISA", "KIVOATIVIDADEOCORRENCIAS"})
      ACon.ExecuteDirect(QStringLiteral("delete from ") + Latin1(t));
    ACon.ExecuteDirect(QStringLiteral("update KIVOATIVIDADES set DATAFINALULTIMAGERACAO = NULL"));
  });
}

struct TnLinhas {
  std::vector<QVector<QVariant>> Ocorrencias, Checklists, Responsaveis;
};

std::vector<QVector<QVariant>> Ler(TnDMConexao& ACon, const QString& ASql) {
  std::vector<QVector<QVariant>> r;
  QSqlQuery q(ACon.Banco());
  q.setForwardOnly(true);
  if (!q.exec(ASql)) throw Exception(q.lastError().text());
  const int n = q.record().count();
  while (q.next()) {
    QVector<QVariant> l(n);
    for (int i = 0; i < n; ++i) l[i] = Nbench::ValorGravavel(q.value(i));
    r.push_back(std::move(l));
  }
  return r;
}

const char* const kColunasOcorrencia =
    "ID, ATIVIDADEID, DATAVENCIMENTOLEGAL, DATAVENCIMENTOINTERNO, EDITADA, REABERTA, INFORMACOES, STATUS, "
    "RESPONSAVEIS, COMPETENCIA, USUARIOAUTOR, ORIGEMOCORRENCIA";

TnLinhas LerGeradas(TnDMConexao& ACon) {
  TnLinhas r;
  r.Ocorrencias = Ler(ACon, QStringLiteral("select %1 from KIVOATIVIDADEOCORRENCIAS order by ID").arg(Latin1(kColunasOcorrencia)));
  r.Checklists = Ler(ACon, QStringLiteral("select OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED from KIVOOCORRENCIACHECKLIST "
                                          "order by OCORRENCIAID, SEQ"));
  r.Responsaveis = Ler(ACon, QStringLiteral("select OCORRENCIAID, CODIGOUSUARIO from KIVOOCORRENCIARESP "
                                            "order by OCORRENCIAID, CODIGOUSUARIO"));
  return r;
}

void InserirPreparado(TnDMConexao& ACon, const QString& ASql, const std::vector<QVector<QVariant>>& ALinhas) {
  TnComandoPreparado q(ASql, &ACon);
  for (const auto& l : ALinhas) {
    for (int i = 0; i < l.size(); ++i) q.Definir(i, l[i]);
    q.Executar();
  }
}

// Seconds to write the rows through one prepared statement per table, in one transaction.
double MedirPreparado(TnDMConexao& ACon, const TnLinhas& ALinhas, bool ASoOcorrencias) {
  LimparOcorrencias(ACon);
  QElapsedTimer t;
  t.start();
  ACon.EmTransacao([&] {
    InserirPreparado(ACon,
                     QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (%1) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                         .arg(Latin1(kColunasOcorrencia)),
                     ALinhas.Ocorrencias);
    if (ASoOcorrencias) return;
    InserirPreparado(ACon, QStringLiteral("insert into KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED) "
                                          "values (?, ?, ?, ?, ?)"),
                     ALinhas.Checklists);
    InserirPreparado(ACon, QStringLiteral("insert into KIVOOCORRENCIARESP (OCORRENCIAID, CODIGOUSUARIO) values (?, ?)"),
                     ALinhas.Responsaveis);
  });
  return t.nsecsElapsed() / 1e9;
}

// Seconds of one generation of the whole office; ARegerar leaves the previous run's occurrences to be replaced.
double MedirGeracao(TnDMConexao& ACon, bool ARegerar, int& AQuantidade) {
  if (!ARegerar) LimparOcorrencias(ACon);
  TnKivGeradorAgendaRequest req;
  req.DataLimite = QDate(kAno, 12, 31);
  QElapsedTimer t;
  t.start();
  TnKivGeradorAgenda gerador(req);
  const auto resumos = gerador.Gerar();
  const double s = t.nsecsElapsed() / 1e9;
  AQuantidade = 0;
  for (const auto& r : resumos) {
    if (!r.Erro.isEmpty()) throw Exception(QStringLiteral("Configuração %1: %2").arg(r.IdConf).arg(r.Erro));
    AQuantidade += r.Quantidade;
  }
  return s;
}

// The occurrences of one configuration: consecutive in id order (the generator numbers them configuration by
// configuration), between two positions of TnLinhas::Ocorrencias.
struct TnSegmento {
  size_t Inicio = 0, Fim = 0;  // [Inicio, Fim)
  qint64 IdMin = 0, IdMax = 0;
};

std::vector<TnSegmento> Segmentos(TnDMConexao& ACon, const TnLinhas& ALinhas, int AConfiguracoes) {
  QHash<qint64, qint64> confDaAtividade;
  for (const auto& l : Ler(ACon, QStringLiteral("select fa.ATIVIDADEID, c.ID from KIVOFLUXOATIVIDADES fa "
                                                "join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = fa.FLUXOID "
                                                "join KIVOCONFIGURACAO c on c.PROCEDIMENTOID = pf.PROCEDIMENTOID")))
    confDaAtividade.insert(l[0].toLongLong(), l[1].toLongLong());
  std::vector<TnSegmento> r;
  qint64 confAtual = -1;
  for (size_t i = 0; i < ALinhas.Ocorrencias.size(); ++i) {
    const qint64 id = ALinhas.Ocorrencias[i][0].toLongLong();
    const qint64 conf = confDaAtividade.value(ALinhas.Ocorrencias[i][1].toLongLong(), -1);
    if (conf != confAtual || r.empty()) r.push_back({i, i, id, id});
    confAtual = conf;
    r.back().Fim = i + 1;
    r.back().IdMax = id;
  }
  if (int(r.size()) != AConfiguracoes)
    throw Exception(QStringLiteral("as ocorrências formam %1 faixas de ids para %2 configurações")
                        .arg(r.size())
                        .arg(AConfiguracoes));
  return r;
}

// Seconds to write the rows as the generator does, configuration by configuration, at the least cost: the
// occurrences through a prepared INSERT of ALinhasPorInsert rows (the last ones of a configuration through one of
// their own), then one INSERT ... SELECT of the checklist and one of the responsible users from the activity's rows.
// In one transaction, or, with ACommitPorConfiguracao, one per configuration as the generator commits.
double MedirMaisBarato(TnDMConexao& ACon, const TnLinhas& ALinhas, const std::vector<TnSegmento>& ASegmentos,
                       int ALinhasPorInsert, bool ACommitPorConfiguracao = false) {
  LimparOcorrencias(ACon);
  const QString insert = QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (%1) values ").arg(Latin1(kColunasOcorrencia));
  const QString linha = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  std::map<int, std::unique_ptr<TnComandoPreparado>> inserts;  // by rows per statement
  auto preparado = [&](int ALinhas) -> TnComandoPreparado& {
    auto it = inserts.find(ALinhas);
    if (it != inserts.end()) return *it->second;
    QStringList linhas;
    for (int i = 0; i < ALinhas; ++i) linhas << linha;
    const QString sql = insert + linhas.join(QStringLiteral(", "));
    return *inserts.emplace(ALinhas, std::make_unique<TnComandoPreparado>(sql, &ACon)).first->second;
  };

  QElapsedTimer t;
  t.start();
  // "+oc.ATIVIDADEID": the new occurrences by id, then their activity's rows (SQLite would otherwise walk every
  // activity's rows into the occurrences of each, a cost that grows with the whole table).
  TnComandoPreparado checklist(
      QStringLiteral("insert into KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED) "
                     "select oc.ID, ach.SEQ, ach.NOME, ach.SEQ, '0' from KIVOATIVIDADEOCORRENCIAS oc "
                     "join KIVOATIVIDADECHECKLIST ach on ach.ATIVIDADEID = +oc.ATIVIDADEID where oc.ID between ? and ?"),
      &ACon);
  TnComandoPreparado responsaveis(
      QStringLiteral("insert into KIVOOCORRENCIARESP (OCORRENCIAID, CODIGOUSUARIO) "
                     "select oc.ID, ar.CODIGOUSUARIO from KIVOATIVIDADEOCORRENCIAS oc "
                     "join KIVOATIVIDADERESP ar on ar.ATIVIDADEID = +oc.ATIVIDADEID where oc.ID between ? and ?"),
      &ACon);
  const auto escrever = [&](const TnSegmento& seg) {
      for (size_t i = seg.Inicio; i < seg.Fim;) {
        const int linhas = int(std::min<size_t>(size_t(ALinhasPorInsert), seg.Fim - i));
        TnComandoPreparado& q = preparado(linhas);
        int p = 0;
        for (int k = 0; k < linhas; ++k, ++i)
          for (const QVariant& v : ALinhas.Ocorrencias[i]) q.Definir(p++, v);
        q.Executar();
      }
      for (TnComandoPreparado* q : {&checklist, &responsaveis}) {
        q->Definir(0, seg.IdMin);
        q->Definir(1, seg.IdMax);
        q->Executar();
      }
  };
  if (ACommitPorConfiguracao)
    for (const TnSegmento& seg : ASegmentos) ACon.EmTransacao([&] { escrever(seg); });
  else
    ACon.EmTransacao([&] {
      for (const TnSegmento& seg : ASegmentos) escrever(seg);
    });
  return t.nsecsElapsed() / 1e9;
}

// The baseline must have written what the generator wrote; raises otherwise.
void ConferirMesmasLinhas(TnDMConexao& ACon, const TnLinhas& AGeradas) {
  const TnLinhas escritas = LerGeradas(ACon);
  const auto conferir = [](const char* ANome, const std::vector<QVector<QVariant>>& A,
                           const std::vector<QVector<QVariant>>& B) {
    if (A.size() != B.size())
      throw Exception(QStringLiteral("%1: a geração gravou %2 linhas, a referência %3").arg(ANome).arg(A.size()).arg(B.size()));
    for (size_t i = 0; i < A.size(); ++i)
      for (int c = 0; c < A[i].size(); ++c)
        if (A[i][c].toString() != B[i][c].toString())
          throw Exception(QStringLiteral("%1: a linha %2 difere na coluna %3 (%4 / %5)")
                              .arg(ANome)
                              .arg(i)
                              .arg(c)
                              .arg(A[i][c].toString(), B[i][c].toString()));
  };
  conferir("ocorrências", AGeradas.Ocorrencias, escritas.Ocorrencias);
  conferir("checklist", AGeradas.Checklists, escritas.Checklists);
  conferir("responsáveis", AGeradas.Responsaveis, escritas.Responsaveis);
}

void Medir(const Nbench::TnBackend& ABackend, int AConfiguracoes, int AAtividades, int ARodadas) {
  Nbench::TnBancoBench banco(ABackend, QStringLiteral("geracao"));
  TnDMConexao& con = Nbench::AbrirBancoBench(banco, ABackend);
  CriarEscritorio(con, AConfiguracoes, AAtividades);
  con.ExecuteDirect(QStringLiteral("ANALYZE"));

  int quantidade = 0;
  double geracao = 1e100, regeracao = 1e100, preparado = 1e100, preparadoOcorrencias = 1e100, maisBarato = 1e100,
         maisBarato41 = 1e100, maisBaratoCommits = 1e100, maisBarato41Commits = 1e100;
  TnLinhas linhas;
  std::vector<TnSegmento> segmentos;
  for (int r = 0; r < ARodadas; ++r) {  // best of the rounds, alternating
    geracao = std::min(geracao, MedirGeracao(con, false, quantidade));
    regeracao = std::min(regeracao, MedirGeracao(con, true, quantidade));
    if (r == 0) {
      linhas = LerGeradas(con);
      segmentos = Segmentos(con, linhas, AConfiguracoes);
    }
    preparado = std::min(preparado, MedirPreparado(con, linhas, false));
    preparadoOcorrencias = std::min(preparadoOcorrencias, MedirPreparado(con, linhas, true));
    maisBarato = std::min(maisBarato, MedirMaisBarato(con, linhas, segmentos, 1));
    if (r == 0) ConferirMesmasLinhas(con, linhas);
    maisBarato41 = std::min(maisBarato41, MedirMaisBarato(con, linhas, segmentos, 41));
    if (r == 0) ConferirMesmasLinhas(con, linhas);
    maisBaratoCommits = std::min(maisBaratoCommits, MedirMaisBarato(con, linhas, segmentos, 1, true));
    if (r == 0) ConferirMesmasLinhas(con, linhas);
    maisBarato41Commits = std::min(maisBarato41Commits, MedirMaisBarato(con, linhas, segmentos, 41, true));
    if (r == 0) ConferirMesmasLinhas(con, linhas);
  }
  const double n = static_cast<double>(linhas.Ocorrencias.size());
  const char* s = ABackend.Sufixo();
  std::printf("configurações: %d x %d atividades, ano %d\n", AConfiguracoes, AAtividades, kAno);
  std::printf("ocorrências: %zu (+ %zu itens de checklist, %zu responsáveis)\n", linhas.Ocorrencias.size(),
              linhas.Checklists.size(), linhas.Responsaveis.size());
  std::printf("geração                         : %8.0f ocorrências/s (%.2f s)\n", n / geracao, geracao);
  std::printf("regeração (remove e insere)     : %8.0f ocorrências/s (%.2f s)\n", n / regeracao, regeracao);
  std::printf("comando preparado, mesmas linhas: %8.0f ocorrências/s (%.2f s)\n", n / preparado, preparado);
  std::printf("comando preparado, só ocorrências: %7.0f ocorrências/s (%.2f s)\n", n / preparadoOcorrencias,
              preparadoOcorrencias);
  std::printf("mais barato (INSERT preparado + INSERT ... SELECT por configuração): %8.0f ocorrências/s (%.2f s)\n",
              n / maisBarato, maisBarato);
  std::printf("mais barato com INSERT preparado de 41 linhas: %8.0f ocorrências/s (%.2f s)\n", n / maisBarato41,
              maisBarato41);
  std::printf("mais barato com um commit por configuração: %8.0f ocorrências/s (%.2f s)\n", n / maisBaratoCommits,
              maisBaratoCommits);
  std::printf("mais barato com INSERT de 41 linhas e um commit por configuração: %8.0f ocorrências/s (%.2f s)\n",
              n / maisBarato41Commits, maisBarato41Commits);
  Nbench::Figura(QStringLiteral("razão geração/preparado") + Latin1(s), preparado / geracao, Nbench::AoMenos(0.5));
  std::printf("razão geração/preparado só das ocorrências%s: %.2f\n", s, preparadoOcorrencias / geracao);
  std::printf("razão geração/mais barato%s: %.2f\n", s, maisBarato / geracao);
  std::printf("razão geração/mais barato com INSERT de 41 linhas%s: %.2f\n", s, maisBarato41 / geracao);
  // the like for like: the cheapest writes of the generator's kind (a row a prepared INSERT), committed as it
  // commits, a configuration at a time; the 41-row INSERTs show what another way of writing would give
  Nbench::Figura(QStringLiteral("razão geração/mais barato com um commit por configuração") + Latin1(s),
                 maisBaratoCommits / geracao, Nbench::AoMenos(0.85));
  std::printf("razão geração/mais barato com INSERT de 41 linhas e um commit por configuração%s: %.2f\n", s,
              maisBarato41Commits / geracao);
  if (quantidade != static_cast<int>(linhas.Ocorrencias.size()))
    std::printf("aviso: a última regeração inseriu %d ocorrências\n", quantidade);
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
}

// The time of each configuration of a run, wall clock and processor time of the generating thread, taken as the
// generator reports a configuration done.
class TnTempoPorConfiguracao final : public TnProgressoNulo {
public:
  TnTempoPorConfiguracao() { Marcar(FParede, FProcessador); }
  void AvancarTotal(int = 1) override {
    qint64 parede = 0, processador = 0;
    Marcar(parede, processador);
    Parede.push_back(parede - FParede);
    Processador.push_back(processador - FProcessador);
    FParede = parede;
    FProcessador = processador;
  }
  std::vector<qint64> Parede, Processador;  // ns per configuration

private:
  static void Marcar(qint64& AParede, qint64& AProcessador) {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    AParede = qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    AProcessador = qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
  }
  qint64 FParede = 0, FProcessador = 0;
};

// On SQLite, the pages the connection wrote to its log and read from the file or the log (not found in its page
// cache) since the last call.
struct TnPaginas {
  qint64 Gravadas = 0, Lidas = 0;
};
TnPaginas PaginasDesdeAUltima(TnDMConexao& ACon) {
  TnPaginas r;
  // SQLite's own counters, where the driver's handle is SQLite's
  const QVariant h = ACon.Banco().driver()->handle();
  if (qstrcmp(h.typeName(), "sqlite3*") != 0) return r;
  sqlite3* banco = *static_cast<sqlite3* const*>(h.constData());
  if (!banco) return r;
  int atual = 0, maximo = 0;
  sqlite3_db_status(banco, SQLITE_DBSTATUS_CACHE_WRITE, &atual, &maximo, 1);
  r.Gravadas = atual;
  sqlite3_db_status(banco, SQLITE_DBSTATUS_CACHE_MISS, &atual, &maximo, 1);
  r.Lidas = atual;
  return r;
}

// A large office's year generated in one run, configuration after configuration, as "Gerar Agenda" does: the cost
// per occurrence of each stretch of configurations (1-250, 251-500, 501-1000, 1001-2000 by default) against the
// first, while the tables fill up (the target: within 10% across the range). Each stretch's line gives the mean
// (the stretch's time over its occurrences) and the median configuration's cost per occurrence, the latter
// unmoved by the bursts of other work on a shared machine, and the generating thread's processor time; on SQLite
// also the pages written to the log and read past the page cache per occurrence.
void MedirEscala(const Nbench::TnBackend& ABackend, int AConfiguracoes, int AAtividades) {
  Nbench::TnBancoBench banco(ABackend, QStringLiteral("geracao_escala"));
  Nutil::DefinirPastaPrograma(banco.Pasta());
  Nutil::DefinirPastaDados(banco.Pasta());
  TnDMConexao& con = Ndmconexao_u::Abrir(banco.Cfg());
  Nschema::Atualizar(con);
  std::printf("\n== %s: escala, %d configurações x %d atividades\n", qPrintable(Nbench::DescricaoBanco(con, ABackend)),
              AConfiguracoes, AAtividades);
  CriarEscritorio(con, AConfiguracoes, AAtividades);
  con.ExecuteDirect(QStringLiteral("ANALYZE"));
  std::vector<int> limites;
  for (int c = std::min(250, AConfiguracoes); c < AConfiguracoes; c *= 2) limites.push_back(c);
  limites.push_back(AConfiguracoes);
  int inicio = 1;
  double primeira = 0, primeiraMediana = 0, primeiroProcessador = 0;
  for (const int fim : limites) {
    TnKivGeradorAgendaRequest req;
    req.DataLimite = QDate(kAno, 12, 31);
    req.Configuracoes = QStringLiteral("%1..%2").arg(inicio).arg(fim);
    PaginasDesdeAUltima(con);
    const auto tempos = std::make_shared<TnTempoPorConfiguracao>();
    TnKivGeradorAgenda gerador(req);
    gerador.SetProgresso(tempos);
    QElapsedTimer t;
    t.start();
    const auto resumos = gerador.Gerar();
    const double segundos = t.nsecsElapsed() / 1e9;
    const TnPaginas paginas = PaginasDesdeAUltima(con);
    int quantidade = 0;
    double processador = 0;
    std::vector<double> porConfiguracao;
    for (size_t i = 0; i < resumos.size(); ++i) {
      const auto& r = resumos[i];
      if (!r.Erro.isEmpty()) throw Exception(QStringLiteral("Configuração %1: %2").arg(r.IdConf).arg(r.Erro));
      quantidade += r.Quantidade;
      if (i < tempos->Parede.size() && r.Quantidade > 0) {
        porConfiguracao.push_back(tempos->Parede[i] / 1e3 / r.Quantidade);
        processador += tempos->Processador[i] / 1e3;
      }
    }
    const double n = std::max(1, quantidade);
    const double us = segundos * 1e6 / n, mediana = Nbench::Mediana(porConfiguracao), us_processador = processador / n;
    if (primeira == 0) {
      primeira = us;
      primeiraMediana = mediana;
      primeiroProcessador = us_processador;
    }
    const char* s = ABackend.Sufixo();
    std::printf("configurações %4d-%4d: %7d ocorrências, %6.2f µs por ocorrência (mediana das configurações %6.2f, "
                "processador %6.2f)\n",
                inicio, fim, quantidade, us, mediana, us_processador);
    Nbench::Figura(QStringLiteral("    razão à primeira faixa, configurações %1-%2%3").arg(inicio).arg(fim).arg(Latin1(s)),
                   us / primeira, Nbench::AteNoMaximo(1.10), {},
                   QStringLiteral("da mediana %1, do processador %2")
                       .arg(mediana / primeiraMediana, 0, 'f', 2)
                       .arg(us_processador / primeiroProcessador, 0, 'f', 2));
    if (!ABackend.PG())
      std::printf("    páginas por ocorrência: %.3f gravadas no log, %.4f lidas fora do cache de páginas\n",
                  paginas.Gravadas / n, paginas.Lidas / n);
    std::fflush(stdout);
    inicio = fim + 1;
  }
  std::printf("memória residente no fim: %.0f MB\n", Nbench::Residente() / 1048576.0);
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // "escala [configurações] [atividades]": the per-occurrence cost as the office's tables grow
  const bool escala = argc > 1 && QByteArray(argv[1]) == "escala";
  const int deslocamento = escala ? 1 : 0;
  const int configuracoes = argc > 1 + deslocamento ? std::max(1, atoi(argv[1 + deslocamento])) : (escala ? 2000 : 200);
  const int atividades = argc > 2 + deslocamento ? std::max(2, atoi(argv[2 + deslocamento])) : (escala ? 60 : 40);
  const int rodadas = argc > 3 ? std::max(1, atoi(argv[3])) : 2;
  return Nbench::MedirNosBancos([&](const Nbench::TnBackend& b) {
    if (escala) MedirEscala(b, configuracoes, atividades);
    else Medir(b, configuracoes, atividades, rodadas);
  });
}
