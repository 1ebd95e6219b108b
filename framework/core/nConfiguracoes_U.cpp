#include "core/nConfiguracoes_U.h"

#include "core/Nutil_U.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <algorithm>

QString TnConfiguracaoBanco::Senha() const { return qEnvironmentVariable("KIV_DB_PASSWORD"); }

QString TnConfiguracaoBanco::ArquivoSQLite() const {
  return Caminho.isEmpty() ? Nutil::PastaDados() + QStringLiteral("/kiv.db") : Caminho;
}

QString TnConfiguracaoBanco::Descricao() const {
  if (Tipo == TnTipoBanco::SQLite) return QStringLiteral("SQLite ") + ArquivoSQLite();
  return QStringLiteral("PostgreSQL %1@%2:%3/%4").arg(Usuario, Host).arg(Porta).arg(Nome);
}

namespace {

// The bound on a custom query's rows as kiv.ini writes it: a whole number too long for 64 bits is as large as they
// come, anything else that is not a whole number above 0 leaves the default.
qint64 LimiteLinhas(const QString& ATexto) {
  const QString texto = ATexto.trimmed();
  bool ok = false;
  const qint64 linhas = texto.toLongLong(&ok);
  if (ok) return linhas > 0 ? std::min(linhas, TnConfiguracoes::ConsultaLimiteLinhasMaximo)
                            : TnConfiguracoes::ConsultaLimiteLinhasPadrao;
  static const QRegularExpression kDigitos(QStringLiteral("^\\+?[0-9]+$"));
  return kDigitos.match(texto).hasMatch() ? TnConfiguracoes::ConsultaLimiteLinhasMaximo
                                          : TnConfiguracoes::ConsultaLimiteLinhasPadrao;
}

}  // namespace

QString TnConfiguracoes::ArquivoIni() { return Nutil::PastaConfiguracao() + QStringLiteral("/kiv.ini"); }

TnConfiguracoes TnConfiguracoes::Carregar() {
  QSettings s(ArquivoIni(), QSettings::IniFormat);
  TnConfiguracoes c;
  const QString tipo = s.value(QStringLiteral("banco/tipo"), QStringLiteral("sqlite")).toString().toLower();
  c.Banco.Tipo = (tipo == QStringLiteral("postgresql") || tipo == QStringLiteral("pg")) ? TnTipoBanco::PostgreSQL
                                                                                       : TnTipoBanco::SQLite;
  c.Banco.Caminho = s.value(QStringLiteral("banco/caminho")).toString();
  c.Banco.Host = s.value(QStringLiteral("banco/host"), QStringLiteral("localhost")).toString();
  c.Banco.Porta = s.value(QStringLiteral("banco/porta"), 5432).toInt();
  c.Banco.Nome = s.value(QStringLiteral("banco/nome"), QStringLiteral("kiv")).toString();
  c.Banco.Usuario = s.value(QStringLiteral("banco/usuario")).toString();
  c.Banco.Esquema = s.value(QStringLiteral("banco/esquema")).toString();
  c.PortalHost = s.value(QStringLiteral("portal/host")).toString();
  c.PortalChaveAcesso = s.value(QStringLiteral("portal/chave")).toString();
  c.UsuarioEmbutido = s.value(QStringLiteral("suite/usuario")).toString();
  c.Nuvem = s.value(QStringLiteral("suite/nuvem"), 0).toInt() == 1;
  bool ok = false;
  const int maximo = s.value(QStringLiteral("anexos/tamanhomaximo")).toInt(&ok);
  c.AnexoTamanhoMaximoMB = ok && maximo > 0 ? maximo : AnexoTamanhoMaximoPadraoMB;
  c.ConsultaLimiteLinhas = LimiteLinhas(s.value(QStringLiteral("consultas/limitelinhas")).toString());
  return c;
}

void TnConfiguracoes::Salvar() const {
  // The file holds the portal's access key: readable by its owner only from its first byte on. It is created (or an
  // older one closed) before anything is written, and QSettings writes through a temporary file that starts
  // owner-only and takes the permissions of the file it replaces.
  const QString arquivo = ArquivoIni();
  constexpr QFileDevice::Permissions kSoDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  QDir().mkpath(QFileInfo(arquivo).absolutePath());
  if (QFile novo(arquivo); !novo.exists()) novo.open(QIODevice::WriteOnly | QIODevice::NewOnly, kSoDono);
  QFile::setPermissions(arquivo, kSoDono);
  QSettings s(arquivo, QSettings::IniFormat);
  s.setValue(QStringLiteral("banco/tipo"),
             Banco.Tipo == TnTipoBanco::PostgreSQL ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
  s.setValue(QStringLiteral("banco/caminho"), Banco.Caminho);
  s.setValue(QStringLiteral("banco/host"), Banco.Host);
  s.setValue(QStringLiteral("banco/porta"), Banco.Porta);
  s.setValue(QStringLiteral("banco/nome"), Banco.Nome);
  s.setValue(QStringLiteral("banco/usuario"), Banco.Usuario);
  s.setValue(QStringLiteral("banco/esquema"), Banco.Esquema);
  s.setValue(QStringLiteral("portal/host"), PortalHost);
  s.setValue(QStringLiteral("portal/chave"), PortalChaveAcesso);
  s.setValue(QStringLiteral("suite/usuario"), UsuarioEmbutido);
  s.setValue(QStringLiteral("suite/nuvem"), Nuvem ? 1 : 0);
  s.setValue(QStringLiteral("anexos/tamanhomaximo"), AnexoTamanhoMaximoMB);
  s.setValue(QStringLiteral("consultas/limitelinhas"), ConsultaLimiteLinhas);
  s.sync();
}

namespace Nutil {
bool EhCloud() { return TnConfiguracoes::Carregar().Nuvem; }
}  // namespace Nutil
