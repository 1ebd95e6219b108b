#pragma once
// The editor of a date (or month-year) parameter: a line the user types the date into, with or without its
// slashes ("31/12/2027", "31122027"), and a calendar button. The value changes only when the typing is confirmed
// (Enter, leaving the field, or Confirmar before the dialog runs; not when another window takes the focus, a question
// over the screen or another program, as the text is still being typed there): a date that does not exist, is incomplete or lies
// outside the accepted years gives DataInvalida with a Portuguese message and the typed text stays to be mended.
// Empty text is an empty date. The calendar of an empty date opens on the current month (the framework's clock).
#include <QDate>
#include <QLineEdit>
#include <QString>
#include <functional>

class QCalendarWidget;
class QFrame;

class TnEditorData : public QLineEdit {
  Q_OBJECT

public:
  enum class TnFormato : quint8 { Dia, MesAno };  // "dd/MM/yyyy"; "MM/yyyy" (the month's first day)

  explicit TnEditorData(TnFormato AFormato = TnFormato::Dia, QWidget* AParent = nullptr);

  TnFormato Formato() const { return FFormato; }
  // The confirmed value; invalid when empty.
  QDate Data() const { return FData; }
  // Shows the value (formatted) without signalling: the code's own change.
  void SetData(const QDate& AData);

  // Takes the typed text as the user's: DataAlterada when the value changed, DataInvalida when the text is no
  // date (leaving the field again with that same text does not repeat it; calling this does). False when it is no
  // date.
  bool Confirmar();

  // The calendar pop-up (days only): on the value's month, or on the current month when empty.
  void AbrirCalendario();
  QCalendarWidget* Calendario() const { return FCalendario; }
  // The calendar the pop-up shows, when a screen wants its own (one that colours days, say): made by this factory,
  // as a child of the pop-up, on the first opening. Empty: the plain calendar.
  using TnFabricaCalendario = std::function<QCalendarWidget*(QWidget* APai)>;
  void SetFabricaCalendario(TnFabricaCalendario AFabrica) { FFabricaCalendario = std::move(AFabrica); }

  // The text of a value in a format: "" for an invalid date.
  static QString Formatar(const QDate& AData, TnFormato AFormato);
  // The date a typed text stands for; an invalid date with AErro set when it stands for none, an invalid date with
  // AErro empty for an empty text.
  static QDate Interpretar(const QString& ATexto, TnFormato AFormato, QString* AErro);
  // The years accepted.
  static constexpr int AnoMinimo = 1900;
  static constexpr int AnoMaximo = 9999;

Q_SIGNALS:
  // The user's confirmed change; an invalid date when emptied.
  void DataAlterada(const QDate& AData);
  void DataInvalida(const QString& AMensagem);

protected:
  void keyPressEvent(QKeyEvent* AEvento) override;  // F4 and Alt+Down open the calendar
  void focusOutEvent(QFocusEvent* AEvento) override;

private:
  TnFormato FFormato;
  QDate FData;
  QFrame* FPopup = nullptr;
  QCalendarWidget* FCalendario = nullptr;
  TnFabricaCalendario FFabricaCalendario;
  bool FOutraJanela = false;  // the focus is leaving for another window
  QString FTextoRecusado;     // the text Confirmar refused last; null after a date it took
};
