#include "ui/nFrmConGrid_U.h"

#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nGridModelos_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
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
  // the rows marked, counted beside OK: a search may hide some of them, and OK takes them all
  auto* rodape = new QHBoxLayout;
  FMarcados = new QLabel(this);
  FMarcados->setObjectName(QStringLiteral("Marcados"));
  FMarcados->setVisible(false);
  rodape->addWidget(FMarcados);
  rodape->addWidget(botoes, 1);
  layout->addLayout(rodape);
  if (auto* modelo = qobject_cast<TnProxyGrupoGrid*>(g.Modelo()))
    connect(modelo, &TnProxyGrupoGrid::SelecaoAlterada, this, &TnFrmConGrid::AtualizarOk);
  AtualizarOk();
  resize(640, 420);
}

TnBookmark TnFrmConGrid::LinhaEscolhida() const {
  const TnGerentecxGrid& g = FDM.GerenteGrid();
  return g.LinhasNaVista() > 0 ? g.BookmarkAtual() : -1;
}

void TnFrmConGrid::AtualizarOk() {
  // rows marked count even when the search hides them; otherwise OK needs the highlighted row
  const qsizetype marcados = FMultiplo ? FDM.GerenteGrid().BookmarksSelecionados().size() : 0;
  FOk->setEnabled(LinhaEscolhida() >= 0 || marcados > 0);
  FMarcados->setText(marcados == 1 ? QStringLiteral("1 marcado") : QStringLiteral("%1 marcados").arg(marcados));
  FMarcados->setVisible(marcados > 0);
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
