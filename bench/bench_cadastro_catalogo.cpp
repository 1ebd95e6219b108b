// The catalogue's registration screens of a large office: "Atividades", "Fluxos" and "Procedimento" opened as their
// windows open them (the registration data module made by class name and set up: its records, the templates, and
// its details), in an office whose companies each hold their copy of the catalogue, against the same screens opened
// in an office of the same templates without any company: the time a screen takes grows with the records it shows,
// not with the copies. The template catalogue is that of the agenda benchmarks (4 flows x 5 activities), each
// activity with its periodicity, two checklist items, its group and responsible user, a stored file on the first of
// each flow. The two offices are two databases; the program works on one, then on the other, the office it starts
// with turning over from a round to the next. In each round each screen is first opened alone on a connection just
// made (the first opening a user sees), then, on one connection, opened once unmeasured before its timed openings.
// Each figure is the median of the rounds of each round's time with the copies over the same round's without them.
// Memory: what the open screen keeps (the allocator's bytes in use, every arena), with and without the copies.
// The server's tables are vacuumed and its planner figures gathered before the rounds, as its autovacuum keeps them
// (a vacuum of the new copies running beside the first rounds slowed the office with the copies alone); the embedded
// database has none, as the program never gathers them there. Every figure has its target; the run ends with 2, naming them, when one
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

// The openings of one screen in one office: each round's openings (the least of them kept), the first opening of each
// round alone on a connection just made (its session's caches cold, as a user opens the screen once), and the memory
// the open screen keeps.
struct TnAberturas {
  std::vector<double> Rodadas, Sozinha;
  qint64 Heap = 0;
  double Melhor() const { return *std::min_element(Rodadas.begin(), Rodadas.end()); }
};

std::unique_ptr<TnDMClientDataSet> AbrirTela(const TnTela& ATela) {
  auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QString::fromLatin1(ATela.Classe));
  dm->Configurar();
  return dm;
}

double MsAbrindo(const TnTela& ATela) {
  QElapsedTimer t;
  t.start();
  AbrirTela(ATela);
  return t.nsecsElapsed() / 1e6;
}

// The program leaves its database: its screens and what it kept of the one it worked on.
void Fechar() {
  Nutilform::DestruirTodosDM();
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
}

void Entrar(const TnBancoBench& ABanco) {
  Nutil::DefinirPastaPrograma(ABanco.Pasta());
  Nutil::DefinirPastaDados(ABanco.Pasta());
  Ndmconexao_u::Abrir(ABanco.Cfg());
}

// One round in an office: each screen opened alone on a connection of its own, measured; then on one connection
// each screen opened once to warm the caches, then AVezes times measured, the least kept; with AMemoria, one more
// opening kept open for its memory.
void Rodada(const TnBancoBench& ABanco, std::vector<TnAberturas>& ATelas, int AVezes, bool AMemoria) {
  for (size_t i = 0; i < std::size(kTelas); ++i) {
    Entrar(ABanco);
    ATelas[i].Sozinha.push_back(MsAbrindo(kTelas[i]));
    Fechar();
  }
  Entrar(ABanco);
  for (size_t i = 0; i < std::size(kTelas); ++i) {
    AbrirTela(kTelas[i]);
    double melhor = 1e9;
    for (int v = 0; v < AVezes; ++v) melhor = std::min(melhor, MsAbrindo(kTelas[i]));
    ATelas[i].Rodadas.push_back(melhor);
    if (!AMemoria) continue;
    TnMedidaMemoria m;
    m.Inicio();
    auto aberta = AbrirTela(kTelas[i]);
    m.Fim();
    ATelas[i].Heap = m.Heap;
  }
  Fechar();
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
  Assentar(con, false);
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
      Rodada(comAsCopias ? comCopias : semCopias, comAsCopias ? com : sem, 3, r == 0);
    }
  const char* s = ABackend.Sufixo();
  // each round's figure over the same round's without the copies: the median of the rounds is the figure
  const auto razoes = [](const std::vector<double>& ACom, const std::vector<double>& ASem) {
    std::vector<double> r;
    for (size_t k = 0; k < ACom.size() && k < ASem.size(); ++k) r.push_back(ACom[k] / ASem[k]);
    return r;
  };
  for (size_t i = 0; i < std::size(kTelas); ++i) {
    std::printf("\n-- \"%s\"\n", kTelas[i].Titulo);
    for (const auto& [rotulo, a] : {std::pair{"sem cópias", &sem[i]}, std::pair{"com as cópias das empresas", &com[i]}})
      std::printf("%-30s %7.2f ms (mediana das rodadas %7.2f ms), sozinha numa conexão nova %7.2f ms (mediana), "
                  "%8.1f KB\n",
                  rotulo, a->Melhor(), Mediana(a->Rodadas), Mediana(a->Sozinha), a->Heap / 1024.0);
    const QString tela = QLatin1String(kTelas[i].Titulo) + u'"' + QLatin1String(s);
    Figura(QStringLiteral("razão com/sem cópias, \"") + tela, Mediana(razoes(com[i].Rodadas, sem[i].Rodadas)),
           AteNoMaximo(1.5), {},
           QStringLiteral("mediana das %1 rodadas; das melhores %2")
               .arg(com[i].Rodadas.size())
               .arg(com[i].Melhor() / sem[i].Melhor(), 0, 'f', 2));
    Figura(QStringLiteral("razão com/sem cópias, sozinha numa conexão nova, \"") + tela,
           Mediana(razoes(com[i].Sozinha, sem[i].Sozinha)), AteNoMaximo(1.5), {},
           QStringLiteral("mediana das %1 rodadas").arg(com[i].Sozinha.size()));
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
