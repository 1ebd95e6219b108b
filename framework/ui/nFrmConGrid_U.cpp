#include "ui/nFrmConGrid_U.h"

#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TnFrmConGrid::TnFrmConGrid(TnDMClientDataSet& ADM, bool AMultiplo, QWidget* AParent)
    : QDialog(AParent), FDM(ADM), FMultiplo(AMultiplo) {
  setObjectName(QStringLiteral("frmConGrid") + ADM.ClassName());
  setWindowTitle(ADM.Caption());
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  TnGerentecxGrid& g = FDM.GerenteGrid();
  g.SetGridReadOnly(true);
  g.SetColunaSelecao(AMultiplo);
  g.SetMostrarOcultarAgrupamento(false);
  TnVisaoGrid::LargurasIniciais(FDM);
  // a long list narrows as the user types, whatever column holds what he remembers
  auto* pesquisa = new QLineEdit(this);
  pesquisa->setObjectName(QStringLiteral("Pesquisa"));
  pesquisa->setPlaceholderText(QStringLiteral("Pesquisar: digite parte de qualquer coluna"));
  pesquisa->setClearButtonEnabled(true);
  layout->addWidget(pesquisa);
  g.SetTextoPesquisa({});
  connect(pesquisa, &QLineEdit::textChanged, this, [&g](const QString& ATexto) { g.SetTextoPesquisa(ATexto); });
  // the arrows move through the rows shown while the search keeps the focus
  pesquisa->installEventFilter(this);
  FPesquisa = pesquisa;
  FGrade = new TnVisaoGrid(g, this);
  FGrade->setObjectName(QStringLiteral("Grade"));
  layout->addWidget(FGrade, 1);
  auto* botoes = new QDialogButtonBox(this);
  FOk = botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  FOk->setDefault(true);
  FCancelarBotao = botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FGrade->View(), &QTreeView::doubleClicked, this, [this](const QModelIndex& AIndice) {
    if (!FMultiplo && FDM.GerenteGrid().BookmarkDoIndice(AIndice) >= 0) accept();
  });
  connect(&g, &TnGerentecxGrid::EstadoDadosAlterado, this, &TnFrmConGrid::AtualizarOk);
  layout->addWidget(botoes);
  AtualizarOk();
  resize(640, 420);
}

TnBookmark TnFrmConGrid::LinhaEscolhida() const {
  const TnGerentecxGrid& g = FDM.GerenteGrid();
  return g.LinhasNaVista() > 0 ? g.BookmarkAtual() : -1;
}

void TnFrmConGrid::AtualizarOk() {
  // rows marked count even when the search hides them; otherwise OK needs the highlighted row
  FOk->setEnabled(LinhaEscolhida() >= 0 || (FMultiplo && !FDM.GerenteGrid().BookmarksSelecionados().isEmpty()));
}

void TnFrmConGrid::accept() {
  AtualizarOk();
  if (!FOk->isEnabled()) return;
  // what the caller reads is the dataset's row: the one highlighted
  if (const TnBookmark linha = LinhaEscolhida(); linha >= 0) {
    TnClientDataSet& cds = FDM.nClientDataSet();
    if (cds.GetBookmark() != linha) cds.GotoBookmark(linha);
  }
  QDialog::accept();
}

bool TnFrmConGrid::eventFilter(QObject* AObjeto, QEvent* AEvento) {
  if (AObjeto == FPesquisa && AEvento->type() == QEvent::KeyPress) {
    using M = TnGerentecxGrid::TnMovimentoVista;
    const int tecla = static_cast<QKeyEvent*>(AEvento)->key();
    if (tecla == Qt::Key_Down || tecla == Qt::Key_Up) {
      FDM.GerenteGrid().MoverNaVista(tecla == Qt::Key_Down ? M::Proxima : M::Anterior);
      return true;
    }
  }
  return QDialog::eventFilter(AObjeto, AEvento);
}

TnFrmConGrid::~TnFrmConGrid() {
  // the look-up's rows whole again for the next opening
  FDM.GerenteGrid().SetTextoPesquisa({});
}
