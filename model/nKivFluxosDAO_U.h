#pragma once
// Hand-written SQL on the flows of the catalogue: deletion with everything linked to them, order numbers within a
// procedure, responsible users and the reviewer of a flow. A stateless singleton reached through FluxosDAO().
// Unless an operation says otherwise it runs inside the caller's transaction; database errors pass to the caller.
#include <QList>
#include <QString>

class TnKivGerenciadorBlockCommands;

class TnKivFluxosDAO {
public:
  // Activity ids per delete statement of a flow's activities.
  static constexpr int kLoteExclusaoAtividades = 100;
  // Block of ExcluirFluxo that renumbers the procedures' remaining flows, after the deletes of blocks 0 to 3.
  static constexpr int kBlocoClassificacaoExclusao = 10;

  // KIVOFLUXOS.RESPONSAVEIS := the codes joined by "," (empty text for none). Own transaction.
  void AtualizarResponsaveisDoFluxo(qint64 AFluxoId, const QList<int>& AResponsaveis);
  // Deletes the flow with its activity links, its activities, its procedure links and its reviewers, renumbers the
  // remaining flows of every procedure it was in 1..n in their order, and purges stored files nothing refers to.
  // All or nothing: a level of its own inside the caller's transaction (a transaction when there is none).
  void ExcluirFluxo(qint64 AFluxoId);
  // Queues the deletion of the flow, reading its activities now: block 0 its activity links; block 1, per chunk
  // of at most 100 activity ids, the activities that no other flow still holds and their own rows; block 2 its
  // procedure links; block 3 the flow and its reviewers.
  void MontarSqlsExclusaoFluxo(qint64 AFluxoId, TnKivGerenciadorBlockCommands& AGerBlock);
  // Reads the procedure's flows now, in their order, and queues in block AIxBlock the update that gives the k-th
  // flow CLASSIFICACAO k, leaving out AFluxoIgnorar (a flow about to be deleted; 0: none).
  void MontarSqlsAjustarClassificacoesFluxos(qint64 AProcedimentoId, TnKivGerenciadorBlockCommands& AGerBlock,
                                             int AIxBlock, qint64 AFluxoIgnorar = 0);
  bool ExistemOcorrenciasFluxo(qint64 AFluxoId);
  // The activity ids of the flow, in their order in it.
  QList<qint64> GetAtividadesDoFluxo(qint64 AFluxoId);
  // The distinct activity ids of the flows of the selection text ("1;3..5"), first seen first; a blank text
  // selects every flow; a malformed one raises.
  QList<qint64> GetAtividadesDosFluxos(const QString& AFluxoIdList);
  // The flow's reviewer (the lowest user code of KIVOFLUXORESP); raises "Fluxo <id> não possui revisor/gerente
  // associado" when it has none.
  int ValidarEGetRespFluxo(qint64 AIdFluxo);
  // Empty, or why the flow cannot be deleted ("Fluxo possui vínculos e não pode ser removido.").
  QString ValidarExclusaoFluxo(qint64 AFluxoId);

  static const QString MsgFluxoComVinculos;
};

TnKivFluxosDAO& FluxosDAO();
