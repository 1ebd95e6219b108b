#pragma once
// The saved agenda filters the sample office starts with: three of João's filters in one folder, seen by everyone
// of the sample office (the administrator who starts it first too), so that the filter popup of the agenda has
// something to load on a first run; one of them counts days from today, so it stays right in the months after. Written over the sample
// catalogue by nKivCriarDadosExemplo, in its transaction, through the saved-configuration store.
class TnDMConexao;

namespace NkivExemplo {

inline constexpr const char* PastaFiltrosExemplo = "Acompanhamento";
inline constexpr const char* FiltroPendenciasDoMes = "Pendências do mês";
inline constexpr const char* FiltroConcluidasNoAno = "Concluídas no ano";
inline constexpr const char* FiltroProximosDias = "Próximos 15 dias";
inline constexpr int DiasFiltroProximosDias = 15;

// Writes the three filters (dates of the current month, of the current year, and the next days from whatever day
// it is); nothing when the module already has saved filters. AConexao must be the process connection.
void CriarFiltrosAgendaExemplo(TnDMConexao& AConexao);

}  // namespace NkivExemplo
