#pragma once
// Date series of the calendar generation: from one activity's periodicity to its dated occurrences.
//
// Three layers:
// 1. Incrementers, one per periodicity kind: the raw series of dates the periodicity describes, from the activity's
//    start date on, skipping everything before a raw cut-off. Each step moves strictly forward, and the first date
//    on or after a cut-off is found by arithmetic (whole weeks, ranges or months at a time), so a start date years
//    back costs no more than a few hundred small steps.
// 2. TnGeradorIntervaloDatas: walks an incrementer and moves each raw date that is not a working day by the
//    due-date rule (bring forward, put off, drop), returning every legal due date once, in ascending order.
// 3. TnAtividadeOcorrenciasBuilder: picks incrementer and rule for an activity and makes one TnKivOcorrenciaInserir
//    per legal due date (internal due date, competence month, responsible users, information).
//
// The window of a run is a window of LEGAL due dates: a run owns exactly the legal due dates from its first day
// (the request's DataCorteInicial, when set) to its last day (DateEnd). The raw dates that are walked are derived
// from it: from the day after the last working day before the first day (so that a date put off from the previous
// window's weekend or holidays into this one is found again) up to the day before the first working day after the
// last day (so that a date brought forward into this window from the following weekend is found). A legal date put
// off past DateEnd is left for the run that owns it. Runs that continue one another therefore give exactly the
// legal due dates of one run over the whole period, which matches the generator's removal of the unmoved
// occurrences after the last generation date.
//
// Parameters that describe no series (no start date, an interval below 1, a week-day or month list without a
// usable entry, days outside 1..31, a working-day number below 1) give an empty series; no input loops forever.
#include "model/nKivModels_U.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

using TnKivOcorrenciaInserirList = std::vector<std::unique_ptr<TnKivOcorrenciaInserir>>;

// ---------------------------------------------------------------------------------------------------------------
// Working days

// Which days count as working days for one series: not a Sunday, not a Saturday unless Saturdays count, not a
// holiday. Holidays are kept as sorted day numbers, so the test is a binary search and makes no allocation.
class TnCalendarioDiasUteis {
public:
  TnCalendarioDiasUteis(const QList<QDate>& AFeriados, bool AIncluirSabado);

  bool IncluirSabado() const { return FIncluirSabado; }
  bool IsFeriado(const QDate& ADate) const;
  bool IsDiaNaoUtil(const QDate& ADate) const;
  bool IsDiaUtil(const QDate& ADate) const { return !IsDiaNaoUtil(ADate); }
  // The working day on or before / on or after the date. Holidays are finite, so both always end.
  QDate DiaUtilAnteriorOuIgual(QDate ADate) const;
  QDate ProximoDiaUtilOuIgual(QDate ADate) const;

private:
  std::vector<qint64> FFeriados;  // Julian day numbers, ascending, unique
  bool FIncluirSabado = false;
};

// ---------------------------------------------------------------------------------------------------------------
// Incrementers (raw series)

// Kind 0 and the fallback of every unknown kind: every day from the start date.
class TnIncrementadorDataSimples {
public:
  TnIncrementadorDataSimples(const QDate& AStart, const QDate& ADataCorteInicial);
  virtual ~TnIncrementadorDataSimples();
  TnIncrementadorDataSimples(const TnIncrementadorDataSimples&) = delete;
  TnIncrementadorDataSimples& operator=(const TnIncrementadorDataSimples&) = delete;

  // The next raw date; the first call gives the first date not before the cut-off. Invalid when the parameters
  // describe no series.
  QDate Next();
  QDate CurrentDate() const { return FCurrentDate; }  // invalid before the first Next
  QDate Start() const { return FStart; }
  QDate DataCorteInicial() const { return FDataCorteInicial; }
  // Moves the raw cut-off later (never earlier); has effect only before the first Next.
  void ElevarCorteInicial(const QDate& ACorte);

  // False when the parameters describe no series (no start date, interval below 1, no usable list entry...).
  virtual bool ParametrosValidos() const;
  // True when no listed day can be a working day under that Saturday rule (weekly kind only).
  virtual bool SemDiaUtilizavel(bool AIncluirSabado) const;

protected:
  // First date of the series, before any cut-off; only called with valid parameters.
  virtual QDate GetPrimeiraData() const;
  // The series date after ADate (always later than ADate).
  virtual QDate Incrementar(const QDate& ADate) const;
  // The first series date on or after ACorte, given that AFirst is the series' first date and lies before ACorte.
  virtual QDate GetPrimeiraDataAPartirDe(const QDate& AFirst, const QDate& ACorte) const;

  QDate FCurrentDate;
  QDate FStart;
  QDate FDataCorteInicial;
};

// Kind 1: every N days from the start date.
class TnACadaXDiasIncrementador : public TnIncrementadorDataSimples {
public:
  TnACadaXDiasIncrementador(const QDate& AStart, int AXDias, const QDate& ADataCorteInicial);
  bool ParametrosValidos() const override;

protected:
  QDate Incrementar(const QDate& ADate) const override;
  QDate GetPrimeiraDataAPartirDe(const QDate& AFirst, const QDate& ACorte) const override;

private:
  int FXDias = 0;
};

// Kind 2: the listed ISO week days (1 Monday .. 7 Sunday) of every N-th week, counted from the week of the first
// date. Entries outside 1..7 are ignored; the list is kept ascending.
class TnRepeteseDiasIncrementador : public TnIncrementadorDataSimples {
public:
  TnRepeteseDiasIncrementador(const QDate& AStart, const QList<int>& ADayOfWeekList, int AWeeksInInterval,
                              const QDate& ADataCorteInicial);
  bool ParametrosValidos() const override;
  bool SemDiaUtilizavel(bool AIncluirSabado) const override;
  // The first date on or after ADate whose week day is listed; invalid for an empty list.
  QDate ProxDiaSemana(const QDate& ADate) const;
  const QList<int>& DayOfWeekList() const { return FDayOfWeekList; }

protected:
  QDate GetPrimeiraData() const override;
  QDate Incrementar(const QDate& ADate) const override;
  QDate GetPrimeiraDataAPartirDe(const QDate& AFirst, const QDate& ACorte) const override;

private:
  int FWeeksInteval = 0;
  QList<int> FDayOfWeekList;
  quint8 FMascara = 0;  // bit d set for each listed week day d
};

// Kind 3: every day from day FDiaIni to day FDiaFim, every N months. A day beyond a month's length stands for its
// last day; a range whose start day is greater than its end day crosses the month end and starts again in the
// month in which it ended.
class TnDoDiaXaoYIncrementador : public TnIncrementadorDataSimples {
public:
  TnDoDiaXaoYIncrementador(const QDate& AStart, int ADiaIni, int ADiaFim, int AXMeses,
                           const QDate& ADataCorteInicial);
  bool ParametrosValidos() const override;
  // Day AK (clipped to ADate's month once) on or after ADate; in a later month when ADate's month is past it.
  static QDate AvancarAteDia(const QDate& ADate, int AK);

protected:
  QDate GetPrimeiraData() const override;
  QDate Incrementar(const QDate& ADate) const override;
  QDate GetPrimeiraDataAPartirDe(const QDate& AFirst, const QDate& ACorte) const override;

private:
  QDate FimDaFaixa(const QDate& AInicio) const;      // last day of the range that starts on AInicio
  QDate ProximoInicio(const QDate& AFimFaixa) const;  // first day of the range after the one ending on AFimFaixa

  int FDiaIni = 0;
  int FDiaFim = 0;
  int FXMeses = 0;
};

// Kind 4: day FDia (clipped to the month's length) of each listed month. The first date is looked for from the
// first listed month, in the stored order, of the start date's year.
class TnNoDiaXdoMesesYIncrementador : public TnIncrementadorDataSimples {
public:
  TnNoDiaXdoMesesYIncrementador(const QDate& AStart, int ADia, const QList<int>& AMeses,
                                const QDate& ADataCorteInicial);
  bool ParametrosValidos() const override;

protected:
  QDate GetPrimeiraData() const override;
  QDate Incrementar(const QDate& ADate) const override;
  QDate GetPrimeiraDataAPartirDe(const QDate& AFirst, const QDate& ACorte) const override;

private:
  int FDia = 0;
  QList<int> FMeses;  // months 1..12 in the stored order
  quint16 FMascara = 0;
};

// Kind 5: the FDiaUtil-th working day of each listed month (the last working day when the month has fewer). A
// listed month without any working day gives no date.
class TnNoDiaXUtilDosMesesIncrementador : public TnIncrementadorDataSimples {
public:
  TnNoDiaXUtilDosMesesIncrementador(const QDate& AStart, int ADiaUtil, const QList<int>& AMeses,
                                    std::shared_ptr<const TnCalendarioDiasUteis> ACalendario,
                                    const QDate& ADataCorteInicial);
  bool ParametrosValidos() const override;
  bool TemDiasDefinidos() const { return !FMeses.isEmpty(); }
  // The working day of that month the series gives; invalid when the month has no working day.
  QDate GetDiaUtilDoMes(int AAno, int AMes) const;

protected:
  QDate GetPrimeiraData() const override;
  QDate Incrementar(const QDate& ADate) const override;
  QDate GetPrimeiraDataAPartirDe(const QDate& AFirst, const QDate& ACorte) const override;

private:
  // The series date of the first listed month on or after (AAno, AMes) that has a working day.
  QDate DataDoMesListadoAPartirDe(int AAno, int AMes) const;

  int FDiaUtil = 0;
  QList<int> FMeses;  // months 1..12, ascending
  quint16 FMascara = 0;
  std::shared_ptr<const TnCalendarioDiasUteis> FCalendario;
};

// ---------------------------------------------------------------------------------------------------------------
// Legal due dates

class TnGeradorIntervaloDatas {
public:
  // ADateEnd: last legal due date of the window (invalid: empty series). ADataInicial: first legal due date of the
  // window, invalid for none. AFimSerie: last raw date the series may produce (the activity's own end), invalid for
  // none. The generator owns the incrementer and moves its raw cut-off as the window asks.
  TnGeradorIntervaloDatas(std::unique_ptr<TnIncrementadorDataSimples> AIncr,
                          std::shared_ptr<const TnCalendarioDiasUteis> ACalendario,
                          TnKivStatusVencimento AStatusVencimento, const QDate& ADateEnd,
                          const QDate& ADataInicial = {}, const QDate& AFimSerie = {});
  ~TnGeradorIntervaloDatas();
  TnGeradorIntervaloDatas(const TnGeradorIntervaloDatas&) = delete;
  TnGeradorIntervaloDatas& operator=(const TnGeradorIntervaloDatas&) = delete;

  // The next legal due date of the window; invalid when there is none (IsInInteval then turns false).
  QDate Next();
  // The last Next gave a date.
  bool IsInInteval() const { return FNoIntervalo; }
  // The series is empty by its parameters (see TnIncrementadorDataSimples::ParametrosValidos, SemDiaUtilizavel).
  bool IsInvalid() const { return FInvalido; }
  bool IsDiaNaoUtil(const QDate& ADate) const;
  // The legal due date less ADiasPrazoInterno days, brought back to a working day.
  QDate GetVencimentoInterno(int ADiasPrazoInterno) const;
  QDate LastDateReturned() const { return FLastDateReturned; }  // legal due date of the current occurrence
  QDate CurrentDate() const { return FCurrentDate; }            // the raw date behind it
  QDate DateEnd() const { return FDateEnd; }
  QDate FimBruto() const { return FFimBruto; }  // last raw date walked

private:
  std::unique_ptr<TnIncrementadorDataSimples> FIncr;
  std::shared_ptr<const TnCalendarioDiasUteis> FCalendario;
  TnKivStatusVencimento FStatusVencimento;
  QDate FDateEnd;
  QDate FDataInicial;
  QDate FFimBruto;
  QDate FLastDateReturned;
  QDate FCurrentDate;
  bool FInvalido = false;
  bool FNoIntervalo = false;
};

// ---------------------------------------------------------------------------------------------------------------
// Occurrences of one activity

class TnAtividadeOcorrenciasBuilder {
public:
  // Saturday counts as a working day only when the office (this flag) and the activity both say so.
  explicit TnAtividadeOcorrenciasBuilder(bool AEscritorioSabadoUtil = false);
  ~TnAtividadeOcorrenciasBuilder();

  bool EscritorioSabadoUtil() const { return FEscritorioSabadoUtil; }
  void SetEscritorioSabadoUtil(bool AValue) { FEscritorioSabadoUtil = AValue; }

  // The occurrences of the request's activity whose legal due date lies in [DataCorteInicial, DateEnd], ascending.
  // Raises when the request carries no activity.
  TnKivOcorrenciaInserirList Build(const TnKivGerarOcorrenciaRequest& ARequest);

  // The generator of the request's activity, before its first Next (for callers that walk dates themselves).
  std::unique_ptr<TnGeradorIntervaloDatas> CriarGeradorIntervaloDatas(const TnKivGerarOcorrenciaRequest& ARequest);

  // The rules of one activity.
  static bool SabadoUtil(bool AEscritorioSabadoUtil, const TnKivAtividade& AAtividade);
  static std::unique_ptr<TnIncrementadorDataSimples> CriarIncrementador(
      const TnKivAtividade& AAtividade, std::shared_ptr<const TnCalendarioDiasUteis> ACalendario,
      const QDate& ADataCorteInicial = {});
  // Sporadic: the activity's rule. Kind 0: drop. Kind 5: put off. Others: the activity's rule.
  static TnKivStatusVencimento GetStatusVencimento(const TnKivAtividade& AAtividade);
  // Sporadic and kinds 3, 4, 5 keep an internal lead time; kinds 0, 1, 2 use the legal date.
  static bool UsaPrazoInterno(const TnKivAtividade& AAtividade);
  // First day of the month of (raw date minus AXMeses months).
  static QDate GetCompetencia(int AXMeses, const QDate& ADataBruta);
  // Empty, or why the activity's periodicity gives no date at all (for reports of the generation).
  static QString MotivoSerieVazia(const TnKivAtividade& AAtividade, bool AEscritorioSabadoUtil);

private:
  std::shared_ptr<const TnCalendarioDiasUteis> Calendario(const QList<QDate>& AFeriados, bool AIncluirSabado);

  bool FEscritorioSabadoUtil = false;
  // One configuration hands the same holiday list to every activity: keep its two calendars.
  QList<QDate> FFeriadosCache;
  std::shared_ptr<const TnCalendarioDiasUteis> FCalendarioCache[2];
};

// ---------------------------------------------------------------------------------------------------------------
// Rules of the configuration generator around the series of each activity.
namespace NkivSerieDatas {

// The ";"-list of a periodicity as integers; pieces that are not integers are left out.
QList<int> ListaInteiros(const QString& ALista);
// AAno/AMes/ADia with the day clipped to the month's length (and to at least 1).
QDate CriarDataLimitada(int AAno, int AMes, int ADia);

// The company's holiday dates followed by the office's (duplicates kept). Either table may be absent.
QList<QDate> DatasFeriados(const TnConfEmpresa& AConfiguracao, const TnKivTabelaFeriados* AFeriadosEscritorio);
// The configuration's deactivation date when it is earlier than the run's limit date; otherwise the limit date.
QDate DataFinal(const TnConfEmpresa& AConfiguracao, const QDate& ADataLimite);
// The request of one activity: DateEnd = DataFinal; the first legal date is the later of the configuration's
// activation date and, when the run continues from the last generation, the day after the activity's last
// generation date (an activity never generated has none).
TnKivGerarOcorrenciaRequest CriarRequestAtividade(const TnKivAtividade& AAtividade, const TnConfEmpresa& AConfiguracao,
                                                  const QDate& ADataLimite, bool AConformeDataFinalUltimaExec,
                                                  const QList<QDate>& AFeriados);
// The occurrence's legal due date lies in the configuration's period (activation to deactivation and DataFinal)
// and not after the flow's end date.
bool OcorrenciaNoPeriodo(const TnKivOcorrenciaInserir& AOcorrencia, const TnConfEmpresa& AConfiguracao,
                         const TnKivFluxo& AFluxo, const QDate& ADataLimite);
// Removes, keeping the order, the occurrences outside the period.
void FiltrarOcorrenciasPeriodo(TnKivOcorrenciaInserirList& AOcorrencias, const TnConfEmpresa& AConfiguracao,
                               const TnKivFluxo& AFluxo, const QDate& ADataLimite);
// The office's Saturday setting (reads the kept office settings; raises when the office has none).
bool EscritorioSabadoUtil();

}  // namespace NkivSerieDatas
