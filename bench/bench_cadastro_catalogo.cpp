// The catalogue's registration screens of a large office: "Atividades", "Fluxos" and "Procedimento" opened as their
// windows open them (the registration data module made by class name and set up: its records, the templates, and
// its details), in an office whose companies each hold their copy of the catalogue, against the same screens opened
// in the same run before any company existed: the time a screen takes grows with the records it shows, not with the
// copies. The template catalogue is that of the agenda benchmarks (4 flows x 5 activities), each activity with its
// periodicity, two checklist items, its group and responsible user, a stored file on the first of each flow.
// Memory: what the open screen keeps (the allocator's bytes in use, every arena), with and without the copies.
// The server's planner figures are kept up to date, as its autovacuum keeps them; the embedded database has none, as
// the program never gathers them there.
//
// Usage: bench_cadastro_catalogo [companies]      default 6000 (120,000 company copies of activities)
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

struct TnAbertura {
  double MelhorMs = 0, MedianaMs = 0;
  qint64 Heap = 0;
};

// The screen opened and closed ARodadas times, after one opening that warms the caches; the memory of one more
// opening, kept open.
TnAbertura Abrir(const TnTela& ATela, int ARodadas) {
  const auto abrir = [&] {
    auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QString::fromLatin1(ATela.Classe));
    dm->Configurar();
    return dm;
  };
  abrir();
  std::vector<double> tempos;
  for (int i = 0; i < ARodadas; ++i) {
    QElapsedTimer t;
    t.start();
    abrir();
    tempos.push_back(t.nsecsElapsed() / 1e6);
  }
  std::sort(tempos.begin(), tempos.end());
  TnAbertura r{tempos.front(), tempos[tempos.size() / 2], 0};
  TnMedidaMemoria m;
  m.Inicio();
  auto aberta = abrir();
  m.Fim();
  r.Heap = m.Heap;
  return r;
}

std::vector<TnAbertura> AbrirTodas(int ARodadas) {
  std::vector<TnAbertura> r;
  for (const TnTela& t : kTelas) r.push_back(Abrir(t, ARodadas));
  return r;
}

void Medir(const TnBackend& ABackend, int AEmpresas) {
  TnBancoBench banco(ABackend, QStringLiteral("catalogo"));
  TnDMConexao& con = Nbench::AbrirBancoBench(banco, ABackend);
  con.ExecuteDirect(QStringLiteral("INSERT INTO TABELAFERIADO (CODIGOTABFERIADO, DESCRTABELAFERIADO) VALUES (1, "
                                   "'Feriados')"));
  con.ExecuteDirect(QStringLiteral("INSERT INTO KIVOESCRITORIOSETTING (ID, ISSATURDAYWORKINGDAY, TABELAFERIADOID, "
                                   "DIASAVENCER) VALUES (1, '0', 1, 5)"));
  CriarModelos(con);
  CompletarModelosCatalogo(con);
  if (ABackend.PG()) con.ExecuteDirect(QStringLiteral("ANALYZE"));
  const int rodadas = 30;
  const std::vector<TnAbertura> sem = AbrirTodas(rodadas);
  TnEscritorio escritorio;
  QElapsedTimer t;
  t.start();
  AdicionarCopiasCatalogo(con, escritorio, AEmpresas);
  std::printf("escritório: %d empresas, %d cópias de atividades (acrescentadas em %.1f s)\n", AEmpresas,
              AEmpresas * kFluxos * kAtividadesPorFluxo, t.nsecsElapsed() / 1e9);
  const std::vector<TnAbertura> com = AbrirTodas(rodadas);
  const char* s = ABackend.Sufixo();
  for (size_t i = 0; i < std::size(kTelas); ++i) {
    std::printf("\n-- \"%s\"\n", kTelas[i].Titulo);
    std::printf("%-34s %8.2f ms (mediana %8.2f ms), %8.1f KB\n", "sem cópias", sem[i].MelhorMs, sem[i].MedianaMs,
                sem[i].Heap / 1024.0);
    std::printf("%-34s %8.2f ms (mediana %8.2f ms), %8.1f KB\n", "com as cópias das empresas", com[i].MelhorMs,
                com[i].MedianaMs, com[i].Heap / 1024.0);
    std::printf("razão com/sem cópias, \"%s\"%s: %.2f (medianas %.2f; meta <= 1.5); memória %.2f\n", kTelas[i].Titulo, s,
                com[i].MelhorMs / sem[i].MelhorMs, com[i].MedianaMs / sem[i].MedianaMs,
                sem[i].Heap > 0 ? double(com[i].Heap) / double(sem[i].Heap) : 0.0);
  }
  std::fflush(stdout);
  Nutilform::DestruirTodosDM();
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int empresas = argc > 1 ? std::max(1, atoi(argv[1])) : 6000;
  TnConfiguracaoUsuario u;
  u.Codigo = 0;
  u.TodosDireitos = true;
  TnUsuarioLogadoEscopo logado(u);
  NkivPkPb::ClassesDaBiblioteca().RegistrarTodas();
  const int r = MedirNosBancos([&](const TnBackend& b) { Medir(b, empresas); });
  NkivPkPb::ClassesDaBiblioteca().DesregistrarTodas();
  return r;
}
