#pragma once
// The catalogue schema's steps of code (Nschema::TnPassoSchema), beside its statements in catalogue/schema.sql.
class TnDMConexao;

namespace Nkivschemacatalogo {

// Version 3, before its unique index: of the office's settings rows, the one the program read is kept (the first the
// table gives to the program's own unordered read), with its help-desk category mappings; the others, which two
// desktops creating the settings at once left and no screen could remove, go with theirs. Their ids go to the log.
void ManterConfiguracaoEscritorioLida(TnDMConexao& AConexao);

}  // namespace Nkivschemacatalogo
