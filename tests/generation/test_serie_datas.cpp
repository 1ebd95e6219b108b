// Date series of the calendar generation: raw series of every periodicity kind, the due-date rules over Saturdays,
// Sundays and holidays, internal due dates and competence months; runs that continue one another give the same due
// dates as one run; parameters that describe no series end at once; an activity's own end date on a non-working day;
// and the configuration's period around them.
#include "core/nException_U.h"
#include "generation/nKivIncrementadores_U.h"
#include "generation/nKivUtilitariosAtividades_U.h"
#include "model/nKivModels_U.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <tuple>

namespace {

using TP = TnKivTipoPeriodicidade;
using SV = TnKivStatusVencimento;

// Parses day/month/year. A mistyped date is reported with its text through a non-fatal EXPECT,
// because an ASSERT needs a function that returns void; the invalid QDate is still returned, so
// the caller goes on with it.
QDate Data(const char* ATexto) {
  const QDate d = QDate::fromString(QString::fromLatin1(ATexto), QStringLiteral("dd/MM/yyyy"));
  EXPECT_TRUE(d.isValid()) << ATexto;
  return d;
}

// Keeps the order and the repetitions of the texts, which the holiday tests depend on when they
// pass the same day twice.
QList<QDate> Ds(std::initializer_list<const char*> ATextos) {
  QList<QDate> r;
  for (const char* t : ATextos) r << Data(t);
  return r;
}

// Dates are compared as joined text, so a failing test prints two readable lists instead of raw
// date objects. An empty list gives an empty string, and an invalid date shows as an empty slot
// between two commas.
std::string Texto(const QList<QDate>& ADatas) {
  QStringList r;
  for (const auto& d : ADatas) r << d.toString(QStringLiteral("dd/MM/yyyy"));
  return r.join(QStringLiteral(", ")).toStdString();
}

// The expected side of the same comparison. The texts are joined as written and not parsed, so
// they must use the exact form of the other overload, with two-digit day and month; "1/5/2023"
// would fail against "01/05/2023".
std::string Texto(std::initializer_list<const char*> ATextos) {
  QStringList r;
  for (const char* t : ATextos) r << QString::fromLatin1(t);
  return r.join(QStringLiteral(", ")).toStdString();
}

// Periodicities.
TnKivPeriodicidade Diaria() { return {}; }
// The helpers set the kind and only the fields that belong to it; everything else keeps the
// defaults of the model. The default object itself stands for the every-day kind, which is why
// Diaria returns an empty initialiser.
TnKivPeriodicidade Intervalo(int N) {
  TnKivPeriodicidade p;
  p.TipoPeriodicidade = TP::tprIntervaloDias;
  p.ACadaXDiasXDias = N;
  return p;
}
// ADias is a semicolon list of weekday numbers from 1 for Monday to 7 for Sunday. ASemanas counts
// calendar weeks from the one holding the start: with 2 and "1;4" from Wednesday 03/01/2024 the
// first date is Thursday 04/01, the week of 08/01 is left out, and Monday 15/01 follows.
TnKivPeriodicidade Semanal(int ASemanas, const char* ADias) {
  TnKivPeriodicidade p;
  p.TipoPeriodicidade = TP::tprSemanal;
  p.RepeteseCadaXSemanasXSem = ASemanas;
  p.RepeteseCadaXSemanasXDias = QString::fromLatin1(ADias);
  return p;
}
// ADe may be greater than AAte: 25 to 5 runs from day 25 to day 5 of the next month. A start that
// falls inside a range does not join it midway; from 15/01/2023 the range 10 to 20 first gives
// 10/02/2023.
TnKivPeriodicidade Faixa(int ADe, int AAte, int AMeses) {
  TnKivPeriodicidade p;
  p.TipoPeriodicidade = TP::tprFaixaDias;
  p.DiaXDiaYCadaXMesesDiaX = ADe;
  p.DiaXDiaYCadaXMesesDiaY = AAte;
  p.DiaXDiaYCadaXMesesMes = AMeses;
  return p;
}
// ADia is a calendar day that is shortened to the length of the month, so 31 gives 28/02 in 2023
// and 29/02 in 2024. AMeses may list the months in any order; "6;1" still yields June 2024 before
// January 2025 when the start is 02/01/2024.
TnKivPeriodicidade DiaDoMes(int ADia, const char* AMeses) {
  TnKivPeriodicidade p;
  p.TipoPeriodicidade = TP::tprEmDiaEspecifico;
  p.CadaXDiasMesesXDias = ADia;
  p.CadaXDiasMesesXMeses = QString::fromLatin1(AMeses);
  return p;
}
// ADia counts working days, not calendar days. In April 2024 with a holiday on the 2nd, the
// working days are 1, 3, 4, 5 and 8, so the fifth is 08/04. A count beyond the month's working
// days gives the last one.
TnKivPeriodicidade DiaUtil(int ADia, const char* AMeses) {
  TnKivPeriodicidade p;
  p.TipoPeriodicidade = TP::tprEmDiaUtilEspecifico;
  p.NoDiaXUtilMesesDiaX = ADia;
  p.NoDiaXUtilMesesMeses = QString::fromLatin1(AMeses);
  return p;
}

// Builds the common activity of these tests. An invalid AInicio also clears TemAPartirDe, which is
// how the tables express an activity without a start. The periodicity is copied, so a test may
// change its activity without touching the shared table row. The fixed id, text and people are
// what the series test expects to find again in each occurrence.
std::unique_ptr<TnKivAtividade> Atividade(const TnKivPeriodicidade& APer, const QDate& AInicio, SV ARegra,
                                          bool ASabado = false) {
  auto a = std::make_unique<TnKivAtividade>();
  a->Id = 77;
  a->Periodicidade = std::make_unique<TnKivPeriodicidade>(APer);
  a->TemAPartirDe = AInicio.isValid();
  a->APartirDe = AInicio;
  a->StatusVencimento = ARegra;
  a->IsSaturdayWorkingDay = ASabado;
  a->InformacoesComplementares = QStringLiteral("info");
  a->Responsaveis = {3, 9};
  return a;
}

// ---------------------------------------------------------------------------------------------------------------
// One table: periodicity, start, window, Saturday flags, holidays, rule -> legal, internal and competence dates.

struct TnCasoSerie {
  // Becomes part of the test's name, so it must be unique within the table and hold only letters,
  // digits and underscores. The rows use designated initialisers: fields must be given in the
  // order declared here, and a field left out takes its default.
  const char* Nome = "";
  TnKivPeriodicidade Per = {};
  QDate Inicio = {};
  // Bounds the legal date after it has been moved, not the raw one. Every five days from
  // 01/01/2024 has a raw date on Saturday 06/01; with a limit of Friday 05/01 and the anticipating
  // rule it still yields 05/01, while the postponing rule with a limit of 06/01 leaves it, as
  // 08/01, to the next run.
  QDate Fim = {};          // DateEnd of the request
  // What happens to a raw date on a non-working day: tsvAntecipa moves it back to the previous
  // working day, tsvPosterga moves it on to the next, tsvNenhum drops it. Some kinds override the
  // activity's choice; see RegraPrazoInternoESabadoPorTipo.
  SV Regra = SV::tsvAntecipa;
  // Also compared with the moved date. With a cut-off of 07/01/2024 the raw Saturday 06/01 lies
  // before it, yet its postponed date 08/01 lies inside, so the run must return it. The
  // anticipated 05/01 would belong to the run before.
  QDate Corte = {};        // DataCorteInicial (first legal date of a continuing run)
  // Unlike Fim, this one limits the raw dates. With an end on Saturday 06/01/2024 the raw date
  // 06/01 is still accepted and its postponed legal date, 08/01, falls after the end.
  QDate EncerraseEm = {};  // activity's own end
  // A Saturday is a working day only when this flag and the next are both set. The first working
  // day of June 2024 is then Saturday 01/06; with the office flag alone it is Monday 03/06.
  bool SabadoEscritorio = false;
  bool SabadoAtividade = false;
  QList<QDate> Feriados = {};
  // Calendar days taken from the legal date; a result on a non-working day then goes back to the
  // previous working day. Two days before Monday 08/01/2024 is Saturday 06/01, so the internal
  // date is Friday 05/01.
  int PrazoInterno = 0;
  // Months between the competence and the raw date. The raw date 31/01/2026 is a Saturday and is
  // postponed to 02/02/2026, but one month is taken from January, which gives 01/12/2025.
  int XMeses = 0;
  std::string Legais;
  std::string Internos = {};      // empty: the legal dates
  std::string Competencias = {};  // empty: not checked
};

// GoogleTest finds this overload through the argument's type and prints the row's name in
// messages; without it the whole struct would be dumped as bytes.
void PrintTo(const TnCasoSerie& ACaso, std::ostream* AOut) { *AOut << ACaso.Nome; }

class KivSerieDatasCasos : public ::testing::TestWithParam<TnCasoSerie> {};

// Turns one row into an activity and a request, builds once, and spreads the occurrences over
// three parallel lists, so that position n in each list speaks of the same occurrence. The lists
// are then compared as text, which checks order, count and duplicates in one step.
TEST_P(KivSerieDatasCasos, DatasLegaisInternasECompetencias) {
  const TnCasoSerie& c = GetParam();
  auto a = Atividade(c.Per, c.Inicio, c.Regra, c.SabadoAtividade);
  a->PrazoInterno = c.PrazoInterno;
  a->XMesesAntesVencPeriod = c.XMeses;
  a->TemEncerraseEm = c.EncerraseEm.isValid();
  a->EncerraseEm = c.EncerraseEm;
  TnKivGerarOcorrenciaRequest req;
  req.Atividade = a.get();
  req.DateEnd = c.Fim;
  req.Feriados = c.Feriados;
  req.DataCorteInicial = c.Corte;
  TnAtividadeOcorrenciasBuilder builder(c.SabadoEscritorio);
  const auto ocorrencias = builder.Build(req);

  QList<QDate> legais, internos, competencias;
  for (const auto& o : ocorrencias) {
    legais << o->DataVencimentoLegal;
    internos << o->DataVencimentoInterno;
    competencias << o->Competencia;
    EXPECT_TRUE(o->TemDataVencimentoLegal);
    EXPECT_TRUE(o->TemDataVencimentoInterno);
    // The values given by the Atividade helper must reach each occurrence unchanged, while the
    // occurrence's own Id stays 0.
    EXPECT_EQ(o->AtividadeId, 77);
    EXPECT_EQ(o->Id, 0);
    EXPECT_EQ(o->Informacoes, QStringLiteral("info"));
    EXPECT_EQ(o->Responsaveis, (QList<int>{3, 9}));
  }
  EXPECT_EQ(Texto(legais), c.Legais);
  // A row that sets a lead time but no internal dates asserts that the lead time has no effect:
  // the weekly row with PrazoInterno 3 must show internal dates equal to its legal ones.
  EXPECT_EQ(Texto(internos), c.Internos.empty() ? c.Legais : c.Internos);
  if (!c.Competencias.empty()) {
    EXPECT_EQ(Texto(competencias), c.Competencias);
  }
}

// Rows worth tracing: 30/04/2023 is a Sunday, so day 31 shortened to April ends up on 01/05. Days
// 12 to 14 of January 2024 are Friday, Saturday and Sunday; anticipated, all three land on the
// 12th and give one occurrence, not three. A range that crosses the month end ignores the month
// step, so 25 to 5 with step 3 continues in February. A range of 29 to 30 skips February 2023
// entirely. The table is built before main runs, so its helpers must not need anything set up
// there.
const TnCasoSerie kCasosSerie[] = {
    // Kind 4: day 31 clipped to each month; the moved date keeps the competence of its raw date.
    {.Nome = "Dia31MesesUmAQuatro2023",
     .Per = DiaDoMes(31, "1;2;3;4"), .Inicio = Data("01/01/2023"), .Fim = Data("31/05/2023"), .Regra = SV::tsvPosterga,
     .Legais = Texto({"31/01/2023", "28/02/2023", "31/03/2023", "01/05/2023"}),
     .Competencias = Texto({"01/01/2023", "01/02/2023", "01/03/2023", "01/04/2023"})},
    {.Nome = "Dia31MesesUmAQuatroBissexto",
     .Per = DiaDoMes(31, "1;2;3;4"), .Inicio = Data("01/01/2024"), .Fim = Data("30/04/2024"), .Regra = SV::tsvPosterga,
     .Legais = Texto({"31/01/2024", "29/02/2024", "01/04/2024", "30/04/2024"}),
     .Competencias = Texto({"01/01/2024", "01/02/2024", "01/03/2024", "01/04/2024"})},
    {.Nome = "MesesNaOrdemGravadaJunhoAntesDeJaneiro",
     .Per = DiaDoMes(10, "6;1"), .Inicio = Data("02/01/2024"), .Fim = Data("31/01/2025"),
     .Legais = Texto({"10/06/2024", "10/01/2025"})},
    {.Nome = "PrazoInternoSegundaVoltaParaSexta",
     .Per = DiaDoMes(8, "1"), .Inicio = Data("01/01/2024"), .Fim = Data("31/01/2024"), .PrazoInterno = 2,
     .Legais = Texto({"08/01/2024"}), .Internos = Texto({"05/01/2024"})},
    {.Nome = "CompetenciaUmMesAntesDe31DeMarco",
     .Per = DiaDoMes(31, "3"), .Inicio = Data("01/01/2023"), .Fim = Data("31/03/2023"), .XMeses = 1,
     .Legais = Texto({"31/03/2023"}), .Competencias = Texto({"01/02/2023"})},
    {.Nome = "CompetenciaDaDataBrutaPostergada",
     .Per = DiaDoMes(31, "1"), .Inicio = Data("01/01/2026"), .Fim = Data("28/02/2026"), .Regra = SV::tsvPosterga,
     .XMeses = 1, .Legais = Texto({"02/02/2026"}), .Competencias = Texto({"01/12/2025"})},
    {.Nome = "FeriadoDaTabelaPosterga",
     .Per = DiaDoMes(15, "11"), .Inicio = Data("01/01/2024"), .Fim = Data("30/11/2024"), .Regra = SV::tsvPosterga,
     .Feriados = Ds({"15/11/2024"}), .Legais = Texto({"18/11/2024"})},

    // Kind 5: the N-th working day; Saturdays only when office and activity agree; holidays never count.
    {.Nome = "QuintoDiaUtilTrimestralInicioEmFevereiro",
     .Per = DiaUtil(5, "1;4;7;10"), .Inicio = Data("01/02/2024"), .Fim = Data("31/07/2024"),
     .Feriados = Ds({"02/04/2024"}), .PrazoInterno = 2,
     .Legais = Texto({"08/04/2024", "05/07/2024"}), .Internos = Texto({"05/04/2024", "03/07/2024"})},
    {.Nome = "DiaUtilAlemDosDiasUteisDoMes",
     .Per = DiaUtil(25, "2"), .Inicio = Data("01/01/2024"), .Fim = Data("31/03/2024"), .Feriados = Ds({"29/02/2024"}),
     .Legais = Texto({"28/02/2024"})},
    {.Nome = "DiaUtilSabadoEscritorioEAtividade",
     .Per = DiaUtil(1, "6"), .Inicio = Data("01/01/2024"), .Fim = Data("30/06/2024"), .Regra = SV::tsvNenhum,
     .SabadoEscritorio = true, .SabadoAtividade = true, .Legais = Texto({"01/06/2024"})},
    {.Nome = "DiaUtilSabadoSoDoEscritorio",
     .Per = DiaUtil(1, "6"), .Inicio = Data("01/01/2024"), .Fim = Data("30/06/2024"), .Regra = SV::tsvAntecipa,
     .SabadoEscritorio = true, .Legais = Texto({"03/06/2024"})},
    {.Nome = "DiaUtilSabadoSoDaAtividadeEFeriado",
     .Per = DiaUtil(1, "6"), .Inicio = Data("01/01/2024"), .Fim = Data("30/06/2024"), .SabadoAtividade = true,
     .Feriados = Ds({"03/06/2024"}), .Legais = Texto({"04/06/2024"})},

    // Kind 3: ranges of days.
    {.Nome = "Faixa10a20CadaTresMeses",
     .Per = Faixa(10, 20, 3), .Inicio = Data("01/01/2024"), .Fim = Data("30/04/2024"), .Regra = SV::tsvNenhum,
     .Legais = Texto({"10/01/2024", "11/01/2024", "12/01/2024", "15/01/2024", "16/01/2024", "17/01/2024",
                      "18/01/2024", "19/01/2024", "10/04/2024", "11/04/2024", "12/04/2024", "15/04/2024",
                      "16/04/2024", "17/04/2024", "18/04/2024", "19/04/2024"})},
    {.Nome = "Faixa25a5CruzaOMesSemIntervalo",
     .Per = Faixa(25, 5, 3), .Inicio = Data("01/01/2024"), .Fim = Data("10/03/2024"), .Regra = SV::tsvNenhum,
     .SabadoEscritorio = true, .SabadoAtividade = true,
     .Legais = Texto({"25/01/2024", "26/01/2024", "27/01/2024", "29/01/2024", "30/01/2024", "31/01/2024",
                      "01/02/2024", "02/02/2024", "03/02/2024", "05/02/2024", "26/02/2024", "27/02/2024",
                      "28/02/2024", "29/02/2024", "01/03/2024", "02/03/2024", "04/03/2024", "05/03/2024"})},
    {.Nome = "Faixa29a30FevereiroPulado",
     .Per = Faixa(29, 30, 1), .Inicio = Data("01/01/2023"), .Fim = Data("30/04/2023"), .PrazoInterno = 1,
     .Legais = Texto({"27/01/2023", "30/01/2023", "29/03/2023", "30/03/2023", "28/04/2023"}),
     .Internos = Texto({"26/01/2023", "27/01/2023", "28/03/2023", "29/03/2023", "27/04/2023"}),
     .Competencias = Texto({"01/01/2023", "01/01/2023", "01/03/2023", "01/03/2023", "01/04/2023"})},
    {.Nome = "FaixaInicio31DeJaneiroDia30",
     .Per = Faixa(30, 30, 1), .Inicio = Data("31/01/2023"), .Fim = Data("31/05/2023"), .Regra = SV::tsvNenhum,
     .Legais = Texto({"30/03/2023", "30/05/2023"})},
    {.Nome = "FaixaSoAPartirDoInicioDaProxima",
     .Per = Faixa(10, 20, 1), .Inicio = Data("15/01/2023"), .Fim = Data("14/02/2023"), .Regra = SV::tsvNenhum,
     .Legais = Texto({"10/02/2023", "13/02/2023", "14/02/2023"})},
    {.Nome = "FaixaEmFevereiroBissextoSemDataImpossivel",
     .Per = Faixa(30, 2, 1), .Inicio = Data("01/01/2024"), .Fim = Data("05/03/2024"), .Regra = SV::tsvNenhum,
     .SabadoEscritorio = true, .SabadoAtividade = true,
     .Legais = Texto({"30/01/2024", "31/01/2024", "01/02/2024", "02/02/2024", "29/02/2024", "01/03/2024",
                      "02/03/2024"})},
    {.Nome = "AntecipaSabadoEDomingoNumaSoSexta",
     .Per = Faixa(12, 14, 12), .Inicio = Data("01/01/2024"), .Fim = Data("31/01/2024"),
     .Legais = Texto({"12/01/2024"}), .Competencias = Texto({"01/01/2024"})},

    // Kind 2.
    {.Nome = "SegundaEQuintaCadaDuasSemanas",
     .Per = Semanal(2, "1;4"), .Inicio = Data("03/01/2024"), .Fim = Data("31/01/2024"), .PrazoInterno = 3,
     .Legais = Texto({"04/01/2024", "15/01/2024", "18/01/2024", "29/01/2024"})},

    // Kind 0 drops non-working days whatever the activity says; the competence is the raw date's month.
    {.Nome = "DiariaIgnoraRegraDaAtividade",
     .Per = Diaria(), .Inicio = Data("29/03/2024"), .Fim = Data("02/04/2024"), .Regra = SV::tsvPosterga,
     .Legais = Texto({"29/03/2024", "01/04/2024", "02/04/2024"}),
     .Competencias = Texto({"01/03/2024", "01/04/2024", "01/04/2024"})},

    // Kind 1 follows the activity's rule; kinds 0 to 2 ignore the internal lead time.
    {.Nome = "CadaCincoDiasAntecipa",
     .Per = Intervalo(5), .Inicio = Data("01/01/2024"), .Fim = Data("26/01/2024"), .Regra = SV::tsvAntecipa,
     .PrazoInterno = 3,
     .Legais = Texto({"01/01/2024", "05/01/2024", "11/01/2024", "16/01/2024", "19/01/2024", "26/01/2024"})},
    {.Nome = "CadaCincoDiasPosterga",
     .Per = Intervalo(5), .Inicio = Data("01/01/2024"), .Fim = Data("26/01/2024"), .Regra = SV::tsvPosterga,
     .Legais = Texto({"01/01/2024", "08/01/2024", "11/01/2024", "16/01/2024", "22/01/2024", "26/01/2024"})},
    {.Nome = "CadaCincoDiasDescarta",
     .Per = Intervalo(5), .Inicio = Data("01/01/2024"), .Fim = Data("26/01/2024"), .Regra = SV::tsvNenhum,
     .Legais = Texto({"01/01/2024", "11/01/2024", "16/01/2024", "26/01/2024"})},

    // The window of a run.
    {.Nome = "ContinuacaoDepoisDe31DeJaneiro",
     .Per = Diaria(), .Inicio = Data("01/01/2024"), .Fim = Data("05/02/2024"), .Corte = Data("01/02/2024"),
     .Legais = Texto({"01/02/2024", "02/02/2024", "05/02/2024"})},
    {.Nome = "ContinuacaoDepoisDeUmSabadoRecuperaDataPostergada",
     .Per = Intervalo(5), .Inicio = Data("01/01/2024"), .Fim = Data("12/01/2024"), .Regra = SV::tsvPosterga,
     .Corte = Data("07/01/2024"), .Legais = Texto({"08/01/2024", "11/01/2024"}),
     .Competencias = Texto({"01/01/2024", "01/01/2024"})},
    {.Nome = "ContinuacaoNaoRepeteDataAntecipadaParaAJanelaAnterior",
     .Per = Intervalo(5), .Inicio = Data("01/01/2024"), .Fim = Data("12/01/2024"), .Regra = SV::tsvAntecipa,
     .Corte = Data("06/01/2024"), .Legais = Texto({"11/01/2024"})},
    {.Nome = "LimiteNoSabadoAntecipa",
     .Per = Intervalo(5), .Inicio = Data("01/01/2024"), .Fim = Data("06/01/2024"), .Regra = SV::tsvAntecipa,
     .Legais = Texto({"01/01/2024", "05/01/2024"})},
    {.Nome = "LimiteNoSabadoPostergaFicaParaAProxima",
     .Per = Intervalo(5), .Inicio = Data("01/01/2024"), .Fim = Data("06/01/2024"), .Regra = SV::tsvPosterga,
     .Legais = Texto({"01/01/2024"})},
    {.Nome = "LimiteNaSextaTrazOSabadoAntecipado",
     .Per = Intervalo(5), .Inicio = Data("01/01/2024"), .Fim = Data("05/01/2024"), .Regra = SV::tsvAntecipa,
     .Legais = Texto({"01/01/2024", "05/01/2024"})},
    {.Nome = "FimDaAtividadeLimitaDatasBrutas",
     .Per = Intervalo(5), .Inicio = Data("01/01/2024"), .Fim = Data("31/01/2024"), .Regra = SV::tsvPosterga,
     .EncerraseEm = Data("06/01/2024"), .Legais = Texto({"01/01/2024", "08/01/2024"})},
};

// ValuesIn copies the rows. The lambda replaces the numeric suffix by the row's name, so one case
// can be selected with a filter.
INSTANTIATE_TEST_SUITE_P(Serie, KivSerieDatasCasos, ::testing::ValuesIn(kCasosSerie),
                         [](const ::testing::TestParamInfo<TnCasoSerie>& AInfo) { return AInfo.param.Nome; });

// ---------------------------------------------------------------------------------------------------------------
// Runs that continue one another give what one run gives.

struct TnCenario {
  // Used only in failure messages, so unlike the table names it has no restriction on characters.
  std::string Nome;
  TnKivPeriodicidade Per;
  SV Regra;
  // The activity's own flag. The tests that run these scenarios create the builder with the office
  // flag set, so this value alone decides whether Saturdays count.
  bool Sabado;
  // An invalid date means that the activity has no end.
  QDate EncerraseEm;
};

// Builds the cross product of 15 periodicities, 3 rules, Saturday on or off and with or without an
// end: 180 scenarios. A new periodicity therefore adds 12 scenarios to each test that loops over
// them, some of which make hundreds of runs per scenario.
std::vector<TnCenario> Cenarios() {
  // Chosen around the awkward spots: days 29 to 31 against short months, ranges that cross the
  // month end, a range that starts later than it ends within neighbouring days (31 to 29), and a
  // 22nd working day that some months do not reach.
  const std::pair<const char*, TnKivPeriodicidade> periodicidades[] = {
      {"diaria", Diaria()},
      {"cada5", Intervalo(5)},
      {"cada7", Intervalo(7)},
      {"seg_qui_2sem", Semanal(2, "1;4")},
      {"sex_sab", Semanal(1, "5;6")},
      {"faixa10a20_3m", Faixa(10, 20, 3)},
      {"faixa25a5", Faixa(25, 5, 2)},
      {"faixa29a31", Faixa(29, 31, 1)},
      {"faixa30a2", Faixa(30, 2, 1)},
      {"faixa31a29", Faixa(31, 29, 1)},
      {"dia31_todos", DiaDoMes(31, "1;2;3;4;5;6;7;8;9;10;11;12")},
      {"dia30_trim", DiaDoMes(30, "2;5;8;11")},
      {"dia1_todos", DiaDoMes(1, "1;2;3;4;5;6;7;8;9;10;11;12")},
      {"util1_todos", DiaUtil(1, "1;2;3;4;5;6;7;8;9;10;11;12")},
      {"util22_impares", DiaUtil(22, "1;3;5;7;9;11")},
  };
  const std::pair<const char*, SV> regras[] = {
      {"antecipa", SV::tsvAntecipa}, {"posterga", SV::tsvPosterga}, {"nenhum", SV::tsvNenhum}};
  std::vector<TnCenario> r;
  // A name such as cada5_posterga_sabado_encerra tells the whole combination. The end, 15/06/2024,
  // is a Saturday, so the same date is a working end in half of the scenarios that have one and a
  // non-working end in the other half.
  for (const auto& [np, p] : periodicidades)
    for (const auto& [nr, regra] : regras)
      for (bool sabado : {false, true})
        for (bool comFim : {false, true})
          r.push_back({std::string(np) + "_" + nr + (sabado ? "_sabado" : "") + (comFim ? "_encerra" : ""), p, regra,
                       sabado, comFim ? Data("15/06/2024") : QDate()});
  return r;
}

// Carnival, Good Friday, 1 May, a four-day bridge, Christmas and New Year.
const QList<QDate>& FeriadosTeste() {
  // Built once on the first call and returned by reference, since thousands of runs ask for it.
  // The days from Wednesday 30/10 to Friday 01/11/2024 join the weekend, so without working
  // Saturdays a date there moves back to 29/10 or on to 04/11.
  static const QList<QDate> f = Ds({"01/01/2024", "12/02/2024", "13/02/2024", "29/03/2024", "01/05/2024",
                                    "30/10/2024", "31/10/2024", "01/11/2024", "25/12/2024", "01/01/2025"});
  return f;
}

// One run as the configuration generator makes it: legal window [first day, limit]; each occurrence as its legal
// date, internal date and competence (day numbers, so that thousands of runs compare quickly).
using TnDatasOcorrencia = std::tuple<qint64, qint64, qint64>;

// An invalid ACorte stands for a first run, which starts with the activity itself; a valid one is
// the first legal date allowed. Both ends of the window are inclusive. The request only points to
// the activity, which therefore has to live until Build returns.
std::vector<TnDatasOcorrencia> Rodar(TnAtividadeOcorrenciasBuilder& ABuilder, const TnKivAtividade& AAtividade,
                                     const QDate& ACorte, const QDate& ALimite) {
  TnKivGerarOcorrenciaRequest req;
  req.Atividade = &AAtividade;
  req.DateEnd = ALimite;
  req.Feriados = FeriadosTeste();
  req.DataCorteInicial = ACorte;
  std::vector<TnDatasOcorrencia> r;
  for (const auto& o : ABuilder.Build(req))
    r.emplace_back(o->DataVencimentoLegal.toJulianDay(), o->DataVencimentoInterno.toJulianDay(),
                   o->Competencia.toJulianDay());
  return r;
}

// The lead time of 2 and the competence shift of 1 make the three values of each tuple differ from
// one another where the kind uses them, so a run that confused them would not compare equal. The
// start, 03/01/2024, is a Wednesday.
std::unique_ptr<TnKivAtividade> AtividadeCenario(const TnCenario& ACenario) {
  auto a = Atividade(ACenario.Per, Data("03/01/2024"), ACenario.Regra, ACenario.Sabado);
  a->PrazoInterno = 2;
  a->XMesesAntesVencPeriod = 1;
  a->TemEncerraseEm = ACenario.EncerraseEm.isValid();
  a->EncerraseEm = ACenario.EncerraseEm;
  return a;
}

// Cuts the period in two at each of 114 limits and demands that both halves together equal the
// single run, with no date lost at the seam and none made twice. Each half must look beyond its
// window: every five days from 03/01/2024 gives the raw Sunday 28/01. Without working Saturdays,
// anticipation puts it on 26/01, so a first run that ends there must read ahead; postponement puts
// it on 29/01, so a second run that starts there must read back.
TEST(KivSerieDatas, DuasExecucoesDaoAsDatasDeUmaSo) {
  const QDate fim = Data("28/02/2025");
  QList<QDate> limites;  // weekends, holidays, month ends and the bridge
  for (QDate d = Data("25/01/2024"); d <= Data("05/04/2024"); d = d.addDays(1)) limites << d;
  for (QDate d = Data("27/04/2024"); d <= Data("03/05/2024"); d = d.addDays(1)) limites << d;
  for (QDate d = Data("12/06/2024"); d <= Data("18/06/2024"); d = d.addDays(1)) limites << d;
  for (QDate d = Data("26/10/2024"); d <= Data("04/11/2024"); d = d.addDays(1)) limites << d;
  for (QDate d = Data("20/12/2024"); d <= Data("06/01/2025"); d = d.addDays(1)) limites << d;
  for (const auto& cenario : Cenarios()) {
    auto a = AtividadeCenario(cenario);
    // One builder serves all runs of a scenario, so anything that a run left behind in it would
    // show up as a difference in a later one.
    TnAtividadeOcorrenciasBuilder builder(true);
    const auto umaSo = Rodar(builder, *a, QDate(), fim);
    // Without this check two empty results would compare equal and the scenario would prove
    // nothing.
    ASSERT_FALSE(umaSo.empty()) << cenario.Nome;
    for (const QDate& limite : limites) {
      // The generator continues from the day after the last generation date, which is the first run's limit.
      auto duas = Rodar(builder, *a, QDate(), limite);
      // The windows are inclusive, so the second begins one day after the first ends. Starting on
      // the limit itself would repeat an occurrence that falls on that day.
      const auto segunda = Rodar(builder, *a, limite.addDays(1), fim);
      duas.insert(duas.end(), segunda.begin(), segunda.end());
      // Fatal on purpose: one wrong rule would otherwise report thousands of near-identical
      // failures. The message names the scenario and the limit at which the halves part.
      ASSERT_EQ(duas, umaSo) << cenario.Nome << ", primeira até " << limite.toString(Qt::ISODate).toStdString();
    }
  }
}

// The extreme form of the previous test: a first run up to 01/01/2024 and then 455 windows of a
// single day. Since the pieces are joined in day order, equality also proves that the single run
// returns its legal dates in ascending order. It also catches a moved date given twice, such as a
// Friday and the anticipated Saturday after it.
TEST(KivSerieDatas, UmDiaPorExecucaoDaAsDatasDeUmaSo) {
  const QDate inicio = Data("01/01/2024");
  const QDate fim = Data("31/03/2025");
  for (const auto& cenario : Cenarios()) {
    auto a = AtividadeCenario(cenario);
    TnAtividadeOcorrenciasBuilder builder(true);
    const auto umaSo = Rodar(builder, *a, QDate(), fim);
    auto diaADia = Rodar(builder, *a, QDate(), inicio);
    for (QDate d = inicio.addDays(1); d <= fim; d = d.addDays(1)) {
      // Cut-off and limit are the same day, so the run may return only what is legally due on that
      // day, whichever raw date it came from.
      const auto dia = Rodar(builder, *a, d, d);
      diaADia.insert(diaADia.end(), dia.begin(), dia.end());
    }
    ASSERT_EQ(diaADia, umaSo) << cenario.Nome;
  }
}

// Each window holds exactly the legal dates inside it, so the next run's removal of unmoved occurrences after the
// last generation date takes away nothing that it does not make again.
TEST(KivSerieDatas, JanelaContemSoDatasLegaisDentroDela) {
  for (const auto& cenario : Cenarios()) {
    auto a = AtividadeCenario(cenario);
    TnAtividadeOcorrenciasBuilder builder(true);
    // The windows begin or end on difficult days: the holiday 13/02 to Sunday 31/03, Saturday
    // 02/11 after the bridge to the holiday 25/12, and the single Sunday 16/06, the day after the
    // end that half of the scenarios have.
    for (const auto& [corte, limite] : {std::pair{Data("13/02/2024"), Data("31/03/2024")},
                                        std::pair{Data("02/11/2024"), Data("25/12/2024")},
                                        std::pair{Data("16/06/2024"), Data("16/06/2024")}}) {
      // Only the legal date is bound to the window. The internal date and the competence may well
      // lie before the cut-off, so they are not compared with it.
      for (const auto& [legal, interno, competencia] : Rodar(builder, *a, corte, limite)) {
        EXPECT_GE(legal, corte.toJulianDay()) << cenario.Nome;
        EXPECT_LE(legal, limite.toJulianDay()) << cenario.Nome;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------
// The first date after a cut-off, found by arithmetic, is the date that walking the series finds.

using TnCalendarioPtr = std::shared_ptr<const TnCalendarioDiasUteis>;

// Draws one of the six kinds with random parameters and describes them in ADescricao for the
// failure message. The cut-off must not influence any draw: the caller repeats the call from the
// same generator state with another cut-off and relies on getting the same series.
std::unique_ptr<TnIncrementadorDataSimples> IncrementadorAleatorio(std::mt19937& AGer, const QDate& AInicio,
                                                                   const QDate& ACorte, const TnCalendarioPtr& ACal,
                                                                   std::string& ADescricao) {
  // Both ends are inclusive. A new distribution is made for each draw, so no state lives outside
  // the generator and a copied generator repeats the same values.
  auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(AGer); };
  // Each number from 1 to AMax enters with a chance of one in three; if none does, a single one is
  // drawn, because an empty list describes no series. Half of the lists are shuffled, since stored
  // lists need not be in ascending order. The text then passes through ListaInteiros, as stored
  // text would.
  auto lista = [&](int AMax) {
    QStringList r;
    for (int i = 1; i <= AMax; ++i)
      if (entre(0, 2) == 0) r << QString::number(i);
    if (r.isEmpty()) r << QString::number(entre(1, AMax));
    if (entre(0, 1)) std::shuffle(r.begin(), r.end(), AGer);
    return NkivSerieDatas::ListaInteiros(r.join(u';'));
  };
  const auto toStr = [](const QList<int>& l) {
    QStringList s;
    for (int v : l) s << QString::number(v);
    return s.join(u';').toStdString();
  };
  switch (entre(0, 5)) {
    case 0:
      ADescricao = "diaria";
      return std::make_unique<TnIncrementadorDataSimples>(AInicio, ACorte);
    case 1: {
      const int n = entre(1, 40);
      ADescricao = "cada " + std::to_string(n);
      return std::make_unique<TnACadaXDiasIncrementador>(AInicio, n, ACorte);
    }
    case 2: {
      const auto dias = lista(7);
      const int n = entre(1, 5);
      ADescricao = "semanal " + std::to_string(n) + " " + toStr(dias);
      return std::make_unique<TnRepeteseDiasIncrementador>(AInicio, dias, n, ACorte);
    }
    case 3: {
      // Half of them with days 26 to 31, where month lengths and ranges across the month end meet.
      const bool altos = entre(0, 1) == 1;
      const int x = altos ? entre(26, 31) : entre(1, 31), y = altos ? entre(26, 31) : entre(1, 31), n = entre(1, 6);
      ADescricao = "faixa " + std::to_string(x) + "-" + std::to_string(y) + " cada " + std::to_string(n);
      return std::make_unique<TnDoDiaXaoYIncrementador>(AInicio, x, y, n, ACorte);
    }
    case 4: {
      const int dia = entre(1, 31);
      const auto meses = lista(12);
      ADescricao = "dia " + std::to_string(dia) + " de " + toStr(meses);
      return std::make_unique<TnNoDiaXdoMesesYIncrementador>(AInicio, dia, meses, ACorte);
    }
    default: {
      // Up to 25, more than the working days of many months, so the fallback to the last working
      // day is exercised as well. February 2024, for example, has 21 weekdays before holidays are
      // taken out.
      const int dia = entre(1, 25);
      const auto meses = lista(12);
      ADescricao = "util " + std::to_string(dia) + " de " + toStr(meses);
      return std::make_unique<TnNoDiaXUtilDosMesesIncrementador>(AInicio, dia, meses, ACal, ACorte);
    }
  }
}

// Builds the same random series twice, with and without a cut-off. The second is walked from its
// start to the first date not before the cut-off, and from there both must agree. The constant
// seed makes a failing case come back on the next execution.
TEST(KivSerieDatas, PrimeiraDataAposCorteIgualAPercorrerASerie) {
  std::mt19937 ger(20240131);
  auto cal = std::make_shared<TnCalendarioDiasUteis>(FeriadosTeste(), false);
  for (int i = 0; i < 3000; ++i) {
    const QDate inicio = Data("01/01/2020").addDays(std::uniform_int_distribution<int>(0, 2000)(ger));
    // From 60 days before the start to 2500 after it. The negative part covers a cut-off before
    // the series begins, where nothing may be skipped.
    const QDate corte = inicio.addDays(std::uniform_int_distribution<int>(-60, 2500)(ger));
    // Must be copied after the start and the cut-off are drawn and before the first series is
    // created. The copy then repeats the draws of that series, while the original moves on and
    // gives the next round new parameters.
    std::mt19937 copia = ger;
    std::string descricao;
    auto comCorte = IncrementadorAleatorio(ger, inicio, corte, cal, descricao);
    auto semCorte = IncrementadorAleatorio(copia, inicio, QDate(), cal, descricao);
    QDate d = semCorte->Next();
    while (d < corte) {
      const QDate seguinte = semCorte->Next();
      // Also guards the loop: a step that stood still or went back would keep it from reaching the
      // cut-off.
      ASSERT_GT(seguinte, d) << descricao;  // every step moves forward
      d = seguinte;
    }
    const std::string contexto = descricao + ", início " + inicio.toString(Qt::ISODate).toStdString() + ", corte " +
                                 corte.toString(Qt::ISODate).toStdString();
    // One equal date is not enough, since a jump could hit the right day but lose the phase of the
    // weeks or months. Forty further steps show that the series goes on in the same rhythm.
    for (int k = 0; k < 40; ++k) {
      ASSERT_EQ(comCorte->Next(), d) << contexto << ", passo " << k;
      d = semCorte->Next();
    }
  }
}

// A start date long ago costs no walk through the years before the window, and gives the same dates.
TEST(KivSerieDatas, InicioMuitoAntigoDaAsMesmasDatasNaJanela) {
  for (const auto& cenario : Cenarios()) {
    if (cenario.Per.TipoPeriodicidade == TP::tprIntervaloDias || cenario.Per.TipoPeriodicidade == TP::tprSemanal)
      continue;  // their phase depends on the start date
    auto recente = AtividadeCenario(cenario);
    auto antiga = AtividadeCenario(cenario);
    // January matters here as well as the year. The range with a step of three months counts from
    // its start, and January 1900 lies 1488 months before January 2024, a multiple of three, so
    // both series meet in the same months. A start in February 1900 would shift them.
    antiga->APartirDe = Data("01/01/1900");
    TnAtividadeOcorrenciasBuilder builder(true);
    EXPECT_EQ(Rodar(builder, *antiga, Data("01/03/2024"), Data("31/12/2024")),
              Rodar(builder, *recente, Data("01/03/2024"), Data("31/12/2024")))
        << cenario.Nome;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Parameters that describe no series: nothing, at once, and a reason for the report.

struct TnCasoSemSerie {
  // As in the first table, the name becomes part of the test's name and must be unique there.
  const char* Nome = "";
  TnKivPeriodicidade Per = {};
  QDate Inicio = {};
  SV Regra = SV::tsvAntecipa;
  bool Sabado = false;           // office and activity
  // Rows that leave this out get a long window, so a walk that does not stop by itself, or stops
  // only at the limit after much work, becomes noticeable.
  QDate Fim = Data("31/12/2034");   // ten years
  QDate Corte = {};
  QList<QDate> Feriados = {};
  // Separates two reasons for an empty result. True means that the parameters can never give a
  // date, and a reason text is expected; false means that they are usable but nothing falls inside
  // the window.
  bool EsperaMotivo = true;      // the parameters themselves are wrong
};

void PrintTo(const TnCasoSemSerie& ACaso, std::ostream* AOut) { *AOut << ACaso.Nome; }

class KivSerieDatasSemSerie : public ::testing::TestWithParam<TnCasoSemSerie> {};

// Checks the empty result through both entrances, Build and the date generator behind
// CriarGeradorIntervaloDatas. IsInvalid tells wrong parameters from an empty window, but in both
// cases Next must return an invalid date, which is the signal for a caller to stop.
TEST_P(KivSerieDatasSemSerie, NadaGeradoESemLaco) {
  const auto& c = GetParam();
  auto a = Atividade(c.Per, c.Inicio, c.Regra, c.Sabado);
  TnKivGerarOcorrenciaRequest req;
  req.Atividade = a.get();
  req.DateEnd = c.Fim;
  req.DataCorteInicial = c.Corte;
  req.Feriados = c.Feriados;
  TnAtividadeOcorrenciasBuilder builder(c.Sabado);
  EXPECT_TRUE(builder.Build(req).empty());
  auto gerador = builder.CriarGeradorIntervaloDatas(req);
  EXPECT_EQ(gerador->IsInvalid(), c.EsperaMotivo);
  EXPECT_FALSE(gerador->Next().isValid());
  EXPECT_FALSE(gerador->IsInInteval());
  EXPECT_FALSE(gerador->Next().isValid());  // and stays so
  // MotivoSerieVazia receives only the activity and the Saturday flag, not the window or the
  // holidays. It can therefore explain wrong parameters, but stays empty for a series that merely
  // finds no date in its window.
  EXPECT_EQ(TnAtividadeOcorrenciasBuilder::MotivoSerieVazia(*a, c.Sabado).isEmpty(), !c.EsperaMotivo);
}

// Some rows fail only in combination: weekday 6 is valid by itself but gives nothing when
// Saturdays are not worked, and "0;8;x" is a filled list without a single weekday from 1 to 7.
// Among the valid ones, every seven days from Saturday 06/01/2024 meets nothing but Saturdays, all
// dropped by the rule, so the walk has to end at the limit without having found a date. The last
// row starts in 2035, one day after the default limit.
const TnCasoSemSerie kCasosSemSerie[] = {
    {.Nome = "SemInicioDiaria", .Per = Diaria(), .Inicio = QDate()},
    {.Nome = "SemInicioIntervalo", .Per = Intervalo(5), .Inicio = QDate()},
    {.Nome = "SemInicioSemanal", .Per = Semanal(1, "1"), .Inicio = QDate()},
    {.Nome = "SemInicioFaixa", .Per = Faixa(1, 5, 1), .Inicio = QDate()},
    {.Nome = "SemInicioDiaDoMes", .Per = DiaDoMes(10, "1"), .Inicio = QDate()},
    {.Nome = "SemInicioDiaUtil", .Per = DiaUtil(1, "1"), .Inicio = QDate()},
    {.Nome = "IntervaloZero", .Per = Intervalo(0), .Inicio = Data("01/01/2024")},
    {.Nome = "IntervaloNegativo", .Per = Intervalo(-3), .Inicio = Data("01/01/2024")},
    {.Nome = "SemanasZero", .Per = Semanal(0, "1;3"), .Inicio = Data("01/01/2024")},
    {.Nome = "SemanasNegativas", .Per = Semanal(-2, "1;3"), .Inicio = Data("01/01/2024")},
    {.Nome = "SemanalSemDias", .Per = Semanal(1, ""), .Inicio = Data("01/01/2024")},
    {.Nome = "SemanalSoDomingo", .Per = Semanal(1, "7"), .Inicio = Data("01/01/2024")},
    {.Nome = "SemanalSoSabadoSemSabadoUtil", .Per = Semanal(1, "6"), .Inicio = Data("01/01/2024")},
    {.Nome = "SemanalDiasForaDaSemana", .Per = Semanal(1, "0;8;x"), .Inicio = Data("01/01/2024")},
    {.Nome = "FaixaDiaZero", .Per = Faixa(0, 5, 1), .Inicio = Data("01/01/2024")},
    {.Nome = "FaixaDia32", .Per = Faixa(1, 32, 1), .Inicio = Data("01/01/2024")},
    {.Nome = "FaixaMesesZero", .Per = Faixa(1, 5, 0), .Inicio = Data("01/01/2024")},
    {.Nome = "FaixaMesesNegativos", .Per = Faixa(1, 5, -1), .Inicio = Data("01/01/2024")},
    {.Nome = "DiaDoMesZero", .Per = DiaDoMes(0, "1;2"), .Inicio = Data("01/01/2024")},
    {.Nome = "DiaDoMes32", .Per = DiaDoMes(32, "1;2"), .Inicio = Data("01/01/2024")},
    {.Nome = "DiaDoMesSemMeses", .Per = DiaDoMes(10, ""), .Inicio = Data("01/01/2024")},
    {.Nome = "DiaDoMesMesesInvalidos", .Per = DiaDoMes(10, "0;13"), .Inicio = Data("01/01/2024")},
    {.Nome = "DiaUtilZero", .Per = DiaUtil(0, "1"), .Inicio = Data("01/01/2024")},
    {.Nome = "DiaUtilNegativo", .Per = DiaUtil(-1, "1"), .Inicio = Data("01/01/2024")},
    {.Nome = "DiaUtilSemMeses", .Per = DiaUtil(3, ""), .Inicio = Data("01/01/2024")},
    {.Nome = "DiaUtilMesInvalido", .Per = DiaUtil(3, "13"), .Inicio = Data("01/01/2024")},
    // Valid parameters whose window holds nothing: the walk still stops.
    {.Nome = "CadaSeteDiasDeUmSabadoDescartando", .Per = Intervalo(7), .Inicio = Data("06/01/2024"),
     .Regra = SV::tsvNenhum, .EsperaMotivo = false},
    {.Nome = "DiariaNumMesSoDeFeriados", .Per = Diaria(), .Inicio = Data("01/01/2024"), .Fim = Data("31/01/2024"),
     .Feriados = [] {
       // Marks all 31 days of January as holidays, so the window has no working day left. The
       // lambda is called on the spot because the row needs a finished list.
       QList<QDate> f;
       for (QDate d = Data("01/01/2024"); d <= Data("31/01/2024"); d = d.addDays(1)) f << d;
       return f;
     }(),
     .EsperaMotivo = false},
    {.Nome = "SemDataLimite", .Per = Diaria(), .Inicio = Data("01/01/2024"), .Fim = QDate(), .EsperaMotivo = false},
    {.Nome = "CorteDepoisDoLimite", .Per = Diaria(), .Inicio = Data("01/01/2024"), .Fim = Data("31/01/2024"),
     .Corte = Data("01/02/2024"), .EsperaMotivo = false},
    {.Nome = "InicioDepoisDoLimite", .Per = DiaUtil(1, "1"), .Inicio = Data("01/01/2035"), .EsperaMotivo = false},
};

INSTANTIATE_TEST_SUITE_P(Serie, KivSerieDatasSemSerie, ::testing::ValuesIn(kCasosSemSerie),
                         [](const ::testing::TestParamInfo<TnCasoSemSerie>& AInfo) { return AInfo.param.Nome; });

TEST(KivSerieDatas, ValidosEquivalentesTemDatasESemMotivo) {
  // The same shapes as above with usable parameters, so the table above does not pass by producing nothing at all.
  const std::pair<TnKivPeriodicidade, bool> casos[] = {
      {Semanal(1, "6"), true}, {Semanal(1, "7;1"), false}, {Intervalo(1), false}, {Faixa(31, 1, 1), false},
      {DiaDoMes(31, "2"), false}, {DiaUtil(28, "2"), false}};
  // Each case is the nearest usable neighbour of a failing row: Saturday with Saturdays worked,
  // Sunday accompanied by Monday, a range from 31 to 1, and day 31 or working day 28 in February,
  // which are shortened to the end of the month instead of being refused.
  for (const auto& [per, sabado] : casos) {
    auto a = Atividade(per, Data("01/01/2024"), SV::tsvAntecipa, sabado);
    TnKivGerarOcorrenciaRequest req;
    req.Atividade = a.get();
    req.DateEnd = Data("31/12/2024");
    TnAtividadeOcorrenciasBuilder builder(sabado);
    EXPECT_FALSE(builder.Build(req).empty()) << TnKivUtilitariosAtividades::MontarFrequencia(per).toStdString();
    EXPECT_TRUE(TnAtividadeOcorrenciasBuilder::MotivoSerieVazia(*a, sabado).isEmpty());
  }
}

// A request without an activity is a caller's mistake and raises an exception. Wrong parameters
// inside an activity give an empty list instead.
TEST(KivSerieDatas, RequisicaoSemAtividadeLevanta) {
  TnAtividadeOcorrenciasBuilder builder;
  TnKivGerarOcorrenciaRequest req;
  req.DateEnd = Data("31/12/2024");
  EXPECT_THROW(builder.Build(req), Exception);
}

// ---------------------------------------------------------------------------------------------------------------
// Rules of one activity

TEST(KivSerieDatas, RegraPrazoInternoESabadoPorTipo) {
  // Each row gives a kind, whether the activity is sporadic, the rule that is really applied and
  // whether the internal lead time counts. The every-day kind drops non-working days even though
  // its activity says postpone, and only kinds 3 to 5 use the lead time. A sporadic activity keeps
  // its own rule and uses the lead time, although its periodicity is the every-day one.
  struct {
    TnKivPeriodicidade Per;
    bool Esporadico;
    SV RegraEsperada;
    bool UsaPrazo;
  } const casos[] = {
      {Diaria(), false, SV::tsvNenhum, false},       {Intervalo(5), false, SV::tsvPosterga, false},
      {Semanal(1, "1"), false, SV::tsvPosterga, false}, {Faixa(1, 2, 1), false, SV::tsvPosterga, true},
      {DiaDoMes(1, "1"), false, SV::tsvPosterga, true}, {DiaUtil(1, "1"), false, SV::tsvPosterga, true},
      {Diaria(), true, SV::tsvAntecipa, true},
  };
  for (const auto& c : casos) {
    auto a = Atividade(c.Per, Data("01/01/2024"), c.Esporadico ? SV::tsvAntecipa : SV::tsvPosterga);
    a->Esporadico = c.Esporadico;
    EXPECT_EQ(TnAtividadeOcorrenciasBuilder::GetStatusVencimento(*a), c.RegraEsperada);
    EXPECT_EQ(TnAtividadeOcorrenciasBuilder::UsaPrazoInterno(*a), c.UsaPrazo);
  }
  // The table above gives the working-day kind a postponing rule and so cannot show that this kind
  // replaces anticipation. Here the activity asks to anticipate and postponement must still come
  // out.
  auto kind5Antecipa = Atividade(DiaUtil(1, "1"), Data("01/01/2024"), SV::tsvAntecipa);
  EXPECT_EQ(TnAtividadeOcorrenciasBuilder::GetStatusVencimento(*kind5Antecipa), SV::tsvPosterga);

  auto a = Atividade(Diaria(), Data("01/01/2024"), SV::tsvNenhum, true);
  EXPECT_TRUE(TnAtividadeOcorrenciasBuilder::SabadoUtil(true, *a));
  EXPECT_FALSE(TnAtividadeOcorrenciasBuilder::SabadoUtil(false, *a));
  a->IsSaturdayWorkingDay = false;
  EXPECT_FALSE(TnAtividadeOcorrenciasBuilder::SabadoUtil(true, *a));

  // Without a periodicity object the activity is read as every day.
  auto semPer = Atividade(Diaria(), Data("01/01/2024"), SV::tsvPosterga);
  // The activity still says postpone, so the dropping rule can only come from its being treated as
  // the every-day kind.
  semPer->Periodicidade.reset();
  EXPECT_EQ(TnAtividadeOcorrenciasBuilder::GetStatusVencimento(*semPer), SV::tsvNenhum);
}

// The result is the first day of the month that lies the given number of months before the date.
// The end of March minus one month must be February although February has no day 31, two months
// before January fall in the previous year, and a negative number moves forward. An invalid date
// stays invalid.
TEST(KivSerieDatas, Competencia) {
  EXPECT_EQ(TnAtividadeOcorrenciasBuilder::GetCompetencia(1, Data("31/03/2023")), Data("01/02/2023"));
  EXPECT_EQ(TnAtividadeOcorrenciasBuilder::GetCompetencia(0, Data("15/07/2024")), Data("01/07/2024"));
  EXPECT_EQ(TnAtividadeOcorrenciasBuilder::GetCompetencia(2, Data("10/01/2024")), Data("01/11/2023"));
  EXPECT_EQ(TnAtividadeOcorrenciasBuilder::GetCompetencia(-1, Data("31/12/2024")), Data("01/01/2025"));
  EXPECT_FALSE(TnAtividadeOcorrenciasBuilder::GetCompetencia(1, QDate()).isValid());
}

TEST(KivSerieDatas, CalendarioFeriadosRepetidosESabado) {
  // The list is unsorted, holds the same day twice and ends with an invalid date; none of this may
  // disturb the lookups that follow.
  TnCalendarioDiasUteis semSabado(Ds({"25/12/2024", "25/12/2024", "24/12/2024"}) << QDate(), false);
  EXPECT_TRUE(semSabado.IsDiaNaoUtil(Data("25/12/2024")));
  EXPECT_TRUE(semSabado.IsDiaNaoUtil(Data("21/12/2024")));   // Saturday
  EXPECT_TRUE(semSabado.IsDiaNaoUtil(Data("22/12/2024")));   // Sunday
  EXPECT_FALSE(semSabado.IsDiaNaoUtil(Data("23/12/2024")));
  // Going back from the 25th, the 24th is a holiday too, so the search must pass over both and
  // stop on Monday the 23rd.
  EXPECT_EQ(semSabado.DiaUtilAnteriorOuIgual(Data("25/12/2024")), Data("23/12/2024"));
  EXPECT_EQ(semSabado.ProximoDiaUtilOuIgual(Data("21/12/2024")), Data("23/12/2024"));
  TnCalendarioDiasUteis comSabado(Ds({"25/12/2024"}), true);
  EXPECT_FALSE(comSabado.IsDiaNaoUtil(Data("21/12/2024")));
  EXPECT_TRUE(comSabado.IsDiaNaoUtil(Data("22/12/2024")));
  // The search starts on a Sunday and stops on the day before, because Saturdays are worked in
  // this calendar; in the other one it would have gone on to a weekday.
  EXPECT_EQ(comSabado.DiaUtilAnteriorOuIgual(Data("22/12/2024")), Data("21/12/2024"));
}

TEST(KivSerieDatas, AvancarAteDiaNuncaMontaDataImpossivel) {
  using I = TnDoDiaXaoYIncrementador;
  // Two rules meet in these cases. While the day is still ahead in the current month, it is
  // shortened to the month's length: from 10/02/2023, day 30 gives 28/02. Once it has passed, the
  // next month that really has the day is taken: from 31/01/2023, day 30 skips February and gives
  // 30/03, and the 29 days of February 2024 do not change that.
  EXPECT_EQ(I::AvancarAteDia(Data("31/01/2023"), 30), Data("30/03/2023"));
  EXPECT_EQ(I::AvancarAteDia(Data("10/02/2023"), 30), Data("28/02/2023"));
  EXPECT_EQ(I::AvancarAteDia(Data("10/02/2024"), 31), Data("29/02/2024"));
  EXPECT_EQ(I::AvancarAteDia(Data("01/03/2024"), 29), Data("29/03/2024"));
  EXPECT_EQ(I::AvancarAteDia(Data("30/04/2024"), 31), Data("30/04/2024"));
  EXPECT_EQ(I::AvancarAteDia(Data("31/05/2024"), 31), Data("31/05/2024"));
  EXPECT_EQ(I::AvancarAteDia(Data("31/01/2024"), 30), Data("30/03/2024"));
  // Every month start and every day number: always a valid date, never earlier.
  for (QDate d = Data("01/01/2023"); d <= Data("31/12/2024"); d = d.addDays(1))
    for (int k = 1; k <= 31; ++k) {
      // Tries 731 dates with 31 day numbers each. A result before d would send a series backwards,
      // and an invalid one would end it early.
      const QDate r = I::AvancarAteDia(d, k);
      ASSERT_TRUE(r.isValid());
      ASSERT_GE(r, d);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The configuration around the series

TEST(KivSerieDatas, FeriadosDaEmpresaDepoisDoEscritorio) {
  TnConfEmpresa conf;
  conf.Empresa = std::make_unique<TnKivEmpresa>();
  conf.Empresa->TabelaFeriados = std::make_unique<TnKivTabelaFeriados>();
  conf.Empresa->TabelaFeriados->Feriados = Ds({"20/01/2024", "25/12/2024"});
  TnKivTabelaFeriados escritorio;
  escritorio.Feriados = Ds({"01/01/2024", "25/12/2024"});
  EXPECT_EQ(Texto(NkivSerieDatas::DatasFeriados(conf, &escritorio)),
            Texto({"20/01/2024", "25/12/2024", "01/01/2024", "25/12/2024"}));
  EXPECT_EQ(Texto(NkivSerieDatas::DatasFeriados(conf, nullptr)), Texto({"20/01/2024", "25/12/2024"}));
  conf.Empresa->TabelaFeriados.reset();
  EXPECT_EQ(Texto(NkivSerieDatas::DatasFeriados(conf, &escritorio)), Texto({"01/01/2024", "25/12/2024"}));
}

// The final date is the earlier of the run's limit and the deactivation, and the deactivation
// counts only when its flag is set. The cut-off of the request is the later of the activation and
// the day after the last generation.
TEST(KivSerieDatas, DataFinalERequisicaoDaAtividade) {
  TnConfEmpresa conf;
  conf.DataAtivacao = Data("01/03/2024");
  const QDate limite = Data("31/12/2024");
  EXPECT_EQ(NkivSerieDatas::DataFinal(conf, limite), limite);
  conf.TemDataDesativacao = true;
  conf.DataDesativacao = Data("30/06/2024");
  EXPECT_EQ(NkivSerieDatas::DataFinal(conf, limite), Data("30/06/2024"));
  conf.DataDesativacao = Data("31/01/2025");
  EXPECT_EQ(NkivSerieDatas::DataFinal(conf, limite), limite);

  auto a = Atividade(Diaria(), Data("01/01/2020"), SV::tsvNenhum);
  const QList<QDate> feriados = Ds({"25/12/2024"});
  auto req = NkivSerieDatas::CriarRequestAtividade(*a, conf, limite, true, feriados);
  // The request refers to the same activity object and does not copy it, so the activity has to
  // outlive the request.
  EXPECT_EQ(req.Atividade, a.get());
  EXPECT_EQ(req.DateEnd, limite);
  EXPECT_EQ(req.Feriados, feriados);
  EXPECT_EQ(req.DataCorteInicial, Data("01/03/2024"));  // never generated: from the activation
  a->TemDataFinalUltimaGeracao = true;
  a->DataFinalUltimaGeracao = Data("31/07/2024");
  // Generated up to 31/07/2024, so this run continues on 01/08. With the flag false, as in the
  // next check, the last generation is ignored and the window begins again at the activation.
  EXPECT_EQ(NkivSerieDatas::CriarRequestAtividade(*a, conf, limite, true, feriados).DataCorteInicial,
            Data("01/08/2024"));
  EXPECT_EQ(NkivSerieDatas::CriarRequestAtividade(*a, conf, limite, false, feriados).DataCorteInicial,
            Data("01/03/2024"));
  // A last generation before the activation would continue on 01/02/2024, outside the
  // configuration's period, so the activation prevails.
  a->DataFinalUltimaGeracao = Data("31/01/2024");  // before the activation
  EXPECT_EQ(NkivSerieDatas::CriarRequestAtividade(*a, conf, limite, true, feriados).DataCorteInicial,
            Data("01/03/2024"));
}

// FiltrarOcorrenciasPeriodo removes entries from the list it is given. The three calls work on the
// same shrinking list, so their order matters: each one adds a tighter end to what the call before
// has left. The dates lie on both bounds and one day outside each, which shows that activation and
// deactivation days are kept.
TEST(KivSerieDatas, FiltroDoPeriodoDaConfiguracaoEDoFluxo) {
  TnConfEmpresa conf;
  conf.DataAtivacao = Data("10/01/2024");
  conf.TemDataDesativacao = true;
  conf.DataDesativacao = Data("20/01/2024");
  TnKivFluxo fluxo;
  TnKivOcorrenciaInserirList lista;
  for (const QDate& d : Ds({"09/01/2024", "10/01/2024", "15/01/2024", "20/01/2024", "21/01/2024"})) {
    auto o = std::make_unique<TnKivOcorrenciaInserir>();
    o->TemDataVencimentoLegal = true;
    o->DataVencimentoLegal = d;
    lista.push_back(std::move(o));
  }
  auto datas = [](const TnKivOcorrenciaInserirList& AL) {
    QList<QDate> r;
    for (const auto& o : AL) r << o->DataVencimentoLegal;
    return Texto(r);
  };
  NkivSerieDatas::FiltrarOcorrenciasPeriodo(lista, conf, fluxo, Data("31/12/2024"));
  EXPECT_EQ(datas(lista), Texto({"10/01/2024", "15/01/2024", "20/01/2024"}));
  fluxo.EncerraseEm = TnNullableDateTime(Data("15/01/2024"));
  NkivSerieDatas::FiltrarOcorrenciasPeriodo(lista, conf, fluxo, Data("31/12/2024"));
  EXPECT_EQ(datas(lista), Texto({"10/01/2024", "15/01/2024"}));
  // The flow still ends on 15/01, but the run's limit is now a day earlier, and the earliest of
  // the ends decides.
  NkivSerieDatas::FiltrarOcorrenciasPeriodo(lista, conf, fluxo, Data("14/01/2024"));  // run's limit
  EXPECT_EQ(datas(lista), Texto({"10/01/2024"}));
}

// Blanks around a number are accepted, while letters, empty pieces and a trailing semicolon are
// left out without an error. CriarDataLimitada brings the day into the range of its month at both
// ends: 31 becomes 30 in April and 0 becomes 1.
TEST(KivSerieDatas, ListaDeInteirosIgnoraPedacosInvalidos) {
  EXPECT_EQ(NkivSerieDatas::ListaInteiros(QStringLiteral("1; 4 ;x;;10;")), (QList<int>{1, 4, 10}));
  EXPECT_TRUE(NkivSerieDatas::ListaInteiros(QString()).isEmpty());
  EXPECT_EQ(NkivSerieDatas::CriarDataLimitada(2023, 2, 31), Data("28/02/2023"));
  EXPECT_EQ(NkivSerieDatas::CriarDataLimitada(2024, 2, 30), Data("29/02/2024"));
  EXPECT_EQ(NkivSerieDatas::CriarDataLimitada(2024, 4, 31), Data("30/04/2024"));
  EXPECT_EQ(NkivSerieDatas::CriarDataLimitada(2024, 4, 0), Data("01/04/2024"));
}

// ---------------------------------------------------------------------------------------------------------------
// An activity's own end date on a non-working day is pushed to the next working day like any end date, so a raw
// date on the weekend right after it still gives its occurrence: brought forward into the activity's life, or put
// off to that next working day.

struct TnCasoFimAtividade {
  // These rows are filled by position, so the order of the fields must match the table. Dates are
  // plain text here and are parsed only when the test runs.
  const char* Nome;
  SV Regra;
  int Dia;            // day of every month
  const char* Fim;    // the activity's EncerraseEm
  bool Sabado;        // office and activity count Saturday
  // Day and month without the year, separated by single blanks, exactly as the test joins them.
  const char* Legais;
};

void PrintTo(const TnCasoFimAtividade& ACaso, std::ostream* AOut) { *AOut << ACaso.Nome; }

class KivSerieDatasFimAtividade : public ::testing::TestWithParam<TnCasoFimAtividade> {};

// Each row repeats one day in all twelve months under a limit at the end of the year, so the
// activity's own end is what stops the series. The expected text lists the earlier months too,
// which shows that the end does not disturb them.
TEST_P(KivSerieDatasFimAtividade, FimNoFimDeSemanaEmpurrado) {
  const auto& c = GetParam();
  TnKivAtividade a;
  a.Id = 5;
  a.Periodicidade = std::make_unique<TnKivPeriodicidade>();
  a.Periodicidade->TipoPeriodicidade = TnKivTipoPeriodicidade::tprEmDiaEspecifico;
  a.Periodicidade->CadaXDiasMesesXDias = c.Dia;
  a.Periodicidade->CadaXDiasMesesXMeses = QStringLiteral("1;2;3;4;5;6;7;8;9;10;11;12");
  a.TemAPartirDe = true;
  a.APartirDe = Data("01/01/2024");
  a.TemEncerraseEm = true;
  a.EncerraseEm = Data(c.Fim);
  a.StatusVencimento = c.Regra;
  a.IsSaturdayWorkingDay = c.Sabado;

  TnKivGerarOcorrenciaRequest req;
  req.Atividade = &a;
  req.DateEnd = Data("31/12/2024");
  TnAtividadeOcorrenciasBuilder builder(c.Sabado);
  QStringList legais;
  for (const auto& o : builder.Build(req)) legais << o->DataVencimentoLegal.toString(QStringLiteral("dd/MM"));
  EXPECT_EQ(legais.join(u' ').toStdString(), c.Legais);
}

// The end, Saturday 15/06/2024, is pushed to Monday 17/06, so the raw Sunday 16/06 is still
// accepted. Anticipated it becomes Friday 14/06, postponed it becomes 17/06, and with the dropping
// rule it disappears. March shows the same rules away from the end: 16/03 is a Saturday and gives
// 15/03, 18/03 or nothing, and stays on the 16th when Saturdays are worked.
const TnCasoFimAtividade kCasosFimAtividade[] = {
    // Ends Saturday 15/06/2024; day 16 is the Sunday after.
    {"SabadoAntecipa", SV::tsvAntecipa, 16, "15/06/2024", false, "16/01 16/02 15/03 16/04 16/05 14/06"},
    {"SabadoPosterga", SV::tsvPosterga, 16, "15/06/2024", false, "16/01 16/02 18/03 16/04 16/05 17/06"},
    {"SabadoDescarta", SV::tsvNenhum, 16, "15/06/2024", false, "16/01 16/02 16/04 16/05"},
    // A working Saturday is not pushed: the Sunday after lies past the end.
    {"SabadoUtil", SV::tsvAntecipa, 16, "15/06/2024", true, "16/01 16/02 16/03 16/04 16/05"},
    // Ends Friday 14/06/2024, a working day: the Saturday after lies past the end.
    {"SextaFeira", SV::tsvAntecipa, 15, "14/06/2024", false, "15/01 15/02 15/03 15/04 15/05"},
};

INSTANTIATE_TEST_SUITE_P(Fim, KivSerieDatasFimAtividade, ::testing::ValuesIn(kCasosFimAtividade),
                         [](const ::testing::TestParamInfo<TnCasoFimAtividade>& AInfo) {
                           return std::string(AInfo.param.Nome);
                         });

}  // namespace
