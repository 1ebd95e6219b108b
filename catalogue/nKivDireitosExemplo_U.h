#pragma once
// The sample office's rights on the module's menu actions, so that its staff can work from the first start: Maria
// gets every action the library offers, João the agenda, the two movement dialogs and "Gerar Agenda". Written over
// the sample catalogue by nKivCriarDadosExemplo, in its transaction (the actions are known only once the library
// is loaded, so the suite's sample office, written before, cannot name them).
#include <QStringList>

class TnDMConexao;

namespace NkivExemplo {

// João's actions.
QStringList AcoesJoaoExemplo();

// Writes the rows (USUARIODIREITOACAO, module 15) of the sample's staff that have none yet; nothing when the suite's
// sample users are not there. AConexao must be the process connection.
void CriarDireitosExemplo(TnDMConexao& AConexao);

}  // namespace NkivExemplo
