/*
 * Completes the generated form of the occurrence-movement dialog with parts the generator does not
 * supply: a header above the tabs, a reports menu on the toolbar, and grids inside two of the tab
 * pages. Each part is added on its own and skipped when the place it needs, such as the toolbar,
 * the tabs or a page's layout, is absent. The data module is captured by reference in the menu
 * actions, so it must live as long as the form can trigger them.
 */
#include "occurrences/ui/nKivFrmMovimentarOcorrencia_U.h"

#include "agenda/ui/nKivUtilitariosAgendaForm_U.h"
#include "app/Nutildialogo_U.h"
#include "app/nDMPowerParam_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivDPMovimentarOcorrencia_U.h"
#include "occurrences/ui/nKivFrmMovimentacaoHistoricos_U.h"
#include "occurrences/ui/nKivFrmMovimentarOcorrenciaHeader_U.h"
#include "report/Nutilrelatorio_U.h"
#include "ui/Nutilui_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

const TnConfiguracaoFormClasse gFormMovimentar(QStringLiteral("TnKivDPMovimentarOcorrencia"),
                                               &NkivFrmMovimentarOcorrencia::ConfigurarForm);

// Finds a tab's page by its title's position in the module's tab list, so that list and the form's
// pages must be in the same order. Null covers both a missing page and a page without a layout,
// which lets callers use the layout unchecked.
QWidget* Pagina(TnKivDPMovimentarOcorrencia& ADM, TnFrmPowerParam& AForm, const char* ATab) {
  QWidget* pagina = AForm.PaginaTab(ADM.Tabs().indexOf(QString::fromUtf8(ATab)));
  return pagina && pagina->layout() ? pagina : nullptr;
}

// "Relatórios": the reports of this occurrence that are registered, each opened over the dialog with the
// occurrence's parameters filled in.
void AdicionarRelatorios(TnKivDPMovimentarOcorrencia& ADM, TnFrmPowerParam& AForm) {
  QToolBar* barra = AForm.BarraFerramentas();
  if (!barra) return;
  auto* menu = new QMenu(&AForm);
  menu->setObjectName(QStringLiteral("MenuRelatorios"));
  for (const QString& nome : ADM.PegarRelatorios()) {
    if (!Nutilrelatorio::Existe(nome)) continue;
    QString caption = nome;
    // The report is opened here just to read its caption and is released at the end of this
    // statement. One that does not open, is not a parameter module or has an empty caption is
    // listed under its registered name.
    if (const auto relatorio = ADM.AbrirRelatorio(nome))
      if (auto* dp = dynamic_cast<TnDMPowerParam*>(relatorio.get()); dp && !dp->Caption().isEmpty())
        caption = dp->Caption();
    QAction* item = menu->addAction(caption);
    item->setObjectName(nome);
    // The name is captured by value because the loop variable is gone by the time of the click.
    // Each click opens a new report instance, which lives until its modal window closes.
    QObject::connect(item, &QAction::triggered, &AForm, [&ADM, nome] {
      Nutilui::ExecutarProtegido([&ADM, &nome] {
        if (const auto relatorio = ADM.AbrirRelatorio(nome)) Nutildialogo::ExibirModal(*relatorio);
      });
    });
  }
  auto* botao = new QToolButton(barra);
  botao->setObjectName(QStringLiteral("btnRelatorios"));
  botao->setText(QStringLiteral("Relatórios"));
  botao->setToolTip(QStringLiteral("Relatórios desta ocorrência"));
  botao->setToolButtonStyle(Qt::ToolButtonTextOnly);
  botao->setPopupMode(QToolButton::InstantPopup);
  botao->setMenu(menu);
  // The button stays visible but disabled when none of the reports is registered.
  botao->setEnabled(!menu->isEmpty());
  barra->addWidget(botao);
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
      // The position must be read before the tabs move into the splitter, since they then leave
      // this layout and could no longer be found. With the tabs at index 2, the splitter goes in
      // at 2 and whatever followed them stays below.
      const int posicao = principal->indexOf(AForm.Abas());
      auto* divisor = new QSplitter(Qt::Vertical);
      divisor->setObjectName(QStringLiteral("SplitterHeader"));
      divisor->setChildrenCollapsible(false);
      divisor->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: #a0a0a0; }"));
      divisor->setHandleWidth(4);
      auto* painel = new TnKivFrmMovimentarOcorrenciaHeader(*cabecalho);
      divisor->addWidget(painel->GetPanelPrincipal());
      divisor->addWidget(AForm.Abas());  // taken out of the form's layout
      // Index 1 is the tabs, so they take the extra height when the dialog grows and the header
      // keeps its own.
      divisor->setStretchFactor(1, 1);
      principal->insertWidget(posicao, divisor, 1);
    }
  }
  AdicionarRelatorios(ADM, AForm);
  if (QWidget* historico = Pagina(ADM, AForm, TnKivDPMovimentarOcorrencia::TabHistorico))
    historico->layout()->addWidget(new TnKivFrmMovimentacaoHistoricos(ADM.Historicos()));
  // The page's layout takes ownership of the grid widget, while the grid manager behind it stays
  // with the module.
  if (QWidget* baixas = Pagina(ADM, AForm, TnKivDPMovimentarOcorrencia::TabBaixasAutomaticas)) {
    auto* grade = new TnVisaoGrid(ADM.GradePesquisas());
    grade->setObjectName(QStringLiteral("GridPesquisas"));
    baixas->layout()->addWidget(grade);
  }
}
