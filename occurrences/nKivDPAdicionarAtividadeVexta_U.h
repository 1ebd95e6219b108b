#pragma once
// "Adicionar chamado Vexta": the sporadic-activity dialog turned into a help-desk call form. The user picks the
// company configuration, a service type ("Tipo Atendimentos - Ozi") and a user of the client on the portal ("Usuário
// OZI"), a subject, information, responsible employees and files; the view model derives flow and activity from the
// service type, opens the ticket on the client portal and creates its occurrence.
//
// The two portal look-ups are refilled from the portal each time the user opens them; their modules go once the
// user picked, so the dialog hands the rows it showed (and the row under the cursor) to the view model, which takes
// the choice from them. The files picked here go straight to the grid (each path once) and are zipped and sent
// with the call; the attachment manager plays no part.
#include "occurrences/nKivDPAdicionarAtividadeEsporadica_U.h"

class TnKivDPAdicionarAtividadeVexta : public TnKivDPAdicionarAtividadeEsporadica {
public:
  TnKivDPAdicionarAtividadeVexta() = default;
  bool EhCriacaoChamado() override { return true; }

protected:
  void AntesConfigurar() override;
  void DepoisConfigurar() override;
  void AdicionarAnexos() override;
  void RemoverAnexo() override;
  // The paths of the grid's rows whose files exist, in grid order, for the view model to send.
  void PrepararExecucao() override;
};
