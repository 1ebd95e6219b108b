#pragma once
// The automatic write-offs of the sample office: the suite's menus (KIVOKORVANEMENU) of the stand-in libraries'
// actions (suite/nSuiteRotinasSubstitutas_U.h), and two links of the stand-in "Apuração do ICMS (rotina substituta)"
// to template activities whose company copies are in the generated calendar: "ICMS - Apuração e Recolhimento"
// (Maria's and João's: João confirms them himself) and "DCTFWeb - Transmissão" (Maria's: João's run leaves a note on
// them). Written over the sample catalogue by nKivCriarDadosExemplo, in its transaction; nothing when the module
// already has menus.
class TnDMConexao;

namespace NkivExemplo {

inline constexpr const char* NomeAtividadeLinkICMS = "ICMS - Apuração e Recolhimento";
inline constexpr const char* NomeAtividadeLinkDCTFWeb = "DCTFWeb - Transmissão";

// Returns the number of menus written.
int CriarBaixasExemplo(TnDMConexao& AConexao);

}  // namespace NkivExemplo
