#pragma once
// The agenda query: one agenda filter turned into the SQL text that lists the occurrences with their activity, flow,
// department, procedure, company configuration and establishment, the computed situation STATUSBANCO, the user of
// the last conclusion, and every filter of the agenda window, restricted to what the logged user may see.
//
// The builder only writes text; callers run it through Nutildb::ExecutarSQL. Everything (situation, access, last
// conclusion, document state) is evaluated by the database in that one statement. Values reach the text only as
// literals of Nutil::ValorParaSQL or through the framework's interval filter, which refuses anything but codes.
//
// STATUSBANCO (TnAgendaItemStatus): a forced status wins (2 gives concluded late, any other concluded on time); a
// concluded occurrence is late when the day of its conclusion lies after its legal due day; an open one is overdue
// once its legal due day lies before today (Nutil::DataAtual when the text is built). The internal due date never
// enters the situation.
#include "model/nKivModels_U.h"

#include <QString>

class TnKivGeradorSqlConsultaAgenda {
public:
  // Keeps its own copy of the filter. AFilterByAbsoluteId: activity, flow and procedure selections compare the
  // row's own ID; otherwise (every caller of the module) the OWNERID, the template the company copy came from.
  TnKivGeradorSqlConsultaAgenda(const TnKivAgendaFiltroServiceModel& AAgendaFiltroService, bool AFilterByAbsoluteId);
  virtual ~TnKivGeradorSqlConsultaAgenda() = default;
  TnKivGeradorSqlConsultaAgenda(const TnKivGeradorSqlConsultaAgenda&) = delete;
  TnKivGeradorSqlConsultaAgenda& operator=(const TnKivGeradorSqlConsultaAgenda&) = delete;

  // The select list, without "SELECT ".
  virtual QString GetCamposSqlOcorrencias() const;
  // " FROM ..." with every join; the join that computes STATUSBANCO (TEMPSTATUS) only with AComStatus.
  virtual QString GetFromSqlOcorrencias(bool AComStatus) const;
  // The same; without AComColunas the left joins that only give grid columns (author, scope, last conclusion) are
  // left out: they join on a key and no filter reads them, so the rows are the same. For the statements that only
  // count or pick rows (the count, the calendar's due dates, the write-off documents).
  QString GetFromSqlOcorrencias(bool AComStatus, bool AComColunas) const;
  // The occurrence query, without ORDER BY.
  virtual QString BuildSqlOcorrencias();
  // "SELECT count(*) c" over the same rows; the count is the first column of the one row.
  QString BuildSqlCountOcorrencias();
  // Totals the database computes over the same rows, for the reports that print only totals (the rows never leave
  // the database): AColunas of each row (expressions over the joins that choose the rows, each with an alias; the
  // situation's, TEMPSTATUS.STATUSBANCO, only with AComSituacao), then "SELECT <ATotais> ... GROUP BY
  // <AAgrupamento>" over those aliases. On the embedded database the rows are gathered first as the agenda takes
  // them, and only then grouped: asked for both at once, it reads a year of occurrences in due-date order, all over
  // its file, many times slower; the server groups them as it reads them (TnDialeto::ReunirLinhasParaAgrupar). The
  // situation is computed only where it is shown or chosen in the filter: its join reads every occurrence of the
  // table once more.
  QString BuildSqlTotaisOcorrencias(const QString& AColunas, const QString& ATotais, const QString& AAgrupamento,
                                    bool AComSituacao);
  // The automatic write-off documents of the filtered occurrences: one row per occurrence, search and document
  // state (CODKATIVIDADEOCORRENCIA, NOMEPESQUISA, IDOZI, STATUSARQUIVO, BOTOES). The situation filter is dropped.
  QString BuildSqlOcorrenciasBaixaAutomatica();
  // " where ..." or empty. With SomenteChamadosNaoLidos the logged user's unread tickets alone decide, every other
  // filter and the access rules included.
  QString GetWhereSqlOcorrencias(bool AComStatus) const;

  // The filter as the builder holds it (after the next-days window was set by a build).
  const TnKivAgendaFiltroServiceModel& Filtro() const { return FAgendaFiltroServiceModel; }

  // Resets AFiltro to the empty agenda filter: by due date, no dates, no companies, establishments, procedure,
  // department, flows, activities, users, situations or occurrence ids, not only reopened, not only unread tickets,
  // private notes shown. FiltrarCompetencia, the competence dates, Periodos and StatusAtendimento keep what the
  // record held.
  static void CriarFiltroVazio(TnKivAgendaFiltroServiceModel& AFiltro);
  // The codes of the selected situations for "STATUSBANCO in (...)", in the order pending, concluded late,
  // concluded on time, overdue ("0,3,2,1"); empty when none is selected.
  static QString SituacoesSelecionadasSql(const TnKivAgendaFiltroServiceModel& AFiltro);
  // The expression of STATUSBANCO over the occurrence columns of AAlias, with today as the framework date.
  static QString ExpressaoStatusBanco(const QString& AAlias);

protected:
  // For "due in the next N days": the window becomes today .. today + N (whole days). Other kinds keep theirs.
  void AjustarPeriodoProximosDias();
  // "ID" or "OWNERID", the column the activity, flow and procedure selections compare.
  QString ColunaSelecao() const;

  TnKivAgendaFiltroServiceModel FAgendaFiltroServiceModel;
  bool FFilterByAbsoluteId = false;
};

// The agenda window's query: the first 40 columns of the base list and the document state of the occurrence's
// automatic write-off searches, STATUSDOCUMENTOS (3 mixed states, 1 no portal document yet, 2 pending, 0 filed,
// null otherwise or without searches).
class TnKivGeradorSqlConsultaAgenda2 : public TnKivGeradorSqlConsultaAgenda {
public:
  using TnKivGeradorSqlConsultaAgenda::TnKivGeradorSqlConsultaAgenda;
  QString GetCamposSqlOcorrencias() const override;
};
