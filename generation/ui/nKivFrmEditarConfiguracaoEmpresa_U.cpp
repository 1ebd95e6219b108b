/*
 * Builds the body of the company configuration form: a bold line of description, then a vertical
 * splitter with the flow grid over the activity grid. The static object below ties ConfigurarForm
 * to the dialog's class name, so nothing here calls it directly. Once the form is built, the
 * dialog's events drive the widgets. Each event connection is cut when the widget it uses is
 * destroyed.
 */
#include "generation/ui/nKivFrmEditarConfiguracaoEmpresa_U.h"

#include "core/nEvento_U.h"
#include "generation/nKivDPEditarConfiguracaoEmpresa_U.h"
#include "model/nKivUtilitarios_U.h"
#include "model/ui/nKivUtilitariosForm_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QBoxLayout>
#include <QFont>
#include <QLabel>
#include <QSplitter>
#include <QTreeView>

namespace {

const TnConfiguracaoFormClasse gForm(TnKivDPEditarConfiguracaoEmpresa::NomeClasse,
                                     &NkivFrmEditarConfiguracaoEmpresa::ConfigurarForm);

}  // namespace

void NkivFrmEditarConfiguracaoEmpresa::ConfigurarForm(TnKivDPEditarConfiguracaoEmpresa& ADM, TnFrmPowerParam& AForm) {
  QWidget* corpo = AForm.findChild<QWidget*>(QStringLiteral("CorpoJanela"));
  auto* principal = qobject_cast<QBoxLayout*>(corpo ? corpo->layout() : nullptr);
  // Without the body widget, or when its layout is not a box layout, there is no place to insert
  // anything: the form gets neither grids nor shortcuts.
  if (!principal) return;
  // which configuration the grids show, in words
  auto* descricao = new QLabel;
  descricao->setObjectName(QStringLiteral("lblConfiguracao"));
  descricao->setWordWrap(true);
  QFont negrito = descricao->font();
  negrito.setBold(true);
  descricao->setFont(negrito);
  const auto mostrar = [descricao, &ADM] {
    descricao->setText(ADM.Descricao());
    descricao->setVisible(!ADM.Descricao().isEmpty());
  };
  // Called once by hand, since the event reports only later changes and a description already set
  // would otherwise not appear.
  mostrar();
  // The callback holds a bare pointer to the label, so it must not run once the label is gone. The
  // shared pointer keeps the connection alive until the label's destroyed signal cuts it.
  auto conexaoDescricao = std::make_shared<TnConexao>(ADM.OnDescricaoAlterada.Conectar(mostrar));
  QObject::connect(descricao, &QObject::destroyed, [conexaoDescricao] { conexaoDescricao->Desconectar(); });
  principal->insertWidget(1, descricao);
  auto* geral = new QSplitter(Qt::Vertical);
  geral->setObjectName(QStringLiteral("plGeral"));
  geral->setChildrenCollapsible(false);
  auto* fluxos = new TnVisaoGrid(ADM.GerenteFluxos(), geral);
  fluxos->setObjectName(QStringLiteral("cxGridFluxos"));
  auto* atividades = new TnVisaoGrid(ADM.GerenteAtividades(), geral);
  atividades->setObjectName(QStringLiteral("cxGridAtividades"));
  geral->setStretchFactor(0, 1);
  geral->setStretchFactor(1, 2);
  // after the parameters and the description, before the messages
  principal->insertWidget(2, geral, 1);

  // the look-up refreshed, the keyboard goes to the flows
  auto conexao = std::make_shared<TnConexao>(
      ADM.OnFocarFluxos.Conectar([fluxos] { fluxos->View()->setFocus(Qt::OtherFocusReason); }));
  QObject::connect(fluxos, &QObject::destroyed, [conexao] { conexao->Desconectar(); });

  if (TnKivUtilitarios::ModoTestComplete())
    for (const TnKivAtalhoTeste& a : ADM.AtalhosTeste())
      TnKivUtilitariosForm::ConfigurarAtalho(&AForm, a.Nome, a.Atalho, a.Acao);
  AForm.resize(1200, 720);
}
