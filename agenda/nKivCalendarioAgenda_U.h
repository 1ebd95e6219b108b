#pragma once
// The colours of the days in the agenda's two date editors: every day a calendar page shows is a working day, a day
// on which one of the logged user's occurrences falls due, or an invalid day. Due days win; then Sunday is invalid,
// Saturday is invalid unless the office counts it as a working day, and Monday to Friday are working days.
// Holidays are not consulted: a holiday on a weekday is a working day.
//
// TnKivDiasCalendarioAgenda keeps the classified days by whole months (a month counts as loaded when its first day
// is a key) and classifies the months a page shows that it has not seen, with one query for all of them. The days
// are always the logged user's and ignore the window's filter; only the due-date kind (internal or legal) matters,
// and a change of it drops the kept days.
#include "model/nKivModels_U.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <functional>

using TnKivDiasCalendario = QMap<QDate, TnKivAgendaTipoDiaCalendario>;

// The first and last day of a month page of the calendar: six weeks, the first of them the week before the one
// holding the 1st when the 1st falls on the first day of the week (a page always shows some of the month before).
struct TnKivPaginaCalendario {
  QDate Inicio;
  QDate Fim;
};
TnKivPaginaCalendario PaginaCalendario(int AAno, int AMes, Qt::DayOfWeek APrimeiroDiaSemana = Qt::Sunday);

// The style of one day, given whether an occurrence falls due on it and whether the office works on Saturdays.
TnKivAgendaTipoDiaCalendario ClassificarDia(const QDate& ADia, bool ATemVencimento, bool ASabadoDiaUtil);

// The due days (each once, ascending) of the occurrences the logged user is responsible for, or that have nobody
// responsible, and that he may see, in the months given (each date stands for its month), by the internal or the
// legal due date. One query; none for an empty list.
QList<QDate> ConsultarDiasComVencimento(const QList<QDate>& AMeses, bool AVencimentoInterno);
using TnKivConsultaVencimentos = std::function<QList<QDate>(const QList<QDate>& AMeses, bool AVencimentoInterno)>;

// The office's Saturday rule; raises the office-settings message while the office has no settings.
bool SabadoDiaUtilEscritorio();

class TnKivDiasCalendarioAgenda {
public:
  explicit TnKivDiasCalendarioAgenda(TnKivConsultaVencimentos AConsulta = ConsultarDiasComVencimento,
                                     std::function<bool()> ASabadoDiaUtil = SabadoDiaUtilEscritorio);

  // Every day of the whole months from the month of ADataIni to that of ADataFim, with its style; months not
  // loaded before are classified first, by AVencimentoInterno.
  TnKivDiasCalendario GetDicDatas(const QDate& ADataIni, const QDate& ADataFim, bool AVencimentoInterno);
  // The first days of the months from ADataIni's to ADataFim's that are not loaded, ascending.
  QList<QDate> GetPeriodosNaoCarregados(const QDate& ADataIni, const QDate& ADataFim) const;
  // Classifies every day of the whole months of the range that is not loaded. All or nothing: when the query or the office settings
  // fail, nothing new is kept, so a month is never taken as loaded while half classified.
  void CarregarPeriodo(const QDate& ADataIni, const QDate& ADataFim, bool AVencimentoInterno);
  const TnKivDiasCalendario& GetDicDatasCarregadas() const { return FDias; }
  // Drops the kept days (the due-date kind changed).
  void RefreshDadosCalendario();

private:
  TnKivConsultaVencimentos FConsulta;
  std::function<bool()> FSabadoDiaUtil;
  TnKivDiasCalendario FDias;
  bool FVencimentoInterno = false;  // the kind the kept days were classified by
};
