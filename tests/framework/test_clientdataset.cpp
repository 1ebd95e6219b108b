// TnClientDataSet: fields, cursor, bookmarks, controls, the sums by category, the item model.
#include "db/nClientDataSetModel_U.h"
#include "db/nClientDataSet_U.h"
#include "nClientDataSetTeste.h"

#include <QSignalSpy>
#include <map>

#include <gtest/gtest.h>

using namespace Nclientdatasetteste;

TEST(ClientDataSetCampos, NomeSemCaixaEMensagemDeCampoAusente) {
  auto ds = CriarClientes();
  // Comparing addresses proves that both spellings reach the same field object, not two fields
  // with equal contents.
  EXPECT_EQ(&ds->FieldByName("nome"), &ds->FieldByName("NOME"));
  EXPECT_EQ(ds->FindField("Grupo")->Index(), 2);
  EXPECT_EQ(ds->FindField("XYZ"), nullptr);
  // The text itself is checked here, so a plain EXPECT_THROW would not do. FAIL() ends the test
  // when the lookup raises nothing.
  try {
    ds->FieldByName("XYZ");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Campo 'XYZ' não encontrado."));
  }
  EXPECT_THROW(ds->AddField("OUTRO", TnFieldType::ftString), Exception);  // open dataset
}

TEST(ClientDataSetCampos, DeclaracaoDefineCamposIndiceEAbreVazio) {
  using F = TnFieldType;
  // Novo hands back a dataset already open and indexed, with no CreateDataSet call. A member left
  // out of a field's braces keeps its default, which is how NOME comes out visible further down.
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
  EXPECT_EQ(nome.DisplayLabel, QStringLiteral("Razão Social"));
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
  // NOME decides first, so "Alfa" (3) leads. The two "Beta" rows tie and ID settles them, 1 before
  // 2, although 2 was loaded earlier.
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{3, 1, 2}));
  EXPECT_EQ(ds->FieldByName("COMPETENCIA").TextoDoValor(QDate(2024, 5, 1)), "05/2024");

  // a wrong declaration raises
  TnClientDataSet outro;
  // Names that differ only in case count as duplicates, as they must when lookup ignores case. The
  // next line shows that an index over an undeclared field is refused too.
  EXPECT_THROW(outro.Definir({{.Nome = "ID"}, {.Nome = "id"}}), Exception);
  EXPECT_THROW(TnClientDataSet::Novo({{.Nome = "ID"}}, "NADA"), Exception);
  EXPECT_THROW(ds->Definir({{.Nome = "OUTRO"}}), Exception);  // open dataset
}

// ---------------------------------------------------------------------------------------------------------------
TEST(ClientDataSetCursor, NavegacaoEFlags) {
  auto ds = CriarClientes();
  EXPECT_EQ(ds->RecordCount(), 5);
  EXPECT_EQ(Ids(*ds), (std::vector<qint64>{3, 1, 5, 2, 4}));
  // The walk made by the check above leaves the cursor at the end. Eof is on, yet RecNo still
  // reads 5: the cursor rests on the last row and not beyond it, which is why Prior goes to 4.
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
  // From row 1 of 5 a move of 10 cannot be completed. It returns false but still goes as far as it
  // can, to the end, instead of staying put.
  EXPECT_FALSE(ds->MoveBy(10));
  EXPECT_TRUE(ds->Eof());
  // RecNo counts from 1 in the visible order 3, 1, 5, 2, 4, so the second row is ID 1.
  ds->SetRecNo(2);
  EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 1);

  // With no rows, Bof and Eof are both on and RecNo is 0, so a loop on Eof runs zero times and a
  // field reads as null. A closed dataset is different: moving the cursor raises.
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
TEST(ClientDataSetBookmark, ValidoAtravesDeIndiceEFiltro) {
  auto ds = CriarClientes();
  // A bookmark names a row, not a position. It is taken on the fourth row and must still lead to
  // ID 2 after the index by NOME reorders everything.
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
  // The filter has to go before the bookmark can be reached again. Delete acts on the cursor's
  // row, so the goto also makes sure that the bookmarked row is the one removed.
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
  // Disabled twice on purpose: the calls are counted, and each needs its own EnableControls. The
  // first one below therefore changes nothing and releases no notification.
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
  // Next has nowhere to go from the row just appended at the end, so it fires no scroll. The
  // single one counted comes from First.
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
  // The throw unwinds the block, so the scope's destructor runs before EXPECT_THROW catches the
  // exception. The checks that follow rely on that.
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
  // The spy adds up over the whole test: one notification from the failed block and one from the
  // nested pair, sent when the outer scope ended.
  EXPECT_EQ(dados.count(), 2);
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
  // A default QVariant is null, which is a category apart from the empty text. In the first case
  // null gets 4, since its second row has a null value that adds nothing, while the empty text
  // gets 5 + 1 = 6.
  const QVariant nulo;
  const std::vector<Caso> casos = {
      {.Nome = "textos repetidos, nulos e vazio",
       .TipoCategoria = TnFieldType::ftString,
       .TipoValor = TnFieldType::ftInteger,
       .Linhas =
           {{"A", 1}, {"B", 2}, {"A", 3}, {nulo, 4}, {QStringLiteral(""), 5}, {nulo, nulo}, {QStringLiteral(""), 1}},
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
    // Totals are gathered by text with +=, so the check depends neither on the order of the
    // returned entries nor on each category coming in a single one.
    std::map<QString, double> somas;
    for (const auto& [valor, total] : ds.SomarPorCategoria(0, 1))
      somas[valor.isNull() ? QStringLiteral("<nulo>") : valor.toString()] += total;
    EXPECT_EQ(somas, c.Esperado);
  }
  TnClientDataSet ds;
  ds.AddField("CAT", TnFieldType::ftString);
  ds.CreateDataSet();
  // With no rows the result is empty, even with a text field as the value. Field 1 does not exist
  // here, and that raises although there is nothing to sum.
  EXPECT_TRUE(ds.SomarPorCategoria(0, 0).empty());
  EXPECT_THROW(ds.SomarPorCategoria(0, 1), Exception);
}

// ---------------------------------------------------------------------------------------------------------------
TEST(ClientDataSetModelo, LinhasColunasDadosEEdicao) {
  auto ds = CriarClientes();
  // A hidden field takes no column, so the fields after it move one to the left and model columns
  // stop matching field indexes. DATA is column 3 below.
  ds->FieldByName("VALOR").Visible = false;
  ds->FieldByName("DATA").DisplayFormat = "dd/MM/yy";
  auto* m = qobject_cast<TnClientDataSetModel*>(ds->ItemModel());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m, ds->ItemModel());
  EXPECT_EQ(m->rowCount(), 5);
  EXPECT_EQ(m->columnCount(), 5);
  EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Nome do cliente");
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "ID");
  // The display role gives the text made with DisplayFormat, while the edit role gives the date
  // itself.
  EXPECT_EQ(m->data(m->index(0, 3)).toString(), "10/03/24");
  EXPECT_EQ(m->data(m->index(0, 3), Qt::EditRole).toDate(), QDate(2024, 3, 10));
  EXPECT_EQ(m->data(m->index(0, 4)).toString(), "Sim");
  EXPECT_EQ(m->data(m->index(3, 4)).toString(), "");

  QSignalSpy reset(m, &QAbstractItemModel::modelReset);
  QSignalSpy mudou(m, &QAbstractItemModel::dataChanged);
  // A new order reaches the views as one full reset, not as row moves. Row 0 is ID 1 from here on.
  ds->SetIndexFieldNames("ID");
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(m->data(m->index(0, 1)).toString(), "ana");

  // Model rows count from 0, so row 1 in ID order is ID 2, and column 2 is GRUPO. The edit is
  // posted at once, as one pending change, and signals dataChanged for the cell without a reset.
  EXPECT_TRUE(m->setData(m->index(1, 2), 7));
  EXPECT_EQ(mudou.count(), 1);
  ds->Locate("ID", {2});
  EXPECT_EQ(ds->FieldByName("GRUPO").AsInteger(), 7);
  EXPECT_EQ(ds->ChangeCount(), 1);

  QSignalSpy erro(m, &TnClientDataSetModel::ErroEdicao);
  // A value that does not convert is reported through the return value and the signal, not by an
  // exception. The edit is also abandoned: the dataset must be back in dsBrowse, not left half
  // edited.
  EXPECT_FALSE(m->setData(m->index(1, 2), "abc"));
  EXPECT_EQ(erro.count(), 1);
  EXPECT_EQ(ds->State(), TnDataSetState::dsBrowse);

  ds->SetFilter("GRUPO = 7");
  ds->SetFiltered(true);
  EXPECT_EQ(m->rowCount(), 1);
  // The model outlives the closing and simply has no rows, so a view attached to it can stay.
  ds->Close();
  EXPECT_EQ(m->rowCount(), 0);
}
