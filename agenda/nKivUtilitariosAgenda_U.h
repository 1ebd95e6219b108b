#pragma once
// TnKivUtilitariosAgenda: the texts and colours the agenda shows for an occurrence row, the empty agenda filter, the
// filter of the standard parameters of the agenda-based reports and their query, and two small form chores.
// Stateless; every operation is static. Used by the agenda window and view model, the agenda query builder, the
// reports and the movement dialogs.
#include "model/nKivModels_U.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QColor;
class TnClientDataSet;
class TnMapperOcorrencias;

// Reads one parameter of a report dialog by name: a null QVariant when the dialog has no parameter of that name or
// when its value is empty. Dates come as QDate/QDateTime (or "dd/MM/yyyy" / ISO text), codes as numbers or text.
using TnKivLeitorParametro = std::function<QVariant(const QString& ANome)>;

class TnKivUtilitariosAgenda {
public:
  // ---- texts of codes --------------------------------------------------------------------------------------------
  // Situation (STATUSBANCO): 0 "Pendente", 1 "Em Atraso", 2 "Concluída no Prazo", 3 "Concluída em Atraso"; any
  // other value gives an empty text.
  static QString GetDescricaoStatus(int AStatus);
  // Colour of a situation text, tested upper-cased: "DA EM ATRASO" olive, "EM ATRASO" red, "NO PRAZO" green,
  // anything else blue.
  static QColor GetCorStatus(const QString& ATexto);
  // Origin (ORIGEMOCORRENCIA): 0 "Não informado", 1 "Kivo", 2 "Vexta"; any other value gives an empty text.
  static QString GetDescricaoOrigem(int AOrigem);
  // The option lists of the window's parameter controls: "caption=value" lines separated by CR LF.
  static QString GetOpcoesVextaOrigem();
  static QString GetOpcoesVextaStatusAtend();
  // The caption whose stored value is AOp (without regard to case); empty when none.
  static QString GetDescricaoVextaOrigem(const QString& AOp);
  static QString GetDescricaoVextaStatusAtend(const QString& AOp);

  // ---- cell values of an agenda row (a mapper on the current row of the agenda query) ----------------------------
  // A column the row's query lacks raises "Campo 'X' não encontrado.".
  static QString MontarValorStatus(const TnMapperOcorrencias& ARow);
  static QString MontarValorOrigem(const TnMapperOcorrencias& ARow);
  // EMPNOMEESTABCOMPLETO + " - " + EMPAPELIDOESTAB.
  static QString MontarValorRazaoSocial(const TnMapperOcorrencias& ARow);
  // Flow and activity order, four digits each: "0002.0015".
  static QString MontarValorClassificacao(const TnMapperOcorrencias& ARow);
  static QString MontarValorTempoEstimado(const TnMapperOcorrencias& ARow);
  // The due-in column from the internal due date and Nutil::Now(): empty when concluded (situation 2 or 3) or
  // without an internal due date; "Hoje" on the due day; "N dia(s) atrasado" after it; "0" when overdue by the legal
  // due date while the internal one lies ahead; else the whole days to the due date plus 1.
  static QString MontarValorVenceEm(const TnMapperOcorrencias& ARow);
  // The full names (NOMEUSUARIOCOMPL of AUsuarios, looked up by CODIGOUSUARIO) of the codes in RESPONSAVEIS, joined
  // by ", " and skipping unknown codes; "Não informado" when the text holds no code. A part that is not an integer
  // raises.
  static QString MontarValorColaboradores(const TnMapperOcorrencias& ARow, TnClientDataSet& AUsuarios);
  // RESPONSAVEIS with every "user " removed; "Não informado" when null.
  static QString MontarValorColaboradores(const TnMapperOcorrencias& ARow);

  // ---- times -----------------------------------------------------------------------------------------------------
  // "5h", "1h 30min".
  static QString FormatarTempo(int ATempoHoras, int ATempoMin);
  // "days.hours:minutes" (a "." before the first ":") or "hours:minutes"; a part that is not an integer, or a text
  // without ":", raises.
  static QString FormatarTempo(const QString& ATempoStr);
  static QString FormatarTempoStringNova(const QString& ATempoStr);
  static QString FormatarTempoStringAntiga(const QString& ATempoStr);

  // ---- filters and reports ---------------------------------------------------------------------------------------
  // Resets AFiltro to the empty agenda filter. FiltrarCompetencia, the competence dates, Periodos and
  // StatusAtendimento keep what the record held.
  static void CriarFiltroVazio(TnKivAgendaFiltroServiceModel& AFiltro);
  // The selected situations in the order pending, concluded late, concluded on time, overdue.
  static TnAgendaItemStatusArray GetStatusSelecionados(const TnKivAgendaFiltroServiceModel& AFiltro);
  // The same as "0,3,2,1"; empty when none is selected.
  static QString GetStatusSelecionadosStr(const TnKivAgendaFiltroServiceModel& AFiltro);
  // The trimmed text; a malformed occurrence-id selection raises the framework's interval error.
  static QString ValidarCodigoOcorrencia(const QString& AOcorrencia);
  // The filter of the standard report parameters (pDataInicial, pDataFinal, pCodigoEmpresa, pCodigoEstab,
  // pProcedimento, pFluxos, pAtividades, pResponsaveis, pSituacao); the due-date range always applies to the legal
  // due date. pResponsaveis is resolved against USUARIO.
  static TnKivAgendaFiltroServiceModel CriarAgendaFiltroRelatorioPadrao(const TnKivLeitorParametro& AParametros);
  // The agenda rows of that filter; the caller owns the dataset.
  static std::unique_ptr<TnClientDataSet> ConsultarAgendaRelatorioPadrao(const TnKivLeitorParametro& AParametros);
  // The statement of totals over those rows that the database computes
  // (TnKivGeradorSqlConsultaAgenda::BuildSqlTotaisOcorrencias).
  static QString SqlTotaisRelatorioPadrao(const TnKivLeitorParametro& AParametros, const QString& AColunas,
                                          const QString& ATotais, const QString& AAgrupamento, bool AComSituacao);

  // ---- form chores -----------------------------------------------------------------------------------------------
  // CentralizarForm works on a window: TnKivUtilitariosAgendaForm (agenda/ui).
  // The option lines of a users check list: "full name=code" per user, active or not, lines joined by CR LF.
  static QString GetOpcoesChecklistFuncionarios();
};
