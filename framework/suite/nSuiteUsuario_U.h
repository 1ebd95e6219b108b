#pragma once
// The logged suite user: who he is and what rights he has in a module, read from the suite's user tables.
// On PostgreSQL the user is the one mapped to the authenticated role (USUARIO.LOGINBANCO = current_user); on the
// embedded database the one whose login the settings name (empty: the administrator).
#include "app/nPerModulos_U.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QSet>
#include <QString>

class TnDMConexao;
struct TnConfiguracoes;
struct TnConfiguracaoUsuario;

namespace Nsuite {

inline constexpr int CodigoAdministrador = 0;
// What a granted action's row holds (USUARIODIREITOACAO.DIREITOS): every right bit that fits the column.
inline constexpr quint32 DireitosAcaoConcedida = 0x7FFFFFFF;

struct TnSuiteUsuario {
  int CodigoUsuario = CodigoAdministrador;
  QString NomeUsuario;       // login name
  QString NomeUsuarioCompl;  // full name
  QString LoginBanco;        // PostgreSQL role mapped to the user (may be empty)
  int Modulo = ::ModuloKiv;  // module whose rights were read
  bool TodosDireitos = false;
  quint16 DireitosMovimentacao = 0;   // bit n = movement right n (1 histories, 2 notes, 5 status, 7 checklist, ...)
  quint32 OpcoesBaixaAutomatica = 0;  // bit n = automatic write-off option n (0, 1, 2)
  quint32 DireitosEmpresa = 0;        // company-configuration flags 1, 2, 4, 8, 16, 32
  QHash<QString, quint32> DireitosAcoes;  // action or named right (upper case) -> bit set of granted rights

  bool EhAdministrador() const { return CodigoUsuario == CodigoAdministrador; }
  // The granted rights of an action as small integers (empty when none or unknown); names without regard to case.
  QSet<int> DireitosAcao(const QString& ANomeAcao) const;
};

// The user of that code with his rights in AModulo. Raises Exception when the user does not exist or has left
// (DATABAIXAUSUARIO on or before now). The administrator always has all rights; without a rights row he gets
// every rights word full.
TnSuiteUsuario CarregarUsuarioPorCodigo(TnDMConexao& AConexao, int ACodigoUsuario,
                                        int AModulo = ::ModuloKiv);
// By login name (USUARIO.NOMEUSUARIO, without regard to case or surrounding blanks); empty = the administrator.
TnSuiteUsuario CarregarUsuarioPorLogin(TnDMConexao& AConexao, const QString& ALogin,
                                       int AModulo = ::ModuloKiv);
// By database role (USUARIO.LOGINBANCO, exactly as the role is spelled).
TnSuiteUsuario CarregarUsuarioPorLoginBanco(TnDMConexao& AConexao, const QString& ALoginBanco,
                                            int AModulo = ::ModuloKiv);
// The role the connection is authenticated as (PostgreSQL); empty on the embedded database.
QString LoginBancoAtual(TnDMConexao& AConexao);
// The logged user for this connection: by role on PostgreSQL, by the settings' embedded user otherwise.
TnSuiteUsuario CarregarUsuarioLogado(TnDMConexao& AConexao, const TnConfiguracoes& AConfiguracoes,
                                     int AModulo = ::ModuloKiv);

// A named right of a module's rights tree that the suite keeps as one bit of a rights word of USUARIODIREITO, not
// as a row of USUARIODIREITOACAO: this module's company-configuration rights (DIREITOSEMPRESA, flags 1 to 32) and
// the manual finishing of an occurrence set up for an automatic write-off (OPCOESBAIXAAUTOMATICA, option 2).
struct TnDireitoNaPalavra {
  QString Acao;    // the named right's action name
  QString Coluna;  // DIREITOSEMPRESA or OPCOESBAIXAAUTOMATICA
  int Bit = 0;
};
const QList<TnDireitoNaPalavra>& DireitosNaPalavra();
// The entry of that action name (without regard to case); nullptr for any other action.
const TnDireitoNaPalavra* DireitoNaPalavra(const QString& AAcao);
// Grants the named rights of that list to the user in this module: the bits of his rights words, the other names
// as granted action rows. In the caller's transaction; rights he has stay.
void ConcederDireitosNomeados(TnDMConexao& AConexao, int ACodigoUsuario, const QStringList& AAcoes,
                              int AModulo = ::ModuloKiv);

// The user as the application layer keeps him (GetConfiguracaoUsuarioLogado).
TnConfiguracaoUsuario ParaConfiguracaoUsuario(const TnSuiteUsuario& AUsuario);
// Logs in the user of this connection (CarregarUsuarioLogado): sets the connection's CodigoUsuarioLogado and hands
// him to the application layer (ConfiguracaoUsuarioDAO().DefinirUsuarioLogado). Raises, changing nothing, when the
// user cannot be loaded.
TnSuiteUsuario LogarUsuario(TnDMConexao& AConexao, const TnConfiguracoes& AConfiguracoes,
                            int AModulo = ::ModuloKiv);

}  // namespace Nsuite
