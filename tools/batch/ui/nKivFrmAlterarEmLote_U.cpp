/*
 * Shows the check list and the embedded registration screen of a TnKivAlterarEmLoteModelo and
 * keeps both in step with it. A tick by the user goes through ItemAlterado to FModelo.ClicarDado;
 * the changes the rules make come back through the Alterado event and are written into the list
 * with its signals blocked, so that they are not taken for new clicks. The model's Aberto and
 * Fechando events bring the embedded form in and let it go. ConfigurarForm, tied to the four
 * dialog class names, builds the frame on the dialog's tab.
 */
#include "tools/batch/ui/nKivFrmAlterarEmLote_U.h"

#include "app/nDMPowerParam_U.h"
#include "model/nKivDMCatalogo_U.h"
#include "model/nKivUtilitarios_U.h"
#include "tools/batch/nKivAlterarEmLoteModelo_U.h"
#include "tools/batch/nKivDPAlterarEmLote_U.h"
#include "ui/nFrmPowerParam_U.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The frame on the tab of the dialog's form, the window sized for the embedded screen.
void ConfigurarForm(TnKivDPAlterarEmLoteBase& ADM, TnFrmPowerParam& AForm) {
  // The tab is looked up by its title, so the dialog must have added it under the same constant.
  // Frame() dereferences the model made in DepoisConfigurar, which must have run by now.
  QWidget* pagina = AForm.PaginaTab(static_cast<int>(ADM.Tabs().indexOf(TnKivDPAlterarEmLoteBase::TabAlteracao)));
  if (!pagina || !pagina->layout()) return;
  QWidget* frame = ADM.Frame().Procedimento()
                       ? static_cast<QWidget*>(new TnKivFrmAlterarProcedimentosEmLote(ADM.Frame()))
                       : static_cast<QWidget*>(new TnKivFrmAlterarEmLote(ADM.Frame()));
  pagina->layout()->addWidget(frame);
  AForm.resize(1100, 760);
}

const TnConfiguracaoFormClasse gFormAtividades(QStringLiteral("TnKivDPAlterarAtividadeEmLote"), &ConfigurarForm);
const TnConfiguracaoFormClasse gFormFluxos(QStringLiteral("TnKivDPAlterarFluxosEmLote"), &ConfigurarForm);
const TnConfiguracaoFormClasse gFormProcedimentos(QStringLiteral("TnKivDPAlterarProcedimentosEmLote"), &ConfigurarForm);
const TnConfiguracaoFormClasse gFormProcedimento(QStringLiteral("TnKivDPAlterarProcedimentoEmLote"), &ConfigurarForm);

}  // namespace

TnKivFrmAlterarEmLote::TnKivFrmAlterarEmLote(TnKivAlterarEmLoteModelo& AModelo, QWidget* AParent)
    : QWidget(AParent), FModelo(AModelo) {
  setObjectName(QStringLiteral("plGeral"));
  auto* geral = new QVBoxLayout(this);
  geral->setContentsMargins(0, 0, 0, 0);

  FHeader = new QWidget;
  FHeader->setObjectName(QStringLiteral("plHeader"));
  auto* header = new QVBoxLayout(FHeader);
  header->setContentsMargins(4, 4, 4, 4);
  FRotulo = new QLabel(CaptionHeader);
  FRotulo->setObjectName(QStringLiteral("lbHeader"));
  header->addWidget(FRotulo);
  // the entries side by side, each as wide as its caption, in as many rows as the width leaves: the header stays low
  // and the embedded screen keeps the room
  FLista = new QListWidget;
  FLista->setObjectName(QStringLiteral("nCheckListBoxNomesDados"));
  FLista->setFlow(QListView::LeftToRight);
  FLista->setSpacing(2);
  FLista->setWrapping(true);
  FLista->setResizeMode(QListView::Adjust);
  FLista->setMinimumHeight(FLista->fontMetrics().height() * 2 + 16);  // two rows of entries
  FLista->setContextMenuPolicy(Qt::CustomContextMenu);
  header->addWidget(FLista, 1);
  FRotulo->setBuddy(FLista);

  FMenu = new QMenu(this);
  FMenu->setObjectName(QStringLiteral("npmn1"));
  FMenu->addAction(QStringLiteral("Marcar Todos"), this, [this] { FModelo.Marcacao().MarcarTodos(); });
  FMenu->addAction(QStringLiteral("Desmarcar Todos"), this, [this] { FModelo.Marcacao().DesmarcarTodos(); });
  FMenu->addAction(QStringLiteral("Inverter Seleção"), this, [this] { FModelo.Marcacao().InverterSelecao(); });
  // For a scrolling view Qt gives this position in the viewport's coordinates, so it is the
  // viewport, not the list, that maps it to the screen.
  connect(FLista, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APonto) { FMenu->popup(FLista->viewport()->mapToGlobal(APonto)); });
  connect(FLista, &QListWidget::itemChanged, this, &TnKivFrmAlterarEmLote::ItemAlterado);

  FArea = new QWidget;
  FArea->setObjectName(QStringLiteral("plArea"));
  FLayoutArea = new QVBoxLayout(FArea);
  FLayoutArea->setContentsMargins(0, 0, 0, 0);
  FAguarde = new QLabel(QStringLiteral("Aguarde..."));
  FAguarde->setAlignment(Qt::AlignCenter);
  FLayoutArea->addWidget(FAguarde);

  FSplitter = new QSplitter(Qt::Vertical);
  FSplitter->setObjectName(QStringLiteral("nSplitter2"));
  FSplitter->setChildrenCollapsible(false);
  FSplitter->addWidget(FHeader);
  FSplitter->addWidget(FArea);
  FSplitter->setStretchFactor(1, 1);
  FSplitter->setSizes({120, 600});
  geral->addWidget(FSplitter);
  // Qt emits splitterMoved when the handle is dragged, not for setSizes, so the heights
  // AjustarAlturaHeader sets do not count as the user's choice.
  connect(FSplitter, &QSplitter::splitterMoved, this, [this] { FHeaderDoUsuario = true; });

  FConexoes.push_back(FModelo.Marcacao().Alterado.Conectar([this](int AIndice) {
    if (AIndice < 0) PreencherLista();
    else AtualizarItem(AIndice);
  }));
  FConexoes.push_back(FModelo.Aberto.Conectar([this] { Embutir(); }));
  FConexoes.push_back(FModelo.Fechando.Conectar([this] { Soltar(); }));
  // The model may have been filled and opened before this frame existed, and its past events are
  // not repeated: the constructor catches up by itself.
  PreencherLista();
  if (FModelo.DM()) Embutir();
}

// The handlers capture this frame, and the model is only referenced and may live longer, so the
// connections go before the widgets do.
TnKivFrmAlterarEmLote::~TnKivFrmAlterarEmLote() { FConexoes.clear(); }

void TnKivFrmAlterarEmLote::PreencherLista() {
  // Both guards keep the refill from reaching ItemAlterado as clicks. The blocker silences the
  // list widget's own signals only; the view still repaints.
  FAtualizando = true;
  const QSignalBlocker bloqueio(FLista);
  FLista->clear();
  for (const TnKivMarcacaoDadosLote::TnItem& i : FModelo.Marcacao().Itens()) {
    auto* item = new QListWidgetItem(i.Caption, FLista);
    item->setData(Qt::UserRole, i.Descritor.Dado);
    // Without ItemIsEnabled the user cannot tick the entry, but AtualizarItem still shows a check
    // that a rule of the model gives it.
    item->setFlags(i.Habilitado ? (Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable)
                                : Qt::ItemIsUserCheckable);
    item->setCheckState(i.Marcado ? Qt::Checked : Qt::Unchecked);
  }
  FAtualizando = false;
  AjustarAlturaHeader();
}

void TnKivFrmAlterarEmLote::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  AjustarAlturaHeader();
}

void TnKivFrmAlterarEmLote::AjustarAlturaHeader() {
  // An empty list has no last entry to measure.
  if (FHeaderDoUsuario || FLista->count() == 0) return;
  // the rows the entries take at the list's present width
  FLista->doItemsLayout();
  const QRect ultima = FLista->visualItemRect(FLista->item(FLista->count() - 1));
  // visualItemRect is relative to the visible part, so the scrolled distance is added back;
  // bottom() is the last pixel inside, hence the 1. With bottom 59, scroll 20 and spacing 2 the
  // content is 59 + 1 + 20 + 4 = 84 pixels high.
  const int conteudo = ultima.bottom() + 1 + FLista->verticalScrollBar()->value() + 2 * FLista->spacing();
  const QMargins m = FHeader->layout()->contentsMargins();
  const int altura = m.top() + FRotulo->sizeHint().height() + FHeader->layout()->spacing() + conteudo +
                     2 * FLista->frameWidth() + m.bottom();
  // With 600 pixels to share, the header may take max(120, 200) = 200: entries needing 150 get 150
  // and leave 450 to the screen, entries needing 260 get 200 and scroll. With 300 to share the
  // limit is 120.
  const int total = FSplitter->height() - FSplitter->handleWidth();
  // the embedded screen keeps most of the room
  const int header = qMin(altura, qMax(120, total / 3));
  if (total > header && FSplitter->sizes().value(0) != header) FSplitter->setSizes({header, total - header});
}

void TnKivFrmAlterarEmLote::AtualizarItem(int AIndice) {
  QListWidgetItem* item = FLista->item(AIndice);
  if (!item) return;
  FAtualizando = true;
  const QSignalBlocker bloqueio(FLista);
  item->setCheckState(FModelo.Marcacao().Itens()[AIndice].Marcado ? Qt::Checked : Qt::Unchecked);
  FAtualizando = false;
}

void TnKivFrmAlterarEmLote::ItemAlterado(QListWidgetItem* AItem) {
  if (FAtualizando || !AItem) return;
  FLista->setCurrentItem(AItem);
  const int indice = FLista->row(AItem);
  const bool marcado = AItem->checkState() == Qt::Checked;
  // itemChanged comes for any change of an entry's data, not just its check; a check equal to the
  // model's is no click and must not run the rules.
  if (indice < FModelo.Marcacao().Quantidade() && FModelo.Marcacao().Itens()[indice].Marcado == marcado) return;
  FModelo.ClicarDado(indice, marcado);
}

void TnKivFrmAlterarEmLote::Embutir() {
  // A form left from an earlier template is forgotten first, so that FForm never points to the old
  // one while the new one is made.
  Soltar();
  TnKivDMCatalogoBase* dm = FModelo.DM();
  if (!dm) return;
  FAguarde->hide();
  FForm = dm->CriarFormEmbutido(FArea);
  if (!FForm) return;
  TnKivUtilitarios::PrepararParaTestComplete(*dm, FForm, QStringLiteral("lote"));
  FLayoutArea->addWidget(FForm);
  FForm->show();
}

void TnKivFrmAlterarEmLote::Soltar() {
  // the module destroys its form with itself (a form still here when the frame goes goes with the frame, and the
  // module hears of it)
  FForm = nullptr;
  if (FAguarde) FAguarde->show();
}
