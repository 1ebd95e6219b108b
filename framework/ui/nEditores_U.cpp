/*
 * Gives parameters and dataset fields one common editor interface over different Qt widgets.
 * DefEditor describes the editor a parameter or field needs, CriarEditor builds it through the
 * factory registered for its kind, and ValorParaEditor and GravarValor carry the value in and out.
 * SetValor shows a value silently, while a user's change leaves through Emitir as ValorEditado; an
 * invalid QVariant means empty in both directions, for the kinds that have an empty state. A
 * refused value puts the editor in a state that holds the focus until the text or value changes or
 * Esc gives it up.
 */
#include "ui/nEditores_U.h"

#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "ui/nEditorData_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include <limits>
#include <map>

namespace {

// The empty state of the date and number editors: their minimum, shown blank.
const QDate kDataVazia(1900, 1, 1);

// The lower limit is one above the smallest int because TnEditorInteiro::Criar subtracts one from
// it to get its empty value; without that room the subtraction would overflow.
int LimitarInt(qint64 AValor) {
  constexpr qint64 minimo = qint64(std::numeric_limits<int>::min()) + 1;
  constexpr qint64 maximo = std::numeric_limits<int>::max();
  return static_cast<int>(qBound(minimo, AValor, maximo));
}

}  // namespace

// The editor object is a child of its control and is destroyed with it. AControle is what a form
// lays out, AEditor the widget that takes the input; they are the same widget for the simple kinds
// and differ for a link with its button.
TnEditor::TnEditor(const TnDefEditor& ADef, QWidget* AControle, QWidget* AEditor, QPushButton* ABotao)
    : QObject(AControle), FDef(ADef), FControle(AControle), FEditor(AEditor), FBotao(ABotao) {
  FEditor->installEventFilter(this);
  if (FBotao) connect(FBotao, &QPushButton::clicked, this, &TnEditor::LookUpPedido);
}

TnEditor::~TnEditor() = default;

namespace {

// The line the user types into: the editor itself, or the one inside a spin box.
QLineEdit* LinhaDeTexto(QWidget* AEditor) {
  if (auto* l = qobject_cast<QLineEdit*>(AEditor)) return l;
  // Null for a widget without a line, such as a check box or a memo; the callers test for it. Only
  // direct children count, so a line deeper inside is not taken for the editor's own.
  return AEditor->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

bool TnEditor::Confirmar() {
  // Typing still pending is taken first, which may emit ValorEditado and lead a handler to call
  // Recusar. A false here means the kind has already reported its own error, so ValorInvalido is
  // not emitted a second time.
  if (!ConfirmarDigitado()) return false;
  // an action over a refused value refuses it again, on its field, as leaving it did the first time
  if (FRecusado) Q_EMIT ValorInvalido(FMensagemRecusa);
  return !FRecusado;
}

void TnEditor::Recusar(const QString& AMensagem) {
  // Only the first refusal saves the tip: on a second one the control already shows the earlier
  // message, which would otherwise be put back as if it were the original tip.
  if (!FRecusado) FDicaAntesDaRecusa = FControle->toolTip();
  FRecusado = true;
  FMensagemRecusa = AMensagem;
  FControle->setToolTip(AMensagem);
  // Drops the connection of an earlier refusal, so that one at most is live.
  QObject::disconnect(FFimRecusa);
  // a new attempt: another text (typed, picked in the look-up or put back by the form), or another value
  if (QLineEdit* l = LinhaDeTexto(FEditor))
    FFimRecusa = connect(l, &QLineEdit::textChanged, this, &TnEditor::TerminarRecusa);
  else
    FFimRecusa = connect(this, &TnEditor::ValorEditado, this, &TnEditor::TerminarRecusa);
  if (!FEditor->hasFocus()) ManterFoco();
}

void TnEditor::ManterFoco() {
  // once the widget that took the focus (in this window) has had its click
  QTimer::singleShot(0, this, [this] {
    // Looked up when the timer runs, not when it was set: by then the refusal may have ended or
    // the focus may be in another window, such as a message box, and it is left there. No focus at
    // all counts as free to take.
    QWidget* foco = QApplication::focusWidget();
    if (FRecusado && FEditor->isVisible() && FEditor->isEnabled() && foco != FEditor &&
        (!foco || foco->window() == FEditor->window()))
      FEditor->setFocus(Qt::OtherFocusReason);
  });
}

void TnEditor::TerminarRecusa() {
  // May be reached twice for one change, from textChanged and from SetValor; the second call must
  // not put the old tip over a newer one.
  if (!FRecusado) return;
  FRecusado = false;
  QObject::disconnect(FFimRecusa);
  FControle->setToolTip(FDicaAntesDaRecusa);
}

TnEditor* TnEditor::DoFoco(const QWidget* AJanela) {
  QWidget* foco = QApplication::focusWidget();
  // Without a focused widget inside AJanela there is no editor to find, so a focus in another
  // window gives null.
  if (!AJanela || !foco || (foco != AJanela && !AJanela->isAncestorOf(foco))) return nullptr;
  // the editor is a child of its control, which holds the focused widget (a spin box's line, say)
  for (QWidget* w = foco; w && w != AJanela; w = w->parentWidget())
    for (TnEditor* e : w->findChildren<TnEditor*>(QString(), Qt::FindDirectChildrenOnly))
      if (e->Editor() == foco || e->Editor()->isAncestorOf(foco)) return e;
  return nullptr;
}

void TnEditor::Emitir(const QVariant& AValor) {
  // Values shown by code are not edits: while SetValor is running the counter is above zero and
  // nothing goes out, even when the widget signals its change.
  if (FMostrando == 0) Q_EMIT ValorEditado(AValor);
}

void TnEditor::SetValor(const QVariant& AValor) {
  // A counter and not a flag, so a SetValor nested in another does not reopen Emitir too early;
  // the rollback restores it also when an exception leaves the method.
  const QScopedValueRollback<int> guarda(FMostrando, FMostrando + 1);
  const QLineEdit* linha = LinhaDeTexto(FEditor);
  // Kept for the comparison below: some kinds block their widget's signals in Mostrar, so
  // textChanged cannot be relied on to end the refusal.
  const QString antes = linha ? linha->text() : QString();
  Mostrar(AValor);
  // another value shown (a pick in the look-up, the value put back) ends a refusal of what was typed
  if (FRecusado && (!linha || linha->text() != antes)) TerminarRecusa();
}

void TnEditor::SetSomenteLeitura(bool AValor) {
  FSomenteLeitura = AValor;
  // FSomenteLeitura is stored as well as applied because a check list builds new items in
  // SetOpcoes and must apply it to them again.
  AplicarSomenteLeitura(AValor);
  if (FBotao) FBotao->setEnabled(!AValor);
}

// The fallback for widgets with no read-only state of their own, such as the check box and the
// combo. The text, number and date kinds override it, so that their content can still be selected
// and copied.
void TnEditor::AplicarSomenteLeitura(bool AValor) { FEditor->setEnabled(!AValor); }

bool TnEditor::eventFilter(QObject* AObjeto, QEvent* AEvento) {
  if (AObjeto != FEditor) return QObject::eventFilter(AObjeto, AEvento);
  if (AEvento->type() == QEvent::FocusOut) {
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(AEvento)->reason();
    // A pop-up opened from the editor or a switch to another window is not an attempt to leave, so
    // the focus is not called back for it.
    if (FRecusado && motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason) {
      ManterFoco();  // and nothing more: the refusal was told once
      return QObject::eventFilter(AObjeto, AEvento);
    }
    // The filter runs before the widget handles the event, so a line's editingFinished, and the
    // ValorEditado it may cause, come after Saiu.
    if (motivo != Qt::PopupFocusReason) Q_EMIT Saiu();
  } else if (AEvento->type() == QEvent::KeyPress && FRecusado &&
             static_cast<QKeyEvent*>(AEvento)->key() == Qt::Key_Escape &&
             static_cast<QKeyEvent*>(AEvento)->modifiers() == Qt::NoModifier) {
    // Esc gives up the attempt: the value the field had comes back, and the window stays
    TerminarRecusa();
    // Sent once the refusal is over, so a handler that calls SetValor finds the editor in its
    // normal state, with its original tip.
    Q_EMIT Desfazer();
    // Consumes the key; passed on, Esc could reach the dialog around the editor and close it.
    return true;
  }
  return QObject::eventFilter(AObjeto, AEvento);
}

namespace {

// A line of text cut with "…" to the width it is given, whole in its tip; it asks for no width of its own.
class TnRotuloReduzido : public QLabel {
public:
  using QLabel::QLabel;
  // Keeps the whole text apart from the one displayed: the label's own text is the cut one, and a
  // wider label could not recover the lost end from it.
  void SetTextoInteiro(const QString& ATexto) {
    FTexto = ATexto;
    setToolTip(ATexto);
    Reduzir();
  }
  // A zero width lets the layout make the label as narrow as it needs; the height still follows
  // the font.
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
  QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }

protected:
  void resizeEvent(QResizeEvent* AEvento) override {
    QLabel::resizeEvent(AEvento);
    Reduzir();
  }

private:
  void Reduzir() {
    const QString t = fontMetrics().elidedText(FTexto, Qt::ElideRight, contentsRect().width());
    // Setting a label's text asks for a new layout, which may resize it and come back here;
    // skipping an equal text stops that cycle.
    if (t != text()) setText(t);
  }
  QString FTexto;
};

// ---- one class per kind --------------------------------------------------------------------------------------------

// One line of text; the link kinds add the look-up button beside it.
class TnEditorTexto : public TnEditor {
public:
  static TnEditor* Criar(const TnDefEditor& ADef, QWidget* AParent) {
    auto* e = new QLineEdit(AParent);
    // Zero or less sets no limit, and Qt's own default stays.
    if (ADef.TamanhoMaximo > 0) e->setMaxLength(ADef.TamanhoMaximo);
    return new TnEditorTexto(ADef, e, e, nullptr);
  }
  static TnEditor* CriarLink(const TnDefEditor& ADef, QWidget* AParent) {
    auto* caixa = new QWidget(AParent);
    auto* v = new QVBoxLayout(caixa);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    v->addLayout(h);
    // Created without a parent: adding it to the layout gives it to caixa, which then owns it, as
    // it does the button.
    auto* e = new QLineEdit;
    if (ADef.TamanhoMaximo > 0) e->setMaxLength(ADef.TamanhoMaximo);
    auto* b = new QPushButton(QStringLiteral("..."));
    b->setObjectName(QStringLiteral("btnLookUp_") + ADef.Nome);
    b->setToolTip(QStringLiteral("Pesquisar"));
    // In a dialog an auto-default button may answer Enter, so Enter in the field would open the
    // look-up instead of confirming the typing.
    b->setAutoDefault(false);
    // A click on the button leaves the focus in the line, so opening the look-up does not count as
    // leaving the field and does not confirm a half-typed code.
    b->setFocusPolicy(Qt::NoFocus);
    h->addWidget(e, 1);
    h->addWidget(b);
    auto* r = new TnEditorTexto(ADef, caixa, e, b);
    if (ADef.ComDescricao) {
      // under the field and its button, as wide as both, never widening the window: a long list is cut with "…",
      // whole in its tip; hidden while there is nothing to name
      r->FDescricao = new TnRotuloReduzido(caixa);
      r->FDescricao->setObjectName(QStringLiteral("lkp") + ADef.Nome);
      r->FDescricao->setVisible(false);
      v->addWidget(r->FDescricao);
    }
    return r;
  }
  void SetDescricao(const QString& ATexto) override {
    // The label exists only for a link created with ComDescricao; for the others a description is
    // ignored.
    if (!FDescricao) return;
    FDescricao->SetTextoInteiro(ATexto);
    FDescricao->setVisible(!ATexto.isEmpty());
  }
  QVariant Valor() const override { return Linha()->text(); }

protected:
  bool ConfirmarDigitado() override {
    // Without ConfirmarAoSair each key has already been emitted, so nothing is pending.
    if (Def().ConfirmarAoSair) Tomar();
    return true;
  }
  TnEditorTexto(const TnDefEditor& ADef, QWidget* AControle, QLineEdit* AEditor, QPushButton* ABotao)
      : TnEditor(ADef, AControle, AEditor, ABotao) {
    // Two ways to report typing. With ConfirmarAoSair, typing "123" gives one ValorEditado, on
    // Enter or on leaving, and Digitando at each key; without it, ValorEditado goes out for "1",
    // "12" and "123".
    if (ADef.ConfirmarAoSair) {
      // a code is the user's once he is done typing it; each key is not
      connect(AEditor, &QLineEdit::editingFinished, this, [this] { Tomar(); });
      connect(AEditor, &QLineEdit::textEdited, this, &TnEditor::Digitando);
    } else {
      // textEdited, unlike textChanged, is not sent for setText, so only the user's own typing
      // gets here.
      connect(AEditor, &QLineEdit::textEdited, this, [this](const QString& t) { Emitir(t); });
    }
  }
  void Mostrar(const QVariant& AValor) override {
    const QString t = AValor.toString();
    // Recorded even when the line already has this text, because Tomar compares the typing with
    // the last value shown.
    FMostrado = t;
    // setText moves the cursor to the end; when a form answers each key by showing the same value
    // again, the user's cursor must stay where it was.
    if (Linha()->text() == t) return;
    const QSignalBlocker b(Linha());
    Linha()->setText(t);
  }
  void AplicarSomenteLeitura(bool AValor) override { Linha()->setReadOnly(AValor); }

private:
  TnRotuloReduzido* FDescricao = nullptr;
  QLineEdit* Linha() const { return static_cast<QLineEdit*>(Editor()); }
  void Tomar() {
    // Enter followed by leaving the field gives editingFinished twice. With "12" shown and "15"
    // typed, the first call emits "15" and records it, and the second finds nothing new. FMostrado
    // changes before Emitir, so a call made from within a handler stops here too.
    if (Linha()->text() == FMostrado) return;
    FMostrado = Linha()->text();
    Emitir(FMostrado);
  }
  QString FMostrado;
};

class TnEditorMemo : public TnEditor {
public:
  static TnEditor* Criar(const TnDefEditor& ADef, QWidget* AParent) {
    auto* e = new QPlainTextEdit(AParent);
    // Tab moves on to the next field instead of being typed into the text.
    e->setTabChangesFocus(true);
    e->setMinimumHeight(60);
    return new TnEditorMemo(ADef, e);
  }
  QVariant Valor() const override { return Texto()->toPlainText(); }

protected:
  TnEditorMemo(const TnDefEditor& ADef, QPlainTextEdit* AEditor) : TnEditor(ADef, AEditor, AEditor) {
    // textChanged comes for code's changes too, unlike a line's textEdited; Mostrar therefore
    // blocks the widget, and Emitir is closed during SetValor.
    connect(AEditor, &QPlainTextEdit::textChanged, this, [this] { Emitir(Valor()); });
  }
  void Mostrar(const QVariant& AValor) override {
    const QString t = AValor.toString();
    // setPlainText resets the cursor and the undo history, so an equal text is left alone;
    // otherwise a value shown back during typing would send the cursor to the start.
    if (Texto()->toPlainText() == t) return;
    const QSignalBlocker b(Texto());
    Texto()->setPlainText(t);
  }
  void AplicarSomenteLeitura(bool AValor) override { Texto()->setReadOnly(AValor); }

private:
  QPlainTextEdit* Texto() const { return static_cast<QPlainTextEdit*>(Editor()); }
};

// The number boxes keep their minimum for "empty", shown blank: a text the user deletes whole is that empty value
// (the plain boxes would take the last number again when the field is left).
class TnCaixaInteiro : public QSpinBox {
public:
  using QSpinBox::QSpinBox;
  QValidator::State validate(QString& ATexto, int& APos) const override {
    // Accepting a blank text lets Qt hand it to valueFromText, which turns it into the minimum. It
    // is trimmed because the empty state itself is shown as one space.
    return ATexto.trimmed().isEmpty() ? QValidator::Acceptable : QSpinBox::validate(ATexto, APos);
  }

protected:
  int valueFromText(const QString& ATexto) const override {
    return ATexto.trimmed().isEmpty() ? minimum() : QSpinBox::valueFromText(ATexto);
  }
};

class TnCaixaDecimal : public QDoubleSpinBox {
public:
  using QDoubleSpinBox::QDoubleSpinBox;
  QValidator::State validate(QString& ATexto, int& APos) const override {
    // The same rule as in the integer box: blank passes and becomes the minimum.
    return ATexto.trimmed().isEmpty() ? QValidator::Acceptable : QDoubleSpinBox::validate(ATexto, APos);
  }
  double valueFromText(const QString& ATexto) const override {
    return ATexto.trimmed().isEmpty() ? minimum() : QDoubleSpinBox::valueFromText(ATexto);
  }
};

class TnEditorInteiro : public TnEditor {
public:
  static TnEditor* Criar(const TnDefEditor& ADef, QWidget* AParent) {
    auto* e = new TnCaixaInteiro(AParent);
    // One step below the accepted minimum is kept for "empty": limits 0 and 100 give a box from -1
    // to 100, where -1 shows blank and Valor returns an invalid QVariant for it.
    e->setRange(LimitarInt(ADef.Minimo) - 1, LimitarInt(ADef.Maximo));
    // A space and not an empty string, which Qt takes as no special text and would show the
    // number.
    e->setSpecialValueText(QStringLiteral(" "));  // the minimum stands for "empty"
    return new TnEditorInteiro(ADef, e);
  }
  QVariant Valor() const override {
    return Caixa()->value() == Caixa()->minimum() ? QVariant() : QVariant::fromValue<qlonglong>(Caixa()->value());
  }

protected:
  TnEditorInteiro(const TnDefEditor& ADef, QSpinBox* AEditor) : TnEditor(ADef, AEditor, AEditor) {
    connect(AEditor, &QSpinBox::valueChanged, this, [this] { Emitir(Valor()); });
  }
  bool ConfirmarDigitado() override {
    // Takes a text still being typed without waiting for the focus to leave; if it changes the
    // number, valueChanged emits it before Confirmar returns.
    Caixa()->interpretText();
    return true;
  }
  void Mostrar(const QVariant& AValor) override {
    const bool vazio = !AValor.isValid() || AValor.isNull();
    // Narrowed before it becomes an int: 3000000000 shows as 2147483647 rather than wrapping to a
    // negative number.
    const int alvo = vazio ? Caixa()->minimum() : LimitarInt(AValor.toLongLong());
    if (Caixa()->value() == alvo) return;
    const QSignalBlocker b(Caixa());
    Caixa()->setValue(alvo);
  }
  void AplicarSomenteLeitura(bool AValor) override { Caixa()->setReadOnly(AValor); }

private:
  QSpinBox* Caixa() const { return static_cast<QSpinBox*>(Editor()); }
};

class TnEditorDecimal : public TnEditor {
public:
  static TnEditor* Criar(const TnDefEditor& ADef, QWidget* AParent) {
    auto* e = new TnCaixaDecimal(AParent);
    e->setDecimals(ADef.Decimais);
    // The lower end, -1e15, is this kind's empty value, as the extra step is in the integer box.
    e->setRange(-1e15, 1e15);
    e->setSpecialValueText(QStringLiteral(" "));
    return new TnEditorDecimal(ADef, e);
  }
  QVariant Valor() const override {
    return Caixa()->value() == Caixa()->minimum() ? QVariant() : QVariant(Caixa()->value());
  }

protected:
  TnEditorDecimal(const TnDefEditor& ADef, QDoubleSpinBox* AEditor) : TnEditor(ADef, AEditor, AEditor) {
    connect(AEditor, &QDoubleSpinBox::valueChanged, this, [this] { Emitir(Valor()); });
  }
  bool ConfirmarDigitado() override {
    Caixa()->interpretText();
    return true;
  }
  void Mostrar(const QVariant& AValor) override {
    const bool vazio = !AValor.isValid() || AValor.isNull();
    const double alvo = vazio ? Caixa()->minimum() : AValor.toDouble();
    // With two decimals, 1.239 is shown as 1.24, and Valor then returns the rounded number. The
    // signals are blocked while it is set, so the rounding is not taken for an edit.
    if (Caixa()->value() == alvo) return;
    const QSignalBlocker b(Caixa());
    Caixa()->setValue(alvo);
  }
  void AplicarSomenteLeitura(bool AValor) override { Caixa()->setReadOnly(AValor); }

private:
  QDoubleSpinBox* Caixa() const { return static_cast<QDoubleSpinBox*>(Editor()); }
};

// A day or a month-year, typed or picked in the calendar.
class TnEditorDia : public TnEditor {
public:
  static TnEditor* Criar(const TnDefEditor& ADef, QWidget* AParent) {
    // One widget serves both kinds; the format chosen here decides what it accepts and whether it
    // has a calendar.
    auto* e = new TnEditorData(
        ADef.Tipo == TnTipoEditor::MesAno ? TnEditorData::TnFormato::MesAno : TnEditorData::TnFormato::Dia, AParent);
    return new TnEditorDia(ADef, e);
  }
  QVariant Valor() const override {
    const QDate d = Data()->Data();
    if (!d.isValid()) return {};
    return Tipo() == TnTipoEditor::MesAno ? QDate(d.year(), d.month(), 1) : d;
  }

protected:
  // A false comes with DataInvalida already emitted, whose handler below has reported and refused
  // the text; TnEditor::Confirmar then returns without repeating it.
  bool ConfirmarDigitado() override { return Data()->Confirmar(); }
  TnEditorDia(const TnDefEditor& ADef, TnEditorData* AEditor) : TnEditor(ADef, AEditor, AEditor) {
    connect(AEditor, &TnEditorData::DataAlterada, this, [this] { Emitir(Valor()); });
    connect(AEditor, &QLineEdit::textEdited, this, &TnEditor::Digitando);
    // the typed text stays to be mended; Confirmar refuses it again
    connect(AEditor, &TnEditorData::DataInvalida, this, [this](const QString& AMensagem) {
      // Sent before Recusar, so handlers connected directly have run before the tip changes and
      // the focus is asked back.
      Q_EMIT ValorInvalido(AMensagem);
      Recusar(AMensagem);
    });
  }
  void Mostrar(const QVariant& AValor) override {
    const bool vazio = !AValor.isValid() || AValor.isNull();
    // With 10/05/2027 held and "31/02/2027" refused, showing 10/05/2027 finds equal dates but a
    // different text, so SetData still runs and puts the text right. SetData emits no
    // DataAlterada, so no blocker is needed, and its textChanged ends the refusal.
    const QDate alvo = vazio ? QDate() : AValor.toDate();
    // a text being mended that stands for another date gives way to the value
    if (Data()->Data() != alvo || Data()->text() != TnEditorData::Formatar(alvo, Data()->Formato()))
      Data()->SetData(alvo);
  }
  void AplicarSomenteLeitura(bool AValor) override { Data()->setReadOnly(AValor); }

private:
  TnEditorData* Data() const { return static_cast<TnEditorData*>(Editor()); }
};

class TnEditorDataHora : public TnEditor {
public:
  static TnEditor* Criar(const TnDefEditor& ADef, QWidget* AParent) {
    auto* e = new QDateTimeEdit(AParent);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    e->setCalendarPopup(true);
    // Midnight of kDataVazia is the empty state: it shows blank and Valor returns an invalid
    // QVariant for it.
    e->setMinimumDateTime(QDateTime(kDataVazia, QTime(0, 0)));
    e->setSpecialValueText(QStringLiteral(" "));
    return new TnEditorDataHora(ADef, e);
  }
  QVariant Valor() const override {
    return Caixa()->dateTime() == Caixa()->minimumDateTime() ? QVariant() : QVariant(Caixa()->dateTime());
  }

protected:
  TnEditorDataHora(const TnDefEditor& ADef, QDateTimeEdit* AEditor) : TnEditor(ADef, AEditor, AEditor) {
    connect(AEditor, &QDateTimeEdit::dateTimeChanged, this, [this] { Emitir(Valor()); });
  }
  bool ConfirmarDigitado() override {
    // As in the number boxes, takes the text in the box now, so that Confirmar sees what was typed
    // last.
    Caixa()->interpretText();
    return true;
  }
  void Mostrar(const QVariant& AValor) override {
    const bool vazio = !AValor.isValid() || AValor.isNull();
    const QDateTime alvo = vazio ? Caixa()->minimumDateTime() : AValor.toDateTime();
    if (Caixa()->dateTime() == alvo) return;
    const QSignalBlocker b(Caixa());
    Caixa()->setDateTime(alvo);
  }
  void AplicarSomenteLeitura(bool AValor) override { Caixa()->setReadOnly(AValor); }

private:
  QDateTimeEdit* Caixa() const { return static_cast<QDateTimeEdit*>(Editor()); }
};

class TnEditorSimNao : public TnEditor {
public:
  static TnEditor* Criar(const TnDefEditor& ADef, QWidget* AParent) {
    return new TnEditorSimNao(ADef, new QCheckBox(AParent));
  }
  QVariant Valor() const override { return Marca()->isChecked(); }

protected:
  TnEditorSimNao(const TnDefEditor& ADef, QCheckBox* AEditor) : TnEditor(ADef, AEditor, AEditor) {
    connect(AEditor, &QCheckBox::toggled, this, [this](bool v) { Emitir(v); });
  }
  void Mostrar(const QVariant& AValor) override {
    const QSignalBlocker b(Marca());
    // There is no empty state: a null or invalid value shows as unticked, and Valor then returns
    // false.
    Marca()->setChecked(AValor.toBool());
  }

private:
  QCheckBox* Marca() const { return static_cast<QCheckBox*>(Editor()); }
};

class TnEditorCombo : public TnEditor {
public:
  static TnEditor* Criar(const TnDefEditor& ADef, QWidget* AParent) {
    return new TnEditorCombo(ADef, new QComboBox(AParent));
  }
  QVariant Valor() const override {
    // Index -1, nothing chosen, is the empty value. The options' values travel as strings, which
    // is also how Mostrar looks them up.
    return Caixa()->currentIndex() < 0 ? QVariant() : QVariant(Caixa()->itemData(Caixa()->currentIndex()).toString());
  }
  void SetOpcoes(const QList<TnOpcaoParametro>& AOpcoes) override {
    // Read before the list is cleared, as clearing loses the choice.
    const QVariant valor = Valor();
    {
      const QSignalBlocker b(Caixa());
      Caixa()->clear();
      for (const TnOpcaoParametro& o : AOpcoes) Caixa()->addItem(o.Caption, o.Valor);
    }
    // Must follow the filling: Qt selects the first item added to an empty combo, and this puts
    // back the earlier choice, or none. A value missing from the new options gives -1, and no
    // ValorEditado goes out for it.
    SetValor(valor);
  }

protected:
  TnEditorCombo(const TnDefEditor& ADef, QComboBox* AEditor) : TnEditor(ADef, AEditor, AEditor) {
    connect(AEditor, &QComboBox::currentIndexChanged, this, [this] { Emitir(Valor()); });
  }
  void Mostrar(const QVariant& AValor) override {
    const bool vazio = !AValor.isValid() || AValor.isNull();
    const int alvo = vazio ? -1 : Caixa()->findData(AValor.toString());
    if (Caixa()->currentIndex() == alvo) return;
    const QSignalBlocker b(Caixa());
    Caixa()->setCurrentIndex(alvo);
  }

private:
  QComboBox* Caixa() const { return static_cast<QComboBox*>(Editor()); }
};

// A check list laid out across its width, its options in rows of up to four (twelve months in three rows): it takes
// the room of its rows, not of its options. In a grid cell, as narrow as the cell, it falls back to one column.
class TnListaMarcavel : public QListWidget {
public:
  explicit TnListaMarcavel(QWidget* AParent) : QListWidget(AParent) {
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
  }
  // Every option as wide as the widest, so that they line up in columns.
  void AjustarGrade() {
    int largura = 0;
    for (int i = 0; i < count(); ++i) largura = qMax(largura, fontMetrics().horizontalAdvance(item(i)->text()));
    // the check box and the item's margins
    const int marca = style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 24;
    setGridSize(QSize(largura + marca, fontMetrics().height() + 6));
    // The size hints depend on the grid and the number of options, so the layout must ask for them
    // again.
    updateGeometry();
  }
  QSize sizeHint() const override {
    // Before AjustarGrade has set a grid there is no cell size to count with.
    if (count() == 0 || !gridSize().isValid()) return QListWidget::sizeHint();
    const int colunas = qMin(int(count()), 4);
    const int moldura = 2 * frameWidth() + 4;
    // once laid out narrower than its columns it wraps: the height of the rows its width holds
    const int cabem = isVisible() ? qBound(1, (width() - moldura) / gridSize().width(), colunas) : colunas;
    // Division rounded up: 12 options in 4 columns give (12 + 3) / 4 = 3 rows; with room for only
    // 2 columns, (12 + 1) / 2 = 6.
    const int linhas = (int(count()) + cabem - 1) / cabem;
    return {colunas * gridSize().width() + moldura, linhas * gridSize().height() + moldura};
  }
  QSize minimumSizeHint() const override {
    const QSize s = sizeHint();
    // The list can shrink to 160 by 60 and scroll, so a long one does not force the window to
    // grow.
    return {qMin(s.width(), 160), qMin(s.height(), 60)};
  }

protected:
  void resizeEvent(QResizeEvent* AEvento) override {
    QListWidget::resizeEvent(AEvento);
    const int moldura = 2 * frameWidth() + 4;
    // The height hint changes only with the number of columns that fit. With cells 100 wide and a
    // frame of 6, going from 350 to 390 stays at 3 and asks for nothing; reaching 410 gives 4 and
    // a new layout.
    if (gridSize().isValid() &&
        (AEvento->oldSize().width() - moldura) / gridSize().width() != (width() - moldura) / gridSize().width())
      updateGeometry();
  }
};

class TnEditorCheckList : public TnEditor {
public:
  static TnEditor* Criar(const TnDefEditor& ADef, QWidget* AParent) {
    auto* e = new TnListaMarcavel(AParent);
    return new TnEditorCheckList(ADef, e);
  }
  QVariant Valor() const override {
    // Collected in the order of the options, not of the ticks. With nothing ticked the result is
    // an empty list, not an invalid QVariant.
    QStringList marcados;
    for (int i = 0; i < Lista()->count(); ++i)
      if (Lista()->item(i)->checkState() == Qt::Checked) marcados << Lista()->item(i)->data(Qt::UserRole).toString();
    return marcados;
  }
  void SetOpcoes(const QList<TnOpcaoParametro>& AOpcoes) override {
    // The ticks are kept across the rebuild; those whose value is not among the new options are
    // dropped without a signal.
    const QVariant valor = Valor();
    {
      const QSignalBlocker b(Lista());
      Lista()->clear();
      for (const TnOpcaoParametro& o : AOpcoes) {
        auto* item = new QListWidgetItem(o.Caption, Lista());  // owned by the list
        item->setData(Qt::UserRole, o.Valor);
        item->setCheckState(Qt::Unchecked);
      }
    }
    static_cast<TnListaMarcavel*>(Lista())->AjustarGrade();
    // New items can be ticked by default, so a read-only list would become editable again without
    // this.
    AplicarSomenteLeitura(SomenteLeitura());
    SetValor(valor);
  }

protected:
  TnEditorCheckList(const TnDefEditor& ADef, QListWidget* AEditor) : TnEditor(ADef, AEditor, AEditor) {
    // itemChanged covers changes of an item's data and flags as well as its tick, which is why the
    // methods below that touch items block the list first.
    connect(AEditor, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { Emitir(Valor()); });
    // the space bar ticks the current day or month, as a click does
    AEditor->setFocusPolicy(Qt::StrongFocus);
  }
  void Mostrar(const QVariant& AValor) override {
    const QStringList marcados = AValor.toStringList();
    const QSignalBlocker b(Lista());
    for (int i = 0; i < Lista()->count(); ++i) {
      QListWidgetItem* item = Lista()->item(i);
      // Matched by the option's value, not its caption; a value with no option is ignored.
      const Qt::CheckState alvo = marcados.contains(item->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked;
      if (item->checkState() != alvo) item->setCheckState(alvo);
    }
  }
  void AplicarSomenteLeitura(bool AValor) override {
    // Needed here because this runs outside SetValor, with Emitir open: each change of flags would
    // otherwise go out as an edit by the user.
    const QSignalBlocker b(Lista());
    for (int i = 0; i < Lista()->count(); ++i) {
      QListWidgetItem* item = Lista()->item(i);
      item->setFlags(AValor ? item->flags() & ~Qt::ItemIsUserCheckable : item->flags() | Qt::ItemIsUserCheckable);
    }
  }

private:
  QListWidget* Lista() const { return static_cast<QListWidget*>(Editor()); }
};

class TnEditorGrid : public TnEditor {
public:
  static TnEditor* Criar(const TnDefEditor& ADef, QWidget* AParent) {
    // With a manager the control is the TnVisaoGrid and the editor is the view inside it; without
    // one a plain table is both.
    if (ADef.GerenteGrid) {
      auto* g = new TnVisaoGrid(*ADef.GerenteGrid, AParent);
      g->setMinimumHeight(120);
      return new TnEditorGrid(ADef, g, g->View());
    }
    auto* e = new QTableView(AParent);
    e->setMinimumHeight(120);
    return new TnEditorGrid(ADef, e, e);
  }
  // A grid has no single value; its data goes through the model given to SetModelo.
  QVariant Valor() const override { return {}; }
  void SetModelo(QAbstractItemModel* AModelo) override {
    // Giving a view its model again would replace its selection, so the same model is skipped. An
    // editor that is not a QTableView ignores the call.
    if (auto* e = qobject_cast<QTableView*>(Editor()); e && e->model() != AModelo) e->setModel(AModelo);
  }

protected:
  TnEditorGrid(const TnDefEditor& ADef, QWidget* AControle, QWidget* AEditor) : TnEditor(ADef, AControle, AEditor) {}
  void Mostrar(const QVariant&) override {}
  void AplicarSomenteLeitura(bool) override {}  // the grid's own state says what may be edited
};

std::map<TnTipoEditor, Neditores::TnFabricaEditor>& Fabricas() {
  // Built at the first call, so a registration made while other static objects are still being
  // initialised finds the map ready. RegistrarTipoEditor changes this same map for the whole
  // program.
  static std::map<TnTipoEditor, Neditores::TnFabricaEditor> f = {
      {TnTipoEditor::Texto, &TnEditorTexto::Criar},        {TnTipoEditor::Link, &TnEditorTexto::CriarLink},
      {TnTipoEditor::LinkMulti, &TnEditorTexto::CriarLink}, {TnTipoEditor::Memo, &TnEditorMemo::Criar},
      {TnTipoEditor::Inteiro, &TnEditorInteiro::Criar},    {TnTipoEditor::Decimal, &TnEditorDecimal::Criar},
      {TnTipoEditor::Data, &TnEditorDia::Criar},           {TnTipoEditor::MesAno, &TnEditorDia::Criar},
      {TnTipoEditor::DataHora, &TnEditorDataHora::Criar},  {TnTipoEditor::SimNao, &TnEditorSimNao::Criar},
      {TnTipoEditor::Combo, &TnEditorCombo::Criar},        {TnTipoEditor::CheckList, &TnEditorCheckList::Criar},
      {TnTipoEditor::Grid, &TnEditorGrid::Criar},
  };
  return f;
}

}  // namespace

namespace Neditores {

TnFabricaEditor RegistrarTipoEditor(TnTipoEditor ATipo, TnFabricaEditor AFabrica) {
  // Returns the previous factory so that a caller can put it back later; for a kind that had none,
  // the index operator creates an empty entry and an empty function is returned.
  TnFabricaEditor anterior = std::move(Fabricas()[ATipo]);
  Fabricas()[ATipo] = std::move(AFabrica);
  return anterior;
}

bool TipoEditorRegistrado(TnTipoEditor ATipo) { return Fabricas().count(ATipo) > 0; }

TnEditor* CriarEditor(const TnDefEditor& ADef, QWidget* AParent) {
  const auto it = Fabricas().find(ADef.Tipo);
  // Covers both a kind with no entry and an entry holding an empty function, which could not be
  // called.
  if (it == Fabricas().end() || !it->second)
    throw Exception(QStringLiteral("Tipo de editor %1 não registrado.").arg(static_cast<int>(ADef.Tipo)));
  TnEditor* r = it->second(ADef, AParent);
  QWidget* editor = r->Editor();
  // The name goes to the widget that takes the input, not to the control around it, so for a link
  // a search by name finds the line.
  editor->setObjectName(ADef.Nome);
  // Only kinds whose editor is a line can show a hint; for the others Dica is ignored.
  if (auto* e = qobject_cast<QLineEdit*>(editor); e && !ADef.Dica.isEmpty()) {
    e->setPlaceholderText(ADef.Dica);
    // the hint shows whole, with room to type past it
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(ADef.Dica + QStringLiteral("0000")) + 16);
  }
  // Applied after the factory returns, since it relies on the overrides of the finished object and
  // on its look-up button.
  if (ADef.SomenteLeitura) r->SetSomenteLeitura(true);
  return r;
}

TnDefEditor DefEditor(const TnParam& AParam) {
  TnDefEditor d;
  d.Nome = AParam.Nome();
  // Copied whatever the type; the integer editor turns them into its range.
  d.Minimo = AParam.Minimo();
  d.Maximo = AParam.Maximo();
  switch (AParam.Tipo()) {
    case TnTipoParametro::Texto: d.Tipo = TnTipoEditor::Texto; break;
    case TnTipoParametro::Inteiro: d.Tipo = TnTipoEditor::Inteiro; break;
    case TnTipoParametro::Data: d.Tipo = TnTipoEditor::Data; break;
    case TnTipoParametro::MesAno: d.Tipo = TnTipoEditor::MesAno; break;
    case TnTipoParametro::SimNao: d.Tipo = TnTipoEditor::SimNao; break;
    case TnTipoParametro::Combo: d.Tipo = TnTipoEditor::Combo; break;
    case TnTipoParametro::CheckList: d.Tipo = TnTipoEditor::CheckList; break;
    case TnTipoParametro::Memo: d.Tipo = TnTipoEditor::Memo; break;
    case TnTipoParametro::Link: d.Tipo = TnTipoEditor::Link; break;
    case TnTipoParametro::LinkMulti:
      d.Tipo = TnTipoEditor::LinkMulti;
      d.Dica = QStringLiteral("ex.: 1;3;5..9");
      break;
    case TnTipoParametro::Grid:
      d.Tipo = TnTipoEditor::Grid;
      // Decides in TnEditorGrid::Criar between the managed grid and the plain table.
      d.GerenteGrid = AParam.GerenteGrid();
      break;
  }
  return d;
}

QVariant ValorParaEditor(const TnParam& AParam) {
  // A null number, date or choice becomes an invalid QVariant, which the editors show as empty.
  // The yes/no and check list kinds have no empty state and get their value as it is, and a grid
  // gets nothing.
  switch (AParam.Tipo()) {
    case TnTipoParametro::Inteiro:
      return AParam.IsNull() ? QVariant() : QVariant::fromValue<qlonglong>(AParam.GetAsLargeInt());
    case TnTipoParametro::Data:
    case TnTipoParametro::MesAno: return AParam.IsNull() ? QVariant() : QVariant(AParam.GetAsDate());
    case TnTipoParametro::SimNao: return AParam.GetAsBoolean();
    case TnTipoParametro::Combo: return AParam.IsNull() ? QVariant() : QVariant(AParam.GetAsString());
    case TnTipoParametro::CheckList: return AParam.GetValoresMarcados();
    case TnTipoParametro::Grid: return {};
    default: return AParam.GetAsString();
  }
}

void GravarValor(TnParam& AParam, const QVariant& AValor) {
  switch (AParam.Tipo()) {
    case TnTipoParametro::SimNao: AParam.SetAsBoolean(AValor.toBool()); break;
    case TnTipoParametro::CheckList: AParam.SetValoresMarcados(AValor.toStringList()); break;
    case TnTipoParametro::Grid: break;
    default:
      // An invalid value, which an emptied number, date or combo gives, clears the parameter. An
      // emptied text line gives a valid empty string, so it goes to SetValue instead.
      if (!AValor.isValid())
        AParam.Clear();
      else
        AParam.SetValue(AValor);
  }
}

TnDefEditor DefEditor(const TnField& ACampo) {
  TnDefEditor d;
  d.Nome = ACampo.FieldName();
  d.SomenteLeitura = ACampo.ReadOnly;
  switch (ACampo.DataType()) {
    case TnFieldType::ftString:
      d.Tipo = TnTipoEditor::Texto;
      d.TamanhoMaximo = ACampo.Size();
      break;
    case TnFieldType::ftSmallint:
      d.Tipo = TnTipoEditor::Inteiro;
      // The box then starts at -32768, which stands for empty.
      d.Minimo = -32767;
      d.Maximo = 32767;
      break;
    case TnFieldType::ftInteger:
    case TnFieldType::ftLargeint:
      d.Tipo = TnTipoEditor::Inteiro;
      d.Minimo = std::numeric_limits<int>::min() + 2;  // its lowest step stands for empty
      d.Maximo = std::numeric_limits<int>::max();
      break;
    case TnFieldType::ftFloat: d.Tipo = TnTipoEditor::Decimal; break;
    case TnFieldType::ftBoolean: d.Tipo = TnTipoEditor::SimNao; break;
    case TnFieldType::ftDate: d.Tipo = TnTipoEditor::Data; break;
    case TnFieldType::ftDateTime: d.Tipo = TnTipoEditor::DataHora; break;
    case TnFieldType::ftMemo: d.Tipo = TnTipoEditor::Memo; break;
    case TnFieldType::ftBlob:
    case TnFieldType::ftUnknown:
      d.Tipo = TnTipoEditor::Texto;
      d.SomenteLeitura = true;  // no text edits a binary value
      break;
  }
  return d;
}

QVariant ValorParaEditor(const TnField& ACampo) {
  // Null becomes the editors' empty value, except for a boolean: a check box can only show it as
  // unticked.
  if (ACampo.IsNull()) return ACampo.DataType() == TnFieldType::ftBoolean ? QVariant(false) : QVariant();
  switch (ACampo.DataType()) {
    case TnFieldType::ftSmallint:
    case TnFieldType::ftInteger:
    case TnFieldType::ftLargeint: return QVariant::fromValue<qlonglong>(ACampo.AsLargeInt());
    case TnFieldType::ftFloat: return ACampo.AsFloat();
    case TnFieldType::ftBoolean: return ACampo.AsBoolean();
    case TnFieldType::ftDate: return ACampo.AsDate();
    case TnFieldType::ftDateTime: return ACampo.AsDateTime();
    default: return ACampo.AsString();
  }
}

void GravarValor(TnField& ACampo, const QVariant& AValor) {
  // The counterpart of the null case above: an editor left empty makes the field null rather than
  // zero or a default date.
  if (!AValor.isValid())
    ACampo.Clear();
  else
    ACampo.SetValue(AValor);
}

void MarcarObrigatorio(QLabel& ARotulo, bool AObrigatorio) {
  QFont f = ARotulo.font();
  f.setBold(AObrigatorio);
  ARotulo.setFont(f);
  // Also kept as a property, so the state can be read from the label without looking at its font.
  // Calling with false undoes all three marks, and clears whatever tip the label had.
  ARotulo.setProperty("obrigatorio", AObrigatorio);
  ARotulo.setToolTip(AObrigatorio ? QStringLiteral("Obrigatório") : QString());
}

}  // namespace Neditores
