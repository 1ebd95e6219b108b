#include "db/nDMConexao_U.h"

#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDialeto_U.h"

#include <QAtomicInt>
#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QAtomicInt gSerial;
std::unique_ptr<TnDMConexao> gConexao;
// Every open connection by name, so that a dataset can find the one it was read from (or learn that it is gone).
QMutex gMutexAbertas;
QHash<QString, TnDMConexao*> gAbertas;

QString MensagemErro(TnTipoErroBanco ATipo, const QString& ATexto) {
  switch (ATipo) {
    case TnTipoErroBanco::ViolacaoChave:
      return QStringLiteral("Já existe um registro com a mesma chave. (%1)").arg(ATexto);
    case TnTipoErroBanco::ViolacaoChaveEstrangeira:
      return QStringLiteral("O registro está ligado a outro registro que não existe ou que o referencia. (%1)").arg(ATexto);
    case TnTipoErroBanco::NaoNulo: return QStringLiteral("Um campo obrigatório ficou vazio. (%1)").arg(ATexto);
    case TnTipoErroBanco::Conexao: return QStringLiteral("Falha na conexão com o banco de dados. (%1)").arg(ATexto);
    case TnTipoErroBanco::Outro: break;
  }
  return QStringLiteral("Erro no banco de dados: %1").arg(ATexto);
}
}  // namespace

TnDMConexao::TnDMConexao(const TnConfiguracaoBanco& AConfiguracao)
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
  } catch (const Exception& e) {
    FBanco = QSqlDatabase();
    QSqlDatabase::removeDatabase(FNome);
    throw EnDatabaseError(falha + e.Message(), TnTipoErroBanco::Conexao);
  }
  if (!FBanco.open()) {
    const QString texto = FBanco.lastError().text();
    FBanco = QSqlDatabase();
    QSqlDatabase::removeDatabase(FNome);
    throw EnDatabaseError(falha + texto, TnTipoErroBanco::Conexao, texto);
  }
  try {
    FDialeto->Configurar(FBanco);
    for (const QString& comando : FDialeto->ComandosSessao(FConfiguracao)) ExecuteDirect(comando);
  } catch (const Exception& e) {
    FBanco.close();
    FBanco = QSqlDatabase();
    QSqlDatabase::removeDatabase(FNome);
    throw EnDatabaseError(falha + e.Message(), TnTipoErroBanco::Conexao);
  }
  QMutexLocker trava(&gMutexAbertas);
  gAbertas.insert(FNome, this);
}

TnDMConexao::~TnDMConexao() {
  {
    QMutexLocker trava(&gMutexAbertas);
    gAbertas.remove(FNome);
  }
  if (FProfundidade > 0) {
    QSqlQuery q(FBanco);
    q.exec(QStringLiteral("ROLLBACK"));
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
  Nutil::WriteLog(QStringLiteral("nDMConexao"), texto + QStringLiteral(" | SQL: ") + ASql.left(2000));
  if (FDialeto->ErroAbortaTransacao()) RegistrarFalha(MensagemErro(tipo, texto));
  throw EnDatabaseError(MensagemErro(tipo, texto), tipo, texto);
}

void TnDMConexao::RegistrarFalha(const QString& AMensagem) {
  if (FProfundidade == 0) return;
  if (FNivelFalha == 0 || FProfundidade < FNivelFalha) {
    FNivelFalha = FProfundidade;
    FMensagemFalha = AMensagem;
  }
}

int TnDMConexao::ExecuteDirect(const QString& ASql) {
  QSqlQuery q(FBanco);
  q.setForwardOnly(true);
  if (!q.exec(ASql)) LevantarErro(q.lastError(), ASql);
  return q.numRowsAffected();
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
    throw;
  }
  FProfundidade = 0;
}

void TnDMConexao::RollBack(int) {
  if (FProfundidade == 0) return;  // nothing open: a job's handler may roll back after a failed commit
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
  ExecuteDirect(QStringLiteral("ROLLBACK"));
}

namespace Ndmconexao_u {
TnDMConexao& Abrir(const TnConfiguracaoBanco& AConfiguracao) {
  gConexao.reset();
  gConexao = std::make_unique<TnDMConexao>(AConfiguracao);
  return *gConexao;
}
void Definir(std::unique_ptr<TnDMConexao> AConexao) { gConexao = std::move(AConexao); }
std::unique_ptr<TnDMConexao> Retirar() { return std::move(gConexao); }
void Fechar() { gConexao.reset(); }
bool Aberta() { return gConexao != nullptr; }
TnDMConexao* PorNome(const QString& ANome) {
  QMutexLocker trava(&gMutexAbertas);
  return gAbertas.value(ANome, nullptr);
}
int PegarTipoCon() { return nDMConexao().PegarTipoCon(); }
}  // namespace Ndmconexao_u

TnDMConexao& nDMConexao() {
  if (!gConexao) throw Exception(QStringLiteral("Banco de dados não conectado."));
  return *gConexao;
}
