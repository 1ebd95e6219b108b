#pragma once
// Every test process holds the program's writes to its registry of writers (Nescritores::VerificarEscritas, in
// db/nTravasEscrita_U.h): a write to the module's tables outside a registered writer's transaction, or to a table
// its entry does not name, a lock it does not name or a row changed out of the lock order. In a test it fails the
// test that made it; in a helper process (a desk of the race table or of the eight-desk soak, nProcessoTeste.h) it is
// printed and the helper's exit code says so, which fails the test that started it.
// The test's own rows are no writer's: a fixture writes them inside a TnPreparacaoTeste.
#include <QStringList>
#include <memory>

class TnDMConexao;
namespace Nescritores {
class TnEscritaLivreEscopo;
}

// For the tests of this process (the test mains). Again later: the check handed back to the tests after a test of
// the check itself took it for a while.
void VerificarEscritasNosTestes();
// For the helper process about to run (ExecutarProcessoTesteSolicitado).
void VerificarEscritasNoAjudante();
// What the helper's writes broke so far.
QStringList FalhasEscritasAjudante();
// The exit code of a helper whose writes broke the registry's rule.
inline constexpr int CodigoFalhaEscritas = 7;

// A fixture's set-up: while one lives, what the connection writes is the test's own rows, playing what another
// program, an older version or an earlier day of the office left in the database, and it is held to no writer.
// One around each helper that builds a fixture, never around the job a test checks: that job is the program's and
// runs through its writer, as in the program.
class TnPreparacaoTeste {
public:
  explicit TnPreparacaoTeste(TnDMConexao* AConexao = nullptr);
  ~TnPreparacaoTeste();
  TnPreparacaoTeste(const TnPreparacaoTeste&) = delete;
  TnPreparacaoTeste& operator=(const TnPreparacaoTeste&) = delete;

private:
  std::unique_ptr<Nescritores::TnEscritaLivreEscopo> FLivre;
};
