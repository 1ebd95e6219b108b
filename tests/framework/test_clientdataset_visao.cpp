// What TnClientDataSet's cursor walks (db/nVisaoDataSet_U.cpp): indexes, searches, the filter, master and detail.
#include "db/nClientDataSet_U.h"
#include "nClientDataSetTeste.h"

#include <gtest/gtest.h>

using namespace Nclientdatasetteste;

// ---------------------------------------------------------------------------------------------------------------
// Emptied, a dataset keeps its fields and its order: rows loaded again come sorted as before.
TEST(ClientDataSetIndice, EsvaziarMantemCamposEIndice) {
  auto ds = CriarClientes();
  ds->SetIndexFieldNames("NOME");
  // Esvaziar removes the rows but does not close the dataset, so Append works right away without
  // defining the fields again.
  ds->Esvaziar();
  EXPECT_TRUE(ds->Active());
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_EQ(ds->FieldCount(), 6);
  EXPECT_EQ(ds->IndexFieldNames(), "NOME");
  // "Zeca" is inserted before "Bia", so the expected 8, 7 can come only from the index and not
  // from insertion order.
  for (const auto& [id, nome] : {std::pair{7, "Zeca"}, std::pair{8, "Bia"}}) {
    ds->Append();
    ds->FieldByName("ID").SetValue(id);
    ds->FieldByName("NOME").SetValue(QString::fromUtf8(nome));
    ds->Post();
  }
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{8, 7}));
}

// ---------------------------------------------------------------------------------------------------------------
TEST(ClientDataSetIndice, CompostoEstavelEMantemALinha) {
  auto ds = CriarClientes();
  ds->SetRecNo(3);  // ID 5
  // Group 1 holds IDs 1 and 2, group 2 holds 5 and 3, and group 3 holds 4. Within a group NOME
  // decides, so "Bruno" comes before "Carla".
  ds->SetIndexFieldNames("GRUPO;NOME");
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 5);  // kept the row
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{1, 2, 5, 3, 4}));  // texts compare by code: "ana" < "Álvaro"
  ds->SetIndexFieldNames("DATA");  // null first, equal dates keep load order (1 before 2)
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{4, 5, 1, 2, 3}));
  // Empty index names bring back the load order, which the earlier sorts must not have lost.
  ds->SetIndexFieldNames("");
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{3, 1, 5, 2, 4}));

  // edits and inserts land in index order
  ds->SetIndexFieldNames("ID");
  ds->First();
  ds->Edit();
  // The key of the first row goes from 2 to 7, the highest. After Post the row sits at position 5
  // and the cursor has followed it.
  ds->FieldByName("ID").SetAsInteger(7);
  ds->Post();
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 7);
  EXPECT_EQ(ds->RecNo(), 5);
  ds->Append();
  // Even an appended row is placed by its key: ID 0 goes to position 1.
  ds->FieldByName("ID").SetAsInteger(0);
  ds->Post();
  EXPECT_EQ(ds->RecNo(), 1);
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{0, 2, 3, 4, 5, 7}));
  EXPECT_THROW(ds->SetIndexFieldNames("NADA"), Exception);
  // A refused index leaves the previous one in force.
  EXPECT_EQ(ds->IndexFieldNames(), "ID");
}

TEST(ClientDataSetBusca, FindKeyLocateLookup) {
  auto ds = CriarClientes();
  EXPECT_THROW(ds->FindKey({1}), Exception);  // no index
  ds->SetIndexFieldNames("GRUPO;DATA");
  // The key may cover just the leading index fields: {2} searches on GRUPO alone and stops at the
  // earliest date in that group.
  EXPECT_TRUE(ds->FindKey({2}));
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 5);  // first of group 2 by date
  // The date is given as text and is converted to the type of DATA. IDs 1 and 2 share it, and the
  // first in load order wins.
  EXPECT_TRUE(ds->FindKey({1, QStringLiteral("2024-01-05")}));
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 1);
  EXPECT_FALSE(ds->FindKey({9}));
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 1);  // not moved

  struct Caso {
    QString Campos;
    QVariantList Valores;
    bool SemCaixa, Parcial;
    int Id;  // 0: not found
  };
  // The index GRUPO;DATA is still active, so rows run 1, 2, 5, 3, 4 and the first match in that
  // order counts: "an" without case fits both 1 and 4 and gives 1. Ignoring case also covers
  // accents, as "álv" finds "Álvaro". The text "2" matches the number 2, a null value finds a null
  // date, and "x" for a numeric field is simply not found.
  const std::vector<Caso> casos = {
      {"NOME", {"ana"}, false, false, 1},
      {"NOME", {"ANA"}, false, false, 0},
      {"nome", {"ANA"}, true, false, 1},
      {"NOME", {"Ana"}, false, true, 4},
      {"NOME", {"an"}, true, true, 1},
      {"NOME", {"álv"}, true, true, 2},
      {"GRUPO;NOME", {2, "Bruno"}, false, false, 5},
      {"GRUPO;NOME", {"2", "Carla"}, false, false, 3},
      {"DATA", {QVariant()}, false, false, 4},
      {"ATIVO", {false}, false, false, 1},
      {"GRUPO", {"x"}, false, false, 0},
      {"GRUPO", {3}, false, false, 4},  // uses the index
  };
  for (const auto& c : casos) {
    // Starting from the first row keeps a case independent of where the one before left the
    // cursor.
    ds->First();
    const bool achou = ds->Locate(c.Campos, c.Valores, c.SemCaixa, c.Parcial);
    EXPECT_EQ(achou, c.Id != 0) << c.Campos.toStdString() << " " << c.Valores[0].toString().toStdString();
    if (achou) EXPECT_EQ(ds->FieldByName("ID").AsInteger(), c.Id) << c.Campos.toStdString();
  }
  ds->First();
  EXPECT_EQ(ds->Lookup("ID", {5}, "NOME").toString(), "Bruno");
  EXPECT_TRUE(ds->Lookup("ID", {99}, "NOME").isNull());
  EXPECT_EQ(ds->RecNo(), 1);  // Lookup does not move
  // Two fields with a single value is an error, not a partial search.
  EXPECT_THROW(ds->Locate("ID;NOME", {1}), Exception);
}

// ---------------------------------------------------------------------------------------------------------------
TEST(ClientDataSetFiltro, TabelaDeCasos) {
  auto ds = CriarClientes();
  struct Caso {
    const char* Texto;
    std::vector<qint64> Ids;
  };
  // LIKE respects case and accents: 'A%' finds ID 4 but neither "ana" nor "Álvaro". Comparisons
  // leave nulls out: ATIVO = false skips ID 2 and DATA < '01/01/2024' skips ID 4. Date texts may
  // be written year first or day first, and a doubled quote stands for one quote inside a text. An
  // empty filter lets the five rows through.
  const std::vector<Caso> casos = {
      {"GRUPO = 2", {3, 5}},
      {"grupo <> 2", {1, 2, 4}},
      {"ID >= 3 and ID < 5", {3, 4}},
      {"3 <= ID", {3, 5, 4}},
      {"GRUPO = 1 OR GRUPO = 3", {1, 2, 4}},
      {"GRUPO = 2 and (NOME = 'Bruno' or ID = 3)", {3, 5}},
      {"(GRUPO = 2 and NOME = 'Bruno') or ID = 4", {5, 4}},
      {"NOT (GRUPO = 2)", {1, 2, 4}},
      {"NOME like 'A%'", {4}},
      {"NOME LIKE '%a'", {3, 1, 4}},
      {"NOME like '_na%'", {1, 4}},
      {"NOME not like '%a%'", {5}},
      {"DATA is null", {4}},
      {"DATA IS NOT NULL and ATIVO is null", {2}},
      {"ATIVO = true", {3, 5, 4}},
      {"ATIVO = false", {1}},
      {"DATA = '2024-01-05'", {1, 2}},
      {"DATA < '01/01/2024'", {5}},
      {"DATA >= '2024-01-05' and DATA <= '10/03/2024'", {3, 1, 2}},
      {"GRUPO in (1, 3)", {1, 2, 4}},
      {"GRUPO not in (1, 3)", {3, 5}},
      {"NOME = 'O''Brien' or ID = 1", {1}},
      {"[NOME] = 'ana'", {1}},
      {"GRUPO <> 1 AND NOT DATA IS NULL", {3, 5}},
      {"", {3, 1, 5, 2, 4}},
  };
  ds->SetFiltered(true);
  for (const auto& c : casos) {
    // The filter is already on, so a new text takes effect at once and the rows can be read
    // without reopening.
    ds->SetFilter(c.Texto);
    EXPECT_EQ(Ids(*ds), c.Ids) << c.Texto;
  }
  ds->SetFiltered(false);
  EXPECT_EQ(ds->RecordCount(), 5);

  // The texts cover missing operands, unbalanced parentheses, an open quote, an unknown field,
  // values that do not convert, such as month 13, a field name inside an IN list, and leftovers
  // after a complete condition.
  const char* invalidos[] = {"GRUPO =",           "GRUPO = 1 and",      "(GRUPO = 1",      "GRUPO = 1)",
                             "NOME = 'aberto",    "NOME like",          "XYZ = 1",         "GRUPO = 'abc'",
                             "GRUPO 1",           "NOME is 1",          "GRUPO = 1 # 2",   "and GRUPO = 1",
                             "GRUPO in (1, NOME)", "DATA = '2024-13-01'"};
  // A valid filter is set first so that the checks after the loop can tell whether a refused text
  // disturbed it.
  ds->SetFilter("GRUPO = 2");
  ds->SetFiltered(true);
  for (const char* t : invalidos) {
    try {
      ds->SetFilter(t);
      // ADD_FAILURE records the problem and goes on, whereas FAIL would return and leave the
      // remaining texts untried.
      ADD_FAILURE() << "aceito: " << t;
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().startsWith("Filtro inválido: ")) << e.what();
    }
  }
  EXPECT_EQ(ds->Filter(), "GRUPO = 2");  // a refused text leaves the filter as it was
  EXPECT_EQ(ds->RecordCount(), 2);
}

TEST(ClientDataSetFiltro, OnFilterRecordEEdicaoQueSaiDoFiltro) {
  auto ds = CriarClientes();
  // The handler works together with the text filter. IDs 3 and 5 are odd and in group 2; ID 1 is
  // odd too but fails the text.
  ds->OnFilterRecord = [](TnClientDataSet& d) { return d.FieldByName("ID").AsInteger() % 2 == 1; };
  ds->SetFilter("GRUPO = 2");
  ds->SetFiltered(true);
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{3, 5}));
  ds->First();
  ds->Edit();
  ds->FieldByName("GRUPO").SetAsInteger(1);
  // Once posted, ID 3 is in group 1 and leaves the view, so the cursor moves on to ID 5.
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 5);
  ds->Append();
  ds->FieldByName("ID").SetAsInteger(7);
  ds->FieldByName("GRUPO").SetAsInteger(2);
  // ID 7 is odd and in group 2, so the new row stays visible, after ID 5.
  ds->Post();
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{5, 7}));
}

// ---------------------------------------------------------------------------------------------------------------
TEST(ClientDataSetMestreDetalhe, DetalheSegueOMestre) {
  TnClientDataSet mestre;
  mestre.AddField("ID", TnFieldType::ftLargeint);
  mestre.AddField("EMP", TnFieldType::ftInteger);
  for (qlonglong i : {10, 20, 30}) mestre.CarregarLinha({i, 1});
  mestre.FinalizarCarga();

  TnClientDataSet det;
  det.AddField("ITEM", TnFieldType::ftInteger);
  det.AddField("MESTREID", TnFieldType::ftLargeint);
  det.AddField("EMP", TnFieldType::ftInteger);
  // Item 4 points to 40, which no master row has, and master 30 has no items. The first shows up
  // only without the link; the second gives an empty detail.
  const std::vector<std::pair<int, int>> itens = {{1, 20}, {2, 10}, {3, 20}, {4, 40}, {5, 10}};
  for (const auto& [item, m] : itens) det.CarregarLinha({item, m, 1});
  det.FinalizarCarga();
  int scrollsDetalhe = 0;
  const TnConexao conexao = det.AfterScroll.Conectar([&](TnClientDataSet&) { ++scrollsDetalhe; });

  const auto itensDet = [&det]() {
    std::vector<int> r;
    for (det.First(); !det.Eof(); det.Next()) r.push_back(det.FieldByName("ITEM").AsInteger());
    return r;
  };
  // Fields pair up by position: ID with MESTREID, EMP with EMP. The link applies immediately, so
  // master 10 already limits the detail to items 2 and 5.
  det.SetMasterSource(&mestre, "ID;EMP", "MESTREID;EMP");
  EXPECT_EQ(itensDet(), (std::vector<int>{2, 5}));
  mestre.Next();
  EXPECT_EQ(itensDet(), (std::vector<int>{1, 3}));
  // With an index that starts at the link field, the master moves below must select the same rows
  // as they did without it.
  det.SetIndexFieldNames("MESTREID;ITEM");  // the range path
  mestre.Last();
  EXPECT_TRUE(det.IsEmpty());
  mestre.First();
  EXPECT_EQ(itensDet(), (std::vector<int>{2, 5}));
  // Walking the detail in itensDet scrolls it as well, so the counter is cleared to measure the
  // master's move alone.
  scrollsDetalhe = 0;
  mestre.Next();
  EXPECT_GE(scrollsDetalhe, 1);

  // an insert in the detail takes the master's key
  det.Append();
  // The link fields are filled as soon as the insert starts. Without them the posted row would not
  // match master 20 and would drop out of the detail.
  EXPECT_EQ(det.FieldByName("MESTREID").AsLargeInt(), 20);
  EXPECT_EQ(det.FieldByName("EMP").AsInteger(), 1);
  det.FieldByName("ITEM").SetAsInteger(6);
  det.Post();
  EXPECT_EQ(itensDet(), (std::vector<int>{1, 3, 6}));
  // a pending detail edit is posted when the master moves
  det.First();
  det.Edit();
  det.FieldByName("ITEM").SetAsInteger(100);
  // Moving the master changes the detail's rows, so the open edit of item 1 is posted first
  // instead of being lost.
  mestre.Prior();
  EXPECT_EQ(det.State(), TnDataSetState::dsBrowse);
  mestre.Next();
  // Back on master 20, the index puts the former item 1 last, as 100.
  EXPECT_EQ(itensDet(), (std::vector<int>{3, 6, 100}));

  // the master inserting: no detail rows; unlinking shows everything
  mestre.Append();
  EXPECT_TRUE(det.IsEmpty());
  mestre.Cancel();
  EXPECT_EQ(det.RecordCount(), 3);
  det.SetMasterSource(nullptr, "", "");
  // The five loaded items plus the inserted one, including item 4, which no master could show.
  EXPECT_EQ(det.RecordCount(), 6);
}

// A data module sets index and link before the first open defines the fields.
TEST(ClientDataSetMestreDetalhe, IndiceELigacaoAntesDosCampos) {
  auto mestre = CriarClientes();
  TnClientDataSet det;
  // No fields exist yet, so the name cannot be checked and is kept for later. With fields defined,
  // an unknown name throws, as "NADA" does in the index test.
  det.SetIndexFieldNames("NOME");
  det.SetMasterSource(mestre.get(), "GRUPO", "GRUPO");
  det.AddField("GRUPO", TnFieldType::ftInteger);
  det.AddField("NOME", TnFieldType::ftString);
  for (const char* n : {"b", "c", "a"}) det.CarregarLinha({2, QString(n)});
  // This row belongs to group 1, so it must stay hidden while the master is on group 2.
  det.CarregarLinha({1, QStringLiteral("z")});
  // The index and the link set before the fields existed are in force once the load is finished.
  det.FinalizarCarga();
  QStringList nomes;
  for (det.First(); !det.Eof(); det.Next()) nomes << det.FieldByName("NOME").AsString();
  EXPECT_EQ(nomes, QStringList({"a", "b", "c"}));  // master's first row is in group 2
}

TEST(ClientDataSetMestreDetalhe, DestruirOMestreDesligaODetalhe) {
  // The detail is declared outside the inner block so that it outlives its master.
  auto det = CriarClientes();
  {
    auto mestre = CriarClientes();
    det->SetMasterSource(mestre.get(), "ID", "ID");
    // The master's first row is ID 3, which matches a single detail row.
    EXPECT_EQ(det->RecordCount(), 1);
  }
  EXPECT_EQ(det->MasterSource(), nullptr);
  // Moving and sorting again would reach for the destroyed master if the link had survived it.
  det->First();
  EXPECT_NO_THROW(det->SetIndexFieldNames("ID"));
}
