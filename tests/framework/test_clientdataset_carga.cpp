// Loading a TnClientDataSet (db/nCargaDataSet_U.cpp): rows reserved, a large load shown in batches, loads by
// columns, copies, and 100k rows through load, index, filter, search and walk.
#include "db/nClientDataSet_U.h"
#include "core/Nutiltexto_U.h"
#include "nClientDataSetTeste.h"

#include <map>

#include <gtest/gtest.h>

using namespace Nclientdatasetteste;
using Nutiltexto::Latin1;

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
              return QString(nome.AsString() + Latin1(ativo.IsNull() ? "?" : ativo.AsBoolean() ? "+" : "-"));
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
