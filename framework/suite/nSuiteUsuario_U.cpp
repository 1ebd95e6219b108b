/*
 * Turns a code, a login name or a database role into a suite user with the rights stored for one
 * module, and hands him to the rest of the program. The three loaders differ in their search
 * condition and meet in Carregar, which checks the USUARIO row and then reads the rights by the
 * code found there. LogarUsuario lets the database's dialect decide how the user is found, then
 * gives him to the connection and to the application layer. ConcederDireitosNomeados goes the
 * other way and writes rights, by the same name-to-bit table that the rights screen uses.
 */
#include "suite/nSuiteUsuario_U.h"

#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"

namespace {

// Ends in a blank so that Carregar can append the WHERE clause. UsuarioDaLinha reads these columns
// by name.
const QString kColunasUsuario =
    QStringLiteral("SELECT CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL, DATABAIXAUSUARIO, LOGINBANCO FROM USUARIO ");

// The user of the only row of ADados (the caller says how it searched, for the message).
Nsuite::TnSuiteUsuario UsuarioDaLinha(TnClientDataSet& ADados, const QString& ADescricao) {
  // ADescricao goes in the middle of the sentence: "de código 7" gives "Usuário de código 7 não
  // cadastrado no sistema."
  if (ADados.IsEmpty()) throw Exception(QStringLiteral("Usuário %1 não cadastrado no sistema.").arg(ADescricao));
  // Two rows can match because the login search ignores case: "Ana" and "ANA" are one login to it.
  // Raising avoids logging in whichever row comes first.
  if (ADados.RecordCount() > 1)
    throw Exception(QStringLiteral("Usuário %1 cadastrado mais de uma vez no sistema.").arg(ADescricao));
  // A null date means the user is active. A date still to come lets him in until that moment; from
  // the moment itself on he is refused.
  const TnField& baixa = ADados.FieldByName(QStringLiteral("DATABAIXAUSUARIO"));
  if (!baixa.IsNull() && baixa.AsDateTime() <= Nutil::Now())
    throw Exception(QStringLiteral("Usuário %1 desativado no sistema desde %2.")
                        .arg(ADescricao, baixa.AsDateTime().toString(QStringLiteral("dd/MM/yyyy"))));
  Nsuite::TnSuiteUsuario u;
  u.CodigoUsuario = ADados.FieldByName(QStringLiteral("CODIGOUSUARIO")).AsInteger();
  u.NomeUsuario = ADados.FieldByName(QStringLiteral("NOMEUSUARIO")).AsString();
  u.NomeUsuarioCompl = ADados.FieldByName(QStringLiteral("NOMEUSUARIOCOMPL")).AsString();
  u.LoginBanco = ADados.FieldByName(QStringLiteral("LOGINBANCO")).AsString();
  return u;
}

// Fills in the rights of AUsuario for one module. CodigoUsuario must be set already, since it is
// the key of both queries and decides EhAdministrador. A common user without a row in
// USUARIODIREITO keeps the zeros of the struct.
void LerDireitos(TnDMConexao& AConexao, Nsuite::TnSuiteUsuario& AUsuario, int AModulo) {
  AUsuario.Modulo = AModulo;
  const TnParams chave{{QStringLiteral("CODIGO"), AUsuario.CodigoUsuario}, {QStringLiteral("MODULO"), AModulo}};
  auto direitos = Nutildb::ExecutarSQL(
      QStringLiteral("SELECT TODOSDIREITOS, DIREITOSMOVIMENTACAO, OPCOESBAIXAAUTOMATICA, DIREITOSEMPRESA "
                     "FROM USUARIODIREITO WHERE CODIGOUSUARIO = :CODIGO AND MODULO = :MODULO"),
      chave, &AConexao);
  if (!direitos->IsEmpty()) {
    AUsuario.TodosDireitos = direitos->FieldByName(QStringLiteral("TODOSDIREITOS")).AsBoolean();
    // Cuts the stored number to the 16 bits the field holds, so 65539 (0x10003) is read as 3.
    AUsuario.DireitosMovimentacao =
        static_cast<quint16>(direitos->FieldByName(QStringLiteral("DIREITOSMOVIMENTACAO")).AsLargeInt() & 0xFFFF);
    AUsuario.OpcoesBaixaAutomatica =
        static_cast<quint32>(direitos->FieldByName(QStringLiteral("OPCOESBAIXAAUTOMATICA")).AsLargeInt());
    AUsuario.DireitosEmpresa = static_cast<quint32>(direitos->FieldByName(QStringLiteral("DIREITOSEMPRESA")).AsLargeInt());
  } else if (AUsuario.EhAdministrador()) {
    // The administrator owns the suite: without a stored row he still gets every right.
    AUsuario.DireitosMovimentacao = 0xFFFF;
    AUsuario.OpcoesBaixaAutomatica = 0xFFFFFFFFu;
    AUsuario.DireitosEmpresa = 0xFFFFFFFFu;
  }
  // Stands after both branches: an administrator with a stored row keeps the words of that row,
  // but gets this flag even if the row denies it.
  if (AUsuario.EhAdministrador()) AUsuario.TodosDireitos = true;

  auto acoes = Nutildb::ExecutarSQL(QStringLiteral("SELECT NOMEACAO, DIREITOS FROM USUARIODIREITOACAO "
                                                   "WHERE CODIGOUSUARIO = :CODIGO AND MODULO = :MODULO"),
                                    chave, &AConexao);
  // The names are trimmed and put in upper case, the form in which DireitosAcao looks them up. Two
  // rows that differ in case alone fall on one key, and the row read last stays.
  for (acoes->First(); !acoes->Eof(); acoes->Next())
    AUsuario.DireitosAcoes.insert(acoes->FieldByName(QStringLiteral("NOMEACAO")).AsString().trimmed().toUpper(),
                                  static_cast<quint32>(acoes->FieldByName(QStringLiteral("DIREITOS")).AsLargeInt()));
}

// ACondicao is joined to the SQL text as it is, so the callers pass fixed conditions and send the
// values through AParams. UsuarioDaLinha runs before LerDireitos: a missing, repeated or
// deactivated user raises before his rights are read.
Nsuite::TnSuiteUsuario Carregar(TnDMConexao& AConexao, const QString& ACondicao, const TnParams& AParams,
                                const QString& ADescricao, int AModulo) {
  auto dados = Nutildb::ExecutarSQL(kColunasUsuario + QStringLiteral("WHERE ") + ACondicao, AParams, &AConexao);
  Nsuite::TnSuiteUsuario u = UsuarioDaLinha(*dados, ADescricao);
  LerDireitos(AConexao, u, AModulo);
  return u;
}

}  // namespace

namespace Nsuite {

QSet<int> TnSuiteUsuario::DireitosAcao(const QString& ANomeAcao) const {
  QSet<int> r;
  const quint32 bits = DireitosAcoes.value(ANomeAcao.trimmed().toUpper(), 0);
  // Tests the bits one by one: a stored 5 gives {0, 2}, and the 0 of an unknown name gives an
  // empty set. The shifted 1 is unsigned so that bit 31 can be tested too.
  for (int i = 0; i < 32; ++i)
    if (bits & (quint32(1) << i)) r.insert(i);
  return r;
}

TnSuiteUsuario CarregarUsuarioPorCodigo(TnDMConexao& AConexao, int ACodigoUsuario, int AModulo) {
  return Carregar(AConexao, QStringLiteral("CODIGOUSUARIO = :CODIGO"), {{QStringLiteral("CODIGO"), ACodigoUsuario}},
                  QStringLiteral("de código %1").arg(ACodigoUsuario), AModulo);
}

TnSuiteUsuario CarregarUsuarioPorLogin(TnDMConexao& AConexao, const QString& ALogin, int AModulo) {
  const QString login = ALogin.trimmed();
  // The administrator is searched by his code, so this path works whatever his login is called.
  if (login.isEmpty()) return CarregarUsuarioPorCodigo(AConexao, CodigoAdministrador, AModulo);
  return Carregar(AConexao, QStringLiteral("{UCASE(NOMEUSUARIO)} = :LOGIN"), {{QStringLiteral("LOGIN"), login.toUpper()}},
                  QStringLiteral("\"%1\"").arg(login), AModulo);
}

TnSuiteUsuario CarregarUsuarioPorLoginBanco(TnDMConexao& AConexao, const QString& ALoginBanco, int AModulo) {
  // Without this check an empty role would be searched as a value and could match a row whose
  // LOGINBANCO is empty text. The blanks are trimmed for this test alone; the search uses the role
  // as given.
  if (ALoginBanco.trimmed().isEmpty()) throw Exception(QStringLiteral("Usuário do banco de dados não informado."));
  // PostgreSQL roles are case-sensitive ("Ana" and "ana" are two roles): the mapping must name the role exactly.
  return Carregar(AConexao, QStringLiteral("LOGINBANCO = :LOGIN"), {{QStringLiteral("LOGIN"), ALoginBanco}},
                  QStringLiteral("do banco de dados \"%1\"").arg(ALoginBanco), AModulo);
}

QString LoginBancoAtual(TnDMConexao& AConexao) {
  // The dialect's command has to return its value in a column called LOGIN. An empty command
  // stands for a database without a login of its own, the same test by which CarregarUsuarioLogado
  // chooses its path.
  const QString comando = AConexao.Dialeto().ComandoLoginAtual();
  if (comando.isEmpty()) return {};
  auto dados = Nutildb::ExecutarSQL(comando, {}, &AConexao);
  return dados->IsEmpty() ? QString() : dados->FieldByName(QStringLiteral("LOGIN")).AsString();
}

TnSuiteUsuario CarregarUsuarioLogado(TnDMConexao& AConexao, const TnConfiguracoes& AConfiguracoes, int AModulo) {
  // On the server the database already authenticated the person: the settings cannot pick another user there.
  if (!AConexao.Dialeto().ComandoLoginAtual().isEmpty())
    return CarregarUsuarioPorLoginBanco(AConexao, LoginBancoAtual(AConexao), AModulo);
  return CarregarUsuarioPorLogin(AConexao, AConfiguracoes.UsuarioEmbutido, AModulo);
}

// Bit n stands for the flag value 1 << n, so bit 5 is 32. The list is built on the first call and
// kept until the program ends, which is why DireitoNaPalavra can return pointers into it.
const QList<TnDireitoNaPalavra>& DireitosNaPalavra() {
  static const QList<TnDireitoNaPalavra> d = [] {
    const QString empresa = QStringLiteral("DIREITOSEMPRESA");
    const QString baixa = QStringLiteral("OPCOESBAIXAAUTOMATICA");
    return QList<TnDireitoNaPalavra>{
        {QStringLiteral("empresas_Editar"), empresa, 0},
        {QStringLiteral("empresas_AdicionarFluxoAtividade"), empresa, 1},
        {QStringLiteral("empresas_DesativarProcedimento"), empresa, 2},
        {QStringLiteral("empresas_EditarFluxoAtividade"), empresa, 3},
        {QStringLiteral("empresas_ExcluirFluxoAtividade"), empresa, 4},
        {QStringLiteral("empresas_ExcluirConfiguracao"), empresa, 5},
        {QStringLiteral("baixas_automaticas_PermitirBaixarManualmente"), baixa,
         TnOpcaoBaixaAutomatica::MovimentarAutomaticasManualmente},
    };
  }();
  return d;
}

const TnDireitoNaPalavra* DireitoNaPalavra(const QString& AAcao) {
  for (const TnDireitoNaPalavra& d : DireitosNaPalavra())
    if (d.Acao.compare(AAcao.trimmed(), Qt::CaseInsensitive) == 0) return &d;
  return nullptr;
}

// Reads the two words, turns on the bits asked for and writes the words back, then sees to the
// names that have no bit. With DIREITOSEMPRESA at 1, granting empresas_ExcluirFluxoAtividade (bit
// 4) stores 1 | 16 = 17. The statements hold together through the caller's transaction alone.
void ConcederDireitosNomeados(TnDMConexao& AConexao, int ACodigoUsuario, const QStringList& AAcoes, int AModulo) {
  const TnParams chave{{QStringLiteral("CODIGO"), ACodigoUsuario}, {QStringLiteral("MODULO"), AModulo}};
  auto linha = Nutildb::ExecutarSQL(QStringLiteral("SELECT DIREITOSEMPRESA, OPCOESBAIXAAUTOMATICA FROM USUARIODIREITO "
                                                   "WHERE CODIGOUSUARIO = :CODIGO AND MODULO = :MODULO"),
                                    chave, &AConexao);
  // Without a row both words start at 0, and the INSERT below creates the row even when the list
  // names no bit.
  qint64 empresa = linha->IsEmpty() ? 0 : linha->FieldByName(QStringLiteral("DIREITOSEMPRESA")).AsLargeInt();
  qint64 baixa = linha->IsEmpty() ? 0 : linha->FieldByName(QStringLiteral("OPCOESBAIXAAUTOMATICA")).AsLargeInt();
  QStringList acoes;
  for (const QString& a : AAcoes) {
    const TnDireitoNaPalavra* d = DireitoNaPalavra(a);
    // A name outside the table is kept for a row of its own. The last branch takes whatever is not
    // DIREITOSEMPRESA as the write-off word, so a third column in the table would need a branch
    // here.
    if (!d) acoes << a;
    else if (d->Coluna == QStringLiteral("DIREITOSEMPRESA")) empresa |= qint64(1) << d->Bit;
    else baixa |= qint64(1) << d->Bit;
  }
  const TnParams palavras{chave[0], chave[1], {QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("BAIXA"), baixa}};
  if (linha->IsEmpty())
    Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO USUARIODIREITO (CODIGOUSUARIO, MODULO, DIREITOSEMPRESA, "
                                              "OPCOESBAIXAAUTOMATICA) VALUES (:CODIGO, :MODULO, :EMPRESA, :BAIXA)"),
                               palavras, &AConexao);
  else
    Nutildb::ExecutarSQLDireto(QStringLiteral("UPDATE USUARIODIREITO SET DIREITOSEMPRESA = :EMPRESA, "
                                              "OPCOESBAIXAAUTOMATICA = :BAIXA WHERE CODIGOUSUARIO = :CODIGO AND "
                                              "MODULO = :MODULO"),
                               palavras, &AConexao);
  for (const QString& a : acoes) {
    const TnParams acao{chave[0], chave[1], {QStringLiteral("ACAO"), a}};
    auto existe = Nutildb::ExecutarSQL(QStringLiteral("SELECT COUNT(*) N FROM USUARIODIREITOACAO WHERE CODIGOUSUARIO = "
                                                      ":CODIGO AND MODULO = :MODULO AND NOMEACAO = :ACAO"),
                                       acao, &AConexao);
    if (existe->Fields(0).AsInteger() > 0) continue;
    Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO USUARIODIREITOACAO (CODIGOUSUARIO, MODULO, NOMEACAO, "
                                              "DIREITOS) VALUES (:CODIGO, :MODULO, :ACAO, :DIREITOS)"),
                               {chave[0], chave[1], acao[2], {QStringLiteral("DIREITOS"), qint64(DireitosAcaoConcedida)}},
                               &AConexao);
  }
}

TnConfiguracaoUsuario ParaConfiguracaoUsuario(const TnSuiteUsuario& AUsuario) {
  TnConfiguracaoUsuario c;
  c.Codigo = AUsuario.CodigoUsuario;
  c.NomeUsuario = AUsuario.NomeUsuario;
  c.TodosDireitos = AUsuario.TodosDireitos;
  c.DireitosMovimentacao = AUsuario.DireitosMovimentacao;
  // The application layer keeps this word in 8 bits; the options are bits 0 to 2, so the cut loses
  // none of them.
  c.OpcoesBaixaAutomatica = static_cast<quint8>(AUsuario.OpcoesBaixaAutomatica & 0xFF);
  c.DireitosEmpresas = static_cast<quint8>(AUsuario.DireitosEmpresa & TnDireitoEmpresa::Todos);
  for (auto it = AUsuario.DireitosAcoes.cbegin(); it != AUsuario.DireitosAcoes.cend(); ++it)
    c.DefinirDireitoAction(it.key(), it.value());
  return c;
}

TnSuiteUsuario LogarUsuario(TnDMConexao& AConexao, const TnConfiguracoes& AConfiguracoes, int AModulo) {
  // Loading comes first because it is the step that raises for an unknown or deactivated user.
  // Afterwards the connection and the application layer receive the same person. The rights screen
  // asks the application layer who is logged in, so the login has to come before that screen
  // opens.
  TnSuiteUsuario u = CarregarUsuarioLogado(AConexao, AConfiguracoes, AModulo);
  AConexao.SetCodigoUsuarioLogado(u.CodigoUsuario);
  ConfiguracaoUsuarioDAO().DefinirUsuarioLogado(ParaConfiguracaoUsuario(u));
  Nutil::WriteLog(QStringLiteral("Nsuite"),
                  QStringLiteral("Usuário logado: %1 - %2").arg(u.CodigoUsuario).arg(u.NomeUsuario));
  return u;
}

}  // namespace Nsuite
