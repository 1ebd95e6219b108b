/*
 * Builds a two-pane area for a menu-association form: a tree drawn from the data module's nodes on
 * one side, an embedded links form on the other. Picking an item passes its node to the module,
 * which reports back through two events, one that redraws the tree and one that shows or hides the
 * links pane. The widgets keep no data of their own beyond a map from tree item to node, so that
 * map has to be rebuilt together with the tree.
 */
#include "occurrences/ui/nKivFrmAssociarAtividadesMenus_U.h"

#include "app/nDMPowerParam_U.h"
#include "core/nEvento_U.h"
#include "occurrences/nKivAssociarAtividadesMenus_U.h"
#include "ui/nFrmPowerParam_U.h"

#include <QBoxLayout>
#include <QBrush>
#include <QFont>
#include <QHash>
#include <QSplitter>
#include <QTreeWidget>

namespace {

// Constructed during static initialisation, so the configurator is registered by class name
// without any explicit call.
const TnConfiguracaoFormClasse gForm(QStringLiteral("TnKivDPAssociarAtividadesMenus"),
                                     &NkivFrmAssociarAtividadesMenus::ConfigurarForm);

// The tree of the data module's nodes; each item knows its node.
class TnArvoreMenus : public QTreeWidget {
public:
  TnArvoreMenus(TnKivDPAssociarAtividadesMenus& ADM, QWidget* APai) : QTreeWidget(APai), FDM(ADM) {
    setObjectName(QStringLiteral("tvMenus"));
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* AAtual) {
      // Clearing and refilling the tree can change the current item; without this guard a rebuild
      // would reach the module as if the user had chosen something.
      if (FMontando) return;
      FDM.SelecionarNo(FNos.value(AAtual, nullptr));
    });
    FConexao = FDM.OnArvoreAlterada.Conectar([this] { Montar(); });
    Montar();
  }

  // Rebuilds from scratch: the items are deleted before the map that uses them as keys is emptied,
  // and the guard stays up for both steps. No item is made current afterwards.
  void Montar() {
    FMontando = true;
    clear();
    FNos.clear();
    auto* raiz = new QTreeWidgetItem(this, {FDM.Raiz().Texto});
    FNos.insert(raiz, &FDM.Raiz());
    for (const auto& f : FDM.Raiz().Filhos) Adicionar(raiz, *f);
    raiz->setExpanded(true);
    FMontando = false;
  }

private:
  void Adicionar(QTreeWidgetItem* APai, const TnKivNoMenu& ANo) {
    auto* item = new QTreeWidgetItem(APai, {ANo.Texto});
    FNos.insert(item, &ANo);
    // A node without children is a leaf; the recursion below ends there.
    if (ANo.Filhos.empty()) {
      QFont f = item->font(0);
      f.setBold(true);
      item->setFont(0, f);
      item->setForeground(0, QBrush(Qt::black));
    }
    if (FDM.Destacado(ANo)) item->setBackground(0, QBrush(Qt::yellow));
    for (const auto& f : ANo.Filhos) Adicionar(item, *f);
    // a keyword shows where it was found
    if (!FDM.Param(TnKivDPAssociarAtividadesMenus::pFiltro).GetAsString().trimmed().isEmpty()) item->setExpanded(true);
  }

  TnKivDPAssociarAtividadesMenus& FDM;
  QHash<QTreeWidgetItem*, const TnKivNoMenu*> FNos;
  TnConexao FConexao;
  bool FMontando = false;
};

}  // namespace

void NkivFrmAssociarAtividadesMenus::ConfigurarForm(TnKivDPAssociarAtividadesMenus& ADM, TnFrmPowerParam& AForm) {
  QWidget* corpo = AForm.findChild<QWidget*>(QStringLiteral("CorpoJanela"));
  auto* principal = qobject_cast<QBoxLayout*>(corpo ? corpo->layout() : nullptr);
  // Without a box layout to insert into, the form stays as generated.
  if (!principal) return;
  auto* dados = new QSplitter(Qt::Horizontal);
  dados->setObjectName(QStringLiteral("plDados"));
  dados->setChildrenCollapsible(false);
  auto* arvore = new TnArvoreMenus(ADM, dados);
  arvore->setMinimumWidth(300);
  auto* atividades = new QWidget(dados);
  atividades->setObjectName(QStringLiteral("plAtividades"));
  auto* layout = new QVBoxLayout(atividades);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ADM.DMLinks().CriarFormEmbutido(atividades));
  // The event connected below reports later changes, so the starting visibility has to be read
  // here.
  atividades->setVisible(ADM.AtividadesVisiveis());
  dados->setSizes({544, 600});
  dados->setStretchFactor(1, 1);
  // after the keyword, before the messages
  principal->insertWidget(1, dados, 1);
  // The lambda on the panel's destruction shares ownership of the connection, keeping it alive
  // past this function. Disconnecting there matters because the event handler holds a raw pointer
  // to the panel.
  auto conexao = std::make_shared<TnConexao>(
      ADM.OnAtividadesVisiveis.Conectar([atividades](bool AVisivel) { atividades->setVisible(AVisivel); }));
  // the handler ends with the panel
  QObject::connect(atividades, &QObject::destroyed, [conexao] { conexao->Desconectar(); });
  AForm.resize(1200, 700);
}
