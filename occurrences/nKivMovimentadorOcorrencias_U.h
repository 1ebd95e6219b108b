#pragma once
// TnKivMovimentadorOcorrencias: the one place where occurrences of the tax calendar are moved (finished, reopened,
// or left in their state while notes, checklist, responsible users, files, service status and due dates change).
// A movement request over a list of occurrence ids is split into chunks of 100; for each chunk the individual-request
// generator compares every occurrence with the request, the new files are stored, and the occurrence updates,
// checklist marks, file links, history rows (KIVOOCORRENCIAHISTORICOS) and responsible-user links are written set by
// set, occurrences that take the same change sharing one prepared statement with bound values: on SQLite each
// statement names its occurrences in a list of bound ids (the history rows as bound pairs of history id and
// occurrence); on PostgreSQL the chunk's ids (with the status each takes) go into a work table of the session, from
// one JSON text, and the statements join it. A movement of a help-desk ticket is posted to the client portal before
// its chunk is written, inside the same transaction: a refusal or a failure of the portal undoes the whole movement.
//
// Rights: a movement the engine runs in a transaction of its own is a user's movement from a dialog, and is checked
// against the logged user's movement rights before anything is written (see ValidarDireitos). A caller that holds
// the transaction (the help-desk processor) acts on the system's behalf and has validated its user itself; direct
// MovimentarLista calls (automatic write-offs) are governed by the write-off options of their caller.
#include "model/nKivModels_U.h"
#include "occurrences/nKivMovOcorrenciaIndividualRequestGerador_U.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// What a movement over occurrences someone else moved after the dialog opened says (the request's
// RecusarSeAlterada).
inline const QString MsgOcorrenciaMovimentadaPorOutro =
    QStringLiteral("Esta ocorrência foi movimentada por outro usuário depois que esta tela foi aberta. Feche e abra "
                   "novamente para ver a situação atual.");

// "Atenção: a ocorrência 7 foi movimentada por outro usuário depois que esta tela foi aberta e não foi alterada."
// (or the number and the list, cut after twenty), followed by a blank and AFim when it is given.
QString MensagemOcorrenciasAlteradas(const QList<qint64>& AIds, const QString& AFim = {});

// The result of a movement.
struct TnKivMovimentadorOcorrenciasResponse {
  // For some chunk fewer occurrences were found than ids asked for (deleted meanwhile; they were skipped).
  bool TemOcorrenciasJaRemovidas = false;
  // A new legal due date was asked for an occurrence that is not sporadic (only sporadic ones take it).
  bool ExibirMsgDataLegal = false;
  // Occurrences left out because someone else moved them after the dialog showed them (the request's
  // EstadosExibidos), in the order of the request.
  QList<qint64> OcorrenciasAlteradas;
};

class TnKivMovimentadorOcorrencias {
public:
  // Ids per chunk: each chunk costs a few queries and a handful of set statements.
  static constexpr int TamanhoLote = 100;

  TnKivMovimentadorOcorrencias();
  ~TnKivMovimentadorOcorrencias();
  TnKivMovimentadorOcorrencias(const TnKivMovimentadorOcorrencias&) = delete;
  TnKivMovimentadorOcorrencias& operator=(const TnKivMovimentadorOcorrencias&) = delete;

  // Moves the occurrences of ARequest.OcorrenciaIdList. AEhVexta: they belong to a help-desk ticket, so the change
  // is posted to the portal (not for a status-only update). AIgnorarTransacao: the caller holds the transaction
  // (and rolls it back on failure); otherwise the engine opens, commits or rolls back its own. Raises on every
  // failure, nothing written then. The request stays the caller's; its OcorrenciaIdList ends holding the last chunk.
  // The occurrences' rows are locked first (TnKivMovOcorrenciaIndividualRequestGerador::TravarOcorrencias): a second
  // desktop moving some of them at the same time waits, then works on what this one wrote. An occurrence that is no
  // longer as the request's EstadosExibidos say refuses the movement with MsgOcorrenciaMovimentadaPorOutro
  // (RecusarSeAlterada) or is left out and reported.
  TnKivMovimentadorOcorrenciasResponse Movimentar(TnKivMovOcorrenciasRequest& ARequest, bool AEhVexta,
                                                  bool AIgnorarTransacao);

  // Writes one list of individual requests as one chunk (new files stored and their ids set, then the chunk's set
  // statements), in the caller's transaction. Posts nothing to the portal. The list stays the caller's.
  void MovimentarLista(TnKivMovOcorrenciaIndividualRequestList& AList, const TnAcaoProgresso& AAcaoProgresso = {});

  // MovimentarLista for the requests of a dialog that showed their occurrences to the user: first the rows of those
  // occurrences are locked, in ascending id order as every movement locks them, and their state is read; a request
  // whose occurrence is no longer as AEstadosExibidos says (moved by someone else since it was shown) or no longer
  // exists is taken out of the list and not written. Returns those ids, in list order. In the caller's transaction.
  QList<qint64> MovimentarListaExibida(TnKivMovOcorrenciaIndividualRequestList& AList,
                                       const QHash<qint64, TnKivEstadoOcorrencia>& AEstadosExibidos);

  // ---- statements of one individual request ---------------------------------------------------------------------
  // "update KIVOATIVIDADEOCORRENCIAS SET ... WHERE ID=<id>" with the columns the request changes; "" for none.
  static QString MontarSqlUpdateOcorrencia(const TnKivMovOcorrenciaIndividualRequest& AReq);
  // The checklist marks: every listed SEQ ticked, every other item unticked (one statement when none is listed).
  static QStringList MontarSqlsChecklist(const TnKivMovOcorrenciaIndividualRequest& AReq);
  // The insert of one history row, its id from the sequence GLOCORRENCIAHISTORICOS inside the statement.
  static QString MontarSqlInsertHistorico(const TnKivOcorrenciaHistorico& AHistorico);
  // "Movimentação cancelada. Houveram erros ao atualizar a movimentação no Ozi: " and one line per refused ticket.
  static QString MontarMensagemErrosOzi(const QList<TnKivMovimentacaoErro>& AErros);

  // ---- rights ----------------------------------------------------------------------------------------------------
  // Raises when the logged user may not ask for what ARequest changes: reopening (bit 11), the checklist (bit 7),
  // responsible users (bit 8), a note (bit 2), the legal (bit 14) or internal (bit 15) due date. The all-rights
  // flag stands in for bits 7 to 11 only.
  static void ValidarDireitos(const TnKivMovOcorrenciasRequest& ARequest);
  // Raises when the list finishes an occurrence the logged user may not finish: a ticket needs bit 10, any other
  // occurrence bit 9.
  static void ValidarDireitoConclusao(const TnKivMovOcorrenciaIndividualRequestList& AList);

private:
  // "col=value,..." of the columns the request changes; "" for none.
  static QString MontarSetOcorrencia(const TnKivMovOcorrenciaIndividualRequest& AReq);
  // The checklist statements for the occurrences ACondicao selects; AMarcados the ticked SEQs joined by ",".
  static QStringList SqlsChecklist(const QString& AMarcados, const QString& ACondicao);
  // The eighteen values of a history row, its id given.
  static QString ValoresHistorico(const TnKivOcorrenciaHistorico& AHistorico, const QString& AId);

  void ValidarIntegracaoVexta() const;
  void InserirArquivosIncluidos();
  void ExecutarBlocoSql();
  void AtualizarOzi();

  struct TnComandos;

  TnKivMovOcorrenciaIndividualRequestList* FAtualizacaoRequestList = nullptr;  // the chunk being written; borrowed
  std::unique_ptr<TnComandos> FComandos;  // the statements prepared for the running movement
  bool FEmMovimento = false;
  bool FIntegrarOzi = false;
  bool FOziAtualizado = false;  // the portal accepted a chunk of the running movement
  TnAcaoProgresso FAcaoProgresso;
};
