/*
 * Turns typed or picked text into a checked date. Typing reaches Confirmar when the line finishes
 * editing or when a caller asks; Interpretar parses the text there, and Confirmar either leaves it
 * as typed and emits DataInvalida, or stores the date through SetData and emits DataAlterada if it
 * differs from the one held. A day clicked in the calendar is written into the line as text and
 * takes the same path, so one set of checks serves both. FOutraJanela and FTextoRecusado decide
 * whether leaving the field confirms at all.
 */
#include "ui/nEditorData_U.h"

#include "core/Nutil_U.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A small page of a calendar, drawn: the program ships no image files.
QIcon IconeCalendario(const QColor& ACor) {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(ACor);
  g.drawRect(1, 2, 13, 12);
  g.fillRect(1, 2, 14, 3, ACor);
  // Two rows (y 7 and 11) of three marks (x 3, 7 and 11) stand for the days.
  for (int y = 7; y <= 11; y += 4)
    for (int x = 3; x <= 11; x += 4) g.fillRect(x, y, 2, 2, ACor);
  return QIcon(p);
}

QString Exemplo(TnEditorData::TnFormato AFormato) {
  return AFormato == TnEditorData::TnFormato::Dia ? QStringLiteral("dd/mm/aaaa") : QStringLiteral("mm/aaaa");
}

}  // namespace

TnEditorData::TnEditorData(TnFormato AFormato, QWidget* AParent) : QLineEdit(AParent), FFormato(AFormato) {
  // Room for the longest text of each format: "31/12/2027" has 10 characters, "12/2027" has 7.
  const int tamanho = FFormato == TnFormato::Dia ? 10 : 7;
  setMaxLength(tamanho);
  // The pattern limits the characters, not the date: Qt withholds editingFinished while a
  // validator finds the text unacceptable, so a strict pattern would keep "31/02" from ever
  // reaching Confirmar and its message.
  setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9/]{0,%1}").arg(tamanho)), this));  // owned by the editor
  setPlaceholderText(Exemplo(FFormato));
  // wide enough for its text and the calendar button
  setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40);
  if (FFormato == TnFormato::Dia) {
    QAction* calendario = addAction(IconeCalendario(palette().color(QPalette::Text)), QLineEdit::TrailingPosition);
    calendario->setObjectName(QStringLiteral("actCalendario"));
    calendario->setToolTip(QStringLiteral("Calendário (F4)"));
    connect(calendario, &QAction::triggered, this, &TnEditorData::AbrirCalendario);
  }
  connect(this, &QLineEdit::editingFinished, this, [this] {
    // leaving again with the text already refused says nothing more (the field keeps the focus meanwhile)
    if (!FOutraJanela && (FTextoRecusado.isNull() || text() != FTextoRecusado)) Confirmar();
  });
}

QString TnEditorData::Formatar(const QDate& AData, TnFormato AFormato) {
  if (!AData.isValid()) return {};
  return AData.toString(AFormato == TnFormato::Dia ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("MM/yyyy"));
}

QDate TnEditorData::Interpretar(const QString& ATexto, TnFormato AFormato, QString* AErro) {
  if (AErro) AErro->clear();
  const QString texto = ATexto.trimmed();
  if (texto.isEmpty()) return {};
  auto falha = [&](const QString& AMensagem) {
    if (AErro) *AErro = AMensagem;
    return QDate();
  };
  const bool dia = AFormato == TnFormato::Dia;
  // with the slashes, day and month may have one digit; without them every digit is in place
  static const QRegularExpression comBarrasDia(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
  static const QRegularExpression semBarrasDia(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
  // The empty first group keeps the month in capture 2 and the year in capture 3, as in the day
  // patterns, so the reading below serves both formats.
  static const QRegularExpression comBarrasMes(QStringLiteral("^()(\\d{1,2})/(\\d{4})$"));
  static const QRegularExpression semBarrasMes(QStringLiteral("^()(\\d{2})(\\d{4})$"));
  QRegularExpressionMatch m = (dia ? comBarrasDia : comBarrasMes).match(texto);
  // Tried second: "1/2/2027" matches with slashes, "01022027" only here; for a month, "122027"
  // gives 12/2027.
  if (!m.hasMatch()) m = (dia ? semBarrasDia : semBarrasMes).match(texto);
  if (!m.hasMatch())
    return falha(QStringLiteral("Data incompleta: \"%1\". Informe %2 com o ano de quatro dígitos (%3).")
                     .arg(texto, dia ? QStringLiteral("o dia, o mês e o ano") : QStringLiteral("o mês e o ano"),
                          Exemplo(AFormato)));
  const int d = dia ? m.captured(1).toInt() : 1;
  const int mes = m.captured(2).toInt();
  const int ano = m.captured(3).toInt();
  // QDate itself knows the month lengths and leap years: 31/02/2027 matches the pattern but gives
  // an invalid date.
  const QDate data(ano, mes, d);
  if (!data.isValid()) return falha(QStringLiteral("Data inválida: \"%1\" não existe no calendário.").arg(texto));
  if (ano < AnoMinimo || ano > AnoMaximo)
    return falha(QStringLiteral("Data fora do intervalo aceito: \"%1\". Informe um ano de %2 a %3.")
                     .arg(texto)
                     .arg(AnoMinimo)
                     .arg(AnoMaximo));
  return data;
}

void TnEditorData::SetData(const QDate& AData) {
  FData = AData.isValid() ? AData : QDate();
  // A month is held as its first day: 15/03/2027 becomes 01/03/2027, which equals what Interpretar
  // returns for "03/2027", so confirming the shown text reports no change.
  if (FData.isValid() && FFormato == TnFormato::MesAno) FData = QDate(FData.year(), FData.month(), 1);
  setText(Formatar(FData, FFormato));
}

bool TnEditorData::Confirmar() {
  QString erro;
  const QDate data = Interpretar(text(), FFormato, &erro);
  if (!erro.isEmpty()) {
    // Remembered before the signal, so that a handler that takes the focus away does not set off
    // the same refusal again.
    FTextoRecusado = text();
    Q_EMIT DataInvalida(erro);
    return false;
  }
  FTextoRecusado = QString();
  // Compared before SetData overwrites FData. Two invalid dates are equal, so leaving an empty
  // field empty signals nothing.
  const bool mudou = data != FData;
  SetData(data);  // the typed text shown in the format
  if (mudou) Q_EMIT DataAlterada(FData);
  return true;
}

void TnEditorData::AbrirCalendario() {
  if (FFormato != TnFormato::Dia || isReadOnly() || !isEnabled()) return;
  // Built at the first opening and reused; a factory set after that has no effect.
  if (!FPopup) {
    FPopup = new QFrame(this, Qt::Popup);  // owned by the editor
    FPopup->setObjectName(QStringLiteral("CalendarioPopup"));
    FPopup->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(FPopup);
    v->setContentsMargins(1, 1, 1, 1);
    FCalendario = FFabricaCalendario ? FFabricaCalendario(FPopup) : new QCalendarWidget(FPopup);
    FCalendario->setGridVisible(true);
    v->addWidget(FCalendario);
    connect(FCalendario, &QCalendarWidget::clicked, this, [this](const QDate& AData) {
      FPopup->hide();
      setText(Formatar(AData, FFormato));
      Confirmar();
      setFocus(Qt::PopupFocusReason);
    });
  }
  // An empty date opens on today's month, not on the calendar's first year.
  const QDate inicio = FData.isValid() ? FData : Nutil::DataAtual();
  FCalendario->setSelectedDate(inicio);
  FCalendario->setCurrentPage(inicio.year(), inicio.month());
  FPopup->adjustSize();
  // under the editor, or above it when the screen ends first; never past the screen's sides
  QPoint ponto = mapToGlobal(QPoint(0, height()));
  if (const QScreen* tela = screen()) {
    const QRect area = tela->availableGeometry();
    // With the editor at y 980 to 1004, a pop-up 200 high and a screen ending at 1039, 1204 is
    // past the end, so the pop-up goes to 780.
    if (ponto.y() + FPopup->height() > area.bottom()) ponto.setY(mapToGlobal(QPoint(0, 0)).y() - FPopup->height());
    // The inner qMax keeps the bounds in order when the pop-up is wider than the screen; its left
    // edge then stays visible.
    ponto.setX(qBound(area.left(), ponto.x(), qMax(area.left(), area.right() - FPopup->width())));
    ponto.setY(qMax(area.top(), ponto.y()));
  }
  FPopup->move(ponto);
  FPopup->show();
  FCalendario->setFocus(Qt::PopupFocusReason);
}

void TnEditorData::focusOutEvent(QFocusEvent* AEvento) {
  // Set before the base call because QLineEdit emits editingFinished from inside it, and the
  // handler reads the flag there.
  FOutraJanela = AEvento->reason() == Qt::ActiveWindowFocusReason;
  QLineEdit::focusOutEvent(AEvento);
  FOutraJanela = false;
}

void TnEditorData::keyPressEvent(QKeyEvent* AEvento) {
  if (AEvento->key() == Qt::Key_F4 || (AEvento->key() == Qt::Key_Down && AEvento->modifiers() & Qt::AltModifier)) {
    AbrirCalendario();
    return;
  }
  QLineEdit::keyPressEvent(AEvento);
}
