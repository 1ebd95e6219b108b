// The catalogue's registration screens of a large office: "Atividades", "Fluxos" and "Procedimento" opened as their
// windows open them (the registration data module made by class name and set up: its records, the templates, and
// its details), in an office whose companies each hold their copy of the catalogue, against the same screens opened
// in an office of the same templates without any company: the time a screen takes grows with the records it shows,
// not with the copies. The template catalogue is that of the agenda benchmarks (4 flows x 5 activities), each
// activity with its periodicity, two checklist items, its group and responsible user, a stored file on the first of
// each flow. The two offices are two databases; the program works on one, then on the other, the office it starts
// with turning over from a round to the next, each screen opened once unmeasured before its timed openings.
// Memory: what the open screen keeps (the allocator's bytes in use, every arena), with and without the copies.
// The server's planner figures are kept up to date, as its autovacuum keeps them; the embedded database has none, as
// the program never gathers them there. Every figure has its target; the run ends with 2, naming them, when one
// misses it (nBenchComum.h).
//
// Usage: bench_cadastro_catalogo [companies] [rounds]      default 6000 (120,000 company copies of activities), 10
// Runs on SQLite (a temporary file) and, when a server is given (KIV_BENCH_PG or KIV_TEST_PG), on PostgreSQL.
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "db/nSchema_U.h"
#include "model/nKivPkPb_U.h"
#include "nBenchComum.h"
#include "nBenchEscritorio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace Nbench;

struct TnTela {
  const char* Classe;
  const char* Titulo;
};
const TnTela kTelas[] = {{"TnKivDMKIVOATIVIDADES", "Atividades"},
                         {"TnKivDMKIVOFLUXOS", "Fluxos"},
                         {"TnKivDMKivoProcedimentos", "Procedimento"}};

// The openings of one screen in one office: their times, and the memory the open screen keeps.
struct TnAberturas {
  std::vector<double> Tempos;
  qint64 Heap = 0;
  double Melhor() const { return *std::min_element(Tempos.begin(), Tempos.end()); }
  double Mediana() const {
    std::vector<double> t = Tempos;
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
  }
};

std::unique_ptr<TnDMClientDataSet> AbrirTela(const TnTela& ATela) {
  auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QString::fromLatin1(ATela.Classe));
  dm->Configurar();
  return dm;
}

// One round in an office: each screen opened once to warm the caches, then AVezes times measured; with AMemoria, one
// more opening kept open for its memory.
void Rodada(std::vector<TnAberturas>& ATelas, int AVezes, bool AMemoria) {
  for (size_t i = 0; i < std::size(kTelas); ++i) {
    AbrirTela(kTelas[i]);
    for (int v = 0; v < AVezes; ++v) {
      QElapsedTimer t;
      t.start();
      AbrirTela(kTelas[i]);
      ATelas[i].Tempos.push_back(t.nsecsElapsed() / 1e6);
    }
    if (!AMemoria) continue;
    TnMedidaMemoria m;
    m.Inicio();
    auto aberta = AbrirTela(kTelas[i]);
    m.Fim();
    ATelas[i].Heap = m.Heap;
  }
}

// The program leaves its database: its screens and what it kept of the one it worked on.
void Fechar() {
  Nutilform::DestruirTodosDM();
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
}

// An office: the templates with their detail rows and, with AEmpresas, that many companies with their copies.
void Montar(const TnBackend& ABackend, const TnBancoBench& ABanco, int AEmpresas) {
  TnDMConexao& con = Nbench::AbrirBancoBench(ABanco, ABackend);
  con.ExecuteDirect(QStringLiteral("INSERT INTO TABELAFERIADO (CODIGOTABFERIADO, DESCRTABELAFERIADO) VALUES (1, "
                                   "'Feriados')"));
  con.ExecuteDirect(QStringLiteral("INSERT INTO KIVOESCRITORIOSETTING (ID, ISSATURDAYWORKINGDAY, TABELAFERIADOID, "
                                   "DIASAVENCER) VALUES (1, '0', 1, 5)"));
  CriarModelos(con);
  CompletarModelosCatalogo(con);
  if (AEmpresas > 0) {
    TnEscritorio escritorio;
    QElapsedTimer t;
    t.start();
    AdicionarCopiasCatalogo(con, escritorio, AEmpresas);
    std::printf("escritório: %d empresas, %d cópias de atividades (acrescentadas em %.1f s)\n", AEmpresas,
                AEmpresas * kFluxos * kAtividadesPorFluxo, t.nsecsElapsed() / 1e9);
  }
  if (ABackend.PG()) con.ExecuteDirect(QStringLiteral("ANALYZE"));
  Fechar();
}

void Medir(const TnBackend& ABackend, int AEmpresas, int ARodadas) {
  TnBancoBench semCopias(ABackend, QStringLiteral("catalogo_sem")), comCopias(ABackend, QStringLiteral("catalogo_com"));
  Montar(ABackend, semCopias, 0);
  Montar(ABackend, comCopias, AEmpresas);
  std::vector<TnAberturas> sem(std::size(kTelas)), com(std::size(kTelas));
  for (int r = 0; r < ARodadas; ++r)
    for (int k = 0; k < 2; ++k) {
      const bool comAsCopias = (r + k) % 2 == 1;  // the office without copies first in even rounds
      const TnBancoBench& banco = comAsCopias ? comCopias : semCopias;
      Nutil::DefinirPastaPrograma(banco.Pasta());
      Nutil::DefinirPastaDados(banco.Pasta());
      Ndmconexao_u::Abrir(banco.Cfg());
      Rodada(comAsCopias ? com : sem, 3, r == 0);
      Fechar();
    }
  const char* s = ABackend.Sufixo();
  for (size_t i = 0; i < std::size(kTelas); ++i) {
    std::printf("\n-- \"%s\"\n", kTelas[i].Titulo);
    std::printf("%-34s %8.2f ms (mediana %8.2f ms), %8.1f KB\n", "sem cópias", sem[i].Melhor(), sem[i].Mediana(),
                sem[i].Heap / 1024.0);
    std::printf("%-34s %8.2f ms (mediana %8.2f ms), %8.1f KB\n", "com as cópias das empresas", com[i].Melhor(),
                com[i].Mediana(), com[i].Heap / 1024.0);
    Figura(QStringLiteral("razão com/sem cópias, \"%1\"%2").arg(QLatin1String(kTelas[i].Titulo), QLatin1String(s)),
           com[i].Melhor() / sem[i].Melhor(), AteNoMaximo(1.5), {},
           QStringLiteral("medianas %1").arg(com[i].Mediana() / sem[i].Mediana(), 0, 'f', 2));
    Figura(QStringLiteral("memória com/sem cópias, \"%1\"%2").arg(QLatin1String(kTelas[i].Titulo), QLatin1String(s)),
           sem[i].Heap > 0 ? double(com[i].Heap) / double(sem[i].Heap) : 0.0, AteNoMaximo(1.5));
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int empresas = argc > 1 ? std::max(1, atoi(argv[1])) : 6000;
  const int rodadas = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
  TnConfiguracaoUsuario u;
  u.Codigo = 0;
  u.TodosDireitos = true;
  TnUsuarioLogadoEscopo logado(u);
  NkivPkPb::ClassesDaBiblioteca().RegistrarTodas();
  const int r = MedirNosBancos([&](const TnBackend& b) { Medir(b, empresas, rodadas); });
  NkivPkPb::ClassesDaBiblioteca().DesregistrarTodas();
  return r;
}
