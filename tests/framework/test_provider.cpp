// TnDataSetProvider on a real database: reading, applying the change log (insert/modify/delete with the old key),
// refused rows and the answers of the reconcile handler, handlers that write the row themselves.
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nProvider_U.h"
#include "nTesteBanco.h"

#include <optional>

namespace {

// Each test starts from three rows of PV, loaded into FDs through FProv. Edits gather in the
// change log of FDs and reach the table only through ApplyUpdates. Banco then reads the table with
// its own query, so a test can compare what was stored with what the dataset still counts as
// pending.
class ProviderTest : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutildb::ExecutarSQLDireto(
        "CREATE TABLE PV (ID BIGINT NOT NULL PRIMARY KEY, NOME VARCHAR(60) NOT NULL, ATIVO CHAR(1), DATA TIMESTAMP)");
    Nutildb::ExecutarSQLDireto(
        "INSERT INTO PV (ID, NOME, ATIVO, DATA) VALUES (1, 'Um', '1', NULL), (2, 'Dois', '1', NULL), "
        "(3, 'Tres', '1', NULL)");
    // The provider needs its query, table and key before Open. CALCULADO can be taken out of the
    // updates only afterwards, once Open has given FDs the fields of the SELECT.
    FProv.SelectSQL = "SELECT ID, NOME, ATIVO, DATA, 'x' AS CALCULADO FROM PV ORDER BY ID";
    FProv.TableName = "PV";
    FProv.KeyFields = "ID";
    FDs.SetProvider(&FProv);
    FProv.Open(FDs);
    FDs.FieldByName("CALCULADO").InUpdate = false;  // not a column of PV
  }
  // "ID:NOME" of every row in the table, by ID.
  QStringList Banco() {
    // Only ATIVO equal to "0" adds the suffix, as in "2:Dois(inativo)". Rows from Inserir leave
    // ATIVO null and show without it.
    QStringList r;
    auto ds = Nutildb::ExecutarSQL("SELECT ID, NOME, ATIVO FROM PV ORDER BY ID");
    for (ds->First(); !ds->Eof(); ds->Next())
      r << ds->FieldByName("ID").AsString() + ":" + ds->FieldByName("NOME").AsString() +
               (ds->FieldByName("ATIVO").AsString() == "0" ? "(inativo)" : "");
    return r;
  }
  // The row is only pending after Post, and the cursor has left the row it was on, so callers use
  // Locate before the next edit.
  void Inserir(qint64 AId, const QString& ANome) {
    FDs.Append();
    FDs.FieldByName("ID").SetAsLargeInt(AId);
    FDs.FieldByName("NOME").SetAsString(ANome);
    FDs.Post();
  }

  // FDs keeps a pointer to FProv. Members are destroyed in reverse order, so FProv must stay
  // declared first to outlive it.
  TnDataSetProvider FProv;
  TnClientDataSet FDs;
};
KIV_TESTE_BANCO(ProviderTest);

TEST_P(ProviderTest, AplicaInclusaoAlteracaoEExclusaoPelaChaveAntiga) {
  ASSERT_EQ(FDs.RecordCount(), 3);
  EXPECT_TRUE(FDs.FieldByName("ID").InKey);
  ASSERT_TRUE(FDs.Locate("ID", {2}));
  FDs.Edit();
  FDs.FieldByName("ID").SetAsLargeInt(20);  // the key itself changes: WHERE must use the old value
  FDs.FieldByName("NOME").SetAsString("Vinte");
  FDs.Post();
  ASSERT_TRUE(FDs.Locate("ID", {3}));
  FDs.Delete();
  // This ID is 2^53 + 1, which a double cannot hold, so a detour through floating point would
  // change it. The name carries a quote and an SQL comment mark that must arrive as plain text.
  Inserir(9007199254740993LL, "O'Brien; --");
  ASSERT_TRUE(FDs.Locate("ID", {1}));
  FDs.Edit();
  FDs.FieldByName("DATA").SetAsDateTime(QDateTime(QDate(2026, 1, 31), QTime(8, 0)));
  FDs.Post();
  EXPECT_EQ(FDs.ChangeCount(), 4);

  // Records the order of writing, which must be the order of the edits: row 2 modified, row 3
  // deleted, the new row inserted, row 1 modified.
  std::vector<TnUpdateKind> depois;
  const TnConexao conexao =
      FProv.AfterUpdateRecord.Conectar([&](TnClientDataSet&, TnUpdateKind k) { depois.push_back(k); });
  EXPECT_EQ(FDs.ApplyUpdates(0), 0);
  EXPECT_EQ(FDs.ChangeCount(), 0);
  EXPECT_EQ(depois, (std::vector<TnUpdateKind>{TnUpdateKind::ukModify, TnUpdateKind::ukDelete,
                                                TnUpdateKind::ukInsert, TnUpdateKind::ukModify}));
  EXPECT_EQ(Banco(), QStringList({"1:Um", "20:Vinte", "9007199254740993:O'Brien; --"}));
  auto data = Nutildb::ExecutarSQL("SELECT DATA FROM PV WHERE ID = 1");
  EXPECT_EQ(data->FieldByName("DATA").AsDateTime(), QDateTime(QDate(2026, 1, 31), QTime(8, 0)));
  EXPECT_FALSE(nDMConexao().InTransaction());

  // after the merge a second edit is written against the new key
  ASSERT_TRUE(FDs.Locate("ID", {20}));
  FDs.Edit();
  FDs.FieldByName("NOME").SetAsString("Vinte e um");
  FDs.Post();
  EXPECT_EQ(FDs.ApplyUpdates(0), 0);
  EXPECT_EQ(Banco()[1], "20:Vinte e um");

  // Refresh comes back to the same row by its key
  FDs.Refresh();
  EXPECT_EQ(FDs.FieldByName("ID").AsLargeInt(), 20);
  EXPECT_EQ(FDs.RecordCount(), 3);
  FDs.Edit();
  FDs.FieldByName("NOME").SetAsString("pendente");
  FDs.Post();
  // A pending edit makes Refresh raise instead of discarding it.
  EXPECT_THROW(FDs.Refresh(), Exception);

  TnClientDataSet solto;
  solto.Definir({{.Nome = "X", .Tipo = TnFieldType::ftInteger}});
  try {
    solto.ApplyUpdates(0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Nenhum provedor definido."));
  }
}

// A duplicated key (insert of ID 2) between a good insert and a good edit; what happens depends on the answer.
TEST_P(ProviderTest, ViolacaoDeChaveERespostasDoReconcile) {
  // One answer and its outcome. Erros is the return value of ApplyUpdates and is compared only
  // when Levanta is false; Pendentes and Linhas are the change count and row count of FDs
  // afterwards.
  struct Caso {
    const char* Nome;
    std::optional<TnReconcileAction> Resposta;  // nullopt: no handler
    int MaxErros;
    bool Levanta;
    int Erros;
    QStringList Banco;
    int Pendentes;
    int Linhas;
  };
  const QStringList intacto = {"1:Um", "2:Dois", "3:Tres"};
  const QStringList gravado = {"1:Um!", "2:Dois", "3:Tres", "5:Cinco"};
  // Three changes are pending over three rows, two of them inserts, hence 5 rows. A skipped row
  // counts as an error: with limit -1 the other two are written and 1 stays pending, while with
  // limit 0 the call raises and all 3 stay. Cancel drops the refused insert, leaving 4 rows, and
  // correct retries it as ID 6; neither counts, so both pass with limit 0. Abort raises even
  // without a limit.
  const std::vector<Caso> casos = {
      {"sem handler, nenhum erro aceito", std::nullopt, 0, true, 0, intacto, 3, 5},
      {"sem handler, erros sem limite", std::nullopt, -1, false, 1, gravado, 1, 5},
      {"skip", TnReconcileAction::raSkip, -1, false, 1, gravado, 1, 5},
      {"skip acima do limite", TnReconcileAction::raSkip, 0, true, 0, intacto, 3, 5},
      {"cancel", TnReconcileAction::raCancel, 0, false, 0, gravado, 0, 4},
      {"abort", TnReconcileAction::raAbort, -1, true, 0, intacto, 3, 5},
      {"correct",
       TnReconcileAction::raCorrect,
       0,
       false,
       0,
       {"1:Um!", "2:Dois", "3:Tres", "5:Cinco", "6:Dois bis"},
       0,
       5},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    // The cases share one table, so rows 5 and 6 and the name "Um!" from an earlier case are
    // undone before Open reads it again. Open also discards the changes that case left pending.
    Nutildb::ExecutarSQLDireto("DELETE FROM PV WHERE ID > 3");
    Nutildb::ExecutarSQLDireto("UPDATE PV SET NOME = 'Um' WHERE ID = 1");
    // The previous handler captured chamadas of an iteration that has ended, so it is removed
    // before anything can call it.
    FProv.OnReconcileError = nullptr;
    FProv.Open(FDs);
    // The refused insert sits in the middle: the insert before it shows whether a rollback
    // happened, the edit after it whether the work went on.
    Inserir(5, "Cinco");
    Inserir(2, "Dois bis");
    ASSERT_TRUE(FDs.Locate("ID", {1}));
    FDs.Edit();
    FDs.FieldByName("NOME").SetAsString("Um!");
    FDs.Post();

    int chamadas = 0;
    if (c.Resposta) {
      FProv.OnReconcileError = [&](TnClientDataSet& ds, const EnDatabaseError& e, TnUpdateKind k) {
        ++chamadas;
        EXPECT_TRUE(e.EhViolacaoChave()) << e.what();
        EXPECT_EQ(k, TnUpdateKind::ukInsert);
        EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Dois bis");  // positioned on the refused row
        if (*c.Resposta == TnReconcileAction::raCorrect) {
          ds.Edit();
          ds.FieldByName("ID").SetAsLargeInt(6);
          ds.Post();
        }
        return *c.Resposta;
      };
    }
    if (c.Levanta) {
      try {
        FDs.ApplyUpdates(c.MaxErros);
        ADD_FAILURE() << "não levantou";
      } catch (const EnDatabaseError& e) {
        EXPECT_TRUE(e.EhViolacaoChave()) << e.what();
      }
    } else {
      EXPECT_EQ(FDs.ApplyUpdates(c.MaxErros), c.Erros);
    }
    // One call even for correct, since the changed row is accepted on the second try.
    EXPECT_EQ(chamadas, c.Resposta ? 1 : 0);
    EXPECT_FALSE(nDMConexao().InTransaction());
    EXPECT_EQ(Banco(), c.Banco);
    EXPECT_EQ(FDs.ChangeCount(), c.Pendentes);
    EXPECT_EQ(FDs.RecordCount(), c.Linhas);
  }
}

TEST_P(ProviderTest, RegistroAlteradoPorOutroUsuarioEhErro) {
  ASSERT_TRUE(FDs.Locate("ID", {2}));
  FDs.Edit();
  FDs.FieldByName("NOME").SetAsString("meu");
  FDs.Post();
  ASSERT_TRUE(FDs.Locate("ID", {3}));
  FDs.Delete();
  Nutildb::ExecutarSQLDireto("DELETE FROM PV WHERE ID IN (2, 3)");  // someone else got there first
  try {
    FDs.ApplyUpdates(0);
    FAIL();
  } catch (const EnDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Registro alterado ou excluído por outro usuário."));
  }
  // The failed call leaves both changes in the log, so the next ApplyUpdates tries them again.
  // Without an error limit it gets past the first refusal and reports both.
  EXPECT_EQ(FDs.ChangeCount(), 2);
  std::vector<TnUpdateKind> recusados;
  FProv.OnReconcileError = [&](TnClientDataSet&, const EnDatabaseError&, TnUpdateKind k) {
    recusados.push_back(k);
    return TnReconcileAction::raSkip;
  };
  EXPECT_EQ(FDs.ApplyUpdates(-1), 2);
  EXPECT_EQ(recusados, (std::vector<TnUpdateKind>{TnUpdateKind::ukModify, TnUpdateKind::ukDelete}));
}

// A handler that writes the row itself (soft delete) and one that refuses to go on.
TEST_P(ProviderTest, BeforeUpdateRecordGravaPorContaPropria) {
  TnConexoes c;
  // Setting aplicada tells the provider that the row is already written, so no DELETE follows and
  // row 2 stays in the table as inactive. Returning early leaves other kinds to the provider,
  // which is how row 4 gets inserted.
  c.push_back(FProv.BeforeUpdateRecord.Conectar([](TnClientDataSet& ds, TnUpdateKind k, bool& aplicada) {
    if (k != TnUpdateKind::ukDelete) return;
    Nutildb::ExecutarSQLDireto("UPDATE PV SET ATIVO = '0' WHERE ID = " +
                               Nutil::ValorParaSQL(ds.FieldByName("ID").OldValue(), TnFieldType::ftLargeint));
    aplicada = true;
  }));
  ASSERT_TRUE(FDs.Locate("ID", {2}));
  FDs.Delete();
  Inserir(4, "Quatro");
  EXPECT_EQ(FDs.ApplyUpdates(0), 0);
  EXPECT_EQ(Banco(), QStringList({"1:Um", "2:Dois(inativo)", "3:Tres", "4:Quatro"}));

  // a failure that is not the database's stops everything and rolls back
  c.push_back(FProv.BeforeUpdateRecord.Conectar([](TnClientDataSet&, TnUpdateKind k, bool&) {
    if (k == TnUpdateKind::ukModify) throw Exception("Alteração proibida.");
  }));
  // The insert comes before the forbidden edit in the log, so the absence of row 7 proves the
  // rollback. The limit of -1 does not help here: it covers refused rows, not an exception of
  // another kind.
  Inserir(7, "Sete");
  ASSERT_TRUE(FDs.Locate("ID", {1}));
  FDs.Edit();
  FDs.FieldByName("NOME").SetAsString("x");
  FDs.Post();
  EXPECT_THROW(FDs.ApplyUpdates(-1), Exception);
  EXPECT_EQ(Banco(), QStringList({"1:Um", "2:Dois(inativo)", "3:Tres", "4:Quatro"}));
  EXPECT_EQ(FDs.ChangeCount(), 2);
  EXPECT_FALSE(nDMConexao().InTransaction());
}

}  // namespace
