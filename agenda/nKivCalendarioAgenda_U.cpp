/*
 * Works out which days a calendar page covers and how each is classified, querying due dates month
 * by month and keeping the answers in FDias. GetDicDatas widens its range to whole months, has
 * CarregarPeriodo fill the ones not loaded, and returns a copy of the days. The presence of a
 * month's first day in FDias marks that month as loaded, so days must be added a whole month at a
 * time.
 */
#include "agenda/nKivCalendarioAgenda_U.h"

#include "agenda/nKivGeradorSqlConsultaAgenda_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "db/Nutildb_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"

#include <algorithm>
#include <optional>

namespace {
QDate PrimeiroDoMes(const QDate& ADia) { return QDate(ADia.year(), ADia.month(), 1); }
// Going through the first of the next month handles every month length: from 10 February to 1
// February, to 1 March, and back one day to the 28th or 29th.
QDate UltimoDoMes(const QDate& ADia) { return PrimeiroDoMes(ADia).addMonths(1).addDays(-1); }
}  // namespace

TnKivPaginaCalendario PaginaCalendario(int AAno, int AMes, Qt::DayOfWeek APrimeiroDiaSemana) {
  const QDate primeiro(AAno, AMes, 1);
  // Qt numbers Monday 1 to Sunday 7. With a Wednesday 1st and weeks starting on Sunday, (3 - 7 +
  // 7) % 7 gives 3 days before it; adding 7 keeps the remainder from going negative. A 1st on the
  // starting weekday gives 0, which becomes a full week.
  int antes = (primeiro.dayOfWeek() - static_cast<int>(APrimeiroDiaSemana) + 7) % 7;
  if (antes == 0) antes = 7;
  const QDate inicio = primeiro.addDays(-antes);
  // Both ends are included, so 42 days end 41 days after the start.
  return {inicio, inicio.addDays(6 * 7 - 1)};
}

TnKivAgendaTipoDiaCalendario ClassificarDia(const QDate& ADia, bool ATemVencimento, bool ASabadoDiaUtil) {
  using T = TnKivAgendaTipoDiaCalendario;
  if (ATemVencimento) return T::tdcDiaComVencimento;
  switch (ADia.dayOfWeek()) {
    case Qt::Sunday: return T::tdcDiaInvalido;
    case Qt::Saturday: return ASabadoDiaUtil ? T::tdcDiaUtil : T::tdcDiaInvalido;
    default: return T::tdcDiaUtil;
  }
}

QList<QDate> ConsultarDiasComVencimento(const QList<QDate>& AMeses, bool AVencimentoInterno) {
  if (AMeses.isEmpty()) return {};
  TnKivAgendaFiltroServiceModel filtro;
  TnKivGeradorSqlConsultaAgenda::CriarFiltroVazio(filtro);
  filtro.Periodos = AMeses;
  filtro.Funcionarios = {ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo};
  filtro.FiltrarVencimentoInterno = AVencimentoInterno;
  TnKivGeradorSqlConsultaAgenda gerador(filtro, false);
  // Only the due dates: the agenda's rows with their access rules, without its columns and situation.
  const QString coluna = AVencimentoInterno ? QStringLiteral("KIVOATIVIDADEOCORRENCIAS.DATAVENCIMENTOINTERNO")
                                            : QStringLiteral("KIVOATIVIDADEOCORRENCIAS.DATAVENCIMENTOLEGAL");
  auto ds = Nutildb::ExecutarSQL(QStringLiteral("SELECT DISTINCT ") + coluna + QStringLiteral(" VENCIMENTO ") +
                                 gerador.GetFromSqlOcorrencias(false, false) + gerador.GetWhereSqlOcorrencias(false));
  QList<QDate> r;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const TnField& f = ds->Fields(0);
    // Occurrences without this kind of due date come back as null and mark no day.
    if (f.IsNull()) continue;
    const QDate d = f.AsDateTime().date();
    // DISTINCT compares the full value, so two times on the same day arrive as two rows; dropping
    // the time makes them equal, and the second is skipped here.
    if (d.isValid() && !r.contains(d)) r << d;
  }
  std::sort(r.begin(), r.end());
  return r;
}

bool SabadoDiaUtilEscritorio() { return ConfiguracaoEscritorioDAO().GetConfiguracaoEscritorio()->IsSaturdayWorkingDay; }

TnKivDiasCalendarioAgenda::TnKivDiasCalendarioAgenda(TnKivConsultaVencimentos AConsulta,
                                                     std::function<bool()> ASabadoDiaUtil)
    : FConsulta(std::move(AConsulta)), FSabadoDiaUtil(std::move(ASabadoDiaUtil)) {}

QList<QDate> TnKivDiasCalendarioAgenda::GetPeriodosNaoCarregados(const QDate& ADataIni, const QDate& ADataFim) const {
  QList<QDate> r;
  if (!ADataIni.isValid() || !ADataFim.isValid()) return r;
  // Stepping from the first of the month keeps the last month in: 20 January to 5 March gives 1
  // January, 1 February and 1 March, where stepping from the 20th would miss March.
  for (QDate m = PrimeiroDoMes(ADataIni); m <= ADataFim; m = m.addMonths(1))
    if (!FDias.contains(m)) r << m;
  return r;
}

void TnKivDiasCalendarioAgenda::CarregarPeriodo(const QDate& ADataIni, const QDate& ADataFim, bool AVencimentoInterno) {
  if (!ADataIni.isValid() || !ADataFim.isValid()) return;
  // Whole months, so that a month whose first day is kept is complete.
  const QDate inicio = PrimeiroDoMes(ADataIni);
  const QDate fim = UltimoDoMes(ADataFim);
  // Kind and kept days change together before the query. If the query then fails, the cache is
  // just empty for the new kind.
  if (AVencimentoInterno != FVencimentoInterno) {
    // Days classified by the other due date would show the wrong days.
    FDias.clear();
    FVencimentoInterno = AVencimentoInterno;
  }
  // Results gather here, and FDias receives them in one step at the end, after everything that can
  // raise from the query or the Saturday rule.
  TnKivDiasCalendario novos;
  const QList<QDate> meses = GetPeriodosNaoCarregados(inicio, fim);
  for (const QDate& d : FConsulta(meses, AVencimentoInterno))
    if (!FDias.contains(d)) novos.insert(d, TnKivAgendaTipoDiaCalendario::tdcDiaComVencimento);
  std::optional<bool> sabadoUtil;  // read only when a Saturday is to be classified
  for (QDate d = inicio; d <= fim; d = d.addDays(1)) {
    // Due days are already in novos, so the weekday rule below can't overwrite them; that is why
    // it is called with false.
    if (FDias.contains(d) || novos.contains(d)) continue;
    if (d.dayOfWeek() == Qt::Saturday && !sabadoUtil) sabadoUtil = FSabadoDiaUtil();
    novos.insert(d, ClassificarDia(d, false, sabadoUtil.value_or(false)));
  }
  FDias.insert(novos);
}

TnKivDiasCalendario TnKivDiasCalendarioAgenda::GetDicDatas(const QDate& ADataIni, const QDate& ADataFim,
                                                           bool AVencimentoInterno) {
  TnKivDiasCalendario r;
  if (!ADataIni.isValid() || !ADataFim.isValid()) return r;
  const QDate primeiro = PrimeiroDoMes(ADataIni);
  const QDate ultimo = UltimoDoMes(ADataFim);
  // The kind is compared separately because GetPeriodosNaoCarregados looks only at which months
  // are present, not at how they were classified.
  if (AVencimentoInterno != FVencimentoInterno || !GetPeriodosNaoCarregados(primeiro, ultimo).isEmpty())
    CarregarPeriodo(primeiro, ultimo, AVencimentoInterno);
  for (QDate d = primeiro; d <= ultimo; d = d.addDays(1)) r.insert(d, FDias.value(d));
  return r;
}

// With no month marked as loaded, the next GetDicDatas queries again.
void TnKivDiasCalendarioAgenda::RefreshDadosCalendario() { FDias.clear(); }
