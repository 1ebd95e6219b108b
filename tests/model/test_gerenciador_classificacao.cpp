// The order-column manager: the moves and renumbering over a dataset (the callback gets the whole list), a delete
// that closes the gap keeping the order, and, bound to a registration data module, one write of the final numbers
// in one transaction, the stored order untouched when the database refuses.
#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "model/nKivGerenciadorClassificacao_U.h"
#include "nCadastroTeste.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"

using namespace Ncadastroteste;

namespace {

// Rows A..E with orders 1..5, in that order.
std::unique_ptr<TnClientDataSet> Linhas() {
  auto cds = TnClientDataSet::Novo({{.Nome = "ID", .Tipo = TnFieldType::ftLargeint},
                                    {.Nome = "NOME", .Tipo = TnFieldType::ftString, .Tamanho = 10},
                                    {.Nome = "ORDEM", .Tipo = TnFieldType::ftInteger}});
  // The counter fills both ID and ORDEM, so a row's id still tells its starting position after it
  // has been moved.
  int i = 0;
  for (const char* n : {"A", "B", "C", "D", "E"}) {
    ++i;
    cds->Append();
    cds->FieldByName("ID").SetAsLargeInt(i);
    cds->FieldByName("NOME").SetAsString(n);
    cds->FieldByName("ORDEM").SetAsInteger(i);
    cds->Post();
  }
  // The appended rows become the dataset's base state, so they no longer count as pending inserts.
  cds->MergeChangeLog();
  // With the index on ORDEM, a row changes place as soon as its number is posted, and walking the
  // dataset gives the current order.
  cds->SetIndexFieldNames("ORDEM");
  return cds;
}

// "A1 B2 ..." in the dataset's order.
QString Estado(TnClientDataSet& ACds) {
  // The walk leaves the dataset at its end, so anything that depends on the current row has to be
  // checked before this is called.
  QStringList r;
  for (ACds.First(); !ACds.Eof(); ACds.Next())
    r << ACds.FieldByName("NOME").AsString() + ACds.FieldByName("ORDEM").AsString();
  return r.join(u' ');
}

QString Lista(const TnKivListaClassif& AL) {
  QStringList r;
  // Each entry contributes exactly one colon, which the tests count to learn how many rows the
  // callback received.
  for (const auto& p : AL) r << QStringLiteral("%1:%2").arg(p.first).arg(p.second);
  return r.join(u' ');
}

TEST(GerenciadorClassificacao, MovimentosERenumeracao) {
  struct Caso {
    const char* Nome;
    const char* Linha;  // the current row
    std::function<void(TnKivGerenciadorClassificacaoMenu&)> Acao;
    const char* Esperado;
    // True when OnDepoisTrocar must fire, and then exactly once. A move that has nowhere to go,
    // such as up on the first row, still fires it; a cancelled question does not.
    bool Callback;
    bool AutomaticoDepois;
  };
  const auto item = [](int AIndice) {
    // The action is picked by its position in the menu, so these cases depend on the order of
    // captions checked at the end of the test: 0 is the start, 3 the end and 5 "Arrumar".
    return [AIndice](TnKivGerenciadorClassificacaoMenu& g) { g.GetPopupMenu().at(AIndice).Acao(); };
  };
  const std::vector<Caso> casos = {
      {"B para a posição 4", "B", [](auto& g) {
         // The answer is queued before the move asks for it. B goes from 2 to 4, so C and D each
         // step back by one to 2 and 3.
         Ndialogs::Roteiro()->ResponderTexto("4");
         g.MoverParaPosicao();
       }, "A1 C2 D3 B4 E5", true, false},
      {"para cima na primeira", "A", item(1), "A1 B2 C3 D4 E5", true, false},
      {"para baixo na última", "E", item(2), "A1 B2 C3 D4 E5", true, false},
      {"para o fim", "B", item(3), "A1 C2 D3 E4 B5", true, false},
      {"para o início", "D", item(0), "D1 A2 B3 C4 E5", true, false},
      {"para cima", "C", item(1), "A1 C2 B3 D4 E5", true, false},
      {"pergunta de novo em 0 e em texto", "E", [](auto& g) {
         // Three answers are queued because 0 and "abc" are refused and the question is asked
         // again. With 2 accepted, E takes that place and B, C and D move on to 3, 4 and 5.
         Ndialogs::Roteiro()->ResponderTexto("0");
         Ndialogs::Roteiro()->ResponderTexto("abc");
         Ndialogs::Roteiro()->ResponderTexto("2");
         g.MoverParaPosicao();
       }, "A1 E2 B3 C4 D5", true, false},
      {"cancelada não muda", "B", [](auto& g) {
         Ndialogs::Roteiro()->CancelarEntrada();
         g.MoverParaPosicao();
       }, "A1 B2 C3 D4 E5", false, false},
      {"arrumar liga o automático sem callback", "A", item(5), "A1 B2 C3 D4 E5", false, true},
  };
  // Has to exist before the actions run, because they queue their answers through Roteiro().
  Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    auto cds = Linhas();
    // Declared after the dataset it works on, so it is destroyed first.
    TnKivGerenciadorClassificacaoMenu g(*cds, "ID", "ORDEM");
    QStringList chamadas;
    g.OnDepoisTrocar = [&](const TnKivListaClassif& l) { chamadas << Lista(l); };
    ASSERT_TRUE(cds->Locate("NOME", {c.Linha}));
    c.Acao(g);
    // Checked before Estado, which moves the cursor.
    EXPECT_EQ(cds->FieldByName("NOME").AsString(), c.Linha);  // back on the row it was on
    EXPECT_EQ(Estado(*cds), c.Esperado);
    EXPECT_EQ(chamadas.size(), c.Callback ? 1 : 0);
    if (c.Callback) EXPECT_EQ(chamadas.value(0).count(u':'), 5);  // every row, changed or not
    EXPECT_EQ(g.AtualizacaoAutomatica(), c.AutomaticoDepois);
  }
  const auto& menu = TnKivGerenciadorClassificacaoMenu(*Linhas(), "ID", "ORDEM").GetPopupMenu();
  QStringList captions;
  for (const auto& m : menu) captions << m.Caption;
  EXPECT_EQ(captions, (QStringList{"Mover para o início", "Mover para cima", "Mover para baixo", "Mover para o fim",
                                   "Mover para...", "Arrumar"}));
}

TEST(GerenciadorClassificacao, AutomaticoFechaOBuracoDaExclusaoEReposicionaAoGravar) {
  auto cds = Linhas();
  TnKivGerenciadorClassificacao g(*cds, "ID", "ORDEM");
  int chamadas = 0;
  g.OnDepoisTrocar = [&](const TnKivListaClassif&) { ++chamadas; };
  // off: a post changes nothing else
  ASSERT_TRUE(cds->Locate("NOME", {"E"}));
  // E is given the number B already has. With automatic renumbering off, both rows keep 2 and the
  // gap at 5 remains.
  cds->Edit();
  cds->FieldByName("ORDEM").SetAsInteger(2);
  cds->Post();
  EXPECT_EQ(Estado(*cds), "A1 B2 E2 C3 D4");
  EXPECT_EQ(chamadas, 0);
  ASSERT_TRUE(cds->Locate("NOME", {"E"}));
  cds->Edit();
  // E goes back to 5 so that the automatic part starts from a sequence without ties or gaps.
  cds->FieldByName("ORDEM").SetAsInteger(5);
  cds->Post();

  g.LigarAtualizacaoAutomatica();
  ASSERT_TRUE(cds->Locate("NOME", {"B"}));
  // Removing B leaves 1, 3, 4, 5. C, D and E close up to 2, 3 and 4, and the callback fires once
  // for the whole change, not once per row.
  cds->Delete();
  EXPECT_EQ(Estado(*cds), "A1 C2 D3 E4");
  EXPECT_EQ(chamadas, 1);
  ASSERT_TRUE(cds->Locate("NOME", {"E"}));
  cds->Edit();
  // E moves from 4 to the 2 held by C. The row just posted wins the place, so C and D are pushed
  // to 3 and 4.
  cds->FieldByName("ORDEM").SetAsInteger(2);
  cds->Post();
  EXPECT_EQ(Estado(*cds), "A1 E2 C3 D4");
  EXPECT_EQ(chamadas, 2);
}

TEST(GerenciadorClassificacao, VazioNaoFazNada) {
  TnClientDataSet cds;
  cds.Definir({{.Nome = "ID", .Tipo = TnFieldType::ftLargeint},
               {.Nome = "ORDEM", .Tipo = TnFieldType::ftInteger}});
  TnKivGerenciadorClassificacaoMenu g(cds, "ID", "ORDEM");
  int chamadas = 0;
  g.OnDepoisTrocar = [&](const TnKivListaClassif&) { ++chamadas; };
  // "Mover para..." is left out because it asks for a position, and no scripted dialog is set up
  // in this test.
  for (const auto& m : g.GetPopupMenu())
    if (m.Caption != "Mover para...") m.Acao();
  EXPECT_EQ(chamadas, 0);
}

class ClassificacaoDM : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    CriarTabelas();
    Nutildb::ExecutarSQLDireto(
        "INSERT INTO CADO (ID, NOME, ORDEM) VALUES (1, 'A', 1), (2, 'B', 2), (3, 'C', 3), (4, 'D', 4), (5, 'E', 5)");
    FClasses = std::make_unique<Nutilform::TnRegistroClassesEscopo>(Classes());
  }
  void TearDown() override {
    // The data modules go first, while their registered classes and the database still exist; the
    // registration is dropped next and the database last.
    Nutilform::DestruirTodosDM();
    FClasses.reset();
    TnTesteBanco::TearDown();
  }
  static QString Banco() {
    QStringList r;
    // Reads the table and not the dataset, so it shows what was really stored. Ties in ORDEM are
    // settled by ID.
    auto ds = Nutildb::ExecutarSQL("SELECT NOME, ORDEM FROM CADO ORDER BY ORDEM, ID");
    for (ds->First(); !ds->Eof(); ds->Next()) r << ds->FieldByName("NOME").AsString() + ds->FieldByName("ORDEM").AsString();
    return r.join(u' ');
  }
  Ndialogs::TnDialogosRoteirizadosEscopo FDialogos;
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FClasses;
};
KIV_TESTE_BANCO(ClassificacaoDM);

TEST_P(ClassificacaoDM, GravaOsNumerosFinaisDeUmaVezOuNada) {
  TnConfiguracaoUsuario adm;
  adm.Codigo = 0;
  adm.TodosDireitos = true;
  // The user is logged in before the data module is created and configured, and stays so until the
  // end of the test.
  TnUsuarioLogadoEscopo u(adm);
  TnActionList lista;
  TnAction& acao = lista.Criar(Nutilform::NomeAction("TnCadOrdemTeste"));
  auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>("TnCadOrdemTeste", &acao);
  dm->Configurar();
  TnKivGerenciadorClassificacaoDM ger(*dm, "ID", "ORDEM");
  ger.Init();
  // After Init the order column is read-only in the data module, so its numbers are left to the
  // manager.
  EXPECT_TRUE(dm->DefCampo("ORDEM").ReadOnly);
  ASSERT_NE(ger.BotaoClassif(), nullptr);
  EXPECT_EQ(ger.BotaoClassif()->Atalho, "Ctrl+F3");
  ASSERT_EQ(ger.BotaoClassif()->Menu.size(), 6u);
  TnKivGerenciadorClassificacaoMenu& g = *ger.Gerenciador();
  int erros = 0;
  ger.SetBeforePostError([&] { ++erros; });

  // "para o fim" would write the largest number first; the table refuses 1000 and more
  ASSERT_TRUE(dm->nClientDataSet().Locate("NOME", {"B"}));
  // B goes from 2 to 5 while C, D and E drop to 2, 3 and 4. Only these final numbers may reach the
  // table.
  g.MoverFim();
  EXPECT_EQ(Banco(), "A1 C2 D3 E4 B5");
  EXPECT_TRUE(acao.GetControlaDireito());  // back on after the renumbering
  EXPECT_EQ(dm->nClientDataSet().ChangeCount(), 0);

  // delete with renumbering on: the gap closes in one write
  ASSERT_TRUE(dm->nClientDataSet().Locate("NOME", {"C"}));
  // Queued before Excluir, which asks for confirmation.
  FDialogos->ResponderBotao("Sim");
  ASSERT_TRUE(dm->Excluir());
  EXPECT_EQ(Banco(), "A1 D2 E3 B4");

  // a refusal in the middle (the table refuses 13, which the renumbering of 14 rows with a gap there gives):
  // nothing of it is stored, the dataset is as it was
  for (int i = 0; i < 10; ++i)
    Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO CADO (ID, NOME, ORDEM) VALUES (%1, 'X%1', %2)")
                                   .arg(10 + i)
                                   .arg(i < 8 ? 5 + i : 6 + i));
  // The new rows went straight into the table, so the dataset has to be reloaded to see them. They
  // hold 5 to 12, 14 and 15; after the four existing rows, closing the gap would turn 14 into 13,
  // the refused value.
  dm->Refresh();
  ASSERT_TRUE(dm->nClientDataSet().Locate("NOME", {"B"}));
  const QString antes = Banco();
  EXPECT_THROW(g.Arrumar(), Exception);
  EXPECT_EQ(Banco(), antes);
  // The counter has been running since the start of the test, so 1 also shows that the earlier
  // move and delete reported no error.
  EXPECT_EQ(erros, 1);
  EXPECT_EQ(dm->nClientDataSet().ChangeCount(), 0);
  // The action's access control must be back on after a failed write too, not only after a
  // successful one.
  EXPECT_TRUE(acao.GetControlaDireito());
}

TEST_P(ClassificacaoDM, SemOValor16NaoHaBotaoClassificacao) {
  TnConfiguracaoUsuario staff;
  staff.Codigo = 9;
  TnActionList lista;
  TnAction& acao = lista.Criar(Nutilform::NomeAction("TnCadOrdemTeste"));
  // This user gets only the insert right on the action, which is not enough for the reordering
  // button.
  staff.DefinirDireitoAction(acao.Name(), TnDireitoCadastro::Inserir);
  TnUsuarioLogadoEscopo u(staff);
  auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>("TnCadOrdemTeste", &acao);
  dm->Configurar();
  TnKivGerenciadorClassificacaoDM ger(*dm, "ID", "ORDEM");
  ger.Init();
  EXPECT_EQ(ger.BotaoClassif(), nullptr);
  EXPECT_EQ(dm->ToolButton("Classificação"), nullptr);
  // Without the button the user cannot move rows, but automatic renumbering is still on, so the
  // order column is kept in sequence for this user too.
  EXPECT_TRUE(ger.Gerenciador()->AtualizacaoAutomatica());
}

}  // namespace
