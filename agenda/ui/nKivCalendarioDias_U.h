#pragma once
// The calendar of the agenda's two date editors: every day of the six weeks a page shows is drawn as a working day,
// a day with a due date of the logged user, or an invalid day, with the three legends under it. The days come from
// the view model's cache (TnKivDiasCalendarioAgenda) each time the page changes.
#include "agenda/nKivCalendarioAgenda_U.h"

#include <QCalendarWidget>
#include <functional>

class TnKivCalendarioDias : public QCalendarWidget {
  Q_OBJECT
public:
  // The days of a range, by style (the view model's GetDicDatas); may raise, and the page keeps its styles then.
  using TnDias = std::function<TnKivDiasCalendario(const QDate& AInicio, const QDate& AFim)>;

  TnKivCalendarioDias(TnDias ADias, QWidget* AParent = nullptr);

  static QString Legenda(TnKivAgendaTipoDiaCalendario ATipo);
  static QColor Cor(TnKivAgendaTipoDiaCalendario ATipo);
  // The style a day is drawn in; working day for a day not classified.
  TnKivAgendaTipoDiaCalendario EstiloDia(const QDate& ADia) const;
  // Classifies the page shown again.
  void AtualizarPagina();

  // The month's six week rows and the legend under them, whole: the calendar's own hint leaves the legend out.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void showEvent(QShowEvent* AEvento) override;

private:
  TnDias FDias;
  QWidget* FLegendas = nullptr;
  TnKivDiasCalendario FEstilos;
};
