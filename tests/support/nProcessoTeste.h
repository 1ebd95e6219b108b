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
// uncommitted for KIV_TESTE_MS milliseconds, commits and prints "ok" (or rolls back and prints "erro <message>").
// The helper's exit code: 0 committed, 1 failed.
int EscreverESegurarTransacao(const std::function<void()>& AEscrever);

// PostgreSQL: how many sessions of the application AAplicacao (their PGAPPNAME) wait on a lock now.
int SessoesEsperandoTrava(const QString& AAplicacao);
// PostgreSQL: waits until ASessoes of them wait on a lock, at most AMilissegundos; how many did.
int AguardarSessoesEsperandoTrava(const QString& AAplicacao, int ASessoes, int AMilissegundos = 60000);
