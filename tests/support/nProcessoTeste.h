#pragma once
// Tests that need a second process (two desktops working on one database at once, a tool that ends without
// closing its connection) run their own test program again as that process: a helper registered by name runs in
// place of the tests when KIV_TESTE_PROCESSO names it, and its result is the exit code.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Registers AFuncao under ANome for the whole program (a static object in the test file).
class TnRegistroProcessoTeste {
public:
  TnRegistroProcessoTeste(const char* ANome, std::function<int()> AFuncao);
};

// Run by the test main: -1 when the variable names no helper, else the helper's result.
int ExecutarProcessoTesteSolicitado();

// Starts this program as the helper ANome with the variables of AAmbiente added to the environment.
std::unique_ptr<QProcess> IniciarProcessoTeste(const QString& ANome, const QProcessEnvironment& AAmbiente = {});

struct TnFimProcessoTeste {
  bool Terminou = false;  // within the time given
  bool Caiu = false;      // ended by a signal (a crash)
  int Codigo = -1;
  QByteArray Saida;       // stdout and stderr
};
TnFimProcessoTeste AguardarProcessoTeste(QProcess& AProcesso, int AMilissegundos = 120000);

// The helper's next line that starts with one of APrefixos ("ok ", "erro "), trimmed; the other lines (the driver's
// warnings, say) go to ASaida with it. Empty when none came within AMilissegundos or the helper ended.
QString RespostaProcessoTeste(QProcess& AProcesso, QByteArray& ASaida, const QStringList& APrefixos,
                              int AMilissegundos = 120000);
// For a helper that plays another desktop: opens a transaction, runs AEscrever in it, prints "pronto", keeps it
// uncommitted until the test's job waits for it (AguardarQuemEspera), commits and prints "ok" (or rolls back and
// prints "erro <message>"). The helper's exit code: 0 committed, 1 failed.
int EscreverESegurarTransacao(const std::function<void()>& AEscrever);

// For a helper that holds, in its open transaction, what the test's job needs: returns once the job waits for it, at
// most a generous while: on PostgreSQL when a session blocked by the helper's is seen on a connection of its own; on
// either database once the file named in KIV_TESTE_SINAL is there (TnSinalEsperaEscopo makes it).
void AguardarQuemEspera();

// In the test, around the job that meets the helper (give AArquivo to the helper as KIV_TESTE_SINAL): on SQLite,
// where a waiting connection shows nowhere, the first time this process's connection finds the database's write lock
// taken it makes the file AArquivo, then waits for the lock as its busy timeout said (back as it was afterwards). On
// leaving, the file is made on either database: a job that did not wait leaves no helper waiting for it.
class TnSinalEsperaEscopo {
public:
  explicit TnSinalEsperaEscopo(const QString& AArquivo);
  ~TnSinalEsperaEscopo();
  TnSinalEsperaEscopo(const TnSinalEsperaEscopo&) = delete;
  TnSinalEsperaEscopo& operator=(const TnSinalEsperaEscopo&) = delete;

private:
  QString FArquivo;
  void* FBanco = nullptr;  // the connection's sqlite3, on SQLite
  int FPrazoMs = 0;
};

// SQLite: from here on this helper prints "esperando" the first time its connection finds another holding the
// database's write lock, and goes on waiting for it as long as a loaded machine may need; the test waits for that
// line instead of guessing how long the helper takes to get there. PostgreSQL shows the wait itself
// (SessoesEsperandoTrava): nothing to do there.
void AnunciarEsperaPelaTrava();

// Until ACondicao holds, asked every few milliseconds, at most AMilissegundos (generous: the machine the suite runs
// on may be loaded many times over); whether it held. For what another process, or the server, does in its own time.
bool AguardarCondicao(const std::function<bool()>& ACondicao, int AMilissegundos = 60000);

// PostgreSQL: how many sessions of the application AAplicacao (their PGAPPNAME) wait on a lock now.
int SessoesEsperandoTrava(const QString& AAplicacao);
// PostgreSQL: waits until ASessoes of them wait on a lock, at most AMilissegundos; how many did.
int AguardarSessoesEsperandoTrava(const QString& AAplicacao, int ASessoes, int AMilissegundos = 60000);
