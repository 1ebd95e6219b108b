#pragma once
// The suite's set-up on an office server: the first start of the program against an empty PostgreSQL database
// leaves someone who can work, the role the office's IT made for it.
class TnDMConexao;

namespace Nsuite {

// When the suite has no user yet: registers the role the connection is authenticated as (current_user, exactly as
// the server gives it) as the administrator, USUARIO code 0 with LOGINBANCO = that role, with every right of this
// module, and logs it. Inside the caller's transaction, which should hold the schema lock (Nschema::TravarConversao)
// so that a concurrent first start waits and then finds the row; a suite that has users is left as it is. Returns
// true when it registered.
bool RegistrarAdministradorInicial(TnDMConexao& AConexao);

}  // namespace Nsuite
