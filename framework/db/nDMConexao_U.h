#pragma once
// The connection data module: one per process (nDMConexao()), more only where a test or a tool asks for them.
#include "core/nConfiguracoes_U.h"
#include "core/nException_U.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TnDialeto;

// A job the database undid because another desktop's transaction held what it needed, after the job was run again
// as many times as its caller allows (TnDMConexao::RepetirEmConflito): the whole of it was undone.
inline constexpr const char* MsgConflitoBanco =
    "Outro usuário alterava os mesmos registros ao mesmo tempo e a operação foi desfeita; nada foi gravado. Tente "
    "novamente.";

class TnDMConexao {
public:
  // Opens the database; raises EnDatabaseError with one clear message when it cannot. ASenha, when given, is the
  // password (otherwise the settings' way: KIV_DB_PASSWORD or the client library's own). When the server asks for a
  // password it was not given or refuses it, and a password request is installed (Ndmconexao_u::DefinirPedidoSenha),
  // the user is asked until the server takes it; a request the user gave up raises EAbort. The password lives only
  // in the open connection: never in the settings, a message or the log.
  explicit TnDMConexao(const TnConfiguracaoBanco& AConfiguracao, const QString& ASenha = {});
  ~TnDMConexao();
  TnDMConexao(const TnDMConexao&) = delete;
  TnDMConexao& operator=(const TnDMConexao&) = delete;

  int PegarTipoCon() const;  // 1 PostgreSQL, 3 SQLite
  const TnDialeto& Dialeto() const { return *FDialeto; }
  QSqlDatabase& Banco() { return FBanco; }
  const TnConfiguracaoBanco& Configuracao() const { return FConfiguracao; }
  QString NomeConexao() const { return FNome; }

  // Nested transactions: the outermost begins, inner levels are savepoints. The arguments of the original
  // framework (level, wait, read only) are accepted and only the nesting counts.
  void StartTransaction(int ANivel = 1, bool AWait = true, bool AReadOnly = false);
  void Commit(int ANivel = 1);
  void RollBack(int ANivel = 1);
  int Profundidade() const { return FProfundidade; }
  bool InTransaction() const { return FProfundidade > 0; }
  // Runs AAcao once when the open transaction ends (the outermost Commit or RollBack, or the connection closing
  // with it open), then forgets it: for state that belongs to one transaction. Without a transaction it runs now.
  void AoTerminarTransacao(std::function<void()> AAcao);

  // Runs AJob in a transaction level of its own: commits on return, rolls back its level and re-raises on failure
  // (also when the commit of an inner level fails and leaves the level open).
  template <class F>
  void EmTransacao(F&& AJob) {
    StartTransaction(1, true, false);
    const int nivel = FProfundidade;
    try {
      AJob();
      Commit(1);
    } catch (...) {
      if (FProfundidade >= nivel) RollBack(1);
      throw;
    }
  }

  // Runs AJob, a whole job that opens and ends its own transaction, again from the start when the database undid it
  // for a clash with another session's transaction (EnDatabaseError of kind Conflito: a deadlock, a serialization
  // failure), up to ATentativas runs in all, after a short pause that grows from run to run; the last clash is then
  // raised. AJob is told which run it is (1 the first), to start again from nothing. Inside an open transaction it
  // runs once: the clash undid the outer job too, which is the one to run again.
  void RepetirEmConflito(const std::function<void(int ATentativa)>& AJob, int ATentativas = TentativasConflito);
  // EmTransacao, run again on a clash as RepetirEmConflito does.
  template <class F>
  void EmTransacaoRepetindo(F&& AJob, int ATentativas = TentativasConflito) {
    RepetirEmConflito([&](int) { EmTransacao(AJob); }, ATentativas);
  }
  static constexpr int TentativasConflito = 4;

  // One statement, already translated or not; runs in the caller's transaction.
  int ExecuteDirect(const QString& ASql);
  // Runs one statement through AExecutar, which executes it (prepared and bound as it needs) on the fresh query it
  // is given over Banco() and says whether it ran; raises the classified error when it did not. Every statement
  // of the framework goes through here, so that a connection the server dropped is noticed and remade: at the start
  // of the next action (outside a transaction), once, or at once when the failed statement was the first of an
  // action and changed nothing (a SELECT, a BEGIN), which then runs again. The remaking is logged and told through
  // Ndmconexao_u::DefinirAvisoReconexao; a loss in the middle of a job fails the job with the server's reason.
  QSqlQuery Executar(const QString& ASql, const std::function<bool(QSqlQuery&)>& AExecutar);
  bool ConexaoPerdida() const { return FPerdida; }
  // The next row of a query Executar returned; false at its end. PostgreSQL hands the rows of a forward-only query
  // over one at a time, so a statement may fail after its first rows (a deadlock while a FOR UPDATE locks them):
  // that failure is raised as any failed statement's, never taken for the end of the rows.
  bool Proxima(QSqlQuery& AQuery, const QString& ASql);
  // While a statement of this connection lets the event loop run (a long read heard by its progress frame), no
  // other statement may run on it: what the events would start is refused with a message instead.
  void SetOcupada(bool AOcupada) { FOcupada = AOcupada; }
  bool Ocupada() const { return FOcupada; }
  // Runs an operation of the dialect's own on the driver (large values in pieces) with the failure handling of
  // Executar: a connection lost between actions is remade first; the error AOperacao returns (invalid: none) is
  // raised classified, ADescricao standing for its SQL in the log.
  void ExecutarNativo(const QString& ADescricao, const std::function<QSqlError()>& AOperacao);

  // What lives as long as this connection and goes before it closes: Nutildb keeps here the reading thread of the
  // watched reads, with its connection of its own, so that each read does not connect anew.
  struct TnAcompanhante {
    virtual ~TnAcompanhante() = default;
  };
  std::unique_ptr<TnAcompanhante>& Leitor() { return FLeitor; }
  // The second one, for a read that runs beside a watched one (Nutildb::TnLeituraAntecipada).
  std::unique_ptr<TnAcompanhante>& LeitorAntecipado() { return FLeitorAntecipado; }

  // The logged suite user (0 = administrator), set when the user logs in on this connection.
  int GetCodigoUsuarioLogado() const { return FCodigoUsuarioLogado; }
  void SetCodigoUsuarioLogado(int ACodigo) { FCodigoUsuarioLogado = ACodigo; }

  // Raises the classified EnDatabaseError for a failed statement (recording it as the transaction's failure where
  // the database aborts the transaction for it).
  [[noreturn]] void LevantarErro(const QSqlError& AErro, const QString& ASql);
  // A failure inside the open transaction that nobody rolled back (a statement PostgreSQL aborted the transaction
  // for, a batch that failed where it could not raise): the outermost Commit then rolls back and raises instead of
  // confirming a transaction that lost part of its work. A RollBack of the failed level clears it.
  void RegistrarFalha(const QString& AMensagem);

private:
  void TerminarTransacao();
  // Opens Banco() and prepares the session (dialect, schema); on failure it is left closed and EnDatabaseError
  // raised.
  void Conectar();
  // Conectar, asking for the password while the server wants one (see the constructor).
  void ConectarPedindoSenha();
  void Reconectar();
  // After a failed statement: whether the connection is gone (marks it lost, with the server's reason).
  bool VerificarPerda(const QString& AMotivo);

  TnConfiguracaoBanco FConfiguracao;
  std::unique_ptr<TnDialeto> FDialeto;
  QSqlDatabase FBanco;
  QString FNome;
  int FProfundidade = 0;
  int FNivelFalha = 0;  // the shallowest transaction level holding an unhandled failure; 0 none
  QString FMensagemFalha;
  std::vector<std::function<void()>> FAoTerminar;  // for the open transaction only
  bool FPerdida = false;
  QString FMotivoPerda;
  int FCodigoUsuarioLogado = 0;
  bool FFalhaAbertura = false;  // the last Conectar failed at the driver's open (not at the session's set-up)
  std::unique_ptr<TnAcompanhante> FLeitor;
  std::unique_ptr<TnAcompanhante> FLeitorAntecipado;
  bool FOcupada = false;
};

namespace Ndmconexao_u {
// The process connection. Abrir replaces the current one; Fechar closes it.
TnDMConexao& Abrir(const TnConfiguracaoBanco& AConfiguracao);
void Definir(std::unique_ptr<TnDMConexao> AConexao);
std::unique_ptr<TnDMConexao> Retirar();
void Fechar();
bool Aberta();
// Told when a lost connection was remade (the text to show the user); empty: only the log.
void DefinirAvisoReconexao(std::function<void(const QString& AAviso)> AAviso);
// Asks the user for the database password: AMotivo is the Portuguese sentence to show (why it is asked, the
// server's reason after it); true with the password typed, false when the user gave up. None installed: a
// connection the server refuses for its password fails with the server's reason.
using TnPedidoSenhaBanco =
    std::function<bool(const TnConfiguracaoBanco& AConfiguracao, const QString& AMotivo, QString& ASenha)>;
void DefinirPedidoSenha(TnPedidoSenhaBanco APedido);
TnPedidoSenhaBanco PedidoSenha();
int PegarTipoCon();
// A live connection by its name (NomeConexao); null when it was closed.
TnDMConexao* PorNome(const QString& ANome);
}  // namespace Ndmconexao_u

// The process connection; raises Exception "Banco de dados não conectado." when none is open.
TnDMConexao& nDMConexao();
