// TnClientDataSet's editing and change log (db/nEdicaoDataSet_U.cpp).
#include "db/nClientDataSet_U.h"
#include "nClientDataSetTeste.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Nclientdatasetteste;

// ---------------------------------------------------------------------------------------------------------------
TEST(ClientDataSetEdicao, EstadosOldValueELogDeAlteracoes) {
  // The fixture loads five rows in the order ID 3, 1, 5, 2, 4, with "Carla" first. The blocks
  // below form one sequence: each count includes the changes that the blocks before it left
  // pending.
  auto ds = CriarClientes();
  // The reference is not tied to a row. It reads the current one, so it is taken once and reused
  // across moves, posts and cancels.
  auto& nome = ds->FieldByName("NOME");
  EXPECT_THROW(nome.SetAsString("x"), EnField);  // browse state

  // modify twice: one change, OldValue stays the loaded value
  ds->First();
  ds->Edit();
  EXPECT_EQ(ds->State(), TnDataSetState::dsEdit);
  nome.SetAsString("Carla Souza");
  ds->Post();
  ds->Edit();
  nome.SetAsString("Carla S.");
  ds->Post();
  EXPECT_EQ(ds->ChangeCount(), 1);
  EXPECT_EQ(ds->UpdateStatus(), TnStatusLinha::usModified);
  EXPECT_EQ(nome.OldValue().toString(), "Carla");
  EXPECT_EQ(nome.AsString(), "Carla S.");

  // an unchanged edit logs nothing
  ds->Next();
  // The cursor is now on ID 1, whose NOME is already "ana". Writing the same value back leaves the
  // count at the 1 that belongs to ID 3.
  ds->Edit();
  nome.SetAsString("ana");
  ds->Post();
  EXPECT_EQ(ds->ChangeCount(), 1);

  // insert then modify stays an insert; insert then delete cancels out
  ds->Append();
  EXPECT_TRUE(nome.OldValue().isNull());
  ds->FieldByName("ID").SetAsInteger(10);
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 6);
  EXPECT_EQ(ds->ChangeCount(), 2);
  ds->Edit();
  nome.SetAsString("Nova");
  ds->Post();
  EXPECT_EQ(ds->UpdateStatus(), TnStatusLinha::usInserted);
  EXPECT_EQ(ds->ChangeCount(), 2);
  // The inserted row exists just in the change log, so deleting it removes the row (6 to 5) and
  // its entry (2 to 1) instead of recording a deletion.
  ds->Delete();
  EXPECT_EQ(ds->ChangeCount(), 1);
  EXPECT_EQ(ds->RecordCount(), 5);

  // cancel of an edit restores the row
  ds->First();
  ds->Edit();
  nome.SetAsString("descartado");
  // Cancel goes back to the last posted value, "Carla S.", and not to the loaded "Carla"; the
  // earlier change stays pending.
  ds->Cancel();
  EXPECT_EQ(nome.AsString(), "Carla S.");

  // delete of a modified row keeps the original for the provider
  ds->Delete();
  EXPECT_EQ(ds->ChangeCount(), 1);
  EXPECT_EQ(ds->RecordCount(), 4);
  // A deleted row is out of the cursor's reach, so it is found through the log. FixarLinha makes
  // the fields read that row, and SoltarLinha ends this before the cursor is used again.
  const auto linhas = ds->LinhasAlteradas();
  ASSERT_EQ(linhas.size(), 1);
  EXPECT_EQ(ds->StatusLinha(linhas[0]), TnStatusLinha::usDeleted);
  ds->FixarLinha(linhas[0]);
  EXPECT_EQ(nome.OldValue().toString(), "Carla");
  ds->SoltarLinha();

  // CancelUpdates brings everything back
  ds->Append();
  ds->FieldByName("ID").SetAsInteger(11);
  ds->Post();
  // The log now holds the deletion of ID 3 and the insertion of ID 11. Undoing both puts ID 3 back
  // in its first position with its loaded name.
  ds->CancelUpdates();
  EXPECT_EQ(ds->ChangeCount(), 0);
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{3, 1, 5, 2, 4}));
  ds->First();
  EXPECT_EQ(nome.AsString(), "Carla");

  // MergeChangeLog makes the current values the originals
  ds->Edit();
  nome.SetAsString("C");
  ds->Post();
  ds->Next();
  ds->Delete();
  // After the merge nothing is left to undo: ID 1 is gone for good and "C" is what OldValue
  // returns for ID 3.
  ds->MergeChangeLog();
  EXPECT_EQ(ds->ChangeCount(), 0);
  ds->First();
  EXPECT_EQ(nome.OldValue().toString(), "C");
  EXPECT_EQ(ds->UpdateStatus(), TnStatusLinha::usUnmodified);
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{3, 5, 2, 4}));
}

TEST(ClientDataSetEdicao, CampoObrigatorioRecusadoNoPost) {
  auto ds = CriarClientes();
  ds->FieldByName("NOME").Required = true;
  ds->Append();
  ds->FieldByName("ID").SetAsInteger(20);
  // Required is checked by Post, not by the setter, so this assignment is accepted. The empty text
  // then counts as missing.
  ds->FieldByName("NOME").SetAsString("");
  try {
    ds->Post();
    FAIL() << "Post aceitou campo obrigatório vazio";
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), "NOME");
    // The message shows the field's label, while FieldName() above gives the name used in code.
    EXPECT_EQ(e.Message(), QStringLiteral("Campo 'Nome do cliente' obrigatório."));
  }
  // A refused Post keeps the insert open, so the same row can be corrected and posted again.
  EXPECT_EQ(ds->State(), TnDataSetState::dsInsert);
  ds->FieldByName("NOME").SetAsString("Zé");
  ds->Post();
  EXPECT_EQ(ds->State(), TnDataSetState::dsBrowse);
  EXPECT_EQ(ds->RecordCount(), 6);
}

TEST(ClientDataSetEdicao, EventosEncadeadosNaOrdem) {
  auto ds = CriarClientes();
  QStringList ordem;
  // Declared after ds and ordem, so c is destroyed before the dataset whose events it connects and
  // before the list that the handlers write to.
  TnConexoes c;
  c.push_back(ds->BeforePost.Conectar([&](TnClientDataSet&) { ordem << "bp1"; }));
  c.push_back(ds->BeforePost.Conectar([&](TnClientDataSet& d) {
    ordem << "bp2";
    // GRUPO is still null here. If the Required check ran ahead of BeforePost, the Post below
    // would throw instead of storing 9.
    if (d.FieldByName("GRUPO").IsNull()) d.FieldByName("GRUPO").SetAsInteger(9);  // fills before Required
  }));
  c.push_back(ds->AfterPost.Conectar([&](TnClientDataSet&) { ordem << "ap"; }));
  c.push_back(ds->OnNewRecord.Conectar([&](TnClientDataSet& d) {
    ordem << "nr";
    d.FieldByName("ATIVO").SetAsBoolean(true);
  }));
  ds->FieldByName("GRUPO").Required = true;
  auto& nome = ds->FieldByName("NOME");
  c.push_back(nome.OnValidate.Conectar([](TnField&, const QVariant& v) {
    if (v.toString().contains('#')) throw Exception("Nome inválido.");
  }));
  c.push_back(nome.OnChange.Conectar([&](TnField& f) { ordem << "ch:" + f.AsString(); }));
  c.push_back(nome.OnChange.Conectar([&](TnField&) { ordem << "ch2"; }));

  ds->Append();
  ds->FieldByName("ID").SetAsInteger(30);
  nome.SetAsString("Dora");
  // OnValidate runs before the value is stored and before OnChange. Its exception therefore leaves
  // "Dora" in place and adds no "ch:#" to ordem.
  EXPECT_THROW(nome.SetAsString("#"), Exception);
  EXPECT_EQ(nome.AsString(), "Dora");
  ds->Post();
  EXPECT_EQ(ordem, QStringList({"nr", "ch:Dora", "ch2", "bp1", "bp2", "ap"}));
  EXPECT_EQ(ds->FieldByName("GRUPO").AsInteger(), 9);
  EXPECT_TRUE(ds->FieldByName("ATIVO").AsBoolean());
}

TEST(ClientDataSetEdicao, InsertPosicionaAntesDoAtualEDeleteAvanca) {
  auto ds = CriarClientes();
  ds->SetRecNo(2);  // ID 1
  // Insert takes the position of the current row: ID 9 becomes row 2 and ID 1 moves to row 3.
  ds->Insert();
  ds->FieldByName("ID").SetAsInteger(9);
  ds->Post();
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{3, 9, 1, 5, 2, 4}));
  ds->SetRecNo(2);
  ds->Delete();
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 1);
  ds->Last();
  // ID 4 has no row after it, so the cursor falls back to the new last row, ID 2, and reports Eof.
  ds->Delete();
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 2);
  while (!ds->IsEmpty()) ds->Delete();
  // The five loaded rows count as deletions. ID 9 was inserted and deleted before any merge, so it
  // adds nothing.
  EXPECT_EQ(ds->ChangeCount(), 5);
  EXPECT_THROW(ds->Delete(), Exception);
}

// One value into a field of every visible row: no change log, one notification, the order and the filter follow
// when they depend on the field; rows the filter hides keep theirs.
TEST(ClientDataSetCarga, PreencherCampoEmTodasAsLinhasVisiveis) {
  auto ds = CriarClientes();
  ds->SetRecNo(2);  // ID 1
  QSignalSpy dados(ds.get(), &TnClientDataSet::DadosAlterados);
  ds->PreencherCampo("ativo", true);
  EXPECT_EQ(dados.count(), 1);
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 1);
  EXPECT_EQ(ds->ChangeCount(), 0);
  for (ds->First(); !ds->Eof(); ds->Next()) EXPECT_TRUE(ds->FieldByName("ATIVO").AsBoolean());

  ds->SetFilter("GRUPO = 1");
  ds->SetFiltered(true);
  // The filter leaves IDs 1 and 2 visible, so just these two receive 2.5. ID 3 is checked further
  // down to still be null.
  ds->PreencherCampo("VALOR", 2.5);
  ds->SetIndexFieldNames("GRUPO;ID");
  // GRUPO decides both the filter and the sort here, so writing the first row must not make the
  // fill skip the second.
  ds->PreencherCampo("GRUPO", 3);  // the two rows of group 1 leave the filter
  EXPECT_TRUE(ds->IsEmpty());
  ds->SetFiltered(false);
  // Sorted by GRUPO and then ID, group 2 gives 3, 5 and group 3 now gives 1, 2, 4.
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{3, 5, 1, 2, 4}));
  ASSERT_TRUE(ds->Locate("ID", {2}));
  EXPECT_EQ(ds->FieldByName("VALOR").AsFloat(), 2.5);
  ASSERT_TRUE(ds->Locate("ID", {3}));
  EXPECT_TRUE(ds->FieldByName("VALOR").IsNull());
  EXPECT_THROW(ds->PreencherCampo("GRUPO", QStringLiteral("abc")), Exception);
  EXPECT_THROW(ds->PreencherCampo("NADA", 1), Exception);
}
