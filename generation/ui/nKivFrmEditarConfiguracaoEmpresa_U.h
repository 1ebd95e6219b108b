#pragma once
// The grids of "Manutenção Configurações da Empresa" under its parameters: the flow copies above (cxGridFluxos), a
// splitter, the activity copies of the flow the user is on below (cxGridAtividades), each a view of the dialog's
// grid manager, with the buttons of their "Ações" columns. In test-automation mode the dialog's hidden shortcuts go
// on the form too. It joins every form of the class "TnKivDPEditarConfiguracaoEmpresa" (TnConfiguracaoFormClasse).
class TnFrmPowerParam;
class TnKivDPEditarConfiguracaoEmpresa;

namespace NkivFrmEditarConfiguracaoEmpresa {
void ConfigurarForm(TnKivDPEditarConfiguracaoEmpresa& ADM, TnFrmPowerParam& AForm);
}  // namespace NkivFrmEditarConfiguracaoEmpresa
