#pragma once
// Company copies of catalogue templates. A duplicator never copies a row in memory: for each record it queues one
// INSERT ... SELECT that copies the row inside the database under a new id, with OWNERID = the id it was copied
// from, and one statement per child table. Main rows (procedures, flows, activities, unlinking deletes) go to
// block 0 of the job's batch, rows that point at them (links, responsible users, groups, files, periodicity,
// taxes, checklist, activity deletes) to block 1, so that every child is written after its parent. Ids are
// reserved in bulk before the copy loops. The duplicators run inside the caller's transaction; TnKivUtilDuplicacao
// wraps them in one where asked.
#include "model/nKivModels_U.h"

#include <QList>
#include <QString>
#include <memory>

class InProgresso;
class TnKivGerenciadorBlockCommands;
class TnKivGerenciadorIds;

class TnKivDupRegistro {
public:
  virtual ~TnKivDupRegistro();
  TnKivDupRegistro(const TnKivDupRegistro&) = delete;
  TnKivDupRegistro& operator=(const TnKivDupRegistro&) = delete;

  // Loads AQtde new ids at once.
  void CriarChaves(int AQtde);
  // Makes sure at least AQtde ids wait, fetching only the difference.
  void GarantirQuantidadeChavesCriadas(int AQtde);
  // Takes the next id and queues the copy of AIdOrigem under it; returns the new id.
  qint64 DuplicarRegistro(qint64 AIdOrigem);
  // The copy statements of one record; the base queues nothing.
  virtual void AddSqlDuplicacao(qint64 AIdOrigem, qint64 AIdNovo);
  // Runs the whole batch in the caller's transaction.
  void ExecutarSqls();

  // Optional progress of the copy loops, not owned.
  void SetProgresso(InProgresso* AProgresso) { FProgresso = AProgresso; }
  InProgresso* Progresso() const { return FProgresso; }
  TnKivGerenciadorIds& GerenciadorIds() { return *FGerenciadorIds; }
  TnKivGerenciadorBlockCommands& GerenciadorBlockCommands() { return *FGerenciadorBlockCommands; }

protected:
  // Takes the id manager over; uses AGerenciadorBlockCommands without owning it, or makes its own when none.
  TnKivDupRegistro(std::unique_ptr<TnKivGerenciadorIds> AGerenciadorIds,
                   TnKivGerenciadorBlockCommands* AGerenciadorBlockCommands);
  void AddSql(int ABlockIx, const QString& ASql);

  std::unique_ptr<TnKivGerenciadorIds> FGerenciadorIds;
  InProgresso* FProgresso = nullptr;

private:
  std::unique_ptr<TnKivGerenciadorBlockCommands> FGerenciadorBlockCommandsProprio;
  TnKivGerenciadorBlockCommands* FGerenciadorBlockCommands = nullptr;
};

// Activities (sequence GLATIVIDADES): the row, its responsible users, groups, file links, periodicity, taxes and
// checklist. Stored files are shared by the copy, not copied.
class TnKivDupAtividade : public TnKivDupRegistro {
public:
  explicit TnKivDupAtividade(TnKivGerenciadorBlockCommands* AGerenciadorBlockCommands = nullptr);

  void AddSqlDuplicacao(qint64 AIdOrigem, qint64 AIdNovo) override;
  // Block 1: deletes the activity row only; its child rows stay (the caller's job removes them when it must, as
  // TnKivDupFluxo::DesassociarERemover does).
  void Remover(qint64 AAtividadeId);

  static QString GetSqlDuplicacaoAtividade(qint64 AIdOrigem, qint64 AIdNovo);
  static QString GetSqlDuplicacaoResponsaveis(qint64 AIdOrigem, qint64 AIdNovo);
  static QString GetSqlDuplicacaoGrupo(qint64 AIdOrigem, qint64 AIdNovo);
  static QString GetSqlDuplicacaoArquivos(qint64 AIdOrigem, qint64 AIdNovo);
  static QString GetSqlDuplicacaoPeriodicidade(qint64 AIdOrigem, qint64 AIdNovo);
  static QString GetSqlDuplicacaoImpostos(qint64 AIdOrigem, qint64 AIdNovo);
  static QString GetSqlDuplicacaoChecklist(qint64 AIdOrigem, qint64 AIdNovo);
};

// Flows (sequence GLFLUXOS) with their responsible users and, through the activity duplicator, their activities.
class TnKivDupFluxo : public TnKivDupRegistro {
public:
  // Without an activity duplicator it makes its own on the same batch.
  explicit TnKivDupFluxo(TnKivGerenciadorBlockCommands* AGerenciadorBlockCommands = nullptr,
                         TnKivDupAtividade* ADupAtividades = nullptr);
  ~TnKivDupFluxo() override;

  void AddSqlDuplicacao(qint64 AIdOrigem, qint64 AIdNovo) override;
  // Copies the flow with the listed activities (order 1..m in list order); a flow without activities is copied
  // too. Returns the new flow id.
  qint64 Duplicar(const TnConfFluxo& AConfFluxo);
  // Copies the template activities into the flow with order numbers APrimeiraClassif, APrimeiraClassif + 1, ...
  QList<qint64> DuplicarAtividadesEAnexar(qint64 AFluxoId, const QList<qint64>& AAtividades, int APrimeiraClassif);
  // The same, numbered after the flow's highest order number now in the database.
  QList<qint64> DuplicarAtividadesContinuarClassifEAnexar(qint64 AFluxoId, const QList<qint64>& AAtividades);
  void AddSqlAssociacaoAtividade(qint64 AFluxoId, qint64 AAtividadeId, int AClassificacao);
  // Links existing activities after the flow's highest order number.
  void AddSqlAssociacaoAtividade(qint64 AFluxoId, const QList<qint64>& AAtividades);
  void GarantirQuantidadeChavesCriadasAtividades(int AQtde);
  // Per activity: the unlinking delete in block 0, the activity delete in block 1 (all links go first); after them in
  // block 1 the activities' own rows (periodicity, checklist, group, responsible users, taxes, file links) and the
  // stored files that only they linked (read now).
  void DesassociarERemover(qint64 AFluxoId, const QList<qint64>& AAtividades);

  static QString GetSqlAssociacaoAtividade(qint64 AFluxoId, qint64 AAtividadeId, int AClassificacao);
  static QString GetSqlDuplicarFluxo(qint64 AIdOrigem, qint64 AIdNovo);
  static QString GetSqlDuplicarResponsaveis(qint64 AIdOrigem, qint64 AIdNovo);
  // Highest order number of the flow's activities; 0 when it has none.
  static int GetMaxClassificacao(qint64 AFluxoId);

  TnKivDupAtividade& DupAtividades() { return *FDupAtividades; }

private:
  std::unique_ptr<TnKivDupAtividade> FDupAtividadesProprio;
  TnKivDupAtividade* FDupAtividades = nullptr;
};

// Procedures (sequence GLPROCEDIMENTOS) with their flows.
class TnKivDupProcedimento : public TnKivDupRegistro {
public:
  // Without a flow duplicator it makes its own (with its own activity duplicator) on the same batch.
  explicit TnKivDupProcedimento(TnKivGerenciadorBlockCommands* AGerenciadorBlockCommands = nullptr,
                                TnKivDupFluxo* ADupFluxos = nullptr);
  ~TnKivDupProcedimento() override;

  void AddSqlDuplicacao(qint64 AIdOrigem, qint64 AIdNovo) override;
  // AQtde copies of the template procedure, each with copies of AFluxos in their order (1..n) and of each flow's
  // activities (1..m). Returns the new procedure ids in creation order. Queues only; the caller runs the batch.
  QList<qint64> Duplicar(qint64 AProcedimentoId, int AQtde, const QList<TnConfFluxo>& AFluxos);
  // Copies the template flows with all their activities and appends them after the procedure's highest order
  // number: flows in ascending template id, activities in ascending template id. Flows without activities are
  // copied too; ids that name no flow are left out. Returns the new flow ids in that order.
  QList<qint64> DuplicarFluxosContinuarClassifEAnexar(qint64 AProcedimentoId, const QList<qint64>& AFluxos);
  void AddSqlAssociacaoFluxo(qint64 AProcedimentoId, qint64 AFluxoId, int AClassificacao);
  // Links the existing flows selected by the interval text ("1;3..5") that are not linked yet, after the highest
  // order number, in ascending id.
  void AddSqlAssociacaoFluxo(qint64 AProcedimentoId, const QString& AFluxosIntervalo);

  static QString GetSqlDuplicarProcedimento(qint64 AIdOrigem, qint64 AIdNovo);
  static QString GetSqlAssociacaoFluxo(qint64 AProcedimentoId, qint64 AFluxoId, int AClassificacao);
  // Highest order number of the procedure's flows; 0 when it has none.
  static int GetMaxClassificacao(qint64 AProcedimentoId);
  static qint64 GetQuantidadeAtividades(int AQtde, const QList<TnConfFluxo>& AFluxos);

  TnKivDupFluxo& DupFluxos() { return *FDupFluxos; }

private:
  std::unique_ptr<TnKivDupFluxo> FDupFluxosProprio;
  TnKivDupFluxo* FDupFluxos = nullptr;
};

// The transactional entry points of linking and copying (own transaction where said; rolled back whole and raised
// again on failure). Empty lists and blank texts do nothing at all.
class TnKivUtilDuplicacao {
public:
  // Links existing activities to the flow after its highest order number. Own transaction, the flow locked first: a
  // flow or an activity gone meanwhile is refused by name with nothing written; one linked meanwhile stays as it is.
  void AssociarAtividadesNoFluxo(qint64 AFluxoId, const QList<qint64>& AAtividades);
  // Links the existing flows of the interval text not linked yet. Own transaction.
  void AssociarFluxosNoProcedimento(qint64 AProcedimentoId, const QString& AFluxosIntervalo);
  // Copies template activities into the flow after its highest order number. The flow's configurations are locked
  // first, then the templates (NkivTravas::TravarModelos); raises, writing nothing, when the flow or a listed
  // activity does not exist.
  QList<qint64> DuplicarAtividadesNoFluxo(qint64 AFluxoId, const QList<qint64>& AAtividades, bool ACriarTransacao);
  qint64 DuplicarAtividadeNoFluxo(qint64 AFluxoId, qint64 AAtividadeId, bool ACriarTransacao);
  // Copies template flows with all their activities into the procedure (see DuplicarFluxosContinuarClassifEAnexar).
  // The procedure's configuration is locked first, then the templates; raises, writing nothing, when the procedure
  // or a listed flow is gone.
  QList<qint64> DuplicarFluxosNoProcedimento(qint64 AProcedimentoId, const QList<qint64>& AFluxos,
                                             bool ACriarTransacao);
  // Raises, writing nothing, when the template flow does not exist.
  qint64 DuplicarFluxoNoProcedimento(qint64 AProcedimentoId, qint64 AFluxoId, bool ACriarTransacao);
};

TnKivUtilDuplicacao& UtilDuplicacao();
