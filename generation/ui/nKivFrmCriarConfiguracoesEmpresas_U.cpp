/*
 * Rearranges the companies tab of a parameter form into a split view: the companies grid on the
 * left, and on the right the procedure field with its load button above the flows and activities
 * grids. ConfigurarForm is registered for the data module's class through a static object and
 * builds everything in one pass. The widgets keep references to the data module, which supplies
 * the grids, loads the procedure and raises the event that refreshes its name.
 */
#include "generation/ui/nKivFrmCriarConfiguracoesEmpresas_U.h"

#include "core/nEvento_U.h"
#include "generation/nKivDPCriarConfiguracoesEmpresas_U.h"
#include "model/nKivUtilitarios_U.h"
#include "model/ui/nKivUtilitariosForm_U.h"
#include "ui/Nutilui_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>

namespace {

// Constructed during static initialization; nothing else here refers to ConfigurarForm, so this
// object has to be linked in for the layout to apply.
const TnConfiguracaoFormClasse gForm(TnKivDPCriarConfiguracoesEmpresas::NomeClasse,
                                     &NkivFrmCriarConfiguracoesEmpresas::ConfigurarForm);

// A grid under its caption.
QWidget* GradeComTitulo(const QString& ATitulo, TnGerentecxGrid& AGerente, const QString& ANome) {
  // Created without a parent: the splitter that receives the panel becomes its owner.
  auto* painel = new QWidget;
  auto* v = new QVBoxLayout(painel);
  v->setContentsMargins(0, 0, 0, 0);
  auto* titulo = new QLabel(ATitulo, painel);
  auto* grade = new TnVisaoGrid(AGerente, painel);
  grade->setObjectName(ANome);
  titulo->setBuddy(grade->View());
  v->addWidget(titulo);
  v->addWidget(grade, 1);
  return painel;
}

// The procedure's caption and field, out of the parameters' page, into APainel.
void MoverProcedimento(TnFrmPowerParam& AForm, QBoxLayout& APainel) {
  const QString nome = QString::fromLatin1(TnKivDPCriarConfiguracoesEmpresas::pProcedimento);
  QWidget* controle = AForm.Controle(nome);
  QLabel* rotulo = AForm.Rotulo(nome);
  if (!controle || !rotulo) return;
  if (auto* formulario = qobject_cast<QFormLayout*>(controle->parentWidget()->layout())) {
    // takeRow detaches the row and keeps its widgets, whereas removeRow would delete them. The
    // layout items it returns belong to the caller.
    const QFormLayout::TakeRowResult linha = formulario->takeRow(controle);
    delete linha.labelItem;  // the items only, the widgets go on below
    delete linha.fieldItem;
  }
  APainel.addWidget(rotulo);
  APainel.addWidget(controle, 1);
  // Changing a widget's parent hides it in Qt, and one hidden explicitly stays so until it is
  // shown.
  rotulo->show();
  controle->show();
}

}  // namespace

void NkivFrmCriarConfiguracoesEmpresas::ConfigurarForm(TnKivDPCriarConfiguracoesEmpresas& ADM, TnFrmPowerParam& AForm) {
  QWidget* pagina = AForm.PaginaTab(ADM.TabEmpresas());
  auto* layout = pagina ? qobject_cast<QBoxLayout*>(pagina->layout()) : nullptr;
  // Without a box layout on the page nothing is built, and the shortcuts and the resize at the end
  // are skipped too.
  if (!layout) return;

  auto* divisor = new QSplitter(Qt::Horizontal, pagina);
  divisor->setObjectName(QStringLiteral("plEmpresas"));
  divisor->setChildrenCollapsible(false);
  divisor->addWidget(GradeComTitulo(QStringLiteral("  Empresas:"), ADM.GerenteEmpresas(), QStringLiteral("GradeEmpresas")));

  auto* direita = new QWidget;
  auto* v = new QVBoxLayout(direita);
  v->setContentsMargins(0, 0, 0, 0);
  auto* topo = new QWidget(direita);
  topo->setObjectName(QStringLiteral("plProcedimento"));
  topo->setMaximumWidth(760);
  auto* h = new QHBoxLayout(topo);
  h->setContentsMargins(0, 0, 0, 0);
  MoverProcedimento(AForm, *h);
  auto* carregar = new QPushButton(QStringLiteral("Carregar"), topo);
  carregar->setObjectName(QStringLiteral("btnCarregarProcedimento"));
  carregar->setToolTip(QStringLiteral("Carregar os fluxos e as atividades do procedimento"));
  // ADM is captured by reference, so it must outlive the button.
  QObject::connect(carregar, &QPushButton::clicked, carregar,
                   [&ADM] { Nutilui::ExecutarProtegido([&ADM] { ADM.AtualizarProcedimento(); }); });
  h->addWidget(carregar);
  // the name of the procedure loaded, beside its code
  auto* nome = new QLabel(topo);
  nome->setObjectName(QStringLiteral("lblNomeProcedimento"));
  nome->setMinimumWidth(160);
  const auto mostrarNome = [nome, &ADM] { nome->setText(ADM.NomeProcedimento()); };
  // Called once directly, because the event reports later changes only and a procedure may already
  // be loaded.
  mostrarNome();
  auto conexao = std::make_shared<TnConexao>(ADM.OnProcedimentoAlterado.Conectar(mostrarNome));
  // The handler holds a bare pointer to the label. Disconnecting when the label is destroyed keeps
  // a later OnProcedimentoAlterado from writing to a deleted widget; the shared pointer keeps the
  // connection object alive until then.
  QObject::connect(nome, &QObject::destroyed, [conexao] { conexao->Desconectar(); });
  h->addWidget(nome);
  v->addWidget(topo);
  auto* fluxosAtividades = new QSplitter(Qt::Vertical, direita);
  fluxosAtividades->setChildrenCollapsible(false);
  fluxosAtividades->addWidget(GradeComTitulo(QStringLiteral("Fluxos:"), ADM.GerenteFluxos(), QStringLiteral("GradeFluxos")));
  fluxosAtividades->addWidget(
      GradeComTitulo(QStringLiteral("Atividades:"), ADM.GerenteAtividades(), QStringLiteral("GradeAtividades")));
  v->addWidget(fluxosAtividades, 1);
  divisor->addWidget(direita);
  divisor->setStretchFactor(0, 1);
  divisor->setStretchFactor(1, 1);
  // The sizes act as a 7 to 6 ratio, since the splitter fits them to the width it really gets.
  divisor->setSizes({700, 600});
  layout->addWidget(divisor, 1);

  if (TnKivUtilitarios::ModoTestComplete())
    for (const TnKivAtalhoTeste& a : ADM.AtalhosTeste())
      TnKivUtilitariosForm::ConfigurarAtalho(&AForm, a.Nome, a.Atalho, a.Acao);
  AForm.resize(1200, 700);
}
