#pragma once
// Hand-written SQL on the activities of the catalogue that the registration forms, the company-configuration
// maintenance, the batch alteration and the help-desk processor share: taxes, default periodicity and group, order
// numbers within a flow, deletion, and the loading of activities with their periodicity.
// A stateless singleton reached through AtividadesDAO(). Unless an operation says otherwise it runs inside the
// caller's transaction; database errors pass to the caller.
#include "model/nKivModels_U.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TnClientDataSet;

using TnKivAtividadeList = std::vector<std::unique_ptr<TnKivAtividade>>;
// Activities by id, ascending.
using TnKivAtividadeDic = std::map<qint64, std::unique_ptr<TnKivAtividade>>;

class TnKivAtividadesDAO {
public:
  // Links the taxes [tax code, variation] to the activity, each pair that it does not have yet; the others stay.
  // Both texts must be integers (raises "Código de imposto inválido: ..." / "Variação de imposto inválida: ...");
  // nothing runs for an empty list. Own transaction.
  void AdicionarImpostos(qint64 AAtividadeId, const QList<QStringList>& AImpostos);
  // Renumbers the activities of the flow 1..n in their current order (ties by activity id).
  void AjustarClassificacoesAtividades(qint64 AFluxoId);
  // Every template activity with its periodicity (kind 0, zero parameters without a row), scope and type names
  // and ImpostosDescricao (its tax descriptions, ascending, joined by ", "). Activities without a type row are left
  // out.
  TnKivAtividadeDic GetAtividadesOwner();
  // The default periodicity (every day). In a transaction of its own when ACriarTransacao.
  void CriarPeriodicidadePadrao(qint64 AAtividadeId, bool ACriarTransacao);
  // Deletes the activity, its flow links and its own rows (periodicity, checklist, group, responsible users, taxes,
  // file links), renumbers the flows it was in and purges stored files nothing refers to. All or nothing: a level
  // of its own inside the caller's transaction (a transaction when there is none).
  void ExcluirAtividade(qint64 AAtividadeId);
  bool ExistemOcorrenciasAtividade(qint64 AAtividadeId);
  // The activity of that id without periodicity, nullptr when there is none.
  std::unique_ptr<TnKivAtividade> Get(qint64 AId);
  // The activities linked to the flow, by id, each with Id, Nome, Tipo, Ambito, Esporadico, Periodicidade and
  // ResponsaveisNomes (full names ascending; one empty name for an activity without responsible users).
  TnKivAtividadeList GetAtividadesDoFluxo(qint64 AFluxoId);
  // The rows of the procedure's flows' activities (same columns as GetAtividadesDoFluxo), only flow AFluxoId when
  // it is above 0, ordered by FLUXOID, ATIVIDADEID.
  std::unique_ptr<TnClientDataSet> GetAtividadesDoProcedimento(qint64 AProcedimentoId, qint64 AFluxoId);
  // Activities of the selection text ("1;3..5") without a periodicity row (Id and Nome). A blank selection gives
  // none; a malformed one raises.
  TnKivAtividadeList GetAtividadesNaoEsporadicasSemPeriodicidade(const QString& AAtividadeIdList);
  // Checklist names in order (Id and Ordem 0).
  std::vector<TnKivAtividadeCheckListItem> GetChecklistsAtividade(qint64 AAtividadeId);
  // The stored periodicity of the activity, nullptr when there is none.
  std::unique_ptr<TnKivPeriodicidade> GetPeriodicidadeAtividade(qint64 AAtividadeId);
  // Empty, or why the activity cannot be deleted ("Atividade possui vínculos e não pode ser removida.").
  QString ValidarExclusaoAtividade(qint64 AAtividadeId);
  // The default group 0 in sequence 1 and the default responsible user 0. In a transaction of its own when
  // ACriarTransacao.
  void VincularGrupoPadrao(qint64 AAtividadeId, bool ACriarTransacao);

  static const QString MsgAtividadeComVinculos;
};

TnKivAtividadesDAO& AtividadesDAO();

namespace NkivCatalogoDAO {
// Runs AJob in a transaction level of its own when AProprio, else in the caller's transaction.
void ExecutarTransacao(bool AProprio, const std::function<void()>& AJob);
// The statements that delete the catalogue rows (periodicity, checklist, group, responsible users, taxes, file
// links) of those activities that no longer exist, one per table; an empty list gives none.
QStringList SqlsExclusaoDependentesAtividades(const QList<qint64>& AAtividadeIds);
}  // namespace NkivCatalogoDAO
