#pragma once
// The saved agenda filters the sample office starts with: two of João's filters in one folder, seen by him and by
// Maria, so that the filter popup of the agenda has something to load on a first run. Written over the sample
// catalogue by nKivCriarDadosExemplo, in its transaction, through the saved-configuration store.
class TnDMConexao;

namespace NkivExemplo {

inline constexpr const char* PastaFiltrosExemplo = "Acompanhamento";
inline constexpr const char* FiltroPendenciasDoMes = "Pendências do mês";
inline constexpr const char* FiltroConcluidasNoAno = "Concluídas no ano";

// Writes the two filters (dates of the current month and of the current year); nothing when the module already has
// saved filters. AConexao must be the process connection.
void CriarFiltrosAgendaExemplo(TnDMConexao& AConexao);

}  // namespace NkivExemplo
