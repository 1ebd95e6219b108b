// "Alterar Atividades em Lote" over a large office: one template activity with a copy in every company (offices of 200
// and of 2,000 companies of the benchmarks' office, each with its occurrences, each a database of its own), its name, internal lead time, periodicity,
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
// narrowed to the first 200 companies: the time follows the copies, not the office; and that batch's selection of
// the copies alone (the preview's statement through the program's connection) in each office, given as the median of
// the rounds of each round's large office over its small one, the offices taking turns.
// Prints the best time of each over the rounds and the ratio of the bests. A round left out of the figures warms every
// office; in each round the program works on one office and then on the other, the office it starts with turning
// over from a round to the next, and the program and the floor, and in the large office its two batches, take turns
// going first too. Every figure has its target; the run ends with 2, naming them, when one misses it (nBenchComum.h).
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
#include "generation/nKivConfiguracaoEmpresaDAO_U.h"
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
  Assentar(ACon, true);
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

// The preview's selection of the copies alone, as the batch asks it (the copies of the template in the companies
// 1 .. AEmpresas): the least of three runs, in seconds.
double MedirSelecao(int AEmpresas) {
  double melhor = 1e9;
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer t;
    t.start();
    const std::unique_ptr<TnClientDataSet> copias = ConfiguracaoEmpresaDAO().GetResumoConfiguracoesAtivas(
        QStringLiteral("1..%1").arg(AEmpresas), {}, {}, {}, QString::number(kModelo), false);
    melhor = std::min(melhor, t.nsecsElapsed() / 1e9);
    if (copias->RecordCount() != AEmpresas)
      throw Exception(QStringLiteral("seleção com %1 cópias, esperadas %2").arg(copias->RecordCount()).arg(AEmpresas));
  }
  return melhor;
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

// An office of its own database, built once, its connection parked while the program works on another.
struct TnEscritorioLote {
  int Empresas = 0;
  std::unique_ptr<TnBancoBench> Banco;
  std::unique_ptr<TnDMConexao> Conexao;
  // the batches measured in it (numbers of companies, from 1) and the best of each
  std::vector<int> Lotes;
  std::vector<TnResultado> Melhores;
  // each round's selection of the copies of the batch as large as the smallest office (SelecaoRodadas)
  std::vector<double> Selecoes;
};

// The program goes to work on AEscritorio's database, as if it had opened it: the utilities of the database it
// leaves go with it.
TnDMConexao& Entrar(TnEscritorioLote& AEscritorio) {
  Nutil::DestruirUtilitarios();
  Nutil::DefinirPastaPrograma(AEscritorio.Banco->Pasta());
  Nutil::DefinirPastaDados(AEscritorio.Banco->Pasta());
  Ndmconexao_u::Definir(std::move(AEscritorio.Conexao));
  return nDMConexao();
}
void Sair(TnEscritorioLote& AEscritorio) {
  Nutil::DestruirUtilitarios();
  AEscritorio.Conexao = Ndmconexao_u::Retirar();
}

void Montar(const TnBackend& ABackend, TnEscritorioLote& AEscritorio) {
  AEscritorio.Banco = std::make_unique<TnBancoBench>(ABackend, QStringLiteral("lote%1").arg(AEscritorio.Empresas));
  TnDMConexao& con = Nbench::AbrirBancoBench(*AEscritorio.Banco, ABackend);
  QElapsedTimer t;
  t.start();
  CriarModelos(con);
  TnEscritorio escritorio;
  AdicionarEmpresas(con, escritorio, AEscritorio.Empresas);
  CompletarAtividades(con);
  std::printf("escritório: %d empresas, %lld ocorrências (montado em %.1f s)\n", AEscritorio.Empresas,
              static_cast<long long>(qint64(AEscritorio.Empresas) * kOcorrenciasPorEmpresa), t.nsecsElapsed() / 1e9);
  std::fflush(stdout);
  Sair(AEscritorio);
}

// Each office's batches over ARodadas rounds after one that warms every office: in each round the program works on
// every office in turn, the office it starts with turning over from a round to the next, and in each office on its
// batches, the program and its floor each; which batch, and which of the two, goes first turns over too. The best
// of each.
void Melhores(std::vector<TnEscritorioLote>& AEscritorios, int ARodadas, int AMenor) {
  int rodada = 0;
  for (TnEscritorioLote& e : AEscritorios) {
    e.Melhores.assign(e.Lotes.size(), {});
    for (TnResultado& x : e.Melhores) x.Programa.Previa = x.Programa.Aplicacao = x.Piso.Selecao = x.Piso.Total = 1e9;
  }
  const auto virada = [](size_t AIndice, size_t ATotal, int ARodada) {
    return ARodada % 2 == 0 ? AIndice : ATotal - 1 - AIndice;
  };
  for (int i = -1; i < ARodadas; ++i) {
    for (size_t o = 0; o < AEscritorios.size(); ++o) {
      TnEscritorioLote& escritorio = AEscritorios[virada(o, AEscritorios.size(), i + 1)];
      TnDMConexao& con = Entrar(escritorio);
      for (size_t k = 0; k < escritorio.Lotes.size(); ++k) {
        const size_t lado = virada(k, escritorio.Lotes.size(), i + 1);
        const int empresas = escritorio.Lotes[lado];
        TnTempos p;
        TnPiso f;
        if ((i + int(k)) % 2 == 0) {
          p = MedirPrograma(empresas, ++rodada);
          f = MedirPiso(con, empresas, ++rodada);
        } else {
          f = MedirPiso(con, empresas, ++rodada);
          p = MedirPrograma(empresas, ++rodada);
        }
        if (empresas == AMenor) {
          const double selecao = MedirSelecao(empresas);
          if (i >= 0) escritorio.Selecoes.push_back(selecao);
        }
        if (i < 0) continue;  // the warming round
        TnResultado& m = escritorio.Melhores[lado];
        if (p.Previa + p.Aplicacao < m.Programa.Previa + m.Programa.Aplicacao) m.Programa = p;
        m.Piso.Selecao = std::min(m.Piso.Selecao, f.Selecao);
        m.Piso.Total = std::min(m.Piso.Total, f.Total);
      }
      Sair(escritorio);
    }
  }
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

double Total(const TnTempos& AT) { return AT.Previa + AT.Aplicacao; }

void Medir(const TnBackend& ABackend, const std::vector<int>& AEmpresas, int ARodadas) {
  std::vector<TnEscritorioLote> escritorios(AEmpresas.size());
  const int menor = AEmpresas.front();
  for (size_t i = 0; i < AEmpresas.size(); ++i) {
    escritorios[i].Empresas = AEmpresas[i];
    // every office's batch of all its companies; the larger ones also one of as many as the smallest office has
    escritorios[i].Lotes = {AEmpresas[i]};
    if (i > 0) escritorios[i].Lotes.push_back(menor);
    Montar(ABackend, escritorios[i]);
  }
  Melhores(escritorios, ARodadas, menor);
  const TnResultado& pequeno = escritorios.front().Melhores[0];
  const double porCopiaMenor = Total(pequeno.Programa) / menor;
  for (const TnEscritorioLote& e : escritorios) {
    std::printf("\n-- escritório de %d empresas\n", e.Empresas);
    const TnResultado& todas = e.Melhores[0];
    Imprimir("todas as empresas", ABackend, todas);
    if (e.Empresas == menor) continue;
    Figura(QStringLiteral("tempo por cópia, %1 contra %2 empresas%3").arg(e.Empresas).arg(menor).arg(ABackend.Sufixo()),
           Total(todas.Programa) / e.Empresas / porCopiaMenor, AteNoMaximo(1.3), QStringLiteral(" vezes"));
    // the same number of copies as the small office, in the large one
    const TnResultado& parte = e.Melhores[1];
    const QString rotulo = QStringLiteral("empresas 1 a %1").arg(menor);
    Imprimir(qPrintable(rotulo), ABackend, parte);
    const double razao = Total(parte.Programa) / Total(pequeno.Programa);
    std::printf("prévia de %d cópias: %.1f ms no escritório de %d empresas, %.1f ms no de %d\n", menor,
                parte.Programa.Previa * 1e3, e.Empresas, pequeno.Programa.Previa * 1e3, menor);
    // said only when the figure shows it
    Figura(QStringLiteral("razão %1 cópias no escritório de %2 empresas / no de %3%4")
               .arg(menor)
               .arg(e.Empresas)
               .arg(menor)
               .arg(ABackend.Sufixo()),
           razao, AteNoMaximo(1.3), {},
           razao <= 1.3 ? QStringLiteral("o tempo acompanha as cópias, não o escritório")
                        : QStringLiteral("o tempo cresce com o escritório"));
    // the selection statement alone, each round's large office over the small one in the same round
    std::vector<double> razoes;
    for (size_t r = 0; r < e.Selecoes.size() && r < escritorios.front().Selecoes.size(); ++r)
      razoes.push_back(e.Selecoes[r] / escritorios.front().Selecoes[r]);
    std::printf("seleção das cópias de %d empresas: %.2f ms no escritório de %d empresas, %.2f ms no de %d "
                "(medianas de %zu rodadas)\n",
                menor, Mediana(e.Selecoes) * 1e3, e.Empresas, Mediana(escritorios.front().Selecoes) * 1e3, menor,
                razoes.size());
    Figura(QStringLiteral("razão da seleção das cópias de %1 empresas, escritório de %2 / de %3%4")
               .arg(menor)
               .arg(e.Empresas)
               .arg(menor)
               .arg(ABackend.Sufixo()),
           Mediana(razoes), AteNoMaximo(1.3), {}, QStringLiteral("mediana das rodadas"));
  }
  std::fflush(stdout);
  for (TnEscritorioLote& e : escritorios) e.Conexao.reset();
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
