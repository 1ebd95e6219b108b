#pragma once
// The window of "Movimentar Ocorrência" over the form generated from its data module: 800 x 800 and centred, named
// for test automation, the occurrence's header above the tabs (a grey splitter between them), the history panel on
// "Histórico" and the document searches on "Baixas Automáticas". It joins every form of the class
// "TnKivDPMovimentarOcorrencia" (TnConfiguracaoFormClasse): the data module never includes it.
class TnFrmPowerParam;
class TnKivDPMovimentarOcorrencia;

namespace NkivFrmMovimentarOcorrencia {
void ConfigurarForm(TnKivDPMovimentarOcorrencia& ADM, TnFrmPowerParam& AForm);
}  // namespace NkivFrmMovimentarOcorrencia
