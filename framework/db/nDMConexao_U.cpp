#include "db/nDMConexao_U.h"

#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDialeto_U.h"
#include "db/nTravasEscrita_U.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <cstdlib>

namespace {
QAtomicInt gSerial;

std::function<void(const QString&)>& AvisoReconexao() {
  static std::function<void(const QString&)> aviso;
  return aviso;
}

Ndmconexao_u::TnPedidoSenhaBanco& PedidoSenhaInstalado() {
  static Ndmconexao_u::TnPedidoSenhaBanco pedido;
  return pedido;
}

// Statements that change nothing on the server: safe to run again when the connection dropped under them.
bool SomenteLeitura(const QString& ASql) {
  static const QRegularExpression leitura(QStringLiteral("^\\s*(SELECT|BEGIN|START\\s+TRANSACTION|SET|SHOW)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
  return leitura.match(ASql).hasMatch();
}

// The process connection, and every open connection by name (so that a dataset can find the one it was read from,
// or learn that it is gone). Never destroyed: a connection still open at exit, because a tool or a test did not
// close it, is closed by FecharNaSaida while Qt's SQL layer is still there, and finds this table intact.
struct TnRegistroConexoes {
  QMutex Mutex;
  QHash<QString, TnDMConexao*> Abertas;
  std::unique_ptr<TnDMConexao> Processo;
};
TnRegistroConexoes& Registro() {
  static auto* r = new TnRegistroConexoes;
  return *r;
}
void FecharNaSaida() { Registro().Processo.reset(); }

QString MensagemErro(TnTipoErroBanco ATipo, const QString& ATexto) {
  switch (ATipo) {
    case TnTipoErroBanco::ViolacaoChave:
      return QStringLiteral("Já existe um registro com a mesma chave. (%1)").arg(ATexto);
    case TnTipoErroBanco::ViolacaoChaveEstrangeira:
      return QStringLiteral("O registro está ligado a outro registro que não existe ou que o referencia. (%1)").arg(ATexto);
    case TnTipoErroBanco::NaoNulo: return QStringLiteral("Um campo obrigatório ficou vazio. (%1)").arg(ATexto);
    case TnTipoErroBanco::Conexao: return QStringLiteral("Falha na conexão com o banco de dados. (%1)").arg(ATexto);
    case TnTipoErroBanco::Conflito:
      // The server's own words ("deadlock detected") mean nothing to the user: they go to the log only.
      return QString::fromUtf8(MsgConflitoBanco);
    case TnTipoErroBanco::Outro: break;
  }
  return QStringLiteral("Erro no banco de dados: %1").arg(ATexto);
}
}  // namespace

TnDMConexao::TnDMConexao(const TnConfiguracaoBanco& AConfiguracao, const QString& ASenha)
    : FConfiguracao(AConfiguracao),
      FDialeto(CriarDialeto(AConfiguracao.Tipo == TnTipoBanco::PostgreSQL ? 1 : 3)),
      FNome(QStringLiteral("nDMConexao_%1").arg(gSerial.fetchAndAddRelaxed(1))) {
  const QString falha = QStringLiteral("Não foi possível abrir o banco de dados (%1): ").arg(FConfiguracao.Descricao());
  FBanco = QSqlDatabase::addDatabase(FDialeto->NomeDriver(), FNome);
  if (!FBanco.isValid()) {
    QSqlDatabase::removeDatabase(FNome);
    throw EnDatabaseError(falha + QStringLiteral("driver %1 não instalado.").arg(FDialeto->NomeDriver()),
                          TnTipoErroBanco::Conexao);
  }
  try {
    FDialeto->PrepararConexao(FBanco, FConfiguracao);
    if (!ASenha.isEmpty()) FBanco.setPassword(ASenha);
  } catch (const Exception& e) {
    FBanco = QSqlDatabase();
    QSqlDatabase::removeDatabase(FNome);
    throw EnDatabaseError(falha + e.Message(), TnTipoErroBanco::Conexao);
  }
  try {
    ConectarPedindoSenha();
  } catch (...) {
    FBanco = QSqlDatabase();
    QSqlDatabase::removeDatabase(FNome);
    throw;
  }
  // Registered once the driver is loaded and a database opened: exit handlers run in the reverse order of their
  // registration, so this one runs before Qt's SQL layer is torn down.
  static const bool fecharNaSaida = (std::atexit(FecharNaSaida), true);
  Q_UNUSED(fecharNaSaida);
  QMutexLocker trava(&Registro().Mutex);
  Registro().Abertas.insert(FNome, this);
}

void TnDMConexao::ConectarPedindoSenha() {
  while (true) {
    try {
      Conectar();
      return;
    } catch (const EnDatabaseError& e) {
      // Only the program's own thread may ask: a dialog belongs there.
      const Ndmconexao_u::TnPedidoSenhaBanco pedido = PedidoSenhaInstalado();
      if (!pedido || !FFalhaAbertura || !QCoreApplication::instance() ||
          QThread::currentThread() != QCoreApplication::instance()->thread())
        throw;
      const TnDialeto::TnPedidoSenha motivo = FDialeto->PedidoSenha(FConfiguracao, FBanco.password());
      if (motivo == TnDialeto::TnPedidoSenha::Nenhum) throw;
      const QString servidor =
          QStringLiteral("%1:%2/%3").arg(FConfiguracao.Host).arg(FConfiguracao.Porta).arg(FConfiguracao.Nome);
      const QString texto =
          motivo == TnDialeto::TnPedidoSenha::Ausente
              ? QStringLiteral("O servidor %1 pede a senha do usuário %2.").arg(servidor, FConfiguracao.Usuario)
              : QStringLiteral("O servidor %1 não aceitou a senha do usuário %2. Informe-a novamente.\n(%3)")
                    .arg(servidor, FConfiguracao.Usuario, e.TextoBanco().isEmpty() ? e.Message() : e.TextoBanco());
      QString senha;
      if (!pedido(FConfiguracao, texto, senha)) {
        Nutil::WriteLog(QStringLiteral("nDMConexao"), QStringLiteral("Abertura de %1 cancelada: a senha não foi informada.")
                                                          .arg(FConfiguracao.Descricao()));
        throw EAbort();
      }
      FBanco.setPassword(senha);
    }
  }
}

void TnDMConexao::Conectar() {
  const QString falha = QStringLiteral("Não foi possível abrir o banco de dados (%1): ").arg(FConfiguracao.Descricao());
  FFalhaAbertura = false;
  if (!FBanco.open()) {
    FFalhaAbertura = true;
    const QString texto = FBanco.lastError().text().trimmed();
    throw EnDatabaseError(falha + texto, TnTipoErroBanco::Conexao, texto);
  }
  try {
    FDialeto->Configurar(FBanco);
  } catch (const Exception& e) {
    FBanco.close();
    throw EnDatabaseError(falha + e.Message(), TnTipoErroBanco::Conexao);
  }
  try {
    // what the settings name must be there (a schema), then the session's own statements
    FDialeto->ConferirSessao(FBanco, FConfiguracao);
    // (straight on the driver: Executar would take a connection being remade for a lost one)
    for (const QString& comando : FDialeto->ComandosSessao(FConfiguracao)) {
      QSqlQuery q(FBanco);
      if (!q.exec(comando)) {
        const QString texto = q.lastError().text().trimmed();
        throw EnDatabaseError(falha + texto, TnTipoErroBanco::Conexao, texto);
      }
    }
  } catch (const EnDatabaseError&) {
    FBanco.close();
    throw;
  } catch (const Exception& e) {
    FBanco.close();
    throw EnDatabaseError(falha + e.Message(), TnTipoErroBanco::Conexao);
  }
}

TnDMConexao::~TnDMConexao() {
  // their threads end (a read of theirs is never running here: the reads wait for their end)
  FLeitor.reset();
  FLeitorAntecipado.reset();
  {
    QMutexLocker trava(&Registro().Mutex);
    Registro().Abertas.remove(FNome);
  }
  if (FProfundidade > 0) {
    if (!FPerdida) {
      QSqlQuery q(FBanco);
      q.exec(QStringLiteral("ROLLBACK"));
    }
    FProfundidade = 0;
    TerminarTransacao();
  }
  FBanco.close();
  FBanco = QSqlDatabase();
  QSqlDatabase::removeDatabase(FNome);
}

int TnDMConexao::PegarTipoCon() const { return FDialeto->TipoCon(); }

void TnDMConexao::LevantarErro(const QSqlError& AErro, const QString& ASql) {
  const TnTipoErroBanco tipo = FDialeto->ClassificarErro(AErro);
  QString texto = AErro.databaseText().trimmed();
  if (texto.isEmpty()) texto = AErro.text().trimmed();
  if (texto.isEmpty()) texto = QStringLiteral("o servidor não deu o motivo");
  Nutil::WriteLog(QStringLiteral("nDMConexao"), texto + QStringLiteral(" | SQL: ") + Nutildb::SQLParaLog(ASql));
  if (VerificarPerda(texto)) {
    const QString msg = QStringLiteral("A conexão com o banco de dados foi perdida; o que estava em andamento foi "
                                       "desfeito e a conexão será refeita na próxima ação. (%1)")
                            .arg(texto);
    RegistrarFalha(msg);
    throw EnDatabaseError(msg, TnTipoErroBanco::Conexao, texto);
  }
  if (FDialeto->ErroAbortaTransacao()) RegistrarFalha(MensagemErro(tipo, texto));
  throw EnDatabaseError(MensagemErro(tipo, texto), tipo, texto);
}

bool TnDMConexao::VerificarPerda(const QString& AMotivo) {
  if (FPerdida) return true;
  QSqlDatabase banco = FBanco;  // a handle on the same connection
  if (FDialeto->ConexaoViva(banco)) return false;
  FPerdida = true;
  FMotivoPerda = AMotivo;
  Nutil::WriteLog(QStringLiteral("nDMConexao"), QStringLiteral("Conexão com o banco de dados perdida: ") + AMotivo);
  return true;
}

void TnDMConexao::Reconectar() {
  // The server's side of every open level went with the connection.
  const bool emTransacao = FProfundidade > 0;
  FProfundidade = 0;
  if (emTransacao) TerminarTransacao();
  FNivelFalha = 0;
  FMensagemFalha.clear();
  FBanco.close();
  try {
    Conectar();
  } catch (const Exception& e) {
    // still lost: the next action tries again
    throw EnDatabaseError(
        QStringLiteral("A conexão com o banco de dados foi perdida e não pôde ser refeita. (%1)").arg(e.Message()),
        TnTipoErroBanco::Conexao);
  }
  FPerdida = false;
  const QString aviso =
      QStringLiteral("A conexão com o banco de dados tinha sido perdida e foi refeita. (%1)").arg(FMotivoPerda);
  FMotivoPerda.clear();
  Nutil::WriteLog(QStringLiteral("nDMConexao"), aviso);
  // told in the program's own thread, where windows live: a reading thread's connection is remade in that thread
  if (const auto& avisar = AvisoReconexao()) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
      QMetaObject::invokeMethod(app, [avisar, aviso] { avisar(aviso); }, Qt::QueuedConnection);
    else
      avisar(aviso);
  }
}

namespace {
[[noreturn]] void RecusarOcupada() {
  throw Exception(QStringLiteral("Uma consulta ainda está em andamento no banco de dados; aguarde o fim dela ou "
                                 "cancele-a."));
}
}  // namespace

QSqlQuery TnDMConexao::Executar(const QString& ASql, const std::function<bool(QSqlQuery&)>& AExecutar) {
  if (FOcupada) RecusarOcupada();
  Nescritores::ObservarComando(*this, ASql);
  if (FPerdida && FProfundidade == 0) Reconectar();
  QSqlQuery q(FBanco);
  q.setForwardOnly(true);
  if (AExecutar(q)) return q;
  // Dropped between two actions (a server restart): a statement that changes nothing, the first of an action,
  // runs again once on a new connection. Anything else reports the loss; the next action reconnects.
  if (FProfundidade == 0 && SomenteLeitura(ASql) && VerificarPerda(q.lastError().text().trimmed())) {
    Reconectar();
    QSqlQuery r(FBanco);
    r.setForwardOnly(true);
    if (AExecutar(r)) return r;
    LevantarErro(r.lastError(), ASql);
  }
  LevantarErro(q.lastError(), ASql);
}

bool TnDMConexao::Proxima(QSqlQuery& AQuery, const QString& ASql) {
  if (AQuery.next()) return true;
  if (AQuery.lastError().isValid()) LevantarErro(AQuery.lastError(), ASql);
  return false;
}

void TnDMConexao::ExecutarNativo(const QString& ADescricao, const std::function<QSqlError()>& AOperacao) {
  if (FOcupada) RecusarOcupada();
  Nescritores::ObservarComando(*this, ADescricao);
  if (FPerdida && FProfundidade == 0) Reconectar();
  const QSqlError erro = AOperacao();
  if (erro.isValid()) LevantarErro(erro, ADescricao);
}

void TnDMConexao::RegistrarFalha(const QString& AMensagem) {
  if (FProfundidade == 0) return;
  if (FNivelFalha == 0 || FProfundidade < FNivelFalha) {
    FNivelFalha = FProfundidade;
    FMensagemFalha = AMensagem;
  }
}

int TnDMConexao::ExecuteDirect(const QString& ASql) {
  return Executar(ASql, [&ASql](QSqlQuery& AQuery) { return AQuery.exec(ASql); }).numRowsAffected();
}

void TnDMConexao::AoTerminarTransacao(std::function<void()> AAcao) {
  if (!AAcao) return;
  if (FProfundidade == 0) {
    AAcao();
    return;
  }
  FAoTerminar.push_back(std::move(AAcao));
}

void TnDMConexao::TerminarTransacao() {
  // Taken out first: an action may begin the next transaction and register for that one.
  std::vector<std::function<void()>> acoes;
  acoes.swap(FAoTerminar);
  for (const auto& acao : acoes) {
    try {
      acao();
    } catch (const std::exception& e) {
      // The transaction is over either way: its outcome must not turn into this action's failure.
      Nutil::WriteLog(QStringLiteral("nDMConexao"), QStringLiteral("Fim de transação: ") + QString::fromUtf8(e.what()));
    }
  }
}

void TnDMConexao::StartTransaction(int, bool, bool) {
  if (FProfundidade == 0) {
    FNivelFalha = 0;
    ExecuteDirect(FDialeto->ComandoBegin());
  } else {
    ExecuteDirect(QStringLiteral("SAVEPOINT nsp%1").arg(FProfundidade));
  }
  ++FProfundidade;
}

void TnDMConexao::Commit(int) {
  if (FProfundidade == 0) throw Exception(QStringLiteral("Nenhuma transação ativa para confirmar."));
  if (FProfundidade > 1 && FNivelFalha > 0 && FDialeto->ErroAbortaTransacao()) {
    // PostgreSQL aborted the whole transaction at the failed statement: no savepoint can be released any more and
    // the server would only answer "current transaction is aborted". Nothing of it can be kept: the outermost
    // commit's answer, now.
    FProfundidade = 1;
    Commit(1);
  }
  if (FProfundidade > 1) {
    ExecuteDirect(QStringLiteral("RELEASE SAVEPOINT nsp%1").arg(FProfundidade - 1));
    if (FNivelFalha == FProfundidade) --FNivelFalha;  // the failure now belongs to the enclosing level
    --FProfundidade;
    return;
  }
  if (FNivelFalha > 0) {
    // PostgreSQL would answer COMMIT with a silent rollback; SQLite would confirm half the work.
    const QString motivo = FMensagemFalha;
    FNivelFalha = 0;
    FMensagemFalha.clear();
    FProfundidade = 0;
    QSqlQuery q(FBanco);
    q.exec(QStringLiteral("ROLLBACK"));
    TerminarTransacao();
    throw EnDatabaseError(QStringLiteral("A transação foi desfeita: um comando falhou dentro dela e a falha não foi "
                                         "desfeita com RollBack. (%1)")
                              .arg(motivo),
                          TnTipoErroBanco::Outro, motivo);
  }
  try {
    ExecuteDirect(QStringLiteral("COMMIT"));
  } catch (...) {
    // A refused commit must not leave the transaction open behind the caller's back.
    QSqlQuery q(FBanco);
    q.exec(QStringLiteral("ROLLBACK"));
    FProfundidade = 0;
    FNivelFalha = 0;
    TerminarTransacao();
    throw;
  }
  FProfundidade = 0;
  TerminarTransacao();
}

void TnDMConexao::RepetirEmConflito(const std::function<void(int ATentativa)>& AJob, int ATentativas) {
  for (int tentativa = 1;; ++tentativa) {
    try {
      AJob(tentativa);
      return;
    } catch (const EnDatabaseError& e) {
      if (!e.EhConflito() || FProfundidade > 0 || tentativa >= ATentativas) throw;
      Nutil::WriteLog(QStringLiteral("nDMConexao"),
                      QStringLiteral("Conflito com outra transação (%1); a tarefa é refeita (vez %2 de %3).")
                          .arg(e.TextoBanco())
                          .arg(tentativa + 1)
                          .arg(ATentativas));
      // The sessions that clashed start again at different moments, so that they do not meet the same way.
      QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(20, 100) * tentativa));
    }
  }
}

void TnDMConexao::RollBack(int) {
  if (FProfundidade == 0) return;  // nothing open: a job's handler may roll back after a failed commit
  if (FPerdida) {
    // nothing to tell a server that is gone; the levels close one by one as the jobs unwind
    if (--FProfundidade == 0) {
      FNivelFalha = 0;
      FMensagemFalha.clear();
      TerminarTransacao();
    }
    return;
  }
  if (FNivelFalha >= FProfundidade) {
    FNivelFalha = 0;
    FMensagemFalha.clear();
  }
  if (FProfundidade > 1) {
    const int sp = FProfundidade - 1;
    --FProfundidade;
    ExecuteDirect(QStringLiteral("ROLLBACK TO SAVEPOINT nsp%1").arg(sp));
    ExecuteDirect(QStringLiteral("RELEASE SAVEPOINT nsp%1").arg(sp));
    return;
  }
  FProfundidade = 0;
  try {
    ExecuteDirect(QStringLiteral("ROLLBACK"));
  } catch (...) {
    TerminarTransacao();
    throw;
  }
  TerminarTransacao();
}

namespace Ndmconexao_u {
TnDMConexao& Abrir(const TnConfiguracaoBanco& AConfiguracao) {
  Registro().Processo.reset();
  Registro().Processo = std::make_unique<TnDMConexao>(AConfiguracao);
  return *Registro().Processo;
}
void Definir(std::unique_ptr<TnDMConexao> AConexao) { Registro().Processo = std::move(AConexao); }
std::unique_ptr<TnDMConexao> Retirar() { return std::move(Registro().Processo); }
void Fechar() { Registro().Processo.reset(); }
void DefinirAvisoReconexao(std::function<void(const QString& AAviso)> AAviso) { AvisoReconexao() = std::move(AAviso); }
void DefinirPedidoSenha(TnPedidoSenhaBanco APedido) { PedidoSenhaInstalado() = std::move(APedido); }
TnPedidoSenhaBanco PedidoSenha() { return PedidoSenhaInstalado(); }
bool Aberta() { return Registro().Processo != nullptr; }
TnDMConexao* PorNome(const QString& ANome) {
  QMutexLocker trava(&Registro().Mutex);
  return Registro().Abertas.value(ANome, nullptr);
}
int PegarTipoCon() { return nDMConexao().PegarTipoCon(); }
}  // namespace Ndmconexao_u

TnDMConexao& nDMConexao() {
  if (!Registro().Processo) throw Exception(QStringLiteral("Banco de dados não conectado."));
  return *Registro().Processo;
}
