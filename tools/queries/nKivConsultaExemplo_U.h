#pragma once
// The custom query the sample office starts with: the template flows with their activities in order, the flow's name
// asked when it runs ("Nome do fluxo", "Pessoal" typed when it was saved). Written by nKivCriarDadosExemplo, in its
// transaction, as the administrator's.
class TnDMConexao;

namespace NkivExemplo {

inline constexpr const char* ConsultaExemplo = "Atividades dos fluxos modelo";
inline constexpr const char* ParametroConsultaExemplo = "Nome do fluxo";

// Writes the query; nothing when the module already has saved queries. AConexao must be the process connection.
void CriarConsultaExemplo(TnDMConexao& AConexao);

}  // namespace NkivExemplo
