#pragma once
// TnDataSetProvider: reads a dataset from a SELECT and applies its change log to one table.
#include "core/nEvento_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"

#include <functional>
#include <optional>
#include <vector>

class TnDMConexao;

enum class TnUpdateKind : quint8 { ukModify, ukInsert, ukDelete };

// A field of a row that another user changed after it was read: the save stops, nothing written, the edit kept.
class EnRegistroAlterado : public EnField {
public:
  using EnField::EnField;
};
enum class TnReconcileAction : quint8 { raSkip, raAbort, raCancel, raCorrect, raRefresh };

class TnDataSetProvider {
public:
  explicit TnDataSetProvider(TnDMConexao* AConexao = nullptr);  // nullptr: the process connection
  virtual ~TnDataSetProvider();

  QString SelectSQL;   // read by Open/Refresh
  QString TableName;   // written by ApplyUpdates
  QString KeyFields;   // ";"-separated; empty: the fields flagged InKey

  // Before a row is written: set AApplied to true to skip the generated statement (the handler wrote it).
  // The dataset is positioned on the changed row, with OldValue available.
  TnEvento<TnClientDataSet&, TnUpdateKind, bool&> BeforeUpdateRecord;
  TnEvento<TnClientDataSet&, TnUpdateKind> AfterUpdateRecord;
  // A row the database refused: the answer decides (raSkip keeps the change pending, raAbort stops and rolls back,
  // raCancel drops the change, raCorrect retries once after the handler mended the row, raRefresh drops and reloads).
  std::function<TnReconcileAction(TnClientDataSet&, const EnDatabaseError&, TnUpdateKind)> OnReconcileError;
  // How the refusal of a row another user changed names it ("Cadastro de Teste, Código 1"); by its key's labels and
  // values when empty. The dataset sits on the row.
  std::function<QString(TnClientDataSet&)> DescreverRegistro;

  void Open(TnClientDataSet& ADataSet);
  // A changed row is written only where its changed columns still hold what was read (the key alone finds it):
  // when another user changed one of them meanwhile, the apply stops with EnRegistroAlterado on the first such
  // field, nothing of it is written (its transaction rolls back) and every change stays pending, the user's values
  // as typed. A row another user deleted is refused as a database error ("Registro alterado ou excluído por outro
  // usuário."), through OnReconcileError. Blob and floating columns are not compared.
  // Applies every pending change in one transaction; returns the number of refused rows.
  int ApplyUpdates(TnClientDataSet& ADataSet, int AMaxErrors);

  // The two halves of ApplyUpdates, for a caller that writes several datasets in one transaction of its own:
  // Aplicar writes the pending changes inside the connection's current transaction and leaves the change log as it
  // is; Concluir, once the caller committed, accepts what was written and drops what the reconcile answers
  // cancelled. After a rollback the caller concludes nothing (DesfazerRecusadas drops the cancelled rows only).
  struct TnAplicacao {
    QVector<TnBookmark> Aceitas, Desfeitas;
    int Erros = 0;
    bool Recarregar = false;
    bool Recusou() const { return Erros > 0 || !Desfeitas.isEmpty(); }
  };
  TnAplicacao Aplicar(TnClientDataSet& ADataSet, int AMaxErrors);
  void Concluir(TnClientDataSet& ADataSet, const TnAplicacao& AAplicacao);

  TnDMConexao& Conexao() const;

private:
  // One row of Aplicar, in a savepoint of its own: the before hook, AEscrever unless the hook wrote the row, the
  // after hook. The database's refusal of the row, if any (the savepoint rolled back).
  std::optional<EnDatabaseError> GravarLinha(TnClientDataSet& ADataSet, TnUpdateKind AKind,
                                             const std::function<void()>& AEscrever);
  // What the reconcile answer does with a refused row: dropped (raCancel, raRefresh), or counted and left pending;
  // raAbort, or one refusal more than AMaxErrors allows, raises AErro.
  static void RegistrarRecusa(TnAplicacao& AAplicacao, TnBookmark ALinha, TnReconcileAction AAcao,
                              const EnDatabaseError& AErro, int AMaxErrors);

  TnDMConexao* FConexao;
};
