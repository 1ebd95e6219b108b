// The "Agenda Tributária" window over a large office, as its manager uses it: the real program started through the
// end-to-end harness (offscreen), the window opened from its toolbar button, the whole year, everybody and every
// situation chosen, and "OK" clicked; the time runs until the grid is painted. The baseline, in the same run and the
// same process, is the load the window starts with: the agenda statement of the same filter through the client
// dataset (TnKivOcorrenciasDAO::GetOcorrencias). Then, over the rows shown: grouping by "Status", sorting by
// "Razão Social" (a header click) and the select-all tick (the header of the tick column), each until painted.
// Both the load and the click start with the allocator's free pages given back (the memory measure's start), so
// each pays for the fresh memory it touches, as the first click of a program just started does; on a virtual
// machine each fresh page costs several microseconds. Each size is an office of its own database, all built before
// any is measured; each round starts the program anew on each office in turn, the office it starts with turning
// over from a round to the next (three rounds up to 200,000 occurrences, two above), and keeps the best load and
// click; the last round of an office also groups, sorts and ticks. The click's figure is the median of the rounds of
// each click over the load just before it.
//
// Memory: what the window keeps after the click beyond the rows of the loaded dataset (the allocator's bytes in use,
// every arena, less what the dataset load alone keeps), per row; and the peak of the resident set during the click
// (VmHWM, reset before it) beyond the resident set before it.
//
// Usage: bench_janela_agenda [occurrences ...]      default 100000; e.g. bench_janela_agenda 100000 1000000
// Runs on SQLite (a temporary file) and, when a server is given (KIV_BENCH_PG or KIV_TEST_PG), on PostgreSQL.
#include "agenda/nKivAgendaTributariaViewModel_U.h"
#include "agenda/nKivDPKivoAgenda_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutiltexto_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nSchema_U.h"
#include "model/nKivOcorrenciasDAO_U.h"
#include "nBenchComum.h"
#include "nBenchEscritorio.h"
#include "nShellTeste.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>

using Nutiltexto::Latin1;

namespace {

using namespace Nbench;

const QDateTime kAgora(QDate(2026, 6, 15), QTime(10, 0));
const QString kTitulo = QStringLiteral("Agenda Tributária");

// Everything the user does in the window is painted before the clock stops.
TnTempo Pintado(QWidget* AJanela, const std::function<void()>& AAcao) {
  return Medir([&] {
    AAcao();
    QCoreApplication::processEvents();
    AJanela->grab();
  });
}

void MarcarTodas(QWidget* AJanela, const char* ACampo, bool AMarcar) {
  auto* lista = qobject_cast<QListWidget*>(TnShellTeste::Campo(AJanela, QString::fromLatin1(ACampo)));
  if (!lista) throw Exception(QStringLiteral("campo %1 não encontrado").arg(QString::fromLatin1(ACampo)));
  for (int i = 0; i < lista->count(); ++i) lista->item(i)->setCheckState(AMarcar ? Qt::Checked : Qt::Unchecked);
}

struct TnCarga {
  TnTempo Tempo;
  qint64 Linhas = 0, Heap = 0;
};

// The dataset load alone, with the window's filter: its time and the memory its rows keep.
TnCarga MedirCarga(TnKivDPKivoAgenda& ADP) {
  TnCarga c;
  const TnKivAgendaFiltroServiceModel filtro = ADP.ViewModel()->CriarAgendaFiltro();
  TnMedidaMemoria m;
  m.Inicio();
  std::unique_ptr<TnClientDataSet> ds;
  c.Tempo = Medir([&] { ds = OcorrenciasDAO().GetOcorrencias(filtro); });
  m.Fim();
  c.Linhas = ds->RecordCount();
  c.Heap = m.Heap;
  return c;
}

double KB(qint64 ABytes, qint64 ALinhas) { return ALinhas > 0 ? ABytes / 1024.0 / double(ALinhas) : 0; }

struct TnResultado {
  qint64 Linhas = 0;
  TnTempo Carga, Clique, Agrupar, Ordenar, MarcarTodos;
  // each round's click over the load just before it: a burst of other work on the machine moves one round, not
  // the median
  std::vector<double> RazoesRodada;
  double KbAlemDasLinhas = 0, PicoMB = 0;
};

// An office of its own database, built before any is measured; its rounds.
struct TnEscritorioJanela {
  qint64 Ocorrencias = 0;
  int Rodadas = 0;
  std::unique_ptr<TnBancoBench> Banco;
  TnResultado R;
};

// One round in the office: the program started on its database, the window opened from its button and its filters
// filled; an untimed load first warms the caches, then the load and the click, the best of each kept. With AUltima,
// then grouping, sorting and the select-all tick over the rows shown.
void Rodada(TnEscritorioJanela& AEscritorio, bool AUltima) {
  TnShellTeste shell({.Banco = AEscritorio.Banco->Cfg(), .Agora = kAgora});
  if (!shell.Iniciar()) throw Exception(shell.Dialogos().Mensagens().join(u'\n'));
  TnResultado& r = AEscritorio.R;
  QWidget* janela = shell.ClicarBotaoBarra(kTitulo);
  auto* form = qobject_cast<TnFrmPowerParam*>(janela);
  if (!form) throw Exception(QStringLiteral("a agenda não abriu"));
  auto* dp = &dynamic_cast<TnKivDPKivoAgenda&>(form->DM());
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, QStringLiteral("pDataInicial")), QStringLiteral("01012026"));
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, QStringLiteral("pDataFinal")), QStringLiteral("31122026"));
  MarcarTodas(janela, "pCodigoUsuario", false);  // everybody
  MarcarTodas(janela, "pSituacao", true);        // every situation
  MedirCarga(*dp);
  const TnCarga c = MedirCarga(*dp);
  r.Carga.Melhor(c.Tempo);
  r.Linhas = c.Linhas;
  janela->grab();
  TnMedidaMemoria m;
  m.Inicio();
  const qint64 residente = Residente();
  ZerarPicoResidente();
  const TnTempo clique = Pintado(janela, [&] {
    if (!TnShellTeste::Clicar(janela, QStringLiteral("OK"))) throw Exception(QStringLiteral("OK não encontrado"));
  });
  r.Clique.Melhor(clique);
  r.RazoesRodada.push_back(clique.Relogio / c.Tempo.Relogio);
  m.Fim();
  r.PicoMB = (PicoResidente() - residente) / 1048576.0;
  r.KbAlemDasLinhas = KB(m.Heap - c.Heap, c.Linhas);
  if (!shell.Dialogos().Mensagens().isEmpty()) throw Exception(shell.Dialogos().Mensagens().join(u'\n'));
  if (dp->DataSetGrid().RecordCount() != c.Linhas)
    throw Exception(QStringLiteral("a grade mostra %1 linhas, a carga leu %2")
                        .arg(dp->DataSetGrid().RecordCount())
                        .arg(c.Linhas));
  if (AUltima) {
    TnGerentecxGrid& g = *form->Grade()->Gerente();
    r.Agrupar = Pintado(janela, [&] { g.SetAgrupamento({QStringLiteral("Status")}); });
    g.SetAgrupamento({});
    QCoreApplication::processEvents();
    const int razao = g.GetColuna(QStringLiteral("RAZAOSOCIAL"))->ColunaModelo();
    r.Ordenar = Pintado(janela, [&] { g.ClicarCabecalho(razao); });
    const int selecao = g.GetColuna(QStringLiteral("SELECIONADO"))->ColunaModelo();
    r.MarcarTodos = Pintado(janela, [&] { g.ClicarCabecalho(selecao); });
    if (dp->GetOcorrenciasSelecionadas().size() != r.Linhas) throw Exception(QStringLiteral("nem todas marcadas"));
  }
  TnShellTeste::Fechar(janela);
}

// Every office built first, each a database of its own; then the rounds, the program started on each office in
// turn, the office it starts with turning over from a round to the next (a larger office gets fewer rounds).
std::vector<TnResultado> Tamanhos(const TnBackend& ABackend, const std::vector<qint64>& ATamanhos) {
  std::vector<TnEscritorioJanela> escritorios(ATamanhos.size());
  int rodadas = 0;
  for (size_t i = 0; i < ATamanhos.size(); ++i) {
    TnEscritorioJanela& e = escritorios[i];
    e.Ocorrencias = ATamanhos[i];
    e.Rodadas = e.Ocorrencias <= 200000 ? 3 : 2;
    rodadas = std::max(rodadas, e.Rodadas);
    e.Banco = std::make_unique<TnBancoBench>(ABackend, QStringLiteral("janela%1").arg(i));
    // its due dates around the fixed clock (a harness started before put the machine's back)
    EscritorioParaOPrograma(e.Banco->Cfg(), e.Banco->Pasta(), kAgora, e.Ocorrencias);
  }
  for (int r = 0; r < rodadas; ++r)
    for (size_t k = 0; k < escritorios.size(); ++k) {
      TnEscritorioJanela& e = escritorios[r % 2 == 0 ? k : escritorios.size() - 1 - k];
      if (r < e.Rodadas) Rodada(e, r == e.Rodadas - 1);
    }
  std::vector<TnResultado> resultados;
  for (const TnEscritorioJanela& e : escritorios) resultados.push_back(e.R);
  return resultados;
}

void Medir(const TnBackend& ABackend, const std::vector<qint64>& ATamanhos) {
  std::printf("\n== %s\n", ABackend.Nome);
  const char* s = ABackend.Sufixo();
  const std::vector<TnResultado> rs = Tamanhos(ABackend, ATamanhos);
  for (const TnResultado& r : rs) {
    const long long l = r.Linhas;
    const auto linha = [](const char* ANome, const TnTempo& AT) {
      std::printf("%-48s %9.1f ms (processador %9.1f ms)\n", ANome, AT.Relogio * 1e3, AT.Cpu * 1e3);
    };
    std::printf("\n-- %lld ocorrências\n", l);
    linha("carga do conjunto (GetOcorrencias)", r.Carga);
    linha("clique em OK até a grade pintada", r.Clique);
    linha("agrupar por Status", r.Agrupar);
    linha("ordenar por Razão Social", r.Ordenar);
    linha("marcar todas", r.MarcarTodos);
    // the median of the rounds, each click over the load just before it: a burst of other work on a shared machine
    // moves one round, not the median
    Figura(QStringLiteral("razão clique/carga, %1 linhas%2").arg(l).arg(Latin1(s)), Mediana(r.RazoesRodada),
           AteNoMaximo(1.3), {},
           QStringLiteral("mediana das %1 rodadas, cada clique sobre a carga logo antes; das melhores %2, no "
                          "processador %3")
               .arg(r.RazoesRodada.size())
               .arg(r.Clique.Relogio / r.Carga.Relogio, 0, 'f', 2)
               .arg(r.Clique.Cpu / r.Carga.Cpu, 0, 'f', 2));
    std::printf("razão agrupar/carga, ordenar/carga, marcar todas/carga, %lld linhas%s: %.2f / %.2f / %.2f\n", l, s,
                r.Agrupar.Relogio / r.Carga.Relogio, r.Ordenar.Relogio / r.Carga.Relogio,
                r.MarcarTodos.Relogio / r.Carga.Relogio);
    // what the user does over the rows shown answers within two seconds at any size measured (up to 1,000,000 rows)
    for (const auto& [nome, tempo] : {std::pair{"agrupar por Status", r.Agrupar}, std::pair{"ordenar por Razão Social", r.Ordenar},
                                      std::pair{"marcar todas", r.MarcarTodos}})
      Figura(QStringLiteral("%1, %2 linhas%3").arg(QString::fromUtf8(nome)).arg(l).arg(Latin1(s)), tempo.Relogio,
             AteNoMaximo(2), QStringLiteral(" s"));
    Figura(QStringLiteral("memória da janela além das linhas do conjunto, %1 linhas%2").arg(l).arg(Latin1(s)),
           r.KbAlemDasLinhas, AteNoMaximo(0.2), QStringLiteral(" KB por linha"),
           QStringLiteral("pico do clique %1 MB").arg(r.PicoMB, 0, 'f', 0));
    std::fflush(stdout);
  }
  if (rs.size() >= 2) {
    const TnResultado &a = rs.front(), &b = rs.back();
    // the target grows with the rows: 11 times the time for 10 times the rows
    const double vezes = double(b.Linhas) / double(a.Linhas);
    std::printf("\n");
    Figura(QStringLiteral("razão clique %1/%2 linhas%3").arg(b.Linhas).arg(a.Linhas).arg(Latin1(s)),
           b.Clique.Relogio / a.Clique.Relogio, AteNoMaximo(1.1 * vezes), {},
           QStringLiteral("para %1 vezes as linhas; no processador %2")
               .arg(vezes, 0, 'f', 0)
               .arg(b.Clique.Cpu / a.Clique.Cpu, 0, 'f', 1),
           1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  PrepararTelaOffscreen();
  QApplication app(argc, argv);
  std::vector<qint64> tamanhos;
  for (int i = 1; i < argc; ++i) tamanhos.push_back(std::max<qint64>(kOcorrenciasPorEmpresa, atoll(argv[i])));
  if (tamanhos.empty()) tamanhos = {100000};
  std::sort(tamanhos.begin(), tamanhos.end());
  return MedirNosBancos([&](const TnBackend& b) { Medir(b, tamanhos); });
}
