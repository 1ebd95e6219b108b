#pragma once
// The tab "Empresas" of "Criar Configurações de Empresas": on the left, under "  Empresas:", the establishments; on
// the right, above, the procedure's field (moved here from the parameters' page) with its load button, and below,
// one above the other, the grids "Fluxos:" and "Atividades:". Each grid is a view of the dialog's grid manager; the
// data module decides everything. In test-automation mode the dialog's hidden shortcuts go on the form too. It
// joins every form of the class "TnKivDPCriarConfiguracoesEmpresas" (TnConfiguracaoFormClasse).
class TnFrmPowerParam;
class TnKivDPCriarConfiguracoesEmpresas;

namespace NkivFrmCriarConfiguracoesEmpresas {
void ConfigurarForm(TnKivDPCriarConfiguracoesEmpresas& ADM, TnFrmPowerParam& AForm);
}  // namespace NkivFrmCriarConfiguracoesEmpresas
