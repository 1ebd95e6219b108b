#include "occurrences/ui/nKivFrmMovimentarOcorrencia_U.h"

#include "agenda/ui/nKivUtilitariosAgendaForm_U.h"
#include "app/nDMPowerParam_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivDPMovimentarOcorrencia_U.h"
#include "occurrences/ui/nKivFrmMovimentacaoHistoricos_U.h"
#include "occurrences/ui/nKivFrmMovimentarOcorrenciaHeader_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QBoxLayout>
#include <QSplitter>
#include <QTabWidget>

namespace {

const TnConfiguracaoFormClasse gFormMovimentar(QStringLiteral("TnKivDPMovimentarOcorrencia"),
                                               &NkivFrmMovimentarOcorrencia::ConfigurarForm);

QWidget* Pagina(TnKivDPMovimentarOcorrencia& ADM, TnFrmPowerParam& AForm, const char* ATab) {
  QWidget* pagina = AForm.PaginaTab(ADM.Tabs().indexOf(QString::fromUtf8(ATab)));
  return pagina && pagina->layout() ? pagina : nullptr;
}

}  // namespace

void NkivFrmMovimentarOcorrencia::ConfigurarForm(TnKivDPMovimentarOcorrencia& ADM, TnFrmPowerParam& AForm) {
  TnKivUtilitarios::PrepararParaTestComplete(ADM, &AForm, {});
  AForm.resize(800, 800);
  TnKivUtilitariosAgendaForm::CentralizarForm(&AForm);

  // The header above the tabs, a grey splitter between them.
  if (TnKivMovimentarOcorrenciaHeader* cabecalho = ADM.Cabecalho()) {
    // the layout that holds the tabs (the form's body, which scrolls on a small screen)
    QWidget* corpo = AForm.Abas() ? AForm.Abas()->parentWidget() : nullptr;
    if (auto* principal = qobject_cast<QBoxLayout*>(corpo ? corpo->layout() : nullptr); principal && AForm.Abas()) {
      const int posicao = principal->indexOf(AForm.Abas());
      auto* divisor = new QSplitter(Qt::Vertical);
      divisor->setObjectName(QStringLiteral("SplitterHeader"));
      divisor->setChildrenCollapsible(false);
      divisor->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: #a0a0a0; }"));
      divisor->setHandleWidth(4);
      auto* painel = new TnKivFrmMovimentarOcorrenciaHeader(*cabecalho);
      divisor->addWidget(painel->GetPanelPrincipal());
      divisor->addWidget(AForm.Abas());  // taken out of the form's layout
      divisor->setStretchFactor(1, 1);
      principal->insertWidget(posicao, divisor, 1);
    }
  }
  if (QWidget* historico = Pagina(ADM, AForm, TnKivDPMovimentarOcorrencia::TabHistorico))
    historico->layout()->addWidget(new TnKivFrmMovimentacaoHistoricos(ADM.Historicos()));
  if (QWidget* baixas = Pagina(ADM, AForm, TnKivDPMovimentarOcorrencia::TabBaixasAutomaticas)) {
    auto* grade = new TnVisaoGrid(ADM.GradePesquisas());
    grade->setObjectName(QStringLiteral("GridPesquisas"));
    baixas->layout()->addWidget(grade);
  }
}
