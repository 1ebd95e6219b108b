/*
 * Answers rights checks from the bits and per-action entries of a user record, and keeps the
 * current record in one process-wide object. Setting a user replaces that whole record, so a
 * reference obtained earlier from the getter then reads the new user's values. The scope class and
 * the temporary folder both work through the same object.
 */
#include "app/nConfiguracaoUsuario_U.h"

#include "core/Nutil_U.h"
#include "core/nException_U.h"

#include <QDir>
#include <QFile>

bool TnConfiguracaoUsuario::TemDireito(int ABit) const {
  if (ABit < 0 || ABit > 15)
    throw Exception(QStringLiteral("Direito de movimentação %1 inexistente (0 a 15).").arg(ABit));
  if (TodosDireitos && ABit >= TnDireitoMovimentacao::Checklist && ABit <= TnDireitoMovimentacao::Reabrir) return true;
  // With a word of 0x0240, bit 6 gives 0x0240 >> 6 = 9, whose lowest bit is 1: granted.
  return (DireitosMovimentacao >> ABit) & 1u;
}

bool TnConfiguracaoUsuario::TemOpcaoBaixaAutomatica(int AOpcao) const {
  // Unlike TemDireito, a number outside the eight bits is answered as not granted instead of
  // raising.
  if (AOpcao < 0 || AOpcao > 7) return false;
  return (OpcoesBaixaAutomatica >> AOpcao) & 1u;
}

void TnConfiguracaoUsuario::DefinirDireitoAction(const QString& AAction, TnDireitos ADireitos) {
  DireitosActions.insert(AAction.toUpper(), ADireitos);
}

TnDireitos TnConfiguracaoUsuario::DireitoAction(const QString& AAction) const {
  return DireitosActions.value(AAction.toUpper(), 0);
}

void TnConfiguracaoUsuarioDAO::DefinirUsuarioLogado(TnConfiguracaoUsuario AUsuario) {
  // Keys written straight into the hash by a loader still compare without regard to case.
  QHash<QString, TnDireitos> normalizado;
  // Keys differing only in case collapse into one entry, and the one visited last wins.
  for (auto it = AUsuario.DireitosActions.cbegin(); it != AUsuario.DireitosActions.cend(); ++it)
    normalizado.insert(it.key().toUpper(), it.value());
  AUsuario.DireitosActions = std::move(normalizado);
  FUsuario = std::move(AUsuario);
}

void TnConfiguracaoUsuarioDAO::LimparUsuarioLogado() { FUsuario = TnConfiguracaoUsuario{}; }

TnConfiguracaoUsuarioDAO& ConfiguracaoUsuarioDAO() {
  static TnConfiguracaoUsuarioDAO dao;
  return dao;
}

// The previous user is copied before the body overwrites the shared record, so nested scopes must
// end in reverse order.
TnUsuarioLogadoEscopo::TnUsuarioLogadoEscopo(TnConfiguracaoUsuario AUsuario)
    : FAnterior(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado()) {
  ConfiguracaoUsuarioDAO().DefinirUsuarioLogado(std::move(AUsuario));
}

TnUsuarioLogadoEscopo::~TnUsuarioLogadoEscopo() { ConfiguracaoUsuarioDAO().DefinirUsuarioLogado(std::move(FAnterior)); }

QString Nutil::PegarDirTemp() {
  const int codigo = ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo;
  // With nobody logged in (-1) the folder is "temp/usuario_"; the administrator gets
  // "temp/usuario0".
  const QString pasta = QDir(Nutil::PastaDados())
                            .filePath(QStringLiteral("temp/usuario%1").arg(codigo < 0 ? QStringLiteral("_") : QString::number(codigo)));
  if (!QDir().mkpath(pasta)) throw Exception(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
  QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return pasta + u'/';
}
