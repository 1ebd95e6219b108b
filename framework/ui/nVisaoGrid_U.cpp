/*
 * Shows the rows of a grid manager in a tree view, with a box of grouped columns above it and a
 * row navigator below. The manager holds the state (order, grouping, widths, options), so a click
 * or drag here mostly calls the manager, and its signals come back to the Aplicar and Atualizar
 * methods, which redraw the view from it. Applying that state moves and resizes header sections,
 * which signals again, so the FAplicando counter keeps those echoes from being recorded as the
 * user's work. The header draws several sort arrows and starts the drag that groups a column; the
 * delegates draw cell buttons and open the editors. A value the model refuses goes back, after a
 * message, to an editor opened on the same cell. Views of one manager share its selection model,
 * and a view must stand being left without its manager.
 */
#include "ui/nVisaoGrid_U.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QHelpEvent>
#include <QVBoxLayout>

#include "app/Ndialogs_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nGridModelos_U.h"
#include "core/Nutiltexto_U.h"
#include "db/nClientDataSetModel_U.h"
#include "db/nClientDataSet_U.h"
#include "ui/nEditores_U.h"

using Nutiltexto::Latin1;

namespace {

// The group-by box: the grouped columns as buttons (a click ungroups), and a drop target for header sections.
class TnCaixaAgrupamento : public QFrame {
 public:
  // The box changes no grouping itself: a drop or a click only calls one of the two callbacks with
  // a field name, and the buttons change when TnVisaoGrid::AtualizarCaixaGrupo calls Atualizar
  // with the manager's groups.
  TnCaixaAgrupamento(QWidget* AParent, std::function<void(const QString&)> AAgrupar,
                     std::function<void(const QString&)> ADesagrupar)
      : QFrame(AParent), FAgrupar(std::move(AAgrupar)), FDesagrupar(std::move(ADesagrupar)) {
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    FLayout = new QHBoxLayout(this);
    FLayout->setContentsMargins(4, 2, 4, 2);
    FDica = new QLabel(QStringLiteral("Arraste o cabeçalho de uma coluna para cá para agrupar por ela"), this);
    FDica->setEnabled(false);
    FLayout->addWidget(FDica);
    FLayout->addStretch();
  }

  // Builds the buttons anew from pairs of field name and caption, in grouping order. They are
  // inserted from position 0, so the hint label and the stretch stay behind them: two groups take
  // places 0 and 1, the hidden hint 2 and the stretch 3.
  void Atualizar(const QVector<QPair<QString, QString>>& AGrupos) {
    for (QToolButton* b : FBotoes) {
      FLayout->removeWidget(b);
      b->hide();
      b->deleteLater();  // it may be the button whose click got us here
    }
    // The old buttons still exist until the event loop deletes them, but the next call must not
    // touch them again.
    FBotoes.clear();
    FDica->setVisible(AGrupos.isEmpty());
    int pos = 0;
    for (const auto& [campo, caption] : AGrupos) {
      auto* b = new QToolButton(this);
      b->setText(caption + QStringLiteral("  ×"));
      b->setToolTip(QStringLiteral("Clique para desagrupar"));
      // The lambda needs a copy of its own: campo refers into AGrupos, which the caller drops long
      // before the user clicks.
      const QString nome = campo;
      QObject::connect(b, &QToolButton::clicked, this, [this, nome] { FDesagrupar(nome); });
      FLayout->insertWidget(pos++, b);
      FBotoes.push_back(b);
    }
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* AEvento) override {
    // Qt delivers the drop only where the enter was accepted, so text or files dragged from
    // elsewhere never get as far as dropEvent.
    if (AEvento->mimeData()->hasFormat(Latin1(TnCabecalhoGrid::MimeColuna))) AEvento->acceptProposedAction();
  }
  void dropEvent(QDropEvent* AEvento) override {
    const QByteArray campo = AEvento->mimeData()->data(Latin1(TnCabecalhoGrid::MimeColuna));
    if (campo.isEmpty()) return;
    AEvento->acceptProposedAction();
    // This runs while the header's mouseMoveEvent is still inside the drag's exec, so whatever the
    // grouping rebuilds, the header itself has to survive the call.
    FAgrupar(QString::fromUtf8(campo));
  }

 private:
  std::function<void(const QString&)> FAgrupar, FDesagrupar;
  QHBoxLayout* FLayout;
  QLabel* FDica;
  std::vector<QToolButton*> FBotoes;
};

// First, prior, next, last, insert, delete, post, cancel, and the row position.
class TnNavegadorGrid : public QWidget {
 public:
  // Only creates the buttons and the position label. TnVisaoGrid::Montar connects the clicks, and
  // AtualizarNavegador decides which buttons are shown and enabled.
  explicit TnNavegadorGrid(QWidget* AParent) : QWidget(AParent) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    const auto botao = [this, l](QStyle::StandardPixmap AIcone, const QString& ATexto, const QString& ADica) {
      auto* b = new QToolButton(this);
      // SP_CustomBase serves here as the mark for "no standard icon": such a button shows its text
      // instead.
      if (AIcone != QStyle::SP_CustomBase)
        b->setIcon(style()->standardIcon(AIcone));
      else
        b->setText(ATexto);
      b->setToolTip(ADica);
      b->setAutoRaise(true);
      l->addWidget(b);
      return b;
    };
    Primeiro = botao(QStyle::SP_MediaSkipBackward, {}, QStringLiteral("Primeiro"));
    Anterior = botao(QStyle::SP_MediaSeekBackward, {}, QStringLiteral("Anterior"));
    Proximo = botao(QStyle::SP_MediaSeekForward, {}, QStringLiteral("Próximo"));
    Ultimo = botao(QStyle::SP_MediaSkipForward, {}, QStringLiteral("Último"));
    Inserir = botao(QStyle::SP_CustomBase, QStringLiteral("+"), QStringLiteral("Inserir"));
    Excluir = botao(QStyle::SP_CustomBase, QStringLiteral("−"), QStringLiteral("Excluir"));
    Gravar = botao(QStyle::SP_CustomBase, QStringLiteral("✓"), QStringLiteral("Gravar"));
    Cancelar = botao(QStyle::SP_CustomBase, QStringLiteral("✗"), QStringLiteral("Cancelar"));
    Posicao = new QLabel(this);
    Posicao->setObjectName(QStringLiteral("PosicaoRegistro"));
    l->addSpacing(8);
    l->addWidget(Posicao);
    l->addStretch();
  }
  QToolButton *Primeiro, *Anterior, *Proximo, *Ultimo, *Inserir, *Excluir, *Gravar, *Cancelar;
  QLabel* Posicao;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
TnCabecalhoGrid::TnCabecalhoGrid(QWidget* AParent) : QHeaderView(Qt::Horizontal, AParent) {
  setSectionsClickable(true);
  setSectionsMovable(true);
  setHighlightSections(false);
  setContextMenuPolicy(Qt::CustomContextMenu);
}

// The map goes from logical section to direction and replaces the former one whole, so a section
// missing from it loses its arrow. It exists because QHeaderView's own indicator knows a single
// sorted section, while the manager sorts by several keys.
void TnCabecalhoGrid::SetOrdens(const QHash<int, Qt::SortOrder>& AOrdens) {
  FOrdens = AOrdens;
  viewport()->update();
}

void TnCabecalhoGrid::initStyleOptionForIndex(QStyleOptionHeader* AOpcao, int ALogica) const {
  QHeaderView::initStyleOptionForIndex(AOpcao, ALogica);
  const auto it = FOrdens.constFind(ALogica);
  // the style's "down" arrow is the ascending one, as QHeaderView itself maps it
  if (it == FOrdens.constEnd()) AOpcao->sortIndicator = QStyleOptionHeader::None;
  else AOpcao->sortIndicator = *it == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
  // The selection section carries the check box that paintSection draws, and a caption would show
  // beneath it.
  if (ALogica == FSecaoSelecao) AOpcao->text.clear();
}

void TnCabecalhoGrid::paintSection(QPainter* APintor, const QRect& ARet, int ALogica) const {
  // the style leaves the painter clipped to nothing after drawing the section
  APintor->save();
  QHeaderView::paintSection(APintor, ARet, ALogica);
  APintor->restore();
  if (ALogica != FSecaoSelecao || !model()) return;
  APintor->save();
  QStyleOptionButton op;
  op.initFrom(this);
  const int lado = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
  // Centres the indicator in the section. With a section 26 pixels wide starting at 0 and an
  // indicator of 16, the centre is 12 and the box runs from 4 to 19.
  op.rect = QRect(ARet.center().x() - lado / 2, ARet.center().y() - lado / 2, lado, lado);
  // A model that answers nothing for this role gives an invalid variant, whose toInt is 0, the
  // same as Qt::Unchecked, so the box is drawn empty.
  const auto estado = model()->headerData(ALogica, Qt::Horizontal, TnPapelGrid::MarcadoTodos).toInt();
  op.state = QStyle::State_Enabled | (estado == Qt::Checked          ? QStyle::State_On
                                      : estado == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                       : QStyle::State_Off);
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &op, APintor, this);
  APintor->restore();
}

void TnCabecalhoGrid::mousePressEvent(QMouseEvent* AEvento) {
  // Forgotten at each press, so that a press with another button, on the selection section or on a
  // resize handle cannot drag the column of an earlier press.
  FSecaoPressionada = -1;
  const QPoint p = AEvento->position().toPoint();
  const int s = logicalIndexAt(p);
  if (s >= 0 && s != FSecaoSelecao && AEvento->button() == Qt::LeftButton) {
    // not on a resize handle
    const int x = sectionViewportPosition(s);
    // Leaves 4 pixels at each edge to QHeaderView's resizing. For a section from 100 with width
    // 80, a press at 104 or 176 is ignored, and one from 105 to 175 may become a drag.
    if (p.x() - x > 4 && x + sectionSize(s) - p.x() > 4) {
      FSecaoPressionada = s;
      FPontoPressao = p;
    }
  }
  QHeaderView::mousePressEvent(AEvento);
}

// Turns a section move into a drag and drop once the pointer is above the header by more than the
// start distance: with a distance of 10, y = -10 still moves the section and y = -11 starts the
// drag. Below that limit QHeaderView goes on reordering the sections as usual.
void TnCabecalhoGrid::mouseMoveEvent(QMouseEvent* AEvento) {
  const QPoint p = AEvento->position().toPoint();
  if (FArrastarParaFora && FSecaoPressionada >= 0 && (AEvento->buttons() & Qt::LeftButton) &&
      p.y() < -QApplication::startDragDistance()) {
    const int secao = FSecaoPressionada;
    // Cleared before the drag's own event loop starts, so that a move arriving meanwhile cannot
    // start a second one.
    FSecaoPressionada = -1;
    {
      // end the header's own move where it began, without a click
      const QSignalBlocker bloqueio(this);
      const QPointF origem(FPontoPressao);
      const QPointF global(mapToGlobal(FPontoPressao));
      // The drag swallows the real mouse release, which would leave QHeaderView believing that a
      // section is still being moved. It gets a move back to the press point and a release made
      // here; with the signals blocked, neither sectionClicked (a sort) nor sectionMoved reaches
      // the view.
      QMouseEvent volta(QEvent::MouseMove, origem, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QHeaderView::mouseMoveEvent(&volta);
      QMouseEvent solta(QEvent::MouseButtonRelease, origem, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QHeaderView::mouseReleaseEvent(&solta);
    }
    // The drag carries the field name in UTF-8, as the box's dropEvent reads it, and not the
    // section number, which means nothing outside this header. Without a name there is nothing to
    // group by, and the move simply ends.
    const QString campo = model() ? model()->headerData(secao, Qt::Horizontal, TnClientDataSetModel::FieldNameRole)
                                        .toString()
                                  : QString();
    if (campo.isEmpty()) return;
    auto* drag = new QDrag(this);  // child of the header, released once the drag ends
    auto* mime = new QMimeData;    // owned by the drag
    mime->setData(Latin1(MimeColuna), campo.toUtf8());
    mime->setText(campo);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
    drag->deleteLater();
    return;
  }
  QHeaderView::mouseMoveEvent(AEvento);
}

// ---------------------------------------------------------------------------------------------------------------
TnDelegateBotaoGrid::TnDelegateBotaoGrid(QStringList ACaptions, QStringList ADicas,
                                         std::function<void(const QModelIndex&, int)> AOnClique, QObject* AParent)
    : QStyledItemDelegate(AParent),
      FCaptions(std::move(ACaptions)),
      FDicas(std::move(ADicas)),
      FOnClique(std::move(AOnClique)) {}

// A button without a caption of its own shows the cell's text. A number out of range also ends up
// with the cell's text, because value() gives an empty string for it, so callers check the range
// themselves.
QString TnDelegateBotaoGrid::Texto(const QModelIndex& AIndice, int ABotao) const {
  const QString c = FCaptions.value(ABotao);
  return c.isEmpty() ? AIndice.data(Qt::DisplayRole).toString() : c;
}

// Group rows have no buttons, nor has a cell where every button's text comes out empty; both are
// then painted and handled as ordinary cells.
bool TnDelegateBotaoGrid::TemBotoes(const QModelIndex& AIndice) const {
  if (!AIndice.isValid() || AIndice.data(TnPapelGrid::EhGrupo).toBool()) return false;
  for (int i = 0; i < FCaptions.size(); ++i)
    if (!Texto(AIndice, i).isEmpty()) return true;
  return false;
}

// Painting and hit testing both use this rectangle, so what is drawn is what is clicked. A cell
// 100 pixels wide from 0 with three buttons gives 0 to 32, 33 to 65 and 66 to 99, the last one a
// pixel wider. A button out of range gets a null rectangle.
QRect TnDelegateBotaoGrid::RetanguloBotao(const QRect& ACelula, int ABotao) const {
  const int n = int(FCaptions.size());
  if (n == 0 || ABotao < 0 || ABotao >= n) return {};
  // equal shares; the last takes what the division leaves
  const int largura = ACelula.width() / n;
  const int esquerda = ACelula.left() + ABotao * largura;
  const int direita = ABotao == n - 1 ? ACelula.right() : esquerda + largura - 1;
  return QRect(QPoint(esquerda, ACelula.top()), QPoint(direita, ACelula.bottom()));
}

int TnDelegateBotaoGrid::BotaoEm(const QRect& ACelula, const QPoint& APonto) const {
  for (int i = 0; i < FCaptions.size(); ++i)
    if (RetanguloBotao(ACelula, i).contains(APonto)) return i;
  return -1;
}

void TnDelegateBotaoGrid::paint(QPainter* APintor, const QStyleOptionViewItem& AOpcao,
                                const QModelIndex& AIndice) const {
  if (!TemBotoes(AIndice)) {
    QStyledItemDelegate::paint(APintor, AOpcao, AIndice);
    return;
  }
  // The cell's background, selection and focus are drawn first without the text, which would
  // otherwise show between the buttons; the buttons then go on top.
  QStyleOptionViewItem fundo = AOpcao;
  initStyleOption(&fundo, AIndice);
  fundo.text.clear();
  QStyle* estilo = fundo.widget ? fundo.widget->style() : QApplication::style();
  estilo->drawControl(QStyle::CE_ItemViewItem, &fundo, APintor, fundo.widget);
  for (int i = 0; i < FCaptions.size(); ++i) {
    const QString texto = Texto(AIndice, i);
    if (texto.isEmpty()) continue;
    QStyleOptionButton b;
    // The pixel taken off each side only parts the buttons visually; a click there still counts,
    // since BotaoEm uses the full rectangle.
    b.rect = RetanguloBotao(AOpcao.rect, i).adjusted(1, 1, -1, -1);
    b.text = texto;
    b.state = QStyle::State_Enabled | QStyle::State_Raised;
    estilo->drawControl(QStyle::CE_PushButton, &b, APintor, fundo.widget);
  }
}

// Repeats the tests of range and text because a caller may bring any index and number: a button
// that is not drawn for this row must not fire either.
void TnDelegateBotaoGrid::Clicar(const QModelIndex& AIndice, int ABotao) const {
  if (FOnClique && TemBotoes(AIndice) && ABotao >= 0 && ABotao < FCaptions.size() && !Texto(AIndice, ABotao).isEmpty())
    FOnClique(AIndice, ABotao);
}

bool TnDelegateBotaoGrid::editorEvent(QEvent* AEvento, QAbstractItemModel* AModelo,
                                      const QStyleOptionViewItem& AOpcao, const QModelIndex& AIndice) {
  if (!TemBotoes(AIndice)) return QStyledItemDelegate::editorEvent(AEvento, AModelo, AOpcao, AIndice);
  switch (AEvento->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick: return true;  // the buttons take the click, no editor opens
  case QEvent::MouseButtonRelease: {
    auto* m = static_cast<QMouseEvent*>(AEvento);
    // The click counts at the left button's release, by the place of the release. A release with
    // another button or outside the buttons does nothing, but is still consumed, so that the base
    // delegate does not act on it.
    const int botao = BotaoEm(AOpcao.rect, m->position().toPoint());
    if (m->button() == Qt::LeftButton && botao >= 0) Clicar(AIndice, botao);
    return true;
  }
  default: return QStyledItemDelegate::editorEvent(AEvento, AModelo, AOpcao, AIndice);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// ---- TnDelegateEdicaoGrid -----------------------------------------------------------------------------------------

namespace {
// Finds the TnEditor behind a cell's widget through the property createEditor stores in it. The
// result is nullptr for Qt's own default editors, and callers must then work with the widget
// itself.
TnEditor* EditorDoWidget(QWidget* AEditor) {
  return AEditor ? qobject_cast<TnEditor*>(AEditor->property("tnEditor").value<QObject*>()) : nullptr;
}
}  // namespace

TnDelegateEdicaoGrid::TnDelegateEdicaoGrid(TnVisaoGrid* AVisao) : QStyledItemDelegate(AVisao), FVisao(AVisao) {}

QWidget* TnDelegateEdicaoGrid::createEditor(QWidget* AParent, const QStyleOptionViewItem& AOpcao,
                                            const QModelIndex& AIndice) const {
  // A column without an editor type, or an index that belongs to no column, gets Qt's default
  // editor; the other methods of this delegate therefore handle both kinds.
  const TnGerenteColuna* c = FVisao->ColunaDoIndice(AIndice);
  if (!c || !c->TipoEditor()) return QStyledItemDelegate::createEditor(AParent, AOpcao, AIndice);
  TnDefEditor def;
  def.Tipo = *c->TipoEditor();
  def.Nome = c->FieldName();
  TnEditor* ed = Neditores::CriarEditor(def, AParent);
  ed->SetOpcoes(c->Opcoes());
  QWidget* w = ed->Controle();
  // The view hands back only the widget in setEditorData, setModelData and updateEditorGeometry,
  // so the widget has to lead back to its TnEditor.
  w->setProperty("tnEditor", QVariant::fromValue<QObject*>(ed));
  // Without a filled background the cell's own text would show through the editor.
  w->setAutoFillBackground(true);
  // The view gives the focus to the outer widget. Where the typing happens in an inner one, the
  // proxy passes the focus on, so the user can type as soon as the cell opens.
  if (def.Tipo != TnTipoEditor::Texto && def.Tipo != TnTipoEditor::Memo && w != ed->Editor())
    w->setFocusProxy(ed->Editor());
  return w;
}

// Recognizes the refused cell by the row's bookmark and the field name, never by a kept index,
// since the model may have been rebuilt in between. A negative FLinhaRecusada means that no
// refusal is pending.
bool TnDelegateEdicaoGrid::EhRecusada(const QModelIndex& AIndice) const {
  if (FLinhaRecusada < 0 || !FVisao->Gerente()) return false;
  const TnGerenteColuna* c = FVisao->ColunaDoIndice(AIndice);
  return c && c->FieldName() == FCampoRecusado && FVisao->Gerente()->BookmarkDoIndice(AIndice) == FLinhaRecusada;
}

void TnDelegateEdicaoGrid::setEditorData(QWidget* AEditor, const QModelIndex& AIndice) const {
  const bool recusado = EhRecusada(AIndice);
  if (TnEditor* ed = EditorDoWidget(AEditor)) {
    ed->SetValor(recusado ? FValorRecusado : Ndicionario::ValorParaEditor(ed->Tipo(), AIndice.data(Qt::EditRole)));
  } else if (recusado) {
    // Qt's default editors expose their value as the class's USER property, which is how the base
    // delegate reads and writes them too.
    const QByteArray nome = AEditor->metaObject()->userProperty().name();
    AEditor->setProperty(nome.constData(), FValorRecusado);
  } else {
    QStyledItemDelegate::setEditorData(AEditor, AIndice);
  }
  if (recusado) {
    // The typed value is given back once: the next time an editor is loaded, it takes the model's
    // value again.
    FLinhaRecusada = -1;
    AEditor->setToolTip(FErro);
  }
}

// Keeps two values, what the editor holds and what the model receives after conversion. On a
// refusal it is the first that returns to the editor, so the user mends the very text typed. The
// steps are: setData fails, row, field and value are kept, the queued call shows the message and
// edits the cell, and setEditorData puts the value back.
void TnDelegateEdicaoGrid::setModelData(QWidget* AEditor, QAbstractItemModel* AModelo,
                                        const QModelIndex& AIndice) const {
  QVariant digitado, valor;
  if (TnEditor* ed = EditorDoWidget(AEditor)) {
    digitado = ed->Valor();
    valor = Ndicionario::ValorDoEditor(ed->Tipo(), digitado);
  } else {
    const QByteArray nome = AEditor->metaObject()->userProperty().name();
    digitado = valor = AEditor->property(nome.constData());
  }
  if (AModelo->setData(AIndice, valor, Qt::EditRole)) {
    FErro.clear();
    return;
  }
  TnGerentecxGrid* g = FVisao->Gerente();
  const TnGerenteColuna* c = FVisao->ColunaDoIndice(AIndice);
  FErro = g ? g->UltimoErroEdicao() : QString();
  if (FErro.isEmpty() || !c) return;  // a value the model does not take without a reason: nothing to mend
  // The cell opens again with what the user typed once the editor that refused it has closed (the dataset's
  // cancelled edit rebuilds the model: the cell is found again by its row and field).
  FLinhaRecusada = g->BookmarkDoIndice(AIndice);
  FCampoRecusado = c->FieldName();
  FValorRecusado = digitado;
  // The call runs later and stays inside a message box for as long as the user takes, during which
  // the view may be destroyed; the guarded pointer turns null then.
  QPointer<TnVisaoGrid> visao(FVisao);
  // Copies, because the members may already hold another refusal, or none, when the queued call
  // runs.
  const qint64 linha = FLinhaRecusada;
  const QString campo = FCampoRecusado;
  const QString erro = FErro;
  QMetaObject::invokeMethod(
      FVisao,
      [visao, linha, campo, erro] {
        if (!visao || !visao->Gerente()) return;
        // When the row or the column has gone before the message, there is nothing left to mend
        // and the user is not bothered with it.
        if (!visao->Gerente()->IndiceDoBookmark(linha, campo).isValid()) return;
        Ndialogs::nMessageDlg(erro, TnMsgDlgType::mtError, {QStringLiteral("OK")});
        // The message waited for the user, who may have pressed a button meanwhile (the row deleted, the rows read
        // again, the window closed): the grid and the cell are looked up again, never taken from before it.
        if (!visao || !visao->Gerente()) return;
        const QModelIndex indice = visao->Gerente()->IndiceDoBookmark(linha, campo);
        if (!indice.isValid()) return;
        QTreeView* v = visao->View();
        v->setCurrentIndex(indice);
        // Opening the editor goes through createEditor and setEditorData, where EhRecusada
        // recognizes the cell; FLinhaRecusada must still be set at this point, or the model's old
        // value would appear.
        v->edit(indice);
        QToolTip::showText(v->viewport()->mapToGlobal(v->visualRect(indice).bottomLeft()), erro, v->viewport());
      },
      Qt::QueuedConnection);
}

void TnDelegateEdicaoGrid::updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOpcao,
                                                const QModelIndex& AIndice) const {
  TnEditor* ed = EditorDoWidget(AEditor);
  if (!ed || ed->Tipo() != TnTipoEditor::CheckList) {
    QStyledItemDelegate::updateEditorGeometry(AEditor, AOpcao, AIndice);
    return;
  }
  // a check list opens below the cell, tall enough for its options
  QRect r = AOpcao.rect;
  auto* lista = static_cast<QListWidget*>(ed->Editor());
  const int linhas = qMax(1, lista->count());
  // Up to 12 options show without scrolling: with rows of 18 pixels, 5 options give 5 * 18 + 6 =
  // 96 and 20 options give 12 * 18 + 6 = 222. An empty list has no row to measure (the hint is -1)
  // and counts as one row of the cell's height.
  r.setHeight(qMin(linhas, 12) * (lista->sizeHintForRow(0) > 0 ? lista->sizeHintForRow(0) : r.height()) + 6);
  r.setWidth(qMax(r.width(), 160));
  AEditor->setGeometry(r);
}

TnVisaoGrid::TnVisaoGrid(TnGerentecxGrid& AGerente, QWidget* AParent) : QWidget(AParent), FGerente(&AGerente) {
  Montar();
}

TnVisaoGrid::~TnVisaoGrid() {
  // the children go after this body: nothing of theirs may call back into a half-destroyed view
  for (QObject* o : std::initializer_list<QObject*>{FCabecalho, FView})
    if (o) o->disconnect(this);
  if (FGerente) FGerente->disconnect(this);
}

TnGerentecxGrid* TnVisaoGrid::Gerente() const { return FGerente; }

// The hint for a point in a cell: in a column with buttons it is the delegate's hint for the
// button there; elsewhere it is the cell's whole text, and only when some of it cannot be seen.
QString TnVisaoGrid::DicaCelula(const QModelIndex& AIndice, const QPoint& APonto) const {
  if (!AIndice.isValid()) return {};
  if (const TnGerenteColuna* c = ColunaDoIndice(AIndice))
    if (const TnDelegateBotaoGrid* d = FDelegates.value(c, nullptr))
      return d->Dica(d->BotaoEm(FView->visualRect(AIndice), APonto));
  const QString texto = AIndice.data(Qt::DisplayRole).toString();
  if (texto.trimmed().isEmpty()) return {};
  const QRect celula = FView->visualRect(AIndice);
  // the text's width with the item's margins, as the delegate lays it out
  const int margem = 2 * (FView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, FView) + 1);
  // Cut means that the text has several lines, is wider than the cell, or sits in a cell scrolled
  // partly out of the viewport. With a margin of 6 and a cell of 100 pixels, a text of 94 fits and
  // one of 95 does not.
  const bool cortado = texto.contains(u'\n') ||
                       FView->fontMetrics().horizontalAdvance(texto) + margem > celula.width() ||
                       celula.left() < 0 || celula.right() > FView->viewport()->width();
  return cortado ? texto : QString();
}

bool TnVisaoGrid::eventFilter(QObject* AObjeto, QEvent* AEvento) {
  // The notice is a plain child of the viewport with no layout to size it, so it follows the
  // viewport here. The event then goes on to its normal handling.
  if (AEvento->type() == QEvent::Resize && FView && AObjeto == FView->viewport() && FAvisoVazio)
    FAvisoVazio->setGeometry(FView->viewport()->rect());
  if (AEvento->type() == QEvent::ToolTip && FView && AObjeto == FView->viewport()) {
    auto* ajuda = static_cast<QHelpEvent*>(AEvento);
    const QModelIndex i = FView->indexAt(ajuda->pos());
    // A tooltip that the model itself provides has precedence: the event is left to the view,
    // which shows it.
    if (i.isValid() && !i.data(Qt::ToolTipRole).isValid()) {
      const QString dica = DicaCelula(i, ajuda->pos());
      // Moving from a cut cell to one that fits must take down the former cell's text.
      if (dica.isEmpty()) QToolTip::hideText();
      else QToolTip::showText(ajuda->globalPos(), dica, FView->viewport(), FView->visualRect(i));
      return true;
    }
  }
  return QWidget::eventFilter(AObjeto, AEvento);
}

// Runs once, from the constructor: builds the widgets, connects them with the manager, then
// applies the manager's present state. The order of the steps matters in several places below.
void TnVisaoGrid::Montar() {
  TnGerentecxGrid& g = *FGerente;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  FCaixaGrupo = new TnCaixaAgrupamento(
      this, [this](const QString& ACampo) { if (FGerente) FGerente->SetGroupColumn(ACampo, true); },
      [this](const QString& ACampo) { if (FGerente) FGerente->SetGroupColumn(ACampo, false); });
  FView = new QTreeView(this);
  FCabecalho = new TnCabecalhoGrid(FView);
  FView->setHeader(FCabecalho);
  FCabecalho->setFirstSectionMovable(false);  // the fixed column: tree, group text, selection check
  FView->setUniformRowHeights(true);
  FView->setRootIsDecorated(false);
  FView->setAlternatingRowColors(true);
  FView->setSortingEnabled(false);         // sorting is the manager's: several keys
  FCabecalho->setSectionsClickable(true);  // the view's sorting switch turned the clicks off
  FView->setAllColumnsShowFocus(true);
  FView->setSelectionMode(QAbstractItemView::SingleSelection);
  // setModel gives the view a selection model of its own, so the manager's is set after it; in the
  // reverse order it would be replaced, and this view would stop following the shared current row.
  FView->setModel(g.Modelo());
  FView->setSelectionModel(g.SelectionModel());  // one current row for the manager and all its views
  FDelegateEdicao = new TnDelegateEdicaoGrid(this);
  FView->setItemDelegate(FDelegateEdicao);
  g.SetLarguraPadrao(FCabecalho->defaultSectionSize());
  auto* nav = new TnNavegadorGrid(this);
  FNavegador = nav;
  FNavegador->setVisible(false);
  FView->viewport()->installEventFilter(this);  // the hints of cut cells, the notice's size
  FAvisoVazio = new QLabel(FView->viewport());
  FAvisoVazio->setObjectName(QStringLiteral("AvisoGradeVazia"));
  FAvisoVazio->setAlignment(Qt::AlignCenter);
  FAvisoVazio->setWordWrap(true);
  // The notice covers the rows' area, and clicks and the wheel must still reach the grid beneath
  // it.
  FAvisoVazio->setAttribute(Qt::WA_TransparentForMouseEvents);
  FAvisoVazio->setForegroundRole(QPalette::PlaceholderText);
  FAvisoVazio->hide();
  layout->addWidget(FCaixaGrupo);
  layout->addWidget(FView, 1);
  layout->addWidget(FNavegador);

  // QObject emits destroyed from its own destructor, when the manager's derived part is gone
  // already, so the slot must not call the manager.
  connect(&g, &QObject::destroyed, this, &TnVisaoGrid::AoDestruirGerente);
  connect(&g, &TnGerentecxGrid::ColunasAlteradas, this, &TnVisaoGrid::AplicarColunas);
  connect(&g, &TnGerentecxGrid::OrdenacaoAlterada, this, &TnVisaoGrid::AplicarOrdenacao);
  connect(&g, &TnGerentecxGrid::OpcoesAlteradas, this, &TnVisaoGrid::AplicarOpcoes);
  connect(&g, &TnGerentecxGrid::ExpansaoAlterada, this, &TnVisaoGrid::RestaurarExpansao);
  connect(&g, &TnGerentecxGrid::CoresAlteradas, FView->viewport(), qOverload<>(&QWidget::update));
  connect(&g, &TnGerentecxGrid::EstadoDadosAlterado, this, &TnVisaoGrid::AtualizarNavegador);
  connect(&g, &TnGerentecxGrid::OrdenacaoAlterada, this, &TnVisaoGrid::AtualizarNavegador);
  connect(g.SelectionModel(), &QItemSelectionModel::currentChanged, this, &TnVisaoGrid::AtualizarNavegador);
  connect(&g, &TnGerentecxGrid::FocoCelulaPedido, this, &TnVisaoGrid::FocarCelula);
  // Connected after setModel, so the view and the header have done their own reset by the time
  // AoResetarModelo puts the state back; connected earlier, its work would be undone.
  connect(g.Modelo(), &QAbstractItemModel::modelReset, this, &TnVisaoGrid::AoResetarModelo);
  for (auto sinal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(g.Modelo(), sinal, this, &TnVisaoGrid::AtualizarAvisoVazio);
  connect(g.Modelo(), &QAbstractItemModel::layoutChanged, this, &TnVisaoGrid::AtualizarAvisoVazio);
  // a read: the dataset's rows changed (not the grid's order or grouping); a model of another kind, reset
  const auto leu = [this] {
    // Stays true from the first read on. Until then a grid without rows has merely not been read,
    // and the notice that there is nothing to show would be wrong.
    FLeu = true;
    AtualizarAvisoVazio();
  };
  if (TnClientDataSet* ds = g.DataSet()) {
    connect(ds, &TnClientDataSet::DadosAlterados, this, leu);
    connect(g.Modelo(), &QAbstractItemModel::modelReset, this, &TnVisaoGrid::AtualizarAvisoVazio);
  } else {
    connect(g.Modelo(), &QAbstractItemModel::modelReset, this, leu);
  }
  connect(g.ActiveView(), &TnProxyGrupoGrid::SelecaoAlterada, FCabecalho->viewport(), qOverload<>(&QWidget::update));
  connect(FCabecalho, &QHeaderView::sectionMoved, this, [this](int ALogica, int, int) { AoMoverSecao(ALogica); });
  connect(FCabecalho, &QHeaderView::sectionResized, this,
          [this](int ALogica, int, int ANovo) { AoRedimensionarSecao(ALogica, ANovo); });
  connect(FCabecalho, &QHeaderView::sectionClicked, this, [this](int ALogica) {
    if (FGerente) FGerente->ClicarCabecalho(ALogica, QGuiApplication::keyboardModifiers());
  });
  connect(FCabecalho, &QWidget::customContextMenuRequested, this, [this](const QPoint& APonto) {
    const int l = FCabecalho->logicalIndexAt(APonto);
    if (l <= 0) return;  // the fixed column has no menu
    QMenu* m = CriarMenuCabecalho(l, this);
    // popup returns at once, so the menu has to delete itself when it closes; otherwise each right
    // click would leave one more child in the view.
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->popup(FCabecalho->mapToGlobal(APonto));
  });
  // RestaurarExpansao collapses groups too, with FAplicando raised; only the user's own clicks on
  // the tree are to be recorded in the manager.
  connect(FView, &QTreeView::collapsed, this, [this](const QModelIndex& AIndice) {
    if (!FAplicando && FGerente) FGerente->SetGrupoRecolhido(AIndice, true);
  });
  connect(FView, &QTreeView::expanded, this, [this](const QModelIndex& AIndice) {
    if (!FAplicando && FGerente) FGerente->SetGrupoRecolhido(AIndice, false);
  });

  // Makes a slot out of a dataset method. The dataset is looked up at the click and not now, so a
  // manager that is gone or has no dataset makes the button do nothing.
  const auto mover = [this](void (TnClientDataSet::*AMetodo)()) {
    return [this, AMetodo] {
      if (TnClientDataSet* ds = FGerente ? FGerente->DataSet() : nullptr)
        Ndialogs::ExecutarProtegido([&] { (ds->*AMetodo)(); });
    };
  };
  // through the rows in the order the grid shows them, not the dataset's
  const auto moverNaVista = [this](TnGerentecxGrid::TnMovimentoVista AMovimento) {
    return [this, AMovimento] {
      if (FGerente) Ndialogs::ExecutarProtegido([&] { FGerente->MoverNaVista(AMovimento); });
    };
  };
  using Mv = TnGerentecxGrid::TnMovimentoVista;
  connect(nav->Primeiro, &QToolButton::clicked, this, moverNaVista(Mv::Primeira));
  connect(nav->Anterior, &QToolButton::clicked, this, moverNaVista(Mv::Anterior));
  connect(nav->Proximo, &QToolButton::clicked, this, moverNaVista(Mv::Proxima));
  connect(nav->Ultimo, &QToolButton::clicked, this, moverNaVista(Mv::Ultima));
  connect(nav->Inserir, &QToolButton::clicked, this, mover(&TnClientDataSet::Append));
  connect(nav->Gravar, &QToolButton::clicked, this, mover(&TnClientDataSet::Post));
  connect(nav->Cancelar, &QToolButton::clicked, this, mover(&TnClientDataSet::Cancel));
  connect(nav->Excluir, &QToolButton::clicked, this, [this] { if (FGerente) FGerente->ExcluirAtual(); });

  auto* excluir = new QAction(QStringLiteral("Excluir registro"), FView);
  excluir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  // The shortcut works only while the focus is in the grid or in something inside it, so several
  // grids in one window do not compete for it.
  excluir->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(excluir, &QAction::triggered, this, [this] { if (FGerente) FGerente->ExcluirAtual(); });
  FView->addAction(excluir);

  // The signals connected above report changes only, so the state the manager already has is
  // applied by hand, in the same order as after a model reset.
  AplicarOpcoes();
  AplicarOrdenacao();
  AplicarColunas();
  RestaurarExpansao();
  g.SeguirCursor();
  AtualizarNavegador();
}

void TnVisaoGrid::AoDestruirGerente() {
  // the model and the selection model go with the manager: show nothing rather than what is gone
  FView->setModel(nullptr);
  qDeleteAll(FDelegates);
  FDelegates.clear();
}

// A row or field that is not in the view leaves everything as it was, the focus included. The
// whole row is selected while the field's cell becomes the current one; as the selection model is
// shared, the manager's other views move too.
void TnVisaoGrid::FocarCelula(TnBookmark ABookmark, const QString& ACampo) {
  if (!FGerente) return;
  const QModelIndex i = FGerente->IndiceDoBookmark(ABookmark, ACampo);
  if (!i.isValid()) return;
  FView->setFocus(Qt::OtherFocusReason);
  FView->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FView->scrollTo(i);
}

// Section numbers are the model's columns, with the manager's columns from 1 on. The result is
// nullptr for the fixed section, for an unknown section and when there is no manager, so callers
// test it.
TnGerenteColuna* TnVisaoGrid::ColunaDaSecao(int ALogica) const {
  if (!FGerente || ALogica <= 0) return nullptr;  // 0: the fixed column
  for (TnGerenteColuna* c : FGerente->Colunas())
    if (c->ColunaModelo() == ALogica) return c;
  return nullptr;
}

TnDelegateBotaoGrid* TnVisaoGrid::DelegateBotao(const TnGerenteColuna& AColuna) const {
  return FDelegates.value(&AColuna, nullptr);
}

void TnVisaoGrid::AplicarOpcoes() {
  if (!FGerente) return;
  const TnGerentecxGrid& g = *FGerente;
  FView->setSelectionBehavior(g.PodeSelecionarCelula() ? QAbstractItemView::SelectItems
                                                       : QAbstractItemView::SelectRows);
  FView->setEditTriggers(g.GridReadOnly() ? QAbstractItemView::NoEditTriggers
                                          : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                QAbstractItemView::SelectedClicked);
  FNavegador->setVisible(g.ExibirNavigator());
  FCaixaGrupo->setVisible(g.MostrarOcultarAgrupamento());
  AtualizarAvisoVazio();
  FCabecalho->SetPermitirArrastarParaFora(g.MostrarOcultarAgrupamento());
  AtualizarNavegador();
}

void TnVisaoGrid::AplicarOrdenacao() {
  if (!FGerente) return;
  // Each sort key whose field has a column gets an arrow; a key on a field without a column sorts
  // with nothing to show for it.
  QHash<int, Qt::SortOrder> indicadores;
  for (const auto& [campo, ordem] : FGerente->Ordenacao())
    if (const TnGerenteColuna* c = FGerente->GetColuna(campo)) indicadores.insert(c->ColunaModelo(), ordem);
  FCabecalho->SetOrdens(indicadores);
  FView->setRootIsDecorated(!FGerente->ActiveView()->ColunasGrupo().isEmpty());
  AtualizarCaixaGrupo();
}

void TnVisaoGrid::AplicarColunas() {
  if (!FGerente) return;
  // A counter and not a flag, so that nested calls keep the signals muted until the outermost one
  // ends. A return added between here and the decrement would leave the user's moves and widths
  // unrecorded from then on.
  ++FAplicando;
  const TnProxyGrupoGrid& proxy = *FGerente->ActiveView();
  const bool selecao = proxy.ColunaSelecaoAtiva();
  const int niveis = int(proxy.ColunasGrupo().size());
  FCabecalho->SetSecaoSelecao(selecao ? 0 : -1);
  // The model's columns without the fixed one. With 6 columns the total is 5 and sections 1 to 5
  // are accepted; a column of the manager beyond them has no section in the header and is passed
  // over.
  const int total = proxy.columnCount() - 1;
  // the fixed column first, then the fields in the grid's order
  QVector<int> ordem{0};
  const std::vector<TnGerenteColuna*> colunas = FGerente->ColunasNaOrdem();
  for (TnGerenteColuna* c : colunas)
    if (c->ColunaModelo() - 1 < total) ordem << c->ColunaModelo();
  for (int i = 0; i < ordem.size() && i < FCabecalho->count(); ++i) {
    // Places the sections from left to right; after step i, positions 0 to i are final. To get 0,
    // 3, 1, 2 from 0, 1, 2, 3, section 3 moves from place 3 to place 1, and the others are then
    // found in place.
    const int v = FCabecalho->visualIndex(ordem[i]);
    if (v != i && v >= 0) FCabecalho->moveSection(v, i);
  }
  QHash<const TnGerenteColuna*, TnDelegateBotaoGrid*> delegates;
  QHash<int, TnDelegateBotaoGrid*> porSecao;
  for (TnGerenteColuna* c : colunas) {
    const int secao = c->ColunaModelo();
    if (secao - 1 >= total) continue;
    FCabecalho->setSectionHidden(secao, !c->GetVisivel());
    if (c->LarguraDefinida() > 0) FCabecalho->resizeSection(secao, c->LarguraDefinida());
    if (!c->TemBotao()) continue;
    QStringList captions, dicas;
    for (const TnBotaoColunaGrid& b : c->Botoes()) {
      captions << b.Caption;
      dicas << b.Hint;
    }
    // Taken out of the old map for reuse, so what remains there at the end belongs to columns that
    // no longer have buttons and can be deleted.
    TnDelegateBotaoGrid* d = FDelegates.take(c);
    if (d && (d->Captions() != captions || d->Dicas() != dicas)) {
      // Deferred, because the click on one of its buttons may be what led here, and the delegate's
      // editorEvent would then still be running.
      d->deleteLater();
      d = nullptr;
    }
    if (!d)
      d = new TnDelegateBotaoGrid(
          captions, dicas,
          [this, c](const QModelIndex& AIndice, int ABotao) {
            // The column receives the row's bookmark, which identifies the row whatever its place
            // in the sorted or grouped view.
            if (FGerente) c->ClicarBotao(FGerente->BookmarkDoIndice(AIndice), ABotao);
          },
          this);
    delegates.insert(c, d);
    porSecao.insert(secao, d);
  }
  // only where a column's delegate changes: the view lays every row out again after each one set
  for (int i = 0; i <= total; ++i)
    if (QAbstractItemDelegate* d = porSecao.value(i); FView->itemDelegateForColumn(i) != d)
      FView->setItemDelegateForColumn(i, d);
  for (TnDelegateBotaoGrid* d : std::as_const(FDelegates)) d->deleteLater();  // buttons taken off their columns
  FDelegates = delegates;
  // Two group levels with an indentation of 20 and the selection check give 3 * 20 + 26 = 86
  // pixels. The test of the count is needed because a header without sections has no section 0 to
  // set a mode on.
  if (FCabecalho->count() > 0) {
    // room for the tree's indentation and the selection check; hidden when it carries neither
    const int largura = (niveis > 0 ? (niveis + 1) * FView->indentation() : 0) + (selecao ? 26 : 0);
    FCabecalho->setSectionResizeMode(0, QHeaderView::Fixed);
    FCabecalho->setSectionHidden(0, largura == 0);
    if (largura > 0) FCabecalho->resizeSection(0, largura);
  }
  FCabecalho->viewport()->update();
  --FAplicando;
}

void TnVisaoGrid::AoResetarModelo() {
  // the tree view forgot its sections' state, the spans, the collapsed groups and the current row
  AplicarOrdenacao();
  AplicarColunas();
  RestaurarExpansao();
  if (FGerente) FGerente->SeguirCursor();
  AtualizarNavegador();
}

// Opens the whole tree and then closes the groups the manager remembers as collapsed, so a group
// it does not know starts open. Without grouping there is nothing to restore.
void TnVisaoGrid::RestaurarExpansao() {
  if (!FGerente || FGerente->ActiveView()->ColunasGrupo().isEmpty()) return;
  ++FAplicando;
  const TnProxyGrupoGrid& proxy = *FGerente->ActiveView();
  FView->expandAll();
  // the text of a group row spans the whole row
  std::function<void(const QModelIndex&)> visitar = [&](const QModelIndex& APai) {
    for (int r = 0; r < proxy.rowCount(APai); ++r) {
      const QModelIndex i = proxy.index(r, 0, APai);
      // Takes the rows under one parent to be either all groups or all data, so the first data row
      // ends the level; the walk costs as much as there are groups, not rows.
      if (!i.data(TnPapelGrid::EhGrupo).toBool()) return;
      FView->setFirstColumnSpanned(r, APai, true);
      if (FGerente->GrupoRecolhido(i)) FView->collapse(i);
      visitar(i);
    }
  };
  visitar({});
  --FAplicando;
}

void TnVisaoGrid::AoMoverSecao(int ALogica) {
  if (FAplicando || !FGerente) return;
  TnGerenteColuna* movida = ColunaDaSecao(ALogica);
  if (!movida) {
    AplicarColunas();  // the fixed column goes back first
    return;
  }
  // the moved column's place among the manager's columns, as the header shows them now
  int indice = 0;
  // Counts the manager's columns to the left of the moved one, hidden ones included and the fixed
  // section left out. With the header at 0, 2, 1, 3 after section 1 was dragged, section 2 alone
  // counts and the new place is 1.
  for (int v = 0; v < FCabecalho->count(); ++v) {
    const int l = FCabecalho->logicalIndex(v);
    if (l == ALogica) break;
    if (ColunaDaSecao(l)) ++indice;
  }
  FGerente->MoverColuna(*movida, indice);
  AplicarColunas();  // the selection column stays first
}

void TnVisaoGrid::AoRedimensionarSecao(int ALogica, int ANovo) {
  // Widths set by AplicarColunas are muted as well, or they would be recorded as if the user had
  // chosen them.
  if (FAplicando || ANovo <= 0 || !FGerente) return;  // hiding a section reports width 0
  if (TnGerenteColuna* c = ColunaDaSecao(ALogica)) FGerente->RegistrarLargura(*c, ANovo);
}

void TnVisaoGrid::AtualizarCaixaGrupo() {
  QVector<QPair<QString, QString>> grupos;
  // The button shows the caption, but the field name goes along with it, as that is what the
  // ungroup callback needs. Without a manager the list stays empty and the box shows its hint.
  if (FGerente)
    for (const QString& campo : FGerente->Agrupamento())
      if (const TnGerenteColuna* g = FGerente->GetColuna(campo)) grupos.push_back({g->FieldName(), g->GetCaption()});
  static_cast<TnCaixaAgrupamento*>(FCaixaGrupo)->Atualizar(grupos);
}

// The notice needs a read done, a text to show, an active dataset (if the manager has one) and no
// row in view, so a search that finds nothing also brings it up.
void TnVisaoGrid::AtualizarAvisoVazio() {
  if (!FAvisoVazio) return;
  const TnGerentecxGrid* g = FGerente;
  const TnClientDataSet* ds = g ? g->DataSet() : nullptr;
  // after a read, none of its rows in view
  const bool vazia = FLeu && g && !g->TextoVazio().isEmpty() && (!ds || ds->Active()) && g->LinhasNaVista() == 0;
  if (vazia) {
    FAvisoVazio->setText(g->TextoVazio());
    FAvisoVazio->setGeometry(FView->viewport()->rect());
  }
  FAvisoVazio->setVisible(vazia);
}

void TnVisaoGrid::AtualizarNavegador() {
  auto* nav = static_cast<TnNavegadorGrid*>(FNavegador);
  // Skips the counting of rows while the navigator is neither shown nor about to be; AplicarOpcoes
  // calls again when the option changes.
  if (!FGerente || (!nav->isVisibleTo(this) && !FGerente->ExibirNavigator())) return;
  const TnGerentecxGrid& g = *FGerente;
  TnClientDataSet* ds = g.DataSet();
  const bool ativo = ds && ds->Active();
  // the place in the grid's order (sorted, searched, grouped), as the user sees the rows
  const int n = ativo ? g.LinhasNaVista() : 0;
  // Counted from 1, with 0 for no place. At 1 of 5 the first two buttons are off, at 5 of 5 next
  // and last are off, and at 0 of 5 only the forward ones work.
  const int pos = ativo ? g.PosicaoNaVista() : 0;
  const bool editando = ativo && (ds->State() == TnDataSetState::dsEdit || ds->State() == TnDataSetState::dsInsert);
  nav->Primeiro->setEnabled(n > 0 && pos > 1);
  nav->Anterior->setEnabled(n > 0 && pos > 1);
  nav->Proximo->setEnabled(n > 0 && pos < n);
  nav->Ultimo->setEnabled(n > 0 && pos < n);
  nav->Inserir->setVisible(!g.GridReadOnly() && g.GridAutoInsert());
  nav->Inserir->setEnabled(ativo);
  nav->Excluir->setVisible(!g.GridReadOnly() && g.GridDeletar());
  nav->Excluir->setEnabled(n > 0);
  nav->Gravar->setVisible(!g.GridReadOnly());
  nav->Cancelar->setVisible(!g.GridReadOnly());
  nav->Gravar->setEnabled(editando);
  nav->Cancelar->setEnabled(editando);
  nav->Posicao->setText(n > 0 ? QStringLiteral("Registro %1 de %2").arg(pos).arg(n) : QString());
}

// Builds the menu for one header section. A section without a column gets only the list of
// columns, and without a manager the menu is empty. The manager is the receiver of the actions, so
// they are disconnected if it is destroyed while the menu is open.
QMenu* TnVisaoGrid::CriarMenuCabecalho(int AColunaModelo, QWidget* AParent) {
  auto* menu = new QMenu(AParent);
  if (!FGerente) return menu;
  TnGerentecxGrid* g = FGerente;
  if (TnGerenteColuna* col = ColunaDaSecao(AColunaModelo)) {
    // The actions keep the field's name and look the column up again when chosen, instead of
    // holding on to this pointer.
    const QString nome = col->FieldName();
    if (g->PodeOrdenarCampos()) {
      menu->addAction(QStringLiteral("Ordenar crescente"), g, [g, nome] {
        // A list of one key replaces the whole order, so the other sorted columns lose theirs;
        // removing the order, below, names this column alone.
        g->SetOrdenacao({{nome, Qt::AscendingOrder}});
      });
      menu->addAction(QStringLiteral("Ordenar decrescente"), g, [g, nome] {
        g->SetOrdenacao({{nome, Qt::DescendingOrder}});
      });
      menu->addAction(QStringLiteral("Remover ordenação"), g, [g, nome] { g->SetSortDirectionColumn(nome, {}); })
          ->setEnabled(col->GetOrdem() != TnOrdemColuna::Nenhuma);
      menu->addSeparator();
    }
    if (col->GetGroupIndex() < 0)
      menu->addAction(QStringLiteral("Agrupar por esta coluna"), g, [g, nome] { g->SetGroupColumn(nome, true); });
    else
      menu->addAction(QStringLiteral("Desagrupar esta coluna"), g, [g, nome] { g->SetGroupColumn(nome, false); });
    QAction* caixa = menu->addAction(QStringLiteral("Caixa de agrupamento"), g,
                                     [g](bool AMarcado) { g->SetMostrarOcultarAgrupamento(AMarcado); });
    caixa->setCheckable(true);
    // Does not run the action's function: that one is connected to triggered, which setChecked
    // does not emit.
    caixa->setChecked(g->MostrarOcultarAgrupamento());
    menu->addSeparator();
    // Disabled on the last visible column, which would otherwise leave a grid with no header to
    // click.
    menu->addAction(QStringLiteral("Ocultar esta coluna"), g, [g, nome] { g->SetVisibleColumn(nome, false); })
        ->setEnabled(g->GetVisibleColumns().size() > 1);
  }
  QMenu* colunas = menu->addMenu(QStringLiteral("Colunas"));
  for (TnGerenteColuna* c : g->Colunas()) {
    QAction* a = colunas->addAction(c->GetCaption());
    a->setCheckable(true);
    // Set before toggled is connected, because setChecked does emit toggled, and merely opening
    // the menu would then call SetVisivel.
    a->setChecked(c->GetVisivel());
    connect(a, &QAction::toggled, g, [c](bool AMarcado) { c->SetVisivel(AMarcado); });
  }
  return menu;
}

// Gives long text columns a first width and leaves alone those that already have one, so calling
// it again changes nothing.
void TnVisaoGrid::LargurasIniciais(TnDMClientDataSet& ADM) {
  TnGerentecxGrid& g = ADM.GerenteGrid();
  for (TnGerenteColuna* c : g.Colunas()) {
    if (c->LarguraDefinida() > 0) continue;
    const TnField* f = ADM.nClientDataSet().FindField(c->FieldName());
    // Six pixels per character, up to 320: a size of 30 gives 180 and one of 60 gives 320 instead
    // of 360. Sizes up to 20 and other types keep the header's default width.
    if (f && f->DataType() == TnFieldType::ftString && f->Size() > 20) c->SetLargura(qMin(320, f->Size() * 6));
  }
}
