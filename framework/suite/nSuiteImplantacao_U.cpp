#include "suite/nSuiteImplantacao_U.h"

#include "app/nPerModulos_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "suite/nSuiteUsuario_U.h"

namespace {

// Every right of the module, as the sample office's administrator has them: the 16 movement rights, the three
// automatic write-off options and the six company-configuration flags.
constexpr int DireitosMovimentacaoTodos = 0xFFFF;
constexpr int OpcoesBaixaAutomaticaTodas = 0x7;
constexpr int DireitosEmpresaTodos = 0x3F;

}  // namespace

namespace Nsuite {

bool RegistrarAdministradorInicial(TnDMConexao& AConexao) {
  const int usuarios = Nutil::VarToIntDef(
      Nutildb::PegarValorCampo(QStringLiteral("USUARIO"), QStringLiteral("COUNT(*)"), {}, &AConexao), 0);
  if (usuarios > 0) return false;
  const QString papel = LoginBancoAtual(AConexao);
  if (papel.isEmpty()) throw Exception(QStringLiteral("O banco de dados não informou o usuário da conexão."));
  AConexao.EmTransacao([&] {
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL, LOGINBANCO) "
                       "VALUES (:CODIGO, :NOME, :NOMECOMPL, :LOGIN)"),
        {{QStringLiteral("CODIGO"), CodigoAdministrador},
         {QStringLiteral("NOME"), papel.left(30)},
         // a person, the one IT made the role for: his name until he edits it in "Usuários e Direitos"
         {QStringLiteral("NOMECOMPL"), papel.left(100)},
         {QStringLiteral("LOGIN"), papel}},
        &AConexao);
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("INSERT INTO USUARIODIREITO (CODIGOUSUARIO, MODULO, TODOSDIREITOS, DIREITOSMOVIMENTACAO, "
                       "OPCOESBAIXAAUTOMATICA, DIREITOSEMPRESA) "
                       "VALUES (:CODIGO, :MODULO, '1', :MOV, :BAIXA, :EMPRESA)"),
        {{QStringLiteral("CODIGO"), CodigoAdministrador},
         {QStringLiteral("MODULO"), ::ModuloKiv},
         {QStringLiteral("MOV"), DireitosMovimentacaoTodos},
         {QStringLiteral("BAIXA"), OpcoesBaixaAutomaticaTodas},
         {QStringLiteral("EMPRESA"), DireitosEmpresaTodos}},
        &AConexao);
  });
  Nutil::WriteLog(QStringLiteral("Nsuite"),
                  QStringLiteral("Primeiro início no banco do escritório: o usuário \"%1\" do banco foi registrado "
                                 "como administrador (usuário 0, todos os direitos).")
                      .arg(papel));
  return true;
}

}  // namespace Nsuite
