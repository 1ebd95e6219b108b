// TnClientDataSet: values, cursor, editing and change log, indexes, search, filter, master/detail, bookmarks,
// controls, the item model.
#include "db/nClientDataSetModel_U.h"
#include "db/nClientDataSet_U.h"


#include <QSignalSpy>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

namespace {

struct TnLinhaTeste {
  qint64 Id;
  QString Nome;
  int Grupo;
  QDate Data;
  QVariant Ativo;
};

// ID, NOME, GRUPO, DATA, ATIVO, VALOR: a small table whose order differs from every index used below.
std::unique_ptr<TnClientDataSet> CriarClientes(const std::vector<TnLinhaTeste>& ALinhas = {
                                                   {3, "Carla", 2, QDate(2024, 3, 10), true},
                                                   {1, "ana", 1, QDate(2024, 1, 5), false},
                                                   {5, "Bruno", 2, QDate(2023, 12, 31), true},
                                                   {2, "Álvaro", 1, QDate(2024, 1, 5), QVariant()},
                                                   {4, "Ana Maria", 3, QDate(), true},
                                               }) {
  auto ds = std::make_unique<TnClientDataSet>();
  ds->AddField("ID", TnFieldType::ftLargeint, 0, true);
  ds->AddField("NOME", TnFieldType::ftString, 60).DisplayLabel = "Nome do cliente";
  ds->AddField("GRUPO", TnFieldType::ftInteger);
  ds->AddField("DATA", TnFieldType::ftDate);
  ds->AddField("ATIVO", TnFieldType::ftBoolean);
  ds->AddField("VALOR", TnFieldType::ftFloat);
  for (const auto& l : ALinhas)
    ds->CarregarLinha({l.Id, l.Nome, l.Grupo, l.Data.isValid() ? QVariant(l.Data) : QVariant(), l.Ativo, QVariant()});
  ds->FinalizarCarga();
  return ds;
}

// The IDs of the visible rows in cursor order (the cursor ends on the last row).
std::vector<qint64> Ids(TnClientDataSet& ADs) {
  std::vector<qint64> r;
  for (ADs.First(); !ADs.Eof(); ADs.Next()) r.push_back(ADs.FieldByName("id").AsLargeInt());
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
TEST(ClientDataSetValores, ConverterNormalizaParaOTipoDoCampo) {
  struct Caso {
    TnFieldType Tipo;
    QVariant Entrada;
    QVariant Esperado;
  };
  const std::vector<Caso> casos = {
      {TnFieldType::ftInteger, QString(" 42 "), 42},
      {TnFieldType::ftInteger, qlonglong(7), 7},
      {TnFieldType::ftInteger, QString("12.0"), 12},
      {TnFieldType::ftLargeint, QString("9007199254740993"), qlonglong(9007199254740993LL)},
      {TnFieldType::ftLargeint, qulonglong(9007199254740993ULL), qlonglong(9007199254740993LL)},
      {TnFieldType::ftFloat, QString("1.234,5"), 1234.5},
      {TnFieldType::ftFloat, QString("2.5"), 2.5},
      {TnFieldType::ftBoolean, QString("1"), true},
      {TnFieldType::ftBoolean, QString("0"), false},
      {TnFieldType::ftBoolean, QString("s"), true},
      {TnFieldType::ftBoolean, QString("N"), false},
      {TnFieldType::ftBoolean, QString("T"), true},
      {TnFieldType::ftBoolean, QString("F"), false},
      {TnFieldType::ftBoolean, qlonglong(2), true},
      {TnFieldType::ftDate, QString("2024-02-29 13:45:00"), QDate(2024, 2, 29)},
      {TnFieldType::ftDate, QString("29/02/2024"), QDate(2024, 2, 29)},
      {TnFieldType::ftDate, QDateTime(QDate(2024, 5, 1), QTime(23, 59)), QDate(2024, 5, 1)},
      {TnFieldType::ftDateTime, QString("2024-02-29 13:45:07"), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7))},
      {TnFieldType::ftDateTime, QString("2024-02-29T13:45:07.250"),
       QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7, 250))},
      {TnFieldType::ftDateTime, QString("2024-02-29"), QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
      {TnFieldType::ftDateTime, QDate(2024, 1, 2), QDateTime(QDate(2024, 1, 2), QTime(0, 0))},
      {TnFieldType::ftString, true, QString("1")},
      {TnFieldType::ftString, qlonglong(9007199254740993LL), QString("9007199254740993")},
      {TnFieldType::ftBlob, QString("ação"), QString("ação").toUtf8()},
      {TnFieldType::ftInteger, QString(""), QVariant()},
      {TnFieldType::ftDate, QString("  "), QVariant()},
      {TnFieldType::ftString, QVariant(QMetaType::fromType<QString>()), QVariant()},  // a driver's typed null
  };
  for (const auto& c : casos) {
    const QVariant r = nConverterValor(c.Tipo, c.Entrada);
    EXPECT_EQ(r.typeId(), c.Esperado.typeId()) << c.Entrada.toString().toStdString();
    EXPECT_EQ(r, c.Esperado) << c.Entrada.toString().toStdString();
  }
  struct Invalido {
    TnFieldType Tipo;
    QVariant Entrada;
  };
  const std::vector<Invalido> invalidos = {{TnFieldType::ftInteger, QString("abc")},
                                           {TnFieldType::ftInteger, qlonglong(1) << 40},
                                           {TnFieldType::ftInteger, QString("12.5")},
                                           {TnFieldType::ftBoolean, QString("talvez")},
                                           {TnFieldType::ftDate, QString("2024-02-30")},
                                           {TnFieldType::ftDateTime, QString("ontem")}};
  for (const auto& c : invalidos)
    EXPECT_THROW(nConverterValor(c.Tipo, c.Entrada), Exception) << c.Entrada.toString().toStdString();
}

TEST(ClientDataSetValores, Inteiros64BitsNaoSaoTruncados) {
  TnClientDataSet ds;
  ds.AddField("ID", TnFieldType::ftLargeint);
  ds.AddField("TXT", TnFieldType::ftString);
  ds.CarregarLinha({qlonglong(9007199254740993LL), QString("9007199254740993")});
  ds.CarregarLinha({QString("-9223372036854775808"), QVariant()});
  ds.FinalizarCarga();
  EXPECT_EQ(ds.FieldByName("ID").AsLargeInt(), 9007199254740993LL);
  EXPECT_EQ(ds.FieldByName("TXT").AsLargeInt(), 9007199254740993LL);
  EXPECT_EQ(ds.FieldByName("ID").AsString(), "9007199254740993");
  EXPECT_THROW(ds.FieldByName("ID").AsInteger(), EnField);
  ds.Next();
  EXPECT_EQ(ds.FieldByName("ID").AsLargeInt(), std::numeric_limits<qint64>::min());
  EXPECT_TRUE(ds.FieldByName("TXT").IsNull());
  EXPECT_EQ(ds.FieldByName("TXT").AsLargeInt(), 0);
  // a bookmark-free lookup by the exact 64-bit value, next to its double neighbour
  ds.Append();
  ds.FieldByName("ID").SetAsLargeInt(9007199254740992LL);
  ds.Post();
  EXPECT_EQ(ds.Lookup("ID", {qlonglong(9007199254740993LL)}, "TXT").toString(), "9007199254740993");
}

TEST(ClientDataSetValores, AcessoresLeemTextoDoSQLite) {
  TnClientDataSet ds;
  ds.AddField("D", TnFieldType::ftString);
  ds.AddField("B", TnFieldType::ftString);
  ds.CarregarLinha({QString("2024-07-01 08:30:00"), QString("S")});
  ds.FinalizarCarga();
  EXPECT_EQ(ds.FieldByName("D").AsDateTime(), QDateTime(QDate(2024, 7, 1), QTime(8, 30)));
  EXPECT_EQ(ds.FieldByName("D").AsDate(), QDate(2024, 7, 1));
  EXPECT_TRUE(ds.FieldByName("B").AsBoolean());
}

TEST(ClientDataSetCampos, NomeSemCaixaEMensagemDeCampoAusente) {
  auto ds = CriarClientes();
  EXPECT_EQ(&ds->FieldByName("nome"), &ds->FieldByName("NOME"));
  EXPECT_EQ(ds->FindField("Grupo")->Index(), 2);
  EXPECT_EQ(ds->FindField("XYZ"), nullptr);
  try {
    ds->FieldByName("XYZ");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QString("Campo 'XYZ' não encontrado."));
  }
  EXPECT_THROW(ds->AddField("OUTRO", TnFieldType::ftString), Exception);  // open dataset
}

TEST(ClientDataSetCampos, DeclaracaoDefineCamposIndiceEAbreVazio) {
  using F = TnFieldType;
  auto ds = TnClientDataSet::Novo({{.Nome = "ID", .Tipo = F::ftLargeint, .Obrigatorio = true},
                                   {.Nome = "NOME", .Tipo = F::ftString, .Tamanho = 60, .Titulo = "Razão Social", .Largura = 40},
                                   {.Nome = "OCULTO", .Tipo = F::ftInteger, .Visivel = false},
                                   {.Nome = "COMPETENCIA", .Tipo = F::ftDate, .Formato = "MM/yyyy"}},
                                  "NOME;ID");
  EXPECT_TRUE(ds->Active());
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_EQ(ds->FieldNames(), QStringList({"ID", "NOME", "OCULTO", "COMPETENCIA"}));
  EXPECT_EQ(ds->IndexFieldNames(), "NOME;ID");
  const TnField& nome = ds->FieldByName("NOME");
  EXPECT_EQ(nome.DataType(), F::ftString);
  EXPECT_EQ(nome.Size(), 60);
  EXPECT_EQ(nome.DisplayLabel, QString("Razão Social"));
  EXPECT_EQ(nome.DisplayWidth, 40);
  EXPECT_TRUE(ds->FieldByName("ID").Required);
  EXPECT_TRUE(ds->FieldByName("ID").DisplayLabel.isEmpty());  // the grid shows the name
  EXPECT_FALSE(ds->FieldByName("OCULTO").Visible);
  EXPECT_TRUE(nome.Visible);
  EXPECT_EQ(ds->FieldByName("COMPETENCIA").DisplayFormat, "MM/yyyy");

  // rows loaded later follow the declared index
  ds->CarregarLinha({2, "Beta", 0, QDate(2024, 5, 1)});
  ds->CarregarLinha({3, "Alfa", 0, QDate()});
  ds->CarregarLinha({1, "Beta", 0, QDate()});
  ds->FinalizarCarga();
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{3, 1, 2}));
  EXPECT_EQ(ds->FieldByName("COMPETENCIA").TextoDoValor(QDate(2024, 5, 1)), "05/2024");

  // a wrong declaration raises
  TnClientDataSet outro;
  EXPECT_THROW(outro.Definir({{.Nome = "ID"}, {.Nome = "id"}}), Exception);
  EXPECT_THROW(TnClientDataSet::Novo({{.Nome = "ID"}}, "NADA"), Exception);
  EXPECT_THROW(ds->Definir({{.Nome = "OUTRO"}}), Exception);  // open dataset
}

// ---------------------------------------------------------------------------------------------------------------
TEST(ClientDataSetCursor, NavegacaoEFlags) {
  auto ds = CriarClientes();
  EXPECT_EQ(ds->RecordCount(), 5);
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{3, 1, 5, 2, 4}));
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->RecNo(), 5);
  ds->Prior();
  EXPECT_FALSE(ds->Eof());
  EXPECT_EQ(ds->RecNo(), 4);
  ds->First();
  EXPECT_TRUE(ds->Bof());
  ds->Prior();
  EXPECT_TRUE(ds->Bof());
  EXPECT_EQ(ds->RecNo(), 1);
  EXPECT_FALSE(ds->MoveBy(10));
  EXPECT_TRUE(ds->Eof());
  ds->SetRecNo(2);
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 1);

  TnClientDataSet vazio;
  vazio.AddField("X", TnFieldType::ftInteger);
  vazio.CreateDataSet();
  EXPECT_TRUE(vazio.IsEmpty());
  EXPECT_TRUE(vazio.Bof());
  EXPECT_TRUE(vazio.Eof());
  EXPECT_EQ(vazio.RecNo(), 0);
  EXPECT_TRUE(vazio.FieldByName("X").IsNull());
  vazio.Close();
  EXPECT_THROW(vazio.First(), Exception);
}

// ---------------------------------------------------------------------------------------------------------------
TEST(ClientDataSetEdicao, EstadosOldValueELogDeAlteracoes) {
  auto ds = CriarClientes();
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
  ds->Delete();
  EXPECT_EQ(ds->ChangeCount(), 1);
  EXPECT_EQ(ds->RecordCount(), 5);

  // cancel of an edit restores the row
  ds->First();
  ds->Edit();
  nome.SetAsString("descartado");
  ds->Cancel();
  EXPECT_EQ(nome.AsString(), "Carla S.");

  // delete of a modified row keeps the original for the provider
  ds->Delete();
  EXPECT_EQ(ds->ChangeCount(), 1);
  EXPECT_EQ(ds->RecordCount(), 4);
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
  ds->FieldByName("NOME").SetAsString("");
  try {
    ds->Post();
    FAIL() << "Post aceitou campo obrigatório vazio";
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), "NOME");
    EXPECT_EQ(e.Message(), QString("Campo 'Nome do cliente' obrigatório."));
  }
  EXPECT_EQ(ds->State(), TnDataSetState::dsInsert);
  ds->FieldByName("NOME").SetAsString("Zé");
  ds->Post();
  EXPECT_EQ(ds->State(), TnDataSetState::dsBrowse);
  EXPECT_EQ(ds->RecordCount(), 6);
}

TEST(ClientDataSetEdicao, EventosEncadeadosNaOrdem) {
  auto ds = CriarClientes();
  QStringList ordem;
  TnConexoes c;
  c.push_back(ds->BeforePost.Conectar([&](TnClientDataSet&) { ordem << "bp1"; }));
  c.push_back(ds->BeforePost.Conectar([&](TnClientDataSet& d) {
    ordem << "bp2";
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
  ds->Insert();
  ds->FieldByName("ID").SetAsInteger(9);
  ds->Post();
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{3, 9, 1, 5, 2, 4}));
  ds->SetRecNo(2);
  ds->Delete();
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 1);
  ds->Last();
  ds->Delete();
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 2);
  while (!ds->IsEmpty()) ds->Delete();
  EXPECT_EQ(ds->ChangeCount(), 5);
  EXPECT_THROW(ds->Delete(), Exception);
}

// ---------------------------------------------------------------------------------------------------------------
// Emptied, a dataset keeps its fields and its order: rows loaded again come sorted as before.
TEST(ClientDataSetIndice, EsvaziarMantemCamposEIndice) {
  auto ds = CriarClientes();
  ds->SetIndexFieldNames("NOME");
  ds->Esvaziar();
  EXPECT_TRUE(ds->Active());
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_EQ(ds->FieldCount(), 6);
  EXPECT_EQ(ds->IndexFieldNames(), "NOME");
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
  ds->SetIndexFieldNames("GRUPO;NOME");
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 5);  // kept the row
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{1, 2, 5, 3, 4}));  // texts compare by code: "ana" < "Álvaro"
  ds->SetIndexFieldNames("DATA");  // null first, equal dates keep load order (1 before 2)
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{4, 5, 1, 2, 3}));
  ds->SetIndexFieldNames("");
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{3, 1, 5, 2, 4}));

  // edits and inserts land in index order
  ds->SetIndexFieldNames("ID");
  ds->First();
  ds->Edit();
  ds->FieldByName("ID").SetAsInteger(7);
  ds->Post();
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 7);
  EXPECT_EQ(ds->RecNo(), 5);
  ds->Append();
  ds->FieldByName("ID").SetAsInteger(0);
  ds->Post();
  EXPECT_EQ(ds->RecNo(), 1);
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{0, 2, 3, 4, 5, 7}));
  EXPECT_THROW(ds->SetIndexFieldNames("NADA"), Exception);
  EXPECT_EQ(ds->IndexFieldNames(), "ID");
}

TEST(ClientDataSetBusca, FindKeyLocateLookup) {
  auto ds = CriarClientes();
  EXPECT_THROW(ds->FindKey({1}), Exception);  // no index
  ds->SetIndexFieldNames("GRUPO;DATA");
  EXPECT_TRUE(ds->FindKey({2}));
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 5);  // first of group 2 by date
  EXPECT_TRUE(ds->FindKey({1, QString("2024-01-05")}));
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 1);
  EXPECT_FALSE(ds->FindKey({9}));
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 1);  // not moved

  struct Caso {
    QString Campos;
    QVariantList Valores;
    bool SemCaixa, Parcial;
    int Id;  // 0: not found
  };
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
    ds->First();
    const bool achou = ds->Locate(c.Campos, c.Valores, c.SemCaixa, c.Parcial);
    EXPECT_EQ(achou, c.Id != 0) << c.Campos.toStdString() << " " << c.Valores[0].toString().toStdString();
    if (achou) EXPECT_EQ(ds->FieldByName("ID").AsInteger(), c.Id) << c.Campos.toStdString();
  }
  ds->First();
  EXPECT_EQ(ds->Lookup("ID", {5}, "NOME").toString(), "Bruno");
  EXPECT_TRUE(ds->Lookup("ID", {99}, "NOME").isNull());
  EXPECT_EQ(ds->RecNo(), 1);  // Lookup does not move
  EXPECT_THROW(ds->Locate("ID;NOME", {1}), Exception);
}

// ---------------------------------------------------------------------------------------------------------------
TEST(ClientDataSetFiltro, TabelaDeCasos) {
  auto ds = CriarClientes();
  struct Caso {
    const char* Texto;
    std::vector<qint64> Ids;
  };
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
    ds->SetFilter(c.Texto);
    EXPECT_EQ(Ids(*ds), c.Ids) << c.Texto;
  }
  ds->SetFiltered(false);
  EXPECT_EQ(ds->RecordCount(), 5);

  const char* invalidos[] = {"GRUPO =",           "GRUPO = 1 and",      "(GRUPO = 1",      "GRUPO = 1)",
                             "NOME = 'aberto",    "NOME like",          "XYZ = 1",         "GRUPO = 'abc'",
                             "GRUPO 1",           "NOME is 1",          "GRUPO = 1 # 2",   "and GRUPO = 1",
                             "GRUPO in (1, NOME)", "DATA = '2024-13-01'"};
  ds->SetFilter("GRUPO = 2");
  ds->SetFiltered(true);
  for (const char* t : invalidos) {
    try {
      ds->SetFilter(t);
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
  ds->OnFilterRecord = [](TnClientDataSet& d) { return d.FieldByName("ID").AsInteger() % 2 == 1; };
  ds->SetFilter("GRUPO = 2");
  ds->SetFiltered(true);
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{3, 5}));
  ds->First();
  ds->Edit();
  ds->FieldByName("GRUPO").SetAsInteger(1);
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 5);
  ds->Append();
  ds->FieldByName("ID").SetAsInteger(7);
  ds->FieldByName("GRUPO").SetAsInteger(2);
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
  det.SetMasterSource(&mestre, "ID;EMP", "MESTREID;EMP");
  EXPECT_EQ(itensDet(), (std::vector<int>{2, 5}));
  mestre.Next();
  EXPECT_EQ(itensDet(), (std::vector<int>{1, 3}));
  det.SetIndexFieldNames("MESTREID;ITEM");  // the range path
  mestre.Last();
  EXPECT_TRUE(det.IsEmpty());
  mestre.First();
  EXPECT_EQ(itensDet(), (std::vector<int>{2, 5}));
  scrollsDetalhe = 0;
  mestre.Next();
  EXPECT_GE(scrollsDetalhe, 1);

  // an insert in the detail takes the master's key
  det.Append();
  EXPECT_EQ(det.FieldByName("MESTREID").AsLargeInt(), 20);
  EXPECT_EQ(det.FieldByName("EMP").AsInteger(), 1);
  det.FieldByName("ITEM").SetAsInteger(6);
  det.Post();
  EXPECT_EQ(itensDet(), (std::vector<int>{1, 3, 6}));
  // a pending detail edit is posted when the master moves
  det.First();
  det.Edit();
  det.FieldByName("ITEM").SetAsInteger(100);
  mestre.Prior();
  EXPECT_EQ(det.State(), TnDataSetState::dsBrowse);
  mestre.Next();
  EXPECT_EQ(itensDet(), (std::vector<int>{3, 6, 100}));

  // the master inserting: no detail rows; unlinking shows everything
  mestre.Append();
  EXPECT_TRUE(det.IsEmpty());
  mestre.Cancel();
  EXPECT_EQ(det.RecordCount(), 3);
  det.SetMasterSource(nullptr, "", "");
  EXPECT_EQ(det.RecordCount(), 6);
}

// A data module sets index and link before the first open defines the fields.
TEST(ClientDataSetMestreDetalhe, IndiceELigacaoAntesDosCampos) {
  auto mestre = CriarClientes();
  TnClientDataSet det;
  det.SetIndexFieldNames("NOME");
  det.SetMasterSource(mestre.get(), "GRUPO", "GRUPO");
  det.AddField("GRUPO", TnFieldType::ftInteger);
  det.AddField("NOME", TnFieldType::ftString);
  for (const char* n : {"b", "c", "a"}) det.CarregarLinha({2, QString(n)});
  det.CarregarLinha({1, QString("z")});
  det.FinalizarCarga();
  QStringList nomes;
  for (det.First(); !det.Eof(); det.Next()) nomes << det.FieldByName("NOME").AsString();
  EXPECT_EQ(nomes, QStringList({"a", "b", "c"}));  // master's first row is in group 2
}

TEST(ClientDataSetMestreDetalhe, DestruirOMestreDesligaODetalhe) {
  auto det = CriarClientes();
  {
    auto mestre = CriarClientes();
    det->SetMasterSource(mestre.get(), "ID", "ID");
    EXPECT_EQ(det->RecordCount(), 1);
  }
  EXPECT_EQ(det->MasterSource(), nullptr);
  det->First();
  EXPECT_NO_THROW(det->SetIndexFieldNames("ID"));
}

// ---------------------------------------------------------------------------------------------------------------
TEST(ClientDataSetBookmark, ValidoAtravesDeIndiceEFiltro) {
  auto ds = CriarClientes();
  ds->SetRecNo(4);  // ID 2
  const TnBookmark bm = ds->GetBookmark();
  ds->SetIndexFieldNames("NOME");
  ds->First();
  ASSERT_TRUE(ds->BookmarkValid(bm));
  ds->GotoBookmark(bm);
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 2);
  ds->SetFilter("GRUPO = 2");
  ds->SetFiltered(true);
  EXPECT_TRUE(ds->BookmarkValid(bm));
  EXPECT_THROW(ds->GotoBookmark(bm), Exception);  // exists, but filtered out
  ds->SetFiltered(false);
  ds->GotoBookmark(bm);
  ds->Delete();
  EXPECT_FALSE(ds->BookmarkValid(bm));
  EXPECT_FALSE(ds->BookmarkValid(-1));
  EXPECT_FALSE(ds->BookmarkValid(999));
}

TEST(ClientDataSetControles, DisableControlsSuprimeScrollENotificacoes) {
  auto ds = CriarClientes();
  int scrolls = 0;
  const TnConexao conexao = ds->AfterScroll.Conectar([&](TnClientDataSet&) { ++scrolls; });
  QSignalSpy dados(ds.get(), &TnClientDataSet::DadosAlterados);
  ds->DisableControls();
  ds->DisableControls();
  for (ds->First(); !ds->Eof(); ds->Next()) {
    ds->Edit();
    ds->FieldByName("GRUPO").SetAsInteger(ds->FieldByName("GRUPO").AsInteger() + 1);
    ds->Post();
  }
  ds->Append();
  ds->FieldByName("ID").SetAsInteger(6);
  ds->Post();
  ds->EnableControls();
  EXPECT_TRUE(ds->ControlsDisabled());
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(dados.count(), 0);
  ds->EnableControls();
  EXPECT_FALSE(ds->ControlsDisabled());
  EXPECT_EQ(dados.count(), 1);  // one reset for everything
  ds->Next();
  ds->First();
  EXPECT_EQ(scrolls, 1);
}

// The scope switches the controls back on however the work ends, a failure included, and a scope inside another
// leaves them off until the outer one ends.
TEST(ClientDataSetControles, EscopoReligaOsControlesAoSairInclusiveNumaFalha) {
  auto ds = CriarClientes();
  QSignalSpy dados(ds.get(), &TnClientDataSet::DadosAlterados);
  const auto alterarPrimeiro = [&] {
    ds->First();
    ds->Edit();
    ds->FieldByName("GRUPO").SetAsInteger(ds->FieldByName("GRUPO").AsInteger() + 1);
    ds->Post();
  };
  EXPECT_THROW(
      {
        TnControlesDesligadosEscopo controles(*ds);
        alterarPrimeiro();
        EXPECT_TRUE(ds->ControlsDisabled());
        throw Exception("falhou no meio");
      },
      Exception);
  EXPECT_FALSE(ds->ControlsDisabled());
  EXPECT_EQ(dados.count(), 1);  // what changed meanwhile reaches the grid once
  {
    TnControlesDesligadosEscopo externo(*ds);
    {
      TnControlesDesligadosEscopo interno(*ds);
      alterarPrimeiro();
    }
    EXPECT_TRUE(ds->ControlsDisabled());
    EXPECT_EQ(dados.count(), 1);
  }
  EXPECT_FALSE(ds->ControlsDisabled());
  EXPECT_EQ(dados.count(), 2);
}

// A loader that knows the count reserves the rows first; the rows it loads into an open dataset are sorted and
// filtered once at the end, and nothing of them is a change to apply.
TEST(ClientDataSetCarga, LinhasReservadasCarregadasNumConjuntoAberto) {
  auto ds = CriarClientes();
  ds->SetIndexFieldNames("GRUPO;ID");
  ds->SetFilter("GRUPO <> 9");
  ds->SetFiltered(true);
  ds->ReservarLinhas(9);
  ds->ReservarLinhas(2);  // less than it holds: nothing to do
  for (qint64 id : {8, 6, 9, 7}) ds->CarregarLinha({id, QStringLiteral("novo %1").arg(id), id == 9 ? 9 : int(id % 3)});
  ds->FinalizarCarga();
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{6, 1, 2, 7, 3, 5, 8, 4}));
  EXPECT_EQ(ds->ChangeCount(), 0);
  ASSERT_TRUE(ds->FindKey({1, 7}));
  EXPECT_EQ(ds->FieldByName("NOME").AsString(), "novo 7");
}

// A load of many thousand rows (its cells kept in blocks, not moved as they grow), shown a batch at a time while it
// loads: each batch shows every row so far in load order, the rows shown keep their places and the cursor its row; a
// row that does not convert, at the edge of a block, leaves nothing; the last cell of a block and the first after a
// refused row, untyped values, sorting and searching across the blocks, all read as loaded. With an index, a batch is
// shown in the index's order.
TEST(ClientDataSetCarga, CargaGrandeMostradaEmLotes) {
  constexpr int kLinhas = 20000, kLote = 3000;
  TnClientDataSet ds;
  ds.AddField("ID", TnFieldType::ftLargeint);
  ds.AddField("NOME", TnFieldType::ftString, 20);
  ds.AddField("DIA", TnFieldType::ftDate);
  ds.AddField("EXTRA", TnFieldType::ftUnknown);
  const auto dia = [](int AId) { return QDate(2026, 1, 1).addDays(AId % 365); };
  int carregadas = 0, recusadas = 0;
  TnBookmark segunda = -1;
  for (int id = 0; id < kLinhas; ++id) {
    // a text that is no date, at the first cells of the second and third blocks of 8192 rows
    const bool ruim = id == 8192 || id == 16384;
    try {
      ds.CarregarLinha({qlonglong(id), QStringLiteral("nome %1").arg(id), ruim ? QVariant("não é data") : QVariant(dia(id)),
                        id % 1000 == 0 ? QVariant(QByteArray(3, char(id % 7))) : QVariant()});
      ++carregadas;
    } catch (const Exception&) {
      ++recusadas;
    }
    if (carregadas % kLote != 0 && id != kLinhas - 1) continue;
    ds.MostrarCarregadas();
    ASSERT_EQ(ds.RecordCount(), carregadas);
    if (segunda < 0) {
      ds.Next();
      segunda = ds.GetBookmark();
    }
    ASSERT_EQ(ds.GetBookmark(), segunda) << carregadas;
    ASSERT_EQ(ds.LinhasVisiveis().indexOf(segunda), 1);
  }
  EXPECT_EQ(recusadas, 2);
  ds.FinalizarCarga();
  ASSERT_EQ(ds.RecordCount(), kLinhas - 2);
  struct Caso {
    const char* Nome;
    qint64 Id;
  };
  for (const Caso& caso : {Caso{.Nome = "primeira", .Id = 0}, Caso{.Nome = "última de um bloco", .Id = 8191},
                           Caso{.Nome = "depois da recusada", .Id = 8193}, Caso{.Nome = "com bytes", .Id = 9000},
                           Caso{.Nome = "última", .Id = kLinhas - 1}}) {
    SCOPED_TRACE(caso.Nome);
    ASSERT_TRUE(ds.Locate("ID", {caso.Id}));
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), QStringLiteral("nome %1").arg(caso.Id));
    EXPECT_EQ(ds.FieldByName("DIA").AsDate(), dia(int(caso.Id)));
    EXPECT_EQ(ds.FieldByName("EXTRA").Value(), caso.Id % 1000 == 0 ? QVariant(QByteArray(3, char(caso.Id % 7))) : QVariant());
  }
  EXPECT_FALSE(ds.Locate("ID", {qlonglong(8192)}));
  ds.SetIndexFieldNames("DIA;ID");
  ds.First();
  EXPECT_EQ(ds.FieldByName("ID").AsLargeInt(), 0);
  ds.Last();
  EXPECT_EQ(ds.FieldByName("DIA").AsDate(), QDate(2026, 12, 31));
  EXPECT_EQ(ds.FieldByName("ID").AsLargeInt(), 19709);
  ASSERT_TRUE(ds.FindKey({QDate(2026, 1, 2), qlonglong(16061)}));
  // more rows shown into the index's order, the cursor on its row
  ds.CarregarLinha({qlonglong(-1), QStringLiteral("antes"), QDate(2025, 12, 31), QVariant()});
  ds.MostrarCarregadas();
  EXPECT_EQ(ds.FieldByName("ID").AsLargeInt(), 16061);
  ds.First();
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "antes");
  EXPECT_EQ(ds.ChangeCount(), 0);
  // the last rows loaded dropped again, only while nothing else was done to them
  ds.DescartarUltimasCarregadas(1);
  EXPECT_EQ(ds.RecordCount(), kLinhas - 2);
  EXPECT_FALSE(ds.Locate("ID", {qlonglong(-1)}));
  EXPECT_THROW(ds.DescartarUltimasCarregadas(kLinhas), Exception);
  ds.Last();
  ds.Delete();
  EXPECT_THROW(ds.DescartarUltimasCarregadas(1), Exception);
  EXPECT_EQ(ds.RecordCount(), kLinhas - 3);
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
  ds->PreencherCampo("VALOR", 2.5);
  ds->SetIndexFieldNames("GRUPO;ID");
  ds->PreencherCampo("GRUPO", 3);  // the two rows of group 1 leave the filter
  EXPECT_TRUE(ds->IsEmpty());
  ds->SetFiltered(false);
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{3, 5, 1, 2, 4}));
  ASSERT_TRUE(ds->Locate("ID", {2}));
  EXPECT_EQ(ds->FieldByName("VALOR").AsFloat(), 2.5);
  ASSERT_TRUE(ds->Locate("ID", {3}));
  EXPECT_TRUE(ds->FieldByName("VALOR").IsNull());
  EXPECT_THROW(ds->PreencherCampo("GRUPO", QStringLiteral("abc")), Exception);
  EXPECT_THROW(ds->PreencherCampo("NADA", 1), Exception);
}

// A source of every kind of column for the loads by columns: texts that repeat, a 64-bit integer, a date-time
// (one loose: UTC), a date, a flag, an untyped column; in an order that differs from its index and a row filtered
// out.
std::unique_ptr<TnClientDataSet> CriarOrigemColunas() {
  auto ds = std::make_unique<TnClientDataSet>();
  ds->AddField("ID", TnFieldType::ftLargeint);
  ds->AddField("NOME", TnFieldType::ftMemo);
  ds->AddField("QUANDO", TnFieldType::ftDateTime);
  ds->AddField("DIA", TnFieldType::ftDate);
  ds->AddField("ATIVO", TnFieldType::ftBoolean);
  ds->AddField("EXTRA", TnFieldType::ftUnknown);
  ds->AddField("GRANDE", TnFieldType::ftLargeint);
  const QDate d(2026, 3, 1);
  const std::vector<QVector<QVariant>> linhas = {
      {qlonglong(7), "Beta", QDateTime(d, QTime(23, 59, 59)), d, true, QStringLiteral("x"), qlonglong(1)},
      {qlonglong(3), "Alfa", QDateTime(d.addDays(-40), QTime(0, 0)), QVariant(), false, 5, qlonglong(-2)},
      {qlonglong(9), QVariant(), QDateTime(d, QTime(8, 0), Qt::UTC), d.addDays(3), QVariant(), QVariant(),
       qlonglong(3)},
      {qlonglong(1), "Beta", QDateTime(d, QTime(10, 0)), d, true, 2.5, qlonglong(4)},
      {qlonglong(5), "fora", QDateTime(d, QTime(1, 0)), d, true, 1, qlonglong(5)},
  };
  for (const auto& l : linhas) ds->CarregarLinha(l);
  ds->FinalizarCarga();
  ds->SetIndexFieldNames("NOME;ID");
  ds->SetFilter("ID <> 5");
  ds->SetFiltered(true);
  return ds;
}

// Fields of a load by columns copied as they are: pairs of the loaded field and its source field.
static std::vector<TnCampoCarga> Copias(const std::vector<std::pair<int, int>>& APares) {
  std::vector<TnCampoCarga> r;
  for (const auto& [dst, src] : APares) {
    TnCampoCarga c;
    c.Campo = dst;
    c.Origem = {src};
    r.push_back(c);
  }
  return r;
}

// Copied columns hold what the same values loaded row by row hold, whatever the two fields' types: the rows are
// the source's visible ones in its order, the fields not named stay null, a text column keeps its texts, a date
// takes a date-time's day, a 64-bit integer fits a narrower field; nothing is a change to apply.
TEST(ClientDataSetCarga, CarregarColunasComoCarregarLinha) {
  auto origem = CriarOrigemColunas();
  const auto destino = [] {
    auto ds = std::make_unique<TnClientDataSet>();
    ds->AddField("ID", TnFieldType::ftLargeint);
    ds->AddField("ID32", TnFieldType::ftInteger);
    ds->AddField("NOME", TnFieldType::ftString, 20);
    ds->AddField("QUANDO", TnFieldType::ftDateTime);
    ds->AddField("DIAQUANDO", TnFieldType::ftDate);
    ds->AddField("DIA", TnFieldType::ftDate);
    ds->AddField("ATIVO", TnFieldType::ftBoolean);
    ds->AddField("EXTRA", TnFieldType::ftUnknown);
    ds->AddField("TEXTO", TnFieldType::ftString);
    ds->AddField("NADA", TnFieldType::ftInteger);
    ds->CreateDataSet();
    // one row of its own: NOME has no texts yet, TEXTO one the source lacks
    ds->CarregarLinha({qlonglong(100), 100, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "Gama"});
    return ds;
  };
  // ID, ID32, NOME, QUANDO, DIAQUANDO, DIA, ATIVO, EXTRA, TEXTO <- source fields
  const std::vector<std::pair<int, int>> pares = {{0, 0}, {1, 6}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 4}, {7, 5}, {8, 1}};
  const std::vector<TnCampoCarga> campos = Copias(pares);
  auto porColunas = destino();
  porColunas->CarregarColunas(*origem, campos);
  porColunas->FinalizarCarga();

  auto porLinhas = destino();
  for (TnBookmark b : origem->LinhasVisiveis()) {
    QVector<QVariant> l(porLinhas->FieldCount());
    for (const auto& [dst, src] : pares) l[dst] = origem->ValorLinha(b, src);
    porLinhas->CarregarLinha(l);
  }
  porLinhas->FinalizarCarga();

  ASSERT_EQ(porColunas->RecordCount(), 5);
  EXPECT_EQ(porColunas->ChangeCount(), 0);
  std::vector<qint64> ids;
  for (porColunas->First(), porLinhas->First(); !porColunas->Eof(); porColunas->Next(), porLinhas->Next()) {
    ids.push_back(porColunas->FieldByName("ID").AsLargeInt());
    for (int f = 0; f < porColunas->FieldCount(); ++f) {
      SCOPED_TRACE(porColunas->Fields(f).FieldName().toStdString() + " " + std::to_string(ids.back()));
      EXPECT_EQ(porColunas->Fields(f).IsNull(), porLinhas->Fields(f).IsNull());
      EXPECT_EQ(porColunas->Fields(f).Value(), porLinhas->Fields(f).Value());
      EXPECT_EQ(porColunas->Fields(f).Value().typeId(), porLinhas->Fields(f).Value().typeId());
    }
  }
  EXPECT_EQ(ids, (std::vector<qint64>{100, 9, 3, 1, 7}));
  ASSERT_TRUE(porColunas->Locate("ID", {qlonglong(7)}));
  EXPECT_EQ(porColunas->FieldByName("DIAQUANDO").AsDate(), QDate(2026, 3, 1));
  EXPECT_EQ(porColunas->FieldByName("QUANDO").AsDateTime(), QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)));
  ASSERT_TRUE(porColunas->Locate("ID", {qlonglong(9)}));
  EXPECT_EQ(porColunas->FieldByName("QUANDO").AsDateTime(), QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC));
  // the texts it took are its own to change
  ASSERT_TRUE(porColunas->Locate("ID", {qlonglong(3)}));
  porColunas->Edit();
  porColunas->FieldByName("NOME").SetAsString("Delta");
  porColunas->Post();
  EXPECT_EQ(porColunas->FieldByName("NOME").AsString(), "Delta");
  EXPECT_EQ(porColunas->FieldByName("TEXTO").AsString(), "Alfa");
  origem->SetFiltered(false);
  ASSERT_TRUE(origem->Locate("ID", {qlonglong(3)}));
  EXPECT_EQ(origem->FieldByName("NOME").AsString(), "Alfa");
  EXPECT_EQ(Ids(*origem), (std::vector<qint64>{9, 3, 1, 7, 5}));
}

// A computed field's value is asked once for each distinct combination of the cells it comes from (a null apart
// from any value; a date-time by its day when asked; a loose cell each time), once for all rows when it comes from
// none, and for each row when told; with the source fixed on a row that has those cells.
TEST(ClientDataSetCarga, CarregarColunasCalculaCadaCombinacaoUmaVez) {
  auto origem = CriarOrigemColunas();
  auto ds = std::make_unique<TnClientDataSet>();
  ds->AddField("ROTULO", TnFieldType::ftString);
  ds->AddField("UM", TnFieldType::ftInteger);
  ds->AddField("DOBRO", TnFieldType::ftLargeint);
  ds->AddField("DIA", TnFieldType::ftString);
  ds->AddField("SOLTO", TnFieldType::ftDateTime);
  ds->CreateDataSet();
  TnField& nome = origem->FieldByName("NOME");
  TnField& ativo = origem->FieldByName("ATIVO");
  TnField& id = origem->FieldByName("ID");
  TnField& quando = origem->FieldByName("QUANDO");
  std::map<std::string, int> chamadas;
  const auto campo = [&](int ADestino, QVector<int> AOrigem, const char* ANome, std::function<QVariant()> AValor) {
    TnCampoCarga c;
    c.Campo = ADestino;
    c.Origem = std::move(AOrigem);
    c.Valor = [&chamadas, ANome, AValor] {
      ++chamadas[ANome];
      return AValor();
    };
    return c;
  };
  std::vector<TnCampoCarga> campos = {
      campo(0, {nome.Index(), ativo.Index()}, "rotulo",
            [&]() -> QVariant {
              return QString(nome.AsString() + QLatin1String(ativo.IsNull() ? "?" : ativo.AsBoolean() ? "+" : "-"));
            }),
      campo(1, {}, "um", []() -> QVariant { return 1; }),
      campo(2, {id.Index()}, "dobro", [&]() -> QVariant { return id.AsLargeInt() * 2; }),
      campo(3, {quando.Index()}, "dia",
            [&]() -> QVariant { return quando.IsNull() ? QString() : quando.AsDate().toString("dd/MM"); }),
      // a value that does not fit its column (a UTC moment) is kept as it is, for every row it stands for
      campo(4, {ativo.Index()}, "solto", []() -> QVariant { return QDateTime(QDate(2026, 1, 2), QTime(3, 0), Qt::UTC); }),
  };
  campos[2].PorLinha = true;
  campos[3].PorDia = true;
  std::vector<std::pair<int, int>> acompanhamento;
  origem->SetRecNo(2);
  ds->CarregarColunas(*origem, campos, [&](int AFeitos, int ATotal) { acompanhamento.push_back({AFeitos, ATotal}); });
  ds->FinalizarCarga();
  // rows 9 (no name, no flag), 3 Alfa-, 1 Beta+, 7 Beta+
  EXPECT_EQ(chamadas, (std::map<std::string, int>{{"rotulo", 3}, {"um", 1}, {"dobro", 4}, {"dia", 3}, {"solto", 3}}));
  EXPECT_EQ(acompanhamento, (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
  QStringList rotulos, dias;
  QList<qint64> dobros;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    rotulos << ds->FieldByName("ROTULO").AsString();
    dias << ds->FieldByName("DIA").AsString();
    dobros << ds->FieldByName("DOBRO").AsLargeInt();
    EXPECT_EQ(ds->FieldByName("UM").AsInteger(), 1);
    EXPECT_EQ(ds->FieldByName("SOLTO").AsDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 0), Qt::UTC));
  }
  EXPECT_EQ(rotulos, (QStringList{"?", "Alfa-", "Beta+", "Beta+"}));
  EXPECT_EQ(dias, (QStringList{"01/03", "20/01", "01/03", "01/03"}));
  EXPECT_EQ(dobros, (QList<qint64>{18, 6, 2, 14}));
  // the source's cursor is where it was
  EXPECT_EQ(origem->RecNo(), 2);
  EXPECT_EQ(origem->FieldByName("ID").AsLargeInt(), 3);
}

// Mostly distinct combinations: the values stop being kept, every row still gets its own.
TEST(ClientDataSetCarga, CarregarColunasComCombinacoesQuaseTodasDistintas) {
  auto origem = std::make_unique<TnClientDataSet>();
  origem->AddField("ID", TnFieldType::ftLargeint);
  constexpr int n = 20000;
  for (qlonglong i = 0; i < n; ++i) origem->CarregarLinha({i % 15000});
  origem->FinalizarCarga();
  auto ds = std::make_unique<TnClientDataSet>();
  ds->AddField("TEXTO", TnFieldType::ftString);
  ds->CreateDataSet();
  TnField& id = origem->FieldByName("ID");
  int chamadas = 0;
  TnCampoCarga c;
  c.Campo = 0;
  c.Origem = {0};
  c.Valor = [&] {
    ++chamadas;
    return QString::number(id.AsLargeInt());
  };
  ds->CarregarColunas(*origem, {c});
  ds->FinalizarCarga();
  ASSERT_EQ(ds->RecordCount(), n);
  EXPECT_GT(chamadas, 15000);
  int r = 0;
  for (ds->First(); !ds->Eof(); ds->Next(), ++r) ASSERT_EQ(ds->FieldByName("TEXTO").AsString(), QString::number(r % 15000)) << r;
}

// A value that does not convert, or a report that stops the load, takes the rows of the load away and nothing
// else; a field outside either dataset or a computed field of too many origins is refused before any row.
TEST(ClientDataSetCarga, CarregarColunasComErroNaoDeixaLinhas) {
  auto origem = CriarOrigemColunas();
  auto ds = std::make_unique<TnClientDataSet>();
  ds->AddField("ID", TnFieldType::ftLargeint);
  ds->AddField("NUMERO", TnFieldType::ftInteger);
  ds->CreateDataSet();
  ds->CarregarLinha({qlonglong(100), 1});
  const auto copia = [](int ADestino, int AOrigem) {
    TnCampoCarga c;
    c.Campo = ADestino;
    c.Origem = {AOrigem};
    return c;
  };
  TnCampoCarga texto = copia(1, origem->FieldByName("NOME").Index());  // "Alfa" is no number
  EXPECT_THROW(ds->CarregarColunas(*origem, {copia(0, 0), texto}), Exception);
  EXPECT_THROW(ds->CarregarColunas(*origem, {copia(0, 0)}, [](int, int) { throw Exception("parou"); }), Exception);
  EXPECT_THROW(ds->CarregarColunas(*origem, {copia(2, 0)}), Exception);
  EXPECT_THROW(ds->CarregarColunas(*origem, {copia(0, 9)}), Exception);
  TnCampoCarga muitas = copia(0, 0);
  muitas.Origem = {0, 1, 2, 3, 4};
  muitas.Valor = [] { return 1; };
  EXPECT_THROW(ds->CarregarColunas(*origem, {muitas}), Exception);
  EXPECT_THROW(ds->CarregarColunas(*ds, {copia(0, 0)}), Exception);
  ds->FinalizarCarga();
  ASSERT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName("ID").AsLargeInt(), 100);
  EXPECT_EQ(ds->FieldByName("NUMERO").AsInteger(), 1);
  // and it loads again
  ds->CarregarColunas(*origem, {copia(0, 0)});
  ds->FinalizarCarga();
  EXPECT_EQ(ds->RecordCount(), 5);
}

// A source given up loads what the same source copied loads, whether its columns can be taken (every row, in load
// order, into an empty dataset) or not (filtered and indexed, or rows already there); a source field read twice or
// by a computed field, a narrower integer and an untyped column are still copied. The source ends closed, unless
// the load fails: then it keeps every row and the load leaves none.
TEST(ClientDataSetCarga, CarregarColunasDeOrigemEntregue) {
  const auto origem = [](bool AInteira) {
    auto ds = CriarOrigemColunas();
    if (AInteira) {
      ds->SetFiltered(false);
      ds->SetIndexFieldNames({});
    }
    return ds;
  };
  const auto destino = [](bool AComLinha) {
    auto ds = std::make_unique<TnClientDataSet>();
    ds->AddField("ID", TnFieldType::ftLargeint);
    ds->AddField("ID32", TnFieldType::ftInteger);
    ds->AddField("NOME", TnFieldType::ftString, 20);
    ds->AddField("QUANDO", TnFieldType::ftDateTime);
    ds->AddField("DIA", TnFieldType::ftDate);
    ds->AddField("ATIVO", TnFieldType::ftBoolean);
    ds->AddField("EXTRA", TnFieldType::ftUnknown);
    ds->AddField("GRANDE", TnFieldType::ftLargeint);
    ds->AddField("ROTULO", TnFieldType::ftString);
    ds->CreateDataSet();
    if (AComLinha) ds->CarregarLinha({qlonglong(100), 100, "Gama"});
    return ds;
  };
  const auto campos = [](TnClientDataSet& AOrigem) {
    // ID32 <- GRANDE; GRANDE <- GRANDE too; ROTULO reads ATIVO
    std::vector<TnCampoCarga> r = Copias({{0, 0}, {1, 6}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}});
    TnCampoCarga rotulo;
    rotulo.Campo = 8;
    rotulo.Origem = {4};
    rotulo.Valor = [&AOrigem]() -> QVariant { return QString(AOrigem.Fields(4).AsBoolean() ? "+" : "-"); };
    r.push_back(rotulo);
    return r;
  };
  const auto linhas = [](TnClientDataSet& ADs) {
    std::vector<QVector<QVariant>> r;
    for (ADs.First(); !ADs.Eof(); ADs.Next()) {
      QVector<QVariant> l;
      for (int f = 0; f < ADs.FieldCount(); ++f) l << ADs.Fields(f).Value();
      r.push_back(l);
    }
    return r;
  };
  // with liberar, the source's fields go as they are read for the last time: ATIVO is read by a copy and again by
  // ROTULO, the last field, and GRANDE by two copies
  for (const bool liberar : {false, true})
  for (const bool inteira : {true, false})
    for (const bool comLinha : {false, true}) {
      SCOPED_TRACE(std::string(inteira ? "inteira" : "filtrada") + (comLinha ? ", com linha" : "") +
                   (liberar ? ", liberando as lidas" : ""));
      auto copiada = origem(inteira);
      auto esperado = destino(comLinha);
      esperado->CarregarColunas(*copiada, campos(*copiada));
      esperado->FinalizarCarga();
      EXPECT_TRUE(copiada->Active());

      auto entregue = origem(inteira);
      auto ds = destino(comLinha);
      ds->CarregarColunas(std::move(*entregue), campos(*entregue), {}, liberar);
      ds->FinalizarCarga();
      EXPECT_FALSE(entregue->Active());
      ASSERT_EQ(ds->RecordCount(), esperado->RecordCount());
      const auto a = linhas(*ds), b = linhas(*esperado);
      for (size_t i = 0; i < a.size(); ++i)
        for (int f = 0; f < ds->FieldCount(); ++f) {
          SCOPED_TRACE(ds->Fields(f).FieldName().toStdString() + " linha " + std::to_string(i));
          EXPECT_EQ(a[i][f], b[i][f]);
          EXPECT_EQ(a[i][f].typeId(), b[i][f].typeId());
        }
      EXPECT_EQ(ds->ChangeCount(), 0);
      // the cells it took are its own to change
      ASSERT_TRUE(ds->Locate("ID", {qlonglong(3)}));
      ds->Edit();
      ds->FieldByName("NOME").SetAsString("Delta");
      ds->FieldByName("QUANDO").Clear();
      ds->Post();
      ASSERT_TRUE(ds->Locate("ID", {qlonglong(1)}));
      EXPECT_EQ(ds->FieldByName("NOME").AsString(), "Beta");
      ASSERT_TRUE(ds->Locate("ID", {qlonglong(3)}));
      EXPECT_EQ(ds->FieldByName("NOME").AsString(), "Delta");
      EXPECT_TRUE(ds->FieldByName("QUANDO").IsNull());
      // and a load from the source closed gives no rows
      auto vazio = destino(false);
      vazio->CarregarColunas(std::move(*entregue), {});
      vazio->FinalizarCarga();
      EXPECT_EQ(vazio->RecordCount(), 0);
    }
  // a failed load takes nothing: the source keeps every row and loads again
  auto entregue = origem(true);
  auto ds = destino(false);
  EXPECT_THROW(ds->CarregarColunas(std::move(*entregue), campos(*entregue), [](int, int) { throw Exception("parou"); }),
               Exception);
  ds->FinalizarCarga();
  EXPECT_EQ(ds->RecordCount(), 0);
  ASSERT_TRUE(entregue->Active());
  EXPECT_EQ(Ids(*entregue), (std::vector<qint64>{7, 3, 9, 1, 5}));
  ds->CarregarColunas(std::move(*entregue), campos(*entregue));
  ds->FinalizarCarga();
  EXPECT_EQ(ds->RecordCount(), 5);
  ASSERT_TRUE(ds->Locate("ID", {qlonglong(9)}));
  EXPECT_EQ(ds->FieldByName("QUANDO").AsDateTime(), QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC));
  EXPECT_EQ(ds->FieldByName("ID32").AsInteger(), 3);
  // one that fails after the source let fields go leaves no rows either, and the source closed, not half read
  entregue = origem(true);
  auto outro = destino(false);
  const auto pararNo = [](int AQual) {
    return [AQual](int AFeitos, int) {
      if (AFeitos == AQual) throw Exception("parou");
    };
  };
  EXPECT_THROW(outro->CarregarColunas(std::move(*entregue), campos(*entregue), pararNo(8), true), Exception);
  outro->FinalizarCarga();
  EXPECT_EQ(outro->RecordCount(), 0);
  EXPECT_FALSE(entregue->Active());
  entregue = origem(true);
  outro->CarregarColunas(std::move(*entregue), campos(*entregue), {}, true);
  outro->FinalizarCarga();
  EXPECT_EQ(Ids(*outro), (std::vector<qint64>{7, 3, 9, 1, 5}));
}

// ---------------------------------------------------------------------------------------------------------------
TEST(ClientDataSetCarga, SomarPorCategoriaNasLinhasVisiveis) {
  struct Caso {
    std::string Nome;
    TnFieldType TipoCategoria, TipoValor;
    std::vector<std::pair<QVariant, QVariant>> Linhas;
    QString Filtro{};
    std::map<QString, double> Esperado;  // by the category's text; a null one as "<nulo>"
  };
  const QVariant nulo;
  const std::vector<Caso> casos = {
      {.Nome = "textos repetidos, nulos e vazio",
       .TipoCategoria = TnFieldType::ftString,
       .TipoValor = TnFieldType::ftInteger,
       .Linhas = {{"A", 1}, {"B", 2}, {"A", 3}, {nulo, 4}, {QString(""), 5}, {nulo, nulo}, {QString(""), 1}},
       .Esperado = {{"A", 4}, {"B", 2}, {"<nulo>", 4}, {"", 6}}},
      {.Nome = "só as linhas que o filtro deixa",
       .TipoCategoria = TnFieldType::ftInteger,
       .TipoValor = TnFieldType::ftFloat,
       .Linhas = {{1, 2.5}, {2, 1.25}, {1, 0.5}, {3, 7.0}, {2, nulo}},
       .Filtro = "CAT <> 3",
       .Esperado = {{"1", 3}, {"2", 1.25}}},
      {.Nome = "lógicos somados e categoria sem tipo",
       .TipoCategoria = TnFieldType::ftUnknown,
       .TipoValor = TnFieldType::ftBoolean,
       .Linhas = {{"x", true}, {"x", false}, {5, true}, {"x", true}, {nulo, true}},
       .Esperado = {{"x", 2}, {"5", 1}, {"<nulo>", 1}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnClientDataSet ds;
    ds.AddField("CAT", c.TipoCategoria);
    ds.AddField("V", c.TipoValor);
    for (const auto& [cat, v] : c.Linhas) ds.CarregarLinha({cat, v});
    ds.FinalizarCarga();
    if (!c.Filtro.isEmpty()) {
      ds.SetFilter(c.Filtro);
      ds.SetFiltered(true);
    }
    std::map<QString, double> somas;
    for (const auto& [valor, total] : ds.SomarPorCategoria(0, 1))
      somas[valor.isNull() ? QStringLiteral("<nulo>") : valor.toString()] += total;
    EXPECT_EQ(somas, c.Esperado);
  }
  TnClientDataSet ds;
  ds.AddField("CAT", TnFieldType::ftString);
  ds.CreateDataSet();
  EXPECT_TRUE(ds.SomarPorCategoria(0, 0).empty());
  EXPECT_THROW(ds.SomarPorCategoria(0, 1), Exception);
}

// ---------------------------------------------------------------------------------------------------------------
TEST(ClientDataSetModelo, LinhasColunasDadosEEdicao) {
  auto ds = CriarClientes();
  ds->FieldByName("VALOR").Visible = false;
  ds->FieldByName("DATA").DisplayFormat = "dd/MM/yy";
  auto* m = qobject_cast<TnClientDataSetModel*>(ds->ItemModel());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m, ds->ItemModel());
  EXPECT_EQ(m->rowCount(), 5);
  EXPECT_EQ(m->columnCount(), 5);
  EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Nome do cliente");
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "ID");
  EXPECT_EQ(m->data(m->index(0, 3)).toString(), "10/03/24");
  EXPECT_EQ(m->data(m->index(0, 3), Qt::EditRole).toDate(), QDate(2024, 3, 10));
  EXPECT_EQ(m->data(m->index(0, 4)).toString(), "Sim");
  EXPECT_EQ(m->data(m->index(3, 4)).toString(), "");

  QSignalSpy reset(m, &QAbstractItemModel::modelReset);
  QSignalSpy mudou(m, &QAbstractItemModel::dataChanged);
  ds->SetIndexFieldNames("ID");
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(m->data(m->index(0, 1)).toString(), "ana");

  EXPECT_TRUE(m->setData(m->index(1, 2), 7));
  EXPECT_EQ(mudou.count(), 1);
  ds->Locate("ID", {2});
  EXPECT_EQ(ds->FieldByName("GRUPO").AsInteger(), 7);
  EXPECT_EQ(ds->ChangeCount(), 1);

  QSignalSpy erro(m, &TnClientDataSetModel::ErroEdicao);
  EXPECT_FALSE(m->setData(m->index(1, 2), "abc"));
  EXPECT_EQ(erro.count(), 1);
  EXPECT_EQ(ds->State(), TnDataSetState::dsBrowse);

  ds->SetFilter("GRUPO = 7");
  ds->SetFiltered(true);
  EXPECT_EQ(m->rowCount(), 1);
  ds->Close();
  EXPECT_EQ(m->rowCount(), 0);
}

TEST(ClientDataSetCopia, CopyFromLevaDefinicaoELinhasVisiveis) {
  auto ds = CriarClientes();
  ds->SetIndexFieldNames("ID");
  ds->SetFilter("GRUPO <> 2");
  ds->SetFiltered(true);
  TnClientDataSet copia;
  copia.CopyFrom(*ds);
  EXPECT_EQ(copia.FieldCount(), 6);
  EXPECT_EQ(copia.FieldByName("NOME").DisplayLabel, "Nome do cliente");
  EXPECT_TRUE(copia.FieldByName("ID").Required);
  EXPECT_EQ(Ids(copia), (std::vector<qint64>{1, 2, 4}));
  EXPECT_EQ(copia.ChangeCount(), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Storage: values that do not fit their column's compact form, repeated texts, a row that fails to load.

namespace {
// The value a field holds for AValor read back as it went in: same type, same nullness, equal, same time zone.
void ExpectMesmoValor(const QVariant& ALido, const QVariant& AEsperado, const std::string& ACaso) {
  EXPECT_EQ(ALido.typeId(), AEsperado.typeId()) << ACaso;
  EXPECT_EQ(ALido.isNull(), AEsperado.isNull()) << ACaso;
  EXPECT_EQ(ALido, AEsperado) << ACaso;
  if (AEsperado.typeId() == QMetaType::QDateTime) {
    EXPECT_EQ(ALido.toDateTime().timeSpec(), AEsperado.toDateTime().timeSpec()) << ACaso;
    EXPECT_EQ(ALido.toDateTime().offsetFromUtc(), AEsperado.toDateTime().offsetFromUtc()) << ACaso;
  }
  if (AEsperado.typeId() == QMetaType::QString) {
    EXPECT_EQ(ALido.toString().isNull(), AEsperado.toString().isNull()) << ACaso;
  }
}
}  // namespace

TEST(ClientDataSetArmazenamento, ValorForaDaFormaCompactaVoltaComoEntrou) {
  struct Caso {
    const char* Nome;
    TnFieldType Tipo;
    QVariant Valor;
  };
  const QDate d(2024, 3, 10);
  const std::vector<Caso> casos = {
      {"data-hora UTC", TnFieldType::ftDateTime, QDateTime(d, QTime(10, 0), Qt::UTC)},
      {"data-hora com deslocamento", TnFieldType::ftDateTime, QDateTime(d, QTime(10, 0), Qt::OffsetFromUTC, -3 * 3600)},
      {"data-hora inválida", TnFieldType::ftDateTime, QDateTime()},
      {"data inválida", TnFieldType::ftDate, QDate()},
      {"texto nulo", TnFieldType::ftString, QString()},
      {"texto vazio", TnFieldType::ftString, QString("")},
      {"blob", TnFieldType::ftBlob, QByteArray("\x00\x01", 2)},
      {"sem tipo", TnFieldType::ftUnknown, QStringList{"a", "b"}},
      {"data-hora local com milissegundos", TnFieldType::ftDateTime, QDateTime(d, QTime(23, 59, 59, 999))},
      {"data antiga", TnFieldType::ftDate, QDate(1, 1, 1)},
  };
  for (const Caso& c : casos) {
    TnClientDataSet ds;
    ds.AddField("ID", TnFieldType::ftInteger);
    ds.AddField("V", c.Tipo);
    ds.CarregarLinha({1, c.Valor});
    ds.FinalizarCarga();
    const QVariant esperado = nConverterValor(c.Tipo, c.Valor);
    ExpectMesmoValor(ds.FieldByName("V").Value(), esperado, std::string(c.Nome) + " (carga)");
    // typed in, changed to an ordinary value and back through the change log
    ds.Append();
    ds.FieldByName("ID").SetAsInteger(2);
    ds.FieldByName("V").SetValue(c.Valor);
    ds.Post();
    ExpectMesmoValor(ds.FieldByName("V").Value(), esperado, std::string(c.Nome) + " (edição)");
    ds.MergeChangeLog();
    ds.Edit();
    ds.FieldByName("V").Clear();
    ds.Post();
    EXPECT_TRUE(ds.FieldByName("V").IsNull()) << c.Nome;
    ExpectMesmoValor(ds.FieldByName("V").OldValue(), esperado, std::string(c.Nome) + " (OldValue)");
    ds.CancelUpdates();
    ExpectMesmoValor(ds.FieldByName("V").Value(), esperado, std::string(c.Nome) + " (CancelUpdates)");
    ExpectMesmoValor(ds.Lookup("ID", {1}, "V"), esperado, std::string(c.Nome) + " (Lookup)");
  }
}

TEST(ClientDataSetArmazenamento, TextoRepetidoEditadoNumaLinhaSoMudaEla) {
  TnClientDataSet ds;
  ds.AddField("ID", TnFieldType::ftInteger);
  ds.AddField("NOME", TnFieldType::ftString);
  for (int i = 1; i <= 3; ++i) ds.CarregarLinha({i, QString("Empresa A")});
  ds.FinalizarCarga();
  const auto nomes = [](TnClientDataSet& ADs) {
    QStringList r;
    for (ADs.First(); !ADs.Eof(); ADs.Next()) r << ADs.FieldByName("NOME").AsString();
    return r;
  };
  ds.SetRecNo(2);
  ds.Edit();
  ds.FieldByName("NOME").SetAsString("Empresa B");
  ds.Post();
  EXPECT_EQ(ds.FieldByName("NOME").OldValue().toString(), "Empresa A");
  EXPECT_EQ(nomes(ds), (QStringList{"Empresa A", "Empresa B", "Empresa A"}));
  TnClientDataSet copia;
  copia.CopyFrom(ds);
  copia.First();
  copia.Edit();
  copia.FieldByName("NOME").SetAsString("Empresa C");
  copia.Post();
  EXPECT_EQ(nomes(copia), (QStringList{"Empresa C", "Empresa B", "Empresa A"}));
  EXPECT_EQ(nomes(ds), (QStringList{"Empresa A", "Empresa B", "Empresa A"}));
  ds.SetIndexFieldNames("NOME;ID");
  EXPECT_EQ(Ids(ds), (std::vector<qint64>{1, 3, 2}));
  EXPECT_TRUE(ds.Locate("NOME", {QString("empresa b")}, true));
  EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);
  ds.CancelUpdates();
  EXPECT_EQ(nomes(ds), (QStringList{"Empresa A", "Empresa A", "Empresa A"}));
}

// Mostly distinct texts stop being looked up in the column's pool part-way through the load: every row still reads,
// sorts and is found by its own text.
TEST(ClientDataSetArmazenamento, TextosQuaseTodosDistintos) {
  constexpr int n = 20000;
  TnClientDataSet ds;
  ds.AddField("ID", TnFieldType::ftInteger);
  ds.AddField("NOME", TnFieldType::ftString);
  for (int i = 0; i < n; ++i)
    ds.CarregarLinha({i, i % 10 == 0 ? QString("Repetido") : QStringLiteral("Nome %1").arg(n - i, 5, 10, QChar('0'))});
  ds.FinalizarCarga();
  ASSERT_TRUE(ds.Locate("NOME", {QString("Nome 12345")}));
  EXPECT_EQ(ds.FieldByName("ID").AsInteger(), n - 12345);
  ds.Edit();
  ds.FieldByName("NOME").SetAsString("Repetido");
  ds.Post();
  ds.SetIndexFieldNames("NOME;ID");
  ds.First();
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Nome 00001");
  ds.Last();
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Repetido");
  EXPECT_EQ(ds.FieldByName("ID").AsInteger(), n - 10);
  ds.SetFilter("NOME = 'Repetido'");
  ds.SetFiltered(true);
  EXPECT_EQ(ds.RecordCount(), n / 10 + 1);
}

TEST(ClientDataSetArmazenamento, LinhaQueNaoConverteNaoEntraPelaMetade) {
  TnClientDataSet ds;
  ds.AddField("NOME", TnFieldType::ftString);
  ds.AddField("GRUPO", TnFieldType::ftInteger);
  ds.AddField("DATA", TnFieldType::ftDateTime);
  ds.CarregarLinha({QString("Ana"), 1, QString("2024-01-05 10:00:00")});
  EXPECT_THROW(ds.CarregarLinha({QString("Bia"), QString("abc"), QString("2024-01-06")}), Exception);
  EXPECT_THROW(ds.CarregarLinha({QString("Caio"), 2, QString("ontem")}), Exception);
  ds.CarregarLinha({QString("Duda"), 4});
  ds.FinalizarCarga();
  ASSERT_EQ(ds.RecordCount(), 2);
  ds.Last();
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Duda");
  EXPECT_EQ(ds.FieldByName("GRUPO").AsInteger(), 4);
  EXPECT_TRUE(ds.FieldByName("DATA").IsNull());
  ds.First();
  EXPECT_EQ(ds.FieldByName("DATA").AsDateTime(), QDateTime(QDate(2024, 1, 5), QTime(10, 0)));
}

// 100k rows through load, index switches, filter, search and walk give the right rows (speed: bench_clientdataset).
TEST(ClientDataSetDesempenho, CemMilLinhas) {
  constexpr int n = 100000;
  TnClientDataSet ds;
  ds.AddField("ID", TnFieldType::ftLargeint);
  ds.AddField("GRUPO", TnFieldType::ftInteger);
  ds.AddField("NOME", TnFieldType::ftString);
  ds.AddField("DATA", TnFieldType::ftDateTime);
  for (int i = 0; i < n; ++i)
    ds.CarregarLinha({qlonglong(n - i), i % 97, QStringLiteral("Nome %1").arg(i % 1000),
                      QStringLiteral("2024-01-%1 10:00:00").arg(1 + i % 28, 2, 10, QChar('0'))});
  ds.FinalizarCarga();
  ds.SetIndexFieldNames("GRUPO;NOME");
  ds.SetIndexFieldNames("ID");
  ds.SetFilter("GRUPO = 5 or NOME like 'Nome 99%'");
  ds.SetFiltered(true);
  const int filtradas = ds.RecordCount();
  ds.SetFiltered(false);
  for (int i = 1; i <= 1000; ++i) ASSERT_TRUE(ds.FindKey({qlonglong(i * 97)}));
  qint64 soma = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) soma += ds.FieldByName("id").AsLargeInt();
  ds.First();
  for (int i = 0; i < 2000; ++i) {  // edits that move rows in an indexed dataset
    ds.First();
    ds.Edit();
    ds.FieldByName("ID").SetAsLargeInt(n + i + 1);
    ds.Post();
  }
  EXPECT_EQ(soma, qint64(n) * (n + 1) / 2);
  EXPECT_GT(filtradas, 1000);
  EXPECT_EQ(ds.ChangeCount(), 2000);
}
