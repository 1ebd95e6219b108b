/*
 * Computes the due dates of recurring activities and turns them into occurrences to insert. A
 * series object yields raw dates, one per Next call, each derived from the one before; its
 * subclasses supply the first date, the step and the jump to a cutoff. A generator pulls raw dates
 * from a series, moves or drops those on non-working days with the help of a shared calendar, and
 * returns the legal dates inside a window. A builder chooses the series from the activity's
 * periodicity, runs the generator to its end and fills one occurrence per date. The functions on
 * the configuration's side prepare the holidays and the window beforehand and filter the finished
 * list afterwards.
 */
#include "generation/nKivIncrementadores_U.h"

#include "core/nException_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"

#include <algorithm>

namespace {

// Slot 0 is a filler so that the month number indexes the table directly. February holds its
// common-year length; DiasNoMes corrects it.
constexpr int kDiasNoMes[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// AMes must be 1 to 12, since it indexes the table without a check.
int DiasNoMes(int AAno, int AMes) {
  return (AMes == 2 && QDate::isLeapYear(AAno)) ? 29 : kDiasNoMes[AMes];
}

// Changes both arguments in place: December 2024 becomes January 2025.
void MesSeguinte(int& AAno, int& AMes) {
  if (++AMes > 12) {
    AMes = 1;
    ++AAno;
  }
}

bool MesmoMes(const QDate& A, const QDate& B) { return A.year() == B.year() && A.month() == B.month(); }

// An invalid QDate compares below every valid one, so with one invalid argument the valid one
// wins, and the result is invalid only when both are.
QDate Maior(const QDate& A, const QDate& B) { return A < B ? B : A; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// NkivSerieDatas: small pieces

QList<int> NkivSerieDatas::ListaInteiros(const QString& ALista) {
  // Pieces that are not integers are skipped, so "2; 4;;x" gives 2 and 4. Order and repeats are
  // kept, and ranges are not checked here: the constructors of the series discard weekdays and
  // months out of range.
  QList<int> r;
  for (const auto& peca : QStringView(ALista).split(u';')) {
    bool ok = false;
    const int v = peca.trimmed().toInt(&ok);
    if (ok) r.append(v);
  }
  return r;
}

// A day beyond the month's end becomes its last day: day 31 gives 30 April, or 28 February in a
// common year.
QDate NkivSerieDatas::CriarDataLimitada(int AAno, int AMes, int ADia) {
  return QDate(AAno, AMes, std::clamp(ADia, 1, DiasNoMes(AAno, AMes)));
}

// ---------------------------------------------------------------------------------------------------------------
// TnCalendarioDiasUteis

TnCalendarioDiasUteis::TnCalendarioDiasUteis(const QList<QDate>& AFeriados, bool AIncluirSabado)
    : FIncluirSabado(AIncluirSabado) {
  // The holidays are kept as sorted Julian day numbers. Invalid dates are left out, and the same
  // holiday may come twice, because the company's and the office's tables are joined without
  // comparing them.
  FFeriados.reserve(static_cast<size_t>(AFeriados.size()));
  for (const auto& d : AFeriados)
    if (d.isValid()) FFeriados.push_back(d.toJulianDay());
  // The sort must come first: unique only removes neighbouring repeats, and the binary search of
  // IsFeriado needs ascending order.
  std::sort(FFeriados.begin(), FFeriados.end());
  FFeriados.erase(std::unique(FFeriados.begin(), FFeriados.end()), FFeriados.end());
}

bool TnCalendarioDiasUteis::IsFeriado(const QDate& ADate) const {
  return std::binary_search(FFeriados.begin(), FFeriados.end(), ADate.toJulianDay());
}

// QDate numbers the weekdays from Monday 1 to Sunday 7. Sunday is non-working even when Saturday
// counts as a working day. An invalid date has weekday 0 and matches no stored holiday, so it is
// reported as a working day.
bool TnCalendarioDiasUteis::IsDiaNaoUtil(const QDate& ADate) const {
  const int dia = ADate.dayOfWeek();
  if (dia == 7) return true;
  if (dia == 6 && !FIncluirSabado) return true;
  return IsFeriado(ADate);
}

// A run of non-working days holds at most as many weekdays as there are holidays, so both walks end.
QDate TnCalendarioDiasUteis::DiaUtilAnteriorOuIgual(QDate ADate) const {
  // A date that is already a working day comes back unchanged. With Saturday off and a holiday on
  // Friday, a Sunday goes back to Thursday.
  if (!ADate.isValid()) return ADate;
  while (IsDiaNaoUtil(ADate)) ADate = ADate.addDays(-1);
  return ADate;
}

// The forward counterpart: with Saturday off and a holiday on Monday, a Saturday goes on to
// Tuesday.
QDate TnCalendarioDiasUteis::ProximoDiaUtilOuIgual(QDate ADate) const {
  if (!ADate.isValid()) return ADate;
  while (IsDiaNaoUtil(ADate)) ADate = ADate.addDays(1);
  return ADate;
}

// ---------------------------------------------------------------------------------------------------------------
// TnIncrementadorDataSimples

TnIncrementadorDataSimples::TnIncrementadorDataSimples(const QDate& AStart, const QDate& ADataCorteInicial)
    : FStart(AStart), FDataCorteInicial(ADataCorteInicial) {}

TnIncrementadorDataSimples::~TnIncrementadorDataSimples() = default;

// An invalid FCurrentDate means that the series has not started. The first call takes the first
// date and jumps to the cutoff if there is one; later calls only step from the current date.
// Parameters are checked on every call, because the overrides rely on them: an empty month mask,
// for example, would make their searches endless.
QDate TnIncrementadorDataSimples::Next() {
  if (!ParametrosValidos()) {
    FCurrentDate = QDate();
    return FCurrentDate;
  }
  if (!FCurrentDate.isValid()) {
    QDate d = GetPrimeiraData();
    // The jump is made only when the first date lies before the cutoff, so the overrides may count
    // on ACorte being later than AFirst.
    if (FDataCorteInicial.isValid() && d < FDataCorteInicial) d = GetPrimeiraDataAPartirDe(d, FDataCorteInicial);
    FCurrentDate = d;
  } else {
    FCurrentDate = Incrementar(FCurrentDate);
  }
  return FCurrentDate;
}

// The cutoff can only move later; an invalid or earlier date is ignored. It is read only when the
// series starts, so this must be called before the first Next. The generator does so in its
// constructor: for a window starting on Monday 13, with Saturday off and no holidays, the last
// working day before it is Friday 10 and the cutoff becomes Saturday 11.
void TnIncrementadorDataSimples::ElevarCorteInicial(const QDate& ACorte) {
  if (ACorte.isValid() && (!FDataCorteInicial.isValid() || FDataCorteInicial < ACorte)) FDataCorteInicial = ACorte;
}

bool TnIncrementadorDataSimples::ParametrosValidos() const { return FStart.isValid(); }

// Of the series here only the weekly one overrides this. For the others, dates on non-working days
// are left to the generator, which moves or drops them.
bool TnIncrementadorDataSimples::SemDiaUtilizavel(bool) const { return false; }

QDate TnIncrementadorDataSimples::GetPrimeiraData() const { return FStart; }

QDate TnIncrementadorDataSimples::Incrementar(const QDate& ADate) const { return ADate.addDays(1); }

// This series holds every day, so the cutoff itself belongs to it.
QDate TnIncrementadorDataSimples::GetPrimeiraDataAPartirDe(const QDate&, const QDate& ACorte) const { return ACorte; }

// ---------------------------------------------------------------------------------------------------------------
// TnACadaXDiasIncrementador

TnACadaXDiasIncrementador::TnACadaXDiasIncrementador(const QDate& AStart, int AXDias, const QDate& ADataCorteInicial)
    : TnIncrementadorDataSimples(AStart, ADataCorteInicial), FXDias(AXDias) {}

// An interval below 1 would divide by zero in the jump to the cutoff or keep the series from
// advancing.
bool TnACadaXDiasIncrementador::ParametrosValidos() const { return FStart.isValid() && FXDias >= 1; }

QDate TnACadaXDiasIncrementador::Incrementar(const QDate& ADate) const { return ADate.addDays(FXDias); }

QDate TnACadaXDiasIncrementador::GetPrimeiraDataAPartirDe(const QDate& AFirst, const QDate& ACorte) const {
  // Division rounded up, to land on or after the cutoff without leaving the rhythm of the first
  // date. From 1 March every 10 days with a cutoff of 15 March: (14 + 9) / 10 = 2 steps, which
  // gives 21 March.
  const qint64 passos = (AFirst.daysTo(ACorte) + FXDias - 1) / FXDias;
  return AFirst.addDays(passos * FXDias);
}

// ---------------------------------------------------------------------------------------------------------------
// TnRepeteseDiasIncrementador

TnRepeteseDiasIncrementador::TnRepeteseDiasIncrementador(const QDate& AStart, const QList<int>& ADayOfWeekList,
                                                         int AWeeksInInterval, const QDate& ADataCorteInicial)
    : TnIncrementadorDataSimples(AStart, ADataCorteInicial), FWeeksInteval(AWeeksInInterval) {
  // Bit d of the mask stands for weekday d, Monday being 1; numbers outside 1 to 7 are dropped.
  for (int d : ADayOfWeekList)
    if (d >= 1 && d <= 7) FMascara |= static_cast<quint8>(1u << d);
  // Rebuilding the list from the mask sorts it and removes repeats: 5, 2, 5 becomes 2, 5.
  for (int d = 1; d <= 7; ++d)
    if (FMascara & (1u << d)) FDayOfWeekList.append(d);
}

// With an empty mask there is no weekday to find, and a week interval of 0 would divide by zero
// when jumping to the cutoff.
bool TnRepeteseDiasIncrementador::ParametrosValidos() const {
  return FStart.isValid() && FMascara != 0 && FWeeksInteval >= 1;
}

// True when the listed days can never be working days: only Sunday, or the weekend while Saturday
// is off. The generator then treats the whole series as invalid, and MotivoSerieVazia reports it.
bool TnRepeteseDiasIncrementador::SemDiaUtilizavel(bool AIncluirSabado) const {
  constexpr quint8 kSegundaASexta = 0b0011'1110;
  if (FMascara & kSegundaASexta) return false;
  return !(AIncluirSabado && (FMascara & (1u << 6)));
}

// Looks at ADate and the six days after it, so a date whose weekday is listed is returned as it
// is.
QDate TnRepeteseDiasIncrementador::ProxDiaSemana(const QDate& ADate) const {
  if (FMascara == 0 || !ADate.isValid()) return QDate();
  const int dia = ADate.dayOfWeek();
  for (int i = 0; i < 7; ++i) {
    // Wraps past Sunday while keeping the numbering from 1: from Saturday (6) with i = 2, (5 + 2)
    // % 7 + 1 gives Monday (1).
    const int d = (dia - 1 + i) % 7 + 1;
    if (FMascara & (1u << d)) return ADate.addDays(i);
  }
  return QDate();
}

QDate TnRepeteseDiasIncrementador::GetPrimeiraData() const { return ProxDiaSemana(FStart); }

// A weekday that is not greater than the current one means the search has passed into the next
// week, so the skipped weeks are added. With Monday and Thursday every 2 weeks, a Thursday is
// followed by the Monday 4 + 7 = 11 days later. A single listed day finds itself again, which also
// counts as a new week.
QDate TnRepeteseDiasIncrementador::Incrementar(const QDate& ADate) const {
  const QDate s = ProxDiaSemana(ADate.addDays(1));
  if (s.dayOfWeek() > ADate.dayOfWeek()) return s;  // same week
  return s.addDays(7LL * (FWeeksInteval - 1));
}

// The series holds the listed days of the weeks 0, N, 2N... counted from the Monday of the first date's week.
QDate TnRepeteseDiasIncrementador::GetPrimeiraDataAPartirDe(const QDate& AFirst, const QDate& ACorte) const {
  const QDate segunda0 = AFirst.addDays(-(AFirst.dayOfWeek() - 1));
  const qint64 semana = segunda0.daysTo(ACorte) / 7;
  // The cutoff falls in a week of the series, but its remaining days may hold no listed day.
  // ProxDiaSemana then runs into the next week, which the series may skip, so the result is
  // accepted only if it stays in the same week.
  if (semana % FWeeksInteval == 0) {
    const QDate d = ProxDiaSemana(ACorte);
    if (segunda0.daysTo(d) / 7 == semana) return d;
  }
  // The next multiple of the interval after the cutoff's week. With an interval of 3, weeks 3, 4
  // and 5 all lead to week 6, where the search starts on Monday so as to find the first listed
  // day.
  const qint64 proxima = (semana / FWeeksInteval + 1) * FWeeksInteval;
  return ProxDiaSemana(segunda0.addDays(7 * proxima));
}

// ---------------------------------------------------------------------------------------------------------------
// TnDoDiaXaoYIncrementador

TnDoDiaXaoYIncrementador::TnDoDiaXaoYIncrementador(const QDate& AStart, int ADiaIni, int ADiaFim, int AXMeses,
                                                   const QDate& ADataCorteInicial)
    : TnIncrementadorDataSimples(AStart, ADataCorteInicial), FDiaIni(ADiaIni), FDiaFim(ADiaFim), FXMeses(AXMeses) {}

// The start day may be greater than the end day: 25 to 5 is a range that crosses the month end.
bool TnDoDiaXaoYIncrementador::ParametrosValidos() const {
  return FStart.isValid() && FDiaIni >= 1 && FDiaIni <= 31 && FDiaFim >= 1 && FDiaFim <= 31 && FXMeses >= 1;
}

// The day is clipped to ADate's month once; a later month must have that clipped day (one of the next two does).
QDate TnDoDiaXaoYIncrementador::AvancarAteDia(const QDate& ADate, int AK) {
  if (!ADate.isValid()) return ADate;
  int ano = ADate.year();
  int mes = ADate.month();
  // For day 30 and a date of 31 January, k is 30; February is too short and is passed over, giving
  // 30 March. For day 31 and a date of 10 April, k is clipped to 30, giving 30 April.
  const int k = std::clamp(AK, 1, DiasNoMes(ano, mes));
  if (ADate.day() <= k) return QDate(ano, mes, k);
  do {
    MesSeguinte(ano, mes);
  } while (DiasNoMes(ano, mes) < k);
  return QDate(ano, mes, k);
}

// The series begins at a range start, not in the middle of a range: with days 10 to 20 and a start
// of 12 March, the first date is 10 April.
QDate TnDoDiaXaoYIncrementador::GetPrimeiraData() const { return AvancarAteDia(FStart, FDiaIni); }

// Expects ADate to lie inside a range. The end is looked for from ADate onward, so on the end day
// itself it equals ADate, the following day is past it and the series jumps to the next range.
// With 25 to 5, 31 January finds its end on 5 February and goes on to 1 February.
QDate TnDoDiaXaoYIncrementador::Incrementar(const QDate& ADate) const {
  const QDate fim = AvancarAteDia(ADate, FDiaFim);
  const QDate seguinte = ADate.addDays(1);
  if (seguinte <= fim) return seguinte;
  return ProximoInicio(ADate);
}

QDate TnDoDiaXaoYIncrementador::ProximoInicio(const QDate& AFimFaixa) const {
  // The search starts the day after the end, so that a range of a single day does not find itself
  // again. With days 10 to 15 every 2 months, an end on 15 March finds 10 April, and the one extra
  // month makes it 10 May.
  const QDate b = AvancarAteDia(AFimFaixa.addDays(1), FDiaIni);
  if (MesmoMes(b, AFimFaixa)) return b;  // a range across the month end starts again in the month it ended
  return b.addMonths(FXMeses - 1);
}

// Walking day by day from AInicio, the end looked for is the end day clipped to AInicio's month; once the walk has
// passed into the next month it is that month's clipped end day, which that month always has.
QDate TnDoDiaXaoYIncrementador::FimDaFaixa(const QDate& AInicio) const {
  int ano = AInicio.year();
  int mes = AInicio.month();
  // A start on 30 January with end day 5 is already past that day, so the range ends on 5
  // February. With end day 30, a start on 31 January ends on the last day of February.
  const int k = std::min(FDiaFim, DiasNoMes(ano, mes));
  if (AInicio.day() <= k) return QDate(ano, mes, k);
  MesSeguinte(ano, mes);
  return QDate(ano, mes, std::min(FDiaFim, DiasNoMes(ano, mes)));
}

// One step per range rather than per day.
QDate TnDoDiaXaoYIncrementador::GetPrimeiraDataAPartirDe(const QDate& AFirst, const QDate& ACorte) const {
  // Each new start lies after the end of the range before it, so the loop reaches the cutoff. A
  // cutoff inside a range is itself the answer; one between two ranges gives the start of the
  // later range.
  QDate inicio = AFirst;
  for (;;) {
    const QDate fim = FimDaFaixa(inicio);
    if (fim >= ACorte) return Maior(inicio, ACorte);
    inicio = ProximoInicio(fim);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// TnNoDiaXdoMesesYIncrementador

TnNoDiaXdoMesesYIncrementador::TnNoDiaXdoMesesYIncrementador(const QDate& AStart, int ADia, const QList<int>& AMeses,
                                                             const QDate& ADataCorteInicial)
    : TnIncrementadorDataSimples(AStart, ADataCorteInicial), FDia(ADia) {
  for (int m : AMeses)
    if (m >= 1 && m <= 12) {
      // The list keeps the order given, and GetPrimeiraData begins at its first entry, so the
      // order matters: with 7, 1 and a start of 1 January, the first date falls in July. The mask
      // serves the steps, where order has no part.
      FMeses.append(m);
      FMascara |= static_cast<quint16>(1u << m);
    }
}

bool TnNoDiaXdoMesesYIncrementador::ParametrosValidos() const {
  return FStart.isValid() && FDia >= 1 && FDia <= 31 && FMascara != 0;
}

// Needs at least one month in the list, which Next ensures through ParametrosValidos. With day 10,
// months 3 and 9 and a start of 20 March, 10 March is too early and the series begins on 10
// September.
QDate TnNoDiaXdoMesesYIncrementador::GetPrimeiraData() const {
  QDate x = NkivSerieDatas::CriarDataLimitada(FStart.year(), FMeses.first(), FDia);
  while (x < FStart) x = Incrementar(x);
  return x;
}

// The day is taken from FDia afresh at each step, so the clipping of a short month does not carry
// over: with day 31, 28 February is followed by 31 March. If only one month is listed, the loop
// comes round to it a year later.
QDate TnNoDiaXdoMesesYIncrementador::Incrementar(const QDate& ADate) const {
  int ano = ADate.year();
  int mes = ADate.month();
  do {
    MesSeguinte(ano, mes);
  } while (!(FMascara & (1u << mes)));
  return NkivSerieDatas::CriarDataLimitada(ano, mes, FDia);
}

// From the first date on, the series holds the day of every listed month.
QDate TnNoDiaXdoMesesYIncrementador::GetPrimeiraDataAPartirDe(const QDate&, const QDate& ACorte) const {
  int ano = ACorte.year();
  int mes = ACorte.month();
  for (;;) {
    if (FMascara & (1u << mes)) {
      const QDate d = NkivSerieDatas::CriarDataLimitada(ano, mes, FDia);
      // In the cutoff's own month the day may already be over; the search then goes on to the next
      // listed month.
      if (d >= ACorte) return d;
    }
    MesSeguinte(ano, mes);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// TnNoDiaXUtilDosMesesIncrementador

TnNoDiaXUtilDosMesesIncrementador::TnNoDiaXUtilDosMesesIncrementador(
    const QDate& AStart, int ADiaUtil, const QList<int>& AMeses,
    std::shared_ptr<const TnCalendarioDiasUteis> ACalendario, const QDate& ADataCorteInicial)
    : TnIncrementadorDataSimples(AStart, ADataCorteInicial), FDiaUtil(ADiaUtil), FCalendario(std::move(ACalendario)) {
  // From here on the calendar is never null: without one, the series counts with no holidays and
  // Saturday off.
  if (!FCalendario) FCalendario = std::make_shared<TnCalendarioDiasUteis>(QList<QDate>(), false);
  for (int m : AMeses)
    if (m >= 1 && m <= 12) FMascara |= static_cast<quint16>(1u << m);
  // The list is built from the mask in ascending order, so its first entry, where GetPrimeiraData
  // begins, is the earliest listed month whatever order was given.
  for (int m = 1; m <= 12; ++m)
    if (FMascara & (1u << m)) FMeses.append(m);
}

// The ordinal has no upper limit, because GetDiaUtilDoMes settles for the last working day of a
// month that has fewer.
bool TnNoDiaXUtilDosMesesIncrementador::ParametrosValidos() const {
  return FStart.isValid() && FDiaUtil >= 1 && TemDiasDefinidos();
}

// Counts working days from the 1st and stops at the FDiaUtil-th. In a month that begins on a
// Saturday, with Saturday off and no holidays, the third one is Wednesday the 5th. If the month
// runs out first, its last working day is returned; a month without any gives an invalid date,
// which the caller skips.
QDate TnNoDiaXUtilDosMesesIncrementador::GetDiaUtilDoMes(int AAno, int AMes) const {
  const QDate primeiro(AAno, AMes, 1);
  const int dias = DiasNoMes(AAno, AMes);
  QDate ultimoUtil;
  int contagem = 0;
  for (int i = 0; i < dias; ++i) {
    const QDate d = primeiro.addDays(i);
    if (FCalendario->IsDiaNaoUtil(d)) continue;
    ultimoUtil = d;
    if (++contagem == FDiaUtil) break;
  }
  return ultimoUtil;
}

// Holidays are finite, so some later listed month has a working day.
QDate TnNoDiaXUtilDosMesesIncrementador::DataDoMesListadoAPartirDe(int AAno, int AMes) const {
  for (;;) {
    if (FMascara & (1u << AMes)) {
      const QDate d = GetDiaUtilDoMes(AAno, AMes);
      if (d.isValid()) return d;
    }
    MesSeguinte(AAno, AMes);
  }
}

// Begins in the start date's year, at the earliest listed month, and steps on while the date is
// before the start.
QDate TnNoDiaXUtilDosMesesIncrementador::GetPrimeiraData() const {
  QDate x = DataDoMesListadoAPartirDe(FStart.year(), FMeses.first());
  while (x < FStart) x = Incrementar(x);
  return x;
}

// Goes on from the following month, so a month gives at most one date.
QDate TnNoDiaXUtilDosMesesIncrementador::Incrementar(const QDate& ADate) const {
  int ano = ADate.year();
  int mes = ADate.month();
  MesSeguinte(ano, mes);
  return DataDoMesListadoAPartirDe(ano, mes);
}

QDate TnNoDiaXUtilDosMesesIncrementador::GetPrimeiraDataAPartirDe(const QDate&, const QDate& ACorte) const {
  const QDate d = DataDoMesListadoAPartirDe(ACorte.year(), ACorte.month());
  // The date can be before the cutoff only when it lies in the cutoff's own month. Any later month
  // is past the cutoff, so one step is enough.
  return d < ACorte ? Incrementar(d) : d;
}

// ---------------------------------------------------------------------------------------------------------------
// TnGeradorIntervaloDatas

TnGeradorIntervaloDatas::TnGeradorIntervaloDatas(std::unique_ptr<TnIncrementadorDataSimples> AIncr,
                                                 std::shared_ptr<const TnCalendarioDiasUteis> ACalendario,
                                                 TnKivStatusVencimento AStatusVencimento, const QDate& ADateEnd,
                                                 const QDate& ADataInicial, const QDate& AFimSerie)
    : FIncr(std::move(AIncr)),
      FCalendario(std::move(ACalendario)),
      FStatusVencimento(AStatusVencimento),
      FDateEnd(ADateEnd),
      FDataInicial(ADataInicial) {
  if (!FCalendario) FCalendario = std::make_shared<TnCalendarioDiasUteis>(QList<QDate>(), false);
  // The null test must stay first, since the other two conditions call through the pointer.
  FInvalido = !FIncr || !FIncr->ParametrosValidos() || FIncr->SemDiaUtilizavel(FCalendario->IncluirSabado());
  // Returning here leaves FFimBruto invalid, which Next reads as a series with nothing to give. A
  // window without a start date is allowed, one without an end is not.
  if (FInvalido || !FDateEnd.isValid() || (FDataInicial.isValid() && FDataInicial > FDateEnd)) return;
  // Raw dates up to the day before the next working day after the window: a later raw date can only give a legal
  // date after the window, whatever the rule.
  FFimBruto = FCalendario->ProximoDiaUtilOuIgual(FDateEnd.addDays(1)).addDays(-1);
  // For a window ending on Friday 10, with Saturday off and no holidays, the raw limit is Sunday
  // 12, so that a weekend date brought forward still lands on the 10th. The activity's own end can
  // only lower this limit.
  if (AFimSerie.isValid() && AFimSerie < FFimBruto) FFimBruto = AFimSerie;
  // Raw dates from the day after the last working day before the window: an earlier raw date can only give a legal
  // date before the window, whatever the rule.
  if (FDataInicial.isValid())
    FIncr->ElevarCorteInicial(FCalendario->DiaUtilAnteriorOuIgual(FDataInicial.addDays(-1)).addDays(1));
}

TnGeradorIntervaloDatas::~TnGeradorIntervaloDatas() = default;

bool TnGeradorIntervaloDatas::IsDiaNaoUtil(const QDate& ADate) const { return FCalendario->IsDiaNaoUtil(ADate); }

// Pulls raw dates until one gives a legal date inside the window, so one call may consume several
// of them. The legal dates returned are strictly increasing. The last one returned survives the
// end of the series, while the current date and the in-window flag are cleared on each call.
QDate TnGeradorIntervaloDatas::Next() {
  FNoIntervalo = false;
  FCurrentDate = QDate();
  if (!FFimBruto.isValid()) return QDate();  // invalid series or empty window
  for (;;) {
    const QDate bruta = FIncr->Next();
    if (!bruta.isValid() || bruta > FFimBruto) break;
    QDate d = bruta;
    if (FCalendario->IsDiaNaoUtil(d)) {
      // Without a moving rule the date is dropped, not shifted. Otherwise a Sunday, with Saturday
      // off and no holidays, goes back to Friday or on to Monday.
      if (FStatusVencimento == TnKivStatusVencimento::tsvNenhum) continue;
      d = FStatusVencimento == TnKivStatusVencimento::tsvAntecipa ? FCalendario->DiaUtilAnteriorOuIgual(d)
                                                                   : FCalendario->ProximoDiaUtilOuIgual(d);
    }
    // Both moves keep the order of the raw dates, so a repeated legal date is always the last one returned.
    if (FLastDateReturned.isValid() && d <= FLastDateReturned) continue;
    if (FDataInicial.isValid() && d < FDataInicial) continue;  // the previous window's date
    if (d > FDateEnd) break;  // put off into the next window, and so is every later one
    // The raw date is kept beside the legal one because the competence is taken from it: a due
    // date of Saturday 31 August put off to 2 September still counts as August.
    FCurrentDate = bruta;
    FLastDateReturned = d;
    FNoIntervalo = true;
    return d;
  }
  // Clearing the limit makes later calls return at once, without advancing the series further.
  FFimBruto = QDate();  // nothing more, also on further calls
  return QDate();
}

// Counts calendar days back from the last legal date and then moves to a working day. From
// Wednesday 15 with 3 days it reaches Sunday 12 and, with Saturday off and no holidays, returns
// Friday 10. Before the first date is returned, the result is invalid.
QDate TnGeradorIntervaloDatas::GetVencimentoInterno(int ADiasPrazoInterno) const {
  if (!FLastDateReturned.isValid()) return QDate();
  return FCalendario->DiaUtilAnteriorOuIgual(FLastDateReturned.addDays(-ADiasPrazoInterno));
}

// ---------------------------------------------------------------------------------------------------------------
// TnAtividadeOcorrenciasBuilder

TnAtividadeOcorrenciasBuilder::TnAtividadeOcorrenciasBuilder(bool AEscritorioSabadoUtil)
    : FEscritorioSabadoUtil(AEscritorioSabadoUtil) {}

TnAtividadeOcorrenciasBuilder::~TnAtividadeOcorrenciasBuilder() = default;

// Saturday is a working day only if both the office and the activity say so.
bool TnAtividadeOcorrenciasBuilder::SabadoUtil(bool AEscritorioSabadoUtil, const TnKivAtividade& AAtividade) {
  return AEscritorioSabadoUtil && AAtividade.IsSaturdayWorkingDay;
}

std::shared_ptr<const TnCalendarioDiasUteis> TnAtividadeOcorrenciasBuilder::Calendario(const QList<QDate>& AFeriados,
                                                                                       bool AIncluirSabado) {
  // The cache serves one holiday list at a time, with one calendar for each Saturday setting,
  // built on first use. A different list drops both; generators that still hold an old calendar
  // keep it alive through their shared pointer.
  if (FFeriadosCache != AFeriados) {
    FFeriadosCache = AFeriados;
    FCalendarioCache[0].reset();
    FCalendarioCache[1].reset();
  }
  auto& c = FCalendarioCache[AIncluirSabado ? 1 : 0];
  if (!c) c = std::make_shared<TnCalendarioDiasUteis>(AFeriados, AIncluirSabado);
  return c;
}

std::unique_ptr<TnIncrementadorDataSimples> TnAtividadeOcorrenciasBuilder::CriarIncrementador(
    const TnKivAtividade& AAtividade, std::shared_ptr<const TnCalendarioDiasUteis> ACalendario,
    const QDate& ADataCorteInicial) {
  const QDate inicio = AAtividade.APartirDe;
  // Both cases give a series of every day from the start date; the window and the activity's own
  // end limit it later.
  if (AAtividade.Esporadico || !AAtividade.Periodicidade)
    return std::make_unique<TnIncrementadorDataSimples>(inicio, ADataCorteInicial);
  const TnKivPeriodicidade& p = *AAtividade.Periodicidade;
  switch (p.TipoPeriodicidade) {
    case TnKivTipoPeriodicidade::tprIntervaloDias:
      return std::make_unique<TnACadaXDiasIncrementador>(inicio, p.ACadaXDiasXDias, ADataCorteInicial);
    case TnKivTipoPeriodicidade::tprSemanal:
      return std::make_unique<TnRepeteseDiasIncrementador>(
          inicio, NkivSerieDatas::ListaInteiros(p.RepeteseCadaXSemanasXDias), p.RepeteseCadaXSemanasXSem,
          ADataCorteInicial);
    case TnKivTipoPeriodicidade::tprFaixaDias:
      return std::make_unique<TnDoDiaXaoYIncrementador>(inicio, p.DiaXDiaYCadaXMesesDiaX, p.DiaXDiaYCadaXMesesDiaY,
                                                        p.DiaXDiaYCadaXMesesMes, ADataCorteInicial);
    case TnKivTipoPeriodicidade::tprEmDiaEspecifico:
      return std::make_unique<TnNoDiaXdoMesesYIncrementador>(
          inicio, p.CadaXDiasMesesXDias, NkivSerieDatas::ListaInteiros(p.CadaXDiasMesesXMeses), ADataCorteInicial);
    // The only kind whose raw dates depend on working days, and so the only one that takes the
    // calendar.
    case TnKivTipoPeriodicidade::tprEmDiaUtilEspecifico:
      return std::make_unique<TnNoDiaXUtilDosMesesIncrementador>(
          inicio, p.NoDiaXUtilMesesDiaX, NkivSerieDatas::ListaInteiros(p.NoDiaXUtilMesesMeses), std::move(ACalendario),
          ADataCorteInicial);
    case TnKivTipoPeriodicidade::tprTodosDias:
      break;
  }
  return std::make_unique<TnIncrementadorDataSimples>(inicio, ADataCorteInicial);
}

TnKivStatusVencimento TnAtividadeOcorrenciasBuilder::GetStatusVencimento(const TnKivAtividade& AAtividade) {
  if (AAtividade.Esporadico) return AAtividade.StatusVencimento;
  const auto tipo = AAtividade.Periodicidade ? AAtividade.Periodicidade->TipoPeriodicidade
                                             : TnKivTipoPeriodicidade::tprTodosDias;
  switch (tipo) {
    case TnKivTipoPeriodicidade::tprIntervaloDias:
    case TnKivTipoPeriodicidade::tprSemanal:
    case TnKivTipoPeriodicidade::tprFaixaDias:
    case TnKivTipoPeriodicidade::tprEmDiaEspecifico:
      return AAtividade.StatusVencimento;
    case TnKivTipoPeriodicidade::tprEmDiaUtilEspecifico:
      // The raw dates of this kind are already working days of the calendar the generator uses, so
      // this value causes no move.
      return TnKivStatusVencimento::tsvPosterga;
    case TnKivTipoPeriodicidade::tprTodosDias:
      break;
  }
  return TnKivStatusVencimento::tsvNenhum;  // every day, or an unknown kind read as every day
}

// Where this is false, Build sets the internal due date equal to the legal one.
bool TnAtividadeOcorrenciasBuilder::UsaPrazoInterno(const TnKivAtividade& AAtividade) {
  if (AAtividade.Esporadico) return true;
  if (!AAtividade.Periodicidade) return false;
  switch (AAtividade.Periodicidade->TipoPeriodicidade) {
    case TnKivTipoPeriodicidade::tprFaixaDias:
    case TnKivTipoPeriodicidade::tprEmDiaEspecifico:
    case TnKivTipoPeriodicidade::tprEmDiaUtilEspecifico:
      return true;
    default:
      return false;
  }
}

QDate TnAtividadeOcorrenciasBuilder::GetCompetencia(int AXMeses, const QDate& ADataBruta) {
  if (!ADataBruta.isValid()) return QDate();
  // addMonths shortens the day where needed but stays in the target month, so 31 March less 1
  // month falls at the end of February and the result is 1 February.
  const QDate d = ADataBruta.addMonths(-AXMeses);
  return QDate(d.year(), d.month(), 1);
}

std::unique_ptr<TnGeradorIntervaloDatas> TnAtividadeOcorrenciasBuilder::CriarGeradorIntervaloDatas(
    const TnKivGerarOcorrenciaRequest& ARequest) {
  if (!ARequest.Atividade) throw Exception(QStringLiteral("Geração de ocorrências sem atividade informada."));
  const TnKivAtividade& a = *ARequest.Atividade;
  auto calendario = Calendario(ARequest.Feriados, SabadoUtil(FEscritorioSabadoUtil, a));
  // The calendar is passed as a copy because the end of the series still needs it below; only the
  // last statement moves it into the generator.
  auto incr = CriarIncrementador(a, calendario);
  // The activity's own end bounds the raw series; the window bounds the legal dates. An end on a non-working day
  // is pushed to the next working day, or the weekend right after it would lose its occurrence.
  const QDate fimSerie = a.TemEncerraseEm ? calendario->ProximoDiaUtilOuIgual(a.EncerraseEm) : QDate();
  return std::make_unique<TnGeradorIntervaloDatas>(std::move(incr), std::move(calendario), GetStatusVencimento(a),
                                                   ARequest.DateEnd, ARequest.DataCorteInicial, fimSerie);
}

TnKivOcorrenciaInserirList TnAtividadeOcorrenciasBuilder::Build(const TnKivGerarOcorrenciaRequest& ARequest) {
  // This call throws on a null activity, so it has to come before the dereference below.
  auto gerador = CriarGeradorIntervaloDatas(ARequest);
  const TnKivAtividade& a = *ARequest.Atividade;
  const bool usaPrazoInterno = UsaPrazoInterno(a);
  TnKivOcorrenciaInserirList lista;
  // The loop condition reads the state left by the latest Next, so one call is needed before the
  // first test and another at the end of each round.
  gerador->Next();
  while (gerador->IsInInteval()) {
    auto o = std::make_unique<TnKivOcorrenciaInserir>();
    o->AtividadeId = a.Id;
    o->TemDataVencimentoLegal = true;
    o->DataVencimentoLegal = gerador->LastDateReturned();
    o->TemDataVencimentoInterno = true;
    // The internal date is derived from the generator's last legal date, so it must be taken
    // before the next call to Next.
    o->DataVencimentoInterno =
        usaPrazoInterno ? gerador->GetVencimentoInterno(a.PrazoInterno) : o->DataVencimentoLegal;
    o->Informacoes = a.InformacoesComplementares;
    o->Competencia = GetCompetencia(a.XMesesAntesVencPeriod, gerador->CurrentDate());
    o->Responsaveis = a.Responsaveis;
    lista.push_back(std::move(o));
    gerador->Next();
  }
  return lista;
}

// Returns an empty text when the series can yield dates. Otherwise it builds the same series as
// the generation would and, if its parameters fail, names the reason. Conflicts with the window or
// the holidays are not looked at.
QString TnAtividadeOcorrenciasBuilder::MotivoSerieVazia(const TnKivAtividade& AAtividade,
                                                        bool AEscritorioSabadoUtil) {
  if (!AAtividade.APartirDe.isValid()) return QStringLiteral("Atividade sem data inicial (\"A partir de\").");
  const bool sabado = SabadoUtil(AEscritorioSabadoUtil, AAtividade);
  // A calendar without holidays is enough, because the two checks below depend only on the
  // parameters and the Saturday setting.
  auto incr = CriarIncrementador(AAtividade, std::make_shared<TnCalendarioDiasUteis>(QList<QDate>(), sabado));
  if (incr->ParametrosValidos() && !incr->SemDiaUtilizavel(sabado)) return QString();
  if (AAtividade.Esporadico || !AAtividade.Periodicidade) return QString();
  const TnKivPeriodicidade& p = *AAtividade.Periodicidade;
  // The series is known to be unusable here, so each case tests its parameters in turn and the
  // last message covers what is left.
  switch (p.TipoPeriodicidade) {
    case TnKivTipoPeriodicidade::tprIntervaloDias:
      return QStringLiteral("Intervalo de dias da periodicidade menor que 1.");
    case TnKivTipoPeriodicidade::tprSemanal:
      if (p.RepeteseCadaXSemanasXSem < 1) return QStringLiteral("Intervalo de semanas da periodicidade menor que 1.");
      // Also reached when days are listed but none can be a working day, such as Sunday alone.
      return QStringLiteral("Nenhum dia da semana útil informado na periodicidade.");
    case TnKivTipoPeriodicidade::tprFaixaDias:
      if (p.DiaXDiaYCadaXMesesMes < 1) return QStringLiteral("Intervalo de meses da periodicidade menor que 1.");
      return QStringLiteral("Dias da faixa da periodicidade fora de 1 a 31.");
    case TnKivTipoPeriodicidade::tprEmDiaEspecifico:
      if (p.CadaXDiasMesesXDias < 1 || p.CadaXDiasMesesXDias > 31)
        return QStringLiteral("Dia do mês da periodicidade fora de 1 a 31.");
      return QStringLiteral("Nenhum mês informado na periodicidade.");
    case TnKivTipoPeriodicidade::tprEmDiaUtilEspecifico:
      if (p.NoDiaXUtilMesesDiaX < 1) return QStringLiteral("Dia útil da periodicidade menor que 1.");
      return QStringLiteral("Nenhum mês informado na periodicidade.");
    case TnKivTipoPeriodicidade::tprTodosDias:
      break;
  }
  return QString();
}

// ---------------------------------------------------------------------------------------------------------------
// NkivSerieDatas: the configuration's side

QList<QDate> NkivSerieDatas::DatasFeriados(const TnConfEmpresa& AConfiguracao,
                                           const TnKivTabelaFeriados* AFeriadosEscritorio) {
  // Either table may be missing. A holiday present in both appears twice, which does no harm
  // because the calendar removes repeats.
  QList<QDate> r;
  if (AConfiguracao.Empresa && AConfiguracao.Empresa->TabelaFeriados)
    r = AConfiguracao.Empresa->TabelaFeriados->Feriados;
  if (AFeriadosEscritorio) r.append(AFeriadosEscritorio->Feriados);
  return r;
}

// The earlier of the limit and the deactivation date; a deactivation that is not set or not valid
// leaves the limit as it is.
QDate NkivSerieDatas::DataFinal(const TnConfEmpresa& AConfiguracao, const QDate& ADataLimite) {
  if (AConfiguracao.TemDataDesativacao && AConfiguracao.DataDesativacao.isValid() &&
      AConfiguracao.DataDesativacao < ADataLimite)
    return AConfiguracao.DataDesativacao;
  return ADataLimite;
}

TnKivGerarOcorrenciaRequest NkivSerieDatas::CriarRequestAtividade(const TnKivAtividade& AAtividade,
                                                                  const TnConfEmpresa& AConfiguracao,
                                                                  const QDate& ADataLimite,
                                                                  bool AConformeDataFinalUltimaExec,
                                                                  const QList<QDate>& AFeriados) {
  TnKivGerarOcorrenciaRequest r;
  // The request only points to the activity, which must therefore outlive it.
  r.Atividade = &AAtividade;
  r.DateEnd = DataFinal(AConfiguracao, ADataLimite);
  r.Feriados = AFeriados;
  // The activation date only trims what the period filter would drop anyway, and spares walking a series that
  // started long before it.
  QDate corte = AConfiguracao.DataAtivacao;
  // Continues on the day after the last generation: one that ended on 31 March resumes on 1 April.
  // An activation date later than that still wins, and when neither is valid the window has no
  // lower bound.
  if (AConformeDataFinalUltimaExec && AAtividade.TemDataFinalUltimaGeracao &&
      AAtividade.DataFinalUltimaGeracao.isValid())
    corte = Maior(corte, AAtividade.DataFinalUltimaGeracao.addDays(1));
  r.DataCorteInicial = corte;
  return r;
}

bool NkivSerieDatas::OcorrenciaNoPeriodo(const TnKivOcorrenciaInserir& AOcorrencia, const TnConfEmpresa& AConfiguracao,
                                         const TnKivFluxo& AFluxo, const QDate& ADataLimite) {
  // The legal due date alone decides, not the internal one or the competence. Every bound is
  // inclusive, so a date on the activation day or on the flow's last day is kept.
  const QDate d = AOcorrencia.DataVencimentoLegal;
  if (!d.isValid()) return false;
  if (AConfiguracao.DataAtivacao.isValid() && d < AConfiguracao.DataAtivacao) return false;
  if (AConfiguracao.TemDataDesativacao && AConfiguracao.DataDesativacao.isValid() &&
      d > AConfiguracao.DataDesativacao)
    return false;
  if (d > DataFinal(AConfiguracao, ADataLimite)) return false;
  if (AFluxo.EncerraseEm.HasValue() && AFluxo.EncerraseEm.Data().isValid() && d > AFluxo.EncerraseEm.Data())
    return false;
  return true;
}

void NkivSerieDatas::FiltrarOcorrenciasPeriodo(TnKivOcorrenciaInserirList& AOcorrencias,
                                               const TnConfEmpresa& AConfiguracao, const TnKivFluxo& AFluxo,
                                               const QDate& ADataLimite) {
  // Null entries are removed too, so whoever reads the list after this can dereference its items.
  // The order of the rest is kept.
  std::erase_if(AOcorrencias, [&](const std::unique_ptr<TnKivOcorrenciaInserir>& o) {
    return !o || !OcorrenciaNoPeriodo(*o, AConfiguracao, AFluxo, ADataLimite);
  });
}

// Asks the settings DAO on each call; a null result counts as Saturday off.
bool NkivSerieDatas::EscritorioSabadoUtil() {
  const auto conf = ConfiguracaoEscritorioDAO().GetConfiguracaoEscritorio();
  return conf && conf->IsSaturdayWorkingDay;
}
