// "Alterar Atividades em Lote" over a large office: one template activity with a copy in every company (200 and then
// 2,000 companies of the benchmarks' office, each with its occurrences), its name, internal lead time, periodicity,
// checklist and responsible users carried onto every copy the way the program does it: the filter dialog's preview
// (OK) and its save ("Gravar"), which lock the copies in id order, read them again, compare them with the preview and
// write them in one transaction. Against the floor that reads and writes what the program must, as plain statements
// through the program's connection:
// - the preview: the copies selected by a plain join, with what the grid shows of each (activity, flow, company,
//   establishment), into a temporary table, its rows read; then what the batch will write of each copy read from
//   every table it writes (the activity's columns, its periodicity, responsible users and groups, checklist);
// - the save, in one transaction: the same reads again, each table by one plain SELECT over the copies in id order
//   (... FOR UPDATE on PostgreSQL), as a save that must see what another desk changed since the preview has to do;
//   then each table written by one set statement over the copies and the template.
// The floor locks no configuration and compares nothing: what the program does beyond it is its own cost. Also the
// preview alone against the floor's preview, the memory the preview keeps, and, in the large office, a batch
// narrowed to the first 200 companies: the time follows the copies, not the office.
// Prints the best time of each over the rounds and the ratio of the bests. Each office is warmed by one round left
// out of the figures; in each round the program and the floor, and in the large office its two batches, take turns
// going first. Every figure has its target; the run ends with 2, naming them, when one misses it (nBenchComum.h).
// Runs on SQLite (a temporary file) and, when a server is given (KIV_BENCH_PG or KIV_TEST_PG), on PostgreSQL.
// Usage: bench_lote_alteracao [companies ...] [-r rounds]      default: 200 2000, 3 rounds
#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nSchema_U.h"
#include "model/nKivInterfaces_U.h"
#include "model/nKivModels_U.h"
#include "nBenchComum.h"
#include "nBenchEscritorio.h"
#include "tools/batch/nKivAlteradorLoteAtividade_U.h"
#include "tools/batch/nKivDPAlterarEmLoteFiltro_U.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>

namespace {

using namespace Nbench;

constexpr qint64 kModelo = 1;  // the template activity: "Atividade 1" of the first flow

void Exec(TnDMConexao& ACon, const QString& ASql) { ACon.ExecuteDirect(ASql); }

// What the batch replaces, on every activity that has none yet: a monthly periodicity, two checklist items and a
// responsible user.
void CompletarAtividades(TnDMConexao& ACon) {
  ACon.EmTransacao([&] {
    Exec(ACon, QStringLiteral("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE, CADAXDIASMESESXDIAS, "
                              "CADAXDIASMESESXMESES) select ID, 4, 10, '1;2;3;4;5;6;7;8;9;10;11;12' from KIVOATIVIDADES "
                              "a where not exists (select 1 from KIVOATIVIDADEPERIOD p where p.ATIVIDADEID = a.ID)"));
    for (int seq : {1, 2})
      Exec(ACon, QStringLiteral("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) select ID, %1, "
                                "'Item %1', %1 from KIVOATIVIDADES a where not exists (select 1 from "
                                "KIVOATIVIDADECHECKLIST k where k.ATIVIDADEID = a.ID and k.SEQ = %1)")
                     .arg(seq));
    Exec(ACon, QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) select ID, 5 from "
                              "KIVOATIVIDADES a where not exists (select 1 from KIVOATIVIDADERESP r where "
                              "r.ATIVIDADEID = a.ID)"));
  });
  Exec(ACon, QStringLiteral("ANALYZE"));
}

// The template as the activity screen hands it to the batch, its name and lead time marked with the round.
TnKivObjetoAlteracao Modelo(int ARodada) {
  auto a = std::make_unique<TnKivAtividade>();
  a->Id = kModelo;
  a->Nome = QStringLiteral("Atividade 1 - versão %1").arg(ARodada);
  a->PrazoInterno = ARodada % 5 + 1;
  a->Periodicidade = std::make_unique<TnKivPeriodicidade>();
  a->Periodicidade->TipoPeriodicidade = TnKivTipoPeriodicidade::tprEmDiaEspecifico;
  a->Periodicidade->CadaXDiasMesesXDias = 10 + ARodada % 10;
  a->Periodicidade->CadaXDiasMesesXMeses = QStringLiteral("1;2;3;4;5;6;7;8;9;10;11;12");
  for (int i = 1; i <= 3; ++i) a->Checklists.push_back({i, QStringLiteral("Conferir %1.%2").arg(ARodada).arg(i), i});
  a->Responsaveis = {5, 6};
  return TnKivObjetoAlteracao(std::move(a));
}

const QStringList kNomes{QStringLiteral("Nome"), QStringLiteral("PrazoInterno"), QStringLiteral("Periodicidade"),
                         QStringLiteral("Checklist"), QStringLiteral("Responsaveis")};

struct TnTempos {
  double Previa = 0, Aplicacao = 0;
  qint64 Heap = 0;
  int Copias = 0;
};

// The program: the filter dialog's preview and save over the template's copies of companies 1 .. AEmpresas.
TnTempos MedirPrograma(int AEmpresas, int ARodada) {
  Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
  const TnKivObjetoAlteracao modelo = Modelo(ARodada);
  TnKivAlteradorLoteAtividade alterador;
  alterador.SetarDados(modelo, kNomes);
  TnKivDPAlterarEmLoteFiltro dialogo;
  dialogo.DataModuleCreate();
  dialogo.SetarDadosAlteracaoLote(&alterador, QStringLiteral("pCodigoEmpresa;pCodigoEstab;pProcedimentos;pFluxos"));
  dialogo.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1..%1").arg(AEmpresas));
  TnTempos r;
  TnMedidaMemoria memoria;
  memoria.Inicio();
  QElapsedTimer t;
  t.start();
  dialogo.Executar();
  r.Previa = t.nsecsElapsed() / 1e9;
  memoria.Fim();
  r.Heap = memoria.Heap;
  r.Copias = dialogo.Validacoes().RecordCount();
  t.restart();
  if (!dialogo.Gravar() || !dialogo.OK()) throw Exception(QStringLiteral("a alteração em lote não foi aplicada"));
  r.Aplicacao = t.nsecsElapsed() / 1e9;
  if (r.Copias != AEmpresas) throw Exception(QStringLiteral("prévia com %1 cópias, esperadas %2").arg(r.Copias).arg(AEmpresas));
  return r;
}

// The floor: what the program must read and write, as plain statements (see the top of the file).
struct TnPiso {
  double Selecao = 0, Total = 0;  // the preview's part, and the whole
};
TnPiso MedirPiso(TnDMConexao& ACon, int AEmpresas, int ARodada) {
  QSqlQuery q(ACon.Banco());
  q.setForwardOnly(true);
  const auto exec = [&](const QString& ASql) {
    if (!q.exec(ASql)) throw Exception(QStringLiteral("piso: %1 / %2").arg(q.lastError().text(), ASql));
  };
  // every row and value of a query read, as a program that uses them must
  const auto ler = [&](const QString& ASql) {
    exec(ASql);
    const int colunas = q.record().count();
    while (q.next())
      for (int c = 0; c < colunas; ++c) (void)q.value(c);
  };
  const QString travar = ACon.Dialeto().ClausulaTravarRegistros();
  const QString alvos = QStringLiteral("(select ID from PISOALVOS)");
  // what the batch writes of each copy, each table by one statement: (table, column naming the copy, columns)
  const auto lerEstado = [&](const QString& AFim) {
    for (const auto& [tabela, chave, colunas] :
         {std::tuple{"KIVOATIVIDADES", "ID", "NOME, PRAZOINTERNO"},
          std::tuple{"KIVOATIVIDADEPERIOD", "ATIVIDADEID",
                     "TIPOPERIODICIDADE, ACADAXDIASXDIAS, REPETESECADAXSEMANASXSEM, DIAXDIAYCADAXMESESDIAX, "
                     "DIAXDIAYCADAXMESESDIAY, DIAXDIAYCADAXMESESMES, CADAXDIASMESESXDIAS, CADAXDIASMESESXMESES, "
                     "NODIAXUTILMESESDIAX, NODIAXUTILMESESMESES, REPETESECADAXSEMANASXDIAS"},
          std::tuple{"KIVOATIVIDADERESP", "ATIVIDADEID", "CODIGOUSUARIO"},
          std::tuple{"KIVOATIVIDADEGRUPO", "CODATIVIDADE", "SEQ, GRUPOID"},
          std::tuple{"KIVOATIVIDADECHECKLIST", "ATIVIDADEID", "SEQ, NOME, ORDEM"}})
      ler(QStringLiteral("select %1, %2 from %3 where %1 in %4")
              .arg(QLatin1String(chave), QLatin1String(colunas), QLatin1String(tabela), alvos) +
          AFim);
  };
  TnPiso r;
  QElapsedTimer t;
  t.start();
  exec(QStringLiteral("create temporary table PISOALVOS as select a.ID, a.NOME A_NOME, f.NOME F_NOME, "
                      "es.CODIGOEMPRESA, es.CODIGOESTAB, es.NOMEESTAB from KIVOATIVIDADES a join KIVOFLUXOATIVIDADES "
                      "fa on fa.ATIVIDADEID = a.ID join KIVOFLUXOS f on f.ID = fa.FLUXOID join KIVOPROCEDIMENTOFLUXOS "
                      "pf on pf.FLUXOID = f.ID join KIVOCONFIGURACAO c on c.PROCEDIMENTOID = pf.PROCEDIMENTOID join "
                      "ESTAB es on es.CODIGOEMPRESA = c.CODIGOEMPRESA and es.CODIGOESTAB = c.CODIGOESTAB where "
                      "a.OWNERID = %1 and c.DATADESATIVACAO is null and c.CODIGOEMPRESA between 1 and %2")
           .arg(kModelo)
           .arg(AEmpresas));
  ler(QStringLiteral("select * from PISOALVOS"));
  lerEstado({});
  r.Selecao = t.nsecsElapsed() / 1e9;
  exec(QStringLiteral("BEGIN"));
  lerEstado(QStringLiteral(" order by 1") + travar);
  exec(QStringLiteral("insert into PISOALVOS (ID) values (%1)").arg(kModelo));
  exec(QStringLiteral("update KIVOATIVIDADES set NOME = 'Atividade 1 - piso %1', PRAZOINTERNO = %2 where ID in %3")
           .arg(ARodada)
           .arg(ARodada % 5 + 1)
           .arg(alvos));
  exec(QStringLiteral("delete from KIVOATIVIDADEPERIOD where ATIVIDADEID in ") + alvos);
  exec(QStringLiteral("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE, CADAXDIASMESESXDIAS, "
                      "CADAXDIASMESESXMESES) select ID, 4, %1, '1;2;3;4;5;6;7;8;9;10;11;12' from PISOALVOS")
           .arg(10 + ARodada % 10));
  exec(QStringLiteral("delete from KIVOATIVIDADECHECKLIST where ATIVIDADEID in ") + alvos);
  for (int i = 1; i <= 3; ++i)
    exec(QStringLiteral("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) select ID, %1, "
                        "'Conferir %2.%1', %1 from PISOALVOS")
             .arg(i)
             .arg(ARodada));
  exec(QStringLiteral("delete from KIVOATIVIDADERESP where ATIVIDADEID in ") + alvos);
  exec(QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) select ID, U.CODIGOUSUARIO from "
                      "PISOALVOS, USUARIO U where U.CODIGOUSUARIO in (5, 6)"));
  exec(QStringLiteral("update KIVOATIVIDADEGRUPO set GRUPOID = 0 where CODATIVIDADE in ") + alvos);
  exec(QStringLiteral("COMMIT"));
  exec(QStringLiteral("drop table PISOALVOS"));
  r.Total = t.nsecsElapsed() / 1e9;
  return r;
}

struct TnResultado {
  TnTempos Programa;
  TnPiso Piso;
};

// The batches of AEmpresas (each a number of companies) over ARodadas rounds after one that warms the office: in each
// round every batch, the program and its floor; the batches' order and, in each, which of the two goes first turn
// over from a round to the next. The best of each.
std::vector<TnResultado> Melhores(TnDMConexao& ACon, const std::vector<int>& AEmpresas, int ARodadas, int& ARodada) {
  std::vector<TnResultado> r(AEmpresas.size());
  for (TnResultado& x : r) x.Programa.Previa = x.Programa.Aplicacao = x.Piso.Selecao = x.Piso.Total = 1e9;
  for (int i = -1; i < ARodadas; ++i) {
    for (size_t k = 0; k < AEmpresas.size(); ++k) {
      const size_t lado = (i % 2 == 0) ? k : AEmpresas.size() - 1 - k;
      const int empresas = AEmpresas[lado];
      TnTempos p;
      TnPiso f;
      if ((i + int(k)) % 2 == 0) {
        p = MedirPrograma(empresas, ++ARodada);
        f = MedirPiso(ACon, empresas, ++ARodada);
      } else {
        f = MedirPiso(ACon, empresas, ++ARodada);
        p = MedirPrograma(empresas, ++ARodada);
      }
      if (i < 0) continue;  // the warming round
      TnResultado& m = r[lado];
      if (p.Previa + p.Aplicacao < m.Programa.Previa + m.Programa.Aplicacao) m.Programa = p;
      m.Piso.Selecao = std::min(m.Piso.Selecao, f.Selecao);
      m.Piso.Total = std::min(m.Piso.Total, f.Total);
    }
  }
  return r;
}

void Imprimir(const char* ARotulo, const TnBackend& ABackend, const TnResultado& AR) {
  const TnTempos& p = AR.Programa;
  std::printf("%s: %d cópias; prévia %.1f ms (%.1f MB retidos), aplicação %.1f ms; piso %.1f ms (prévia %.1f ms)\n",
              ARotulo, p.Copias, p.Previa * 1e3, p.Heap / 1048576.0, p.Aplicacao * 1e3, AR.Piso.Total * 1e3,
              AR.Piso.Selecao * 1e3);
  // a batch of a few copies carries the fixed cost of its work table: on a server more than the floor's statements
  Figura(QStringLiteral("razão prévia+aplicação/piso%1 (%2)").arg(ABackend.Sufixo(), QLatin1String(ARotulo)),
         (p.Previa + p.Aplicacao) / AR.Piso.Total, AteNoMaximo(ABackend.PG() && p.Copias < 1000 ? 2.5 : 2));
  std::printf("razão prévia/prévia do piso%s (%s): %.2f\n", ABackend.Sufixo(), ARotulo, p.Previa / AR.Piso.Selecao);
}

void Medir(const TnBackend& ABackend, const std::vector<int>& AEmpresas, int ARodadas) {
  TnBancoBench banco(ABackend, QStringLiteral("lote"));
  TnDMConexao& con = Nbench::AbrirBancoBench(banco, ABackend);
  CriarModelos(con);
  TnEscritorio escritorio;
  int rodada = 0;
  double porCopiaMenor = 0;
  int menor = 0;
  for (const int empresas : AEmpresas) {
    QElapsedTimer t;
    t.start();
    AdicionarEmpresas(con, escritorio, empresas);
    CompletarAtividades(con);
    std::printf("\nescritório: %d empresas, %lld ocorrências (acrescentado em %.1f s)\n", empresas,
                static_cast<long long>(qint64(empresas) * kOcorrenciasPorEmpresa), t.nsecsElapsed() / 1e9);
    std::fflush(stdout);
    // in the large office, the batch of all its companies and the one of as many as the small office had
    std::vector<int> lotes{empresas};
    if (menor > 0) lotes.push_back(menor);
    const std::vector<TnResultado> resultados = Melhores(con, lotes, ARodadas, rodada);
    const TnResultado& todas = resultados[0];
    Imprimir("todas as empresas", ABackend, todas);
    const double porCopia = (todas.Programa.Previa + todas.Programa.Aplicacao) / empresas;
    if (menor == 0) {
      menor = empresas;
      porCopiaMenor = porCopia;
    } else {
      Figura(QStringLiteral("tempo por cópia, %1 contra %2 empresas%3").arg(empresas).arg(menor).arg(ABackend.Sufixo()),
             porCopia / porCopiaMenor, AteNoMaximo(1.3), QStringLiteral(" vezes"));
      // the same number of copies as the small office, in the large one
      const TnResultado& parte = resultados[1];
      const QString rotulo = QStringLiteral("empresas 1 a %1").arg(menor);
      Imprimir(qPrintable(rotulo), ABackend, parte);
      const double razao = (parte.Programa.Previa + parte.Programa.Aplicacao) / (porCopiaMenor * menor);
      // said only when the figure shows it
      Figura(QStringLiteral("razão %1 cópias no escritório de %2 empresas / no de %3%4").arg(menor).arg(empresas).arg(menor).arg(ABackend.Sufixo()),
             razao, AteNoMaximo(1.3), {},
             razao <= 1.3 ? QStringLiteral("o tempo acompanha as cópias, não o escritório")
                          : QStringLiteral("o tempo cresce com o escritório"));
    }
    std::fflush(stdout);
  }
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<int> empresas;
  int rodadas = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc) rodadas = std::max(1, atoi(argv[++i]));
    else empresas.push_back(std::max(1, atoi(argv[i])));
  }
  if (empresas.empty()) empresas = {200, 2000};
  std::sort(empresas.begin(), empresas.end());
  Nutil::FixarRelogio(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
  TnConfiguracaoUsuario u;
  u.Codigo = 0;
  u.TodosDireitos = true;
  TnUsuarioLogadoEscopo usuario(u);
  return MedirNosBancos([&](const TnBackend& b) { Medir(b, empresas, rodadas); });
}
