// Registration screens as a user reaches them: fixture modules registered before the program builds its menu, opened
// from their menu entries in the real shell on a fresh embedded database, driven with QTest, the table read back.
// Also the catalogue's consultations, opened through their actions over the sample office.
#include "nCadastroTeste.h"
#include "app/Nutilform_U.h"
#include "app/nAction_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "ui/nEditores_U.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nFrmConGrid_U.h"
#include "ui/nFrmMenu_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Ncadastroteste;

namespace {

using Nfixtures::Linhas;

// Returns the full menu path whose last part is AFinal, the first found, or an empty string when
// there is none. The slash in front makes the whole last part match: "Consulta de Teste" does not
// find a path that ends in "/Outra Consulta de Teste". An entry with no slash before its name is
// not found either.
QString Caminho(TnShellTeste& AShell, const QString& AFinal) {
  for (const QString& c : AShell.CaminhosMenu())
    if (c.endsWith(QStringLiteral("/") + AFinal)) return c;
  return {};
}

// Each test gets its own shell, tables and rows, so the codes and counts the tests expect start
// from the same state: masters 1 and 2, and one detail of master 1.
class CadastroTela : public ::testing::Test {
protected:
  void SetUp() override {
    FClasses = std::make_unique<Nutilform::TnRegistroClassesEscopo>(ClassesComMenu());
    FShell = std::make_unique<TnShellTeste>();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use FShell
    // without checking it again.
    ASSERT_TRUE(FShell->Iniciar());
    CriarTabelas();
    Nfixtures::Exec("INSERT INTO CADM (ID, NOME, CODIGO, ATIVO) VALUES (1, 'Alfa', 10, '1'), (2, 'Beta', 20, '1')");
    Nfixtures::Exec("INSERT INTO CADD (ID, MESTREID, DESCR) VALUES (11, 1, 'a1')");
    // The rows above carry their own IDs and do not move the sequence. Set to 2, it gives 3 to the
    // next master, which is the ID the tests look for after a "Novo".
    Nfixtures::AvancarSequencia("GLCADM", 2);
    Nfixtures::AvancarSequencia("GLCADD", 100);
  }
  void TearDown() override {
    // The shell goes before the class registrations it was started with, the reverse of SetUp. The
    // members' own destruction would keep the same order, since FShell is declared after FClasses.
    FShell.reset();
    FClasses.reset();
  }
  // Opens the window through its menu entry, or returns null when the entry is missing or the
  // window is of another type, so the callers check the result. EXPECT is used because an ASSERT
  // can't stand in a function that returns a value; the message lists the menu paths that do
  // exist.
  TnFrmCadastro* AbrirCadastro() {
    const QString c = Caminho(*FShell, "Cadastro de Teste");
    EXPECT_FALSE(c.isEmpty()) << FShell->CaminhosMenu().join(", ").toStdString();
    return dynamic_cast<TnFrmCadastro*>(FShell->AcionarMenu(c));
  }
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FClasses;
  std::unique_ptr<TnShellTeste> FShell;
};

// The three operations run in one window, so each count builds on the step before: three rows
// after the insertion, still three after the declined deletion, two at the end.
TEST_F(CadastroTela, IncluiAlteraEExcluiComConfirmacao) {
  TnFrmCadastro* j = AbrirCadastro();
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->windowTitle(), "Cadastro de Teste");
  ASSERT_NE(j->PaginasDetalhes(), nullptr);  // the items below the record
  EXPECT_EQ(j->PaginasDetalhes()->count(), 1);

  // new
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Novo"));
  TnShellTeste::Digitar(TnShellTeste::Campo(j, "NOME"), "Gama");
  TnShellTeste::Digitar(TnShellTeste::Campo(j, "CODIGO"), "30");
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  // ATIVO is not typed, yet the new row must read 1, so the value a new record starts with is
  // checked along with the typed ones.
  EXPECT_EQ(Linhas("select ID, NOME, CODIGO, ATIVO from CADM order by ID"),
            (QStringList{"1|Alfa|10|1", "2|Beta|20|1", "3|Gama|30|1"}));

  // edit a row chosen in the grid
  ASSERT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), "Beta"));
  TnShellTeste::Digitar(TnShellTeste::Campo(j, "NOME"), "Beta Editado");
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  EXPECT_EQ(Linhas("select NOME from CADM where ID = 2"), QStringList{"Beta Editado"});

  // delete: declined, then confirmed
  ASSERT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), "Alfa"));
  // The answer is set before the click, because the question is asked and answered while the click
  // is being handled.
  FShell->Dialogos().ResponderBotao("Não");
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Excluir"));
  EXPECT_EQ(Nfixtures::Contar("select count(*) from CADM"), 3);
  FShell->Dialogos().ResponderBotao("Sim");
  // "Alfa" is still the current record after the refusal, so the second deletion needs no new
  // click in the grid.
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Excluir"));
  EXPECT_EQ(FShell->Dialogos().Mensagens().constLast(), "Deseja realmente excluir o registro '1 - Alfa'?");
  EXPECT_EQ(Linhas("select NOME from CADM order by ID"), (QStringList{"Beta Editado", "Gama"}));
}

TEST_F(CadastroTela, ObrigatorioVazioFicaNoCampoEMantemAEdicao) {
  TnFrmCadastro* j = AbrirCadastro();
  ASSERT_NE(j, nullptr);
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Novo"));
  TnShellTeste::Digitar(TnShellTeste::Campo(j, "CODIGO"), "40");
  // A true result from Clicar says only that the button could be clicked. Here the save itself is
  // refused, which the message, the field's error and the row count show.
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  EXPECT_EQ(FShell->Dialogos().Mensagens().constLast(), "Campo 'Nome' obrigatório.");
  EXPECT_EQ(j->ErroCampo("NOME"), "Campo 'Nome' obrigatório.");
  EXPECT_EQ(Nfixtures::Contar("select count(*) from CADM"), 2);
  // what the user typed is still there; completing it saves
  EXPECT_EQ(j->Editor("CODIGO")->Valor().toLongLong(), 40);
  TnShellTeste::Digitar(TnShellTeste::Campo(j, "NOME"), "Delta");
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  // The record gets ID 3, so the refused save did not cost a number of the sequence.
  EXPECT_EQ(Linhas("select NOME, CODIGO from CADM where ID = 3"), QStringList{"Delta|40"});
  EXPECT_TRUE(j->ErroCampo("NOME").isEmpty());
}

// The edit panel switched off as a whole, then one field switched on (a batch alteration enables only the data the
// user ticks): that field takes typing, the others and the tool bar stay off until the panel is switched on again.
TEST_F(CadastroTela, CampoLigadoDepoisDeDesligarOsControlesAceitaDigitacao) {
  TnFrmCadastro* j = AbrirCadastro();
  ASSERT_NE(j, nullptr);
  ASSERT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), "Alfa"));
  TnDMClientDataSet& dm = j->DM();
  // The order matters: the panel goes off first, then the one field comes back on as an exception
  // to it.
  dm.SetControlesHabilitados(false);
  dm.EdEnabledField("NOME", true);
  QWidget* nome = TnShellTeste::Campo(j, "NOME");
  ASSERT_NE(nome, nullptr);
  EXPECT_TRUE(nome->isEnabled());
  EXPECT_FALSE(TnShellTeste::Campo(j, "CODIGO")->isEnabled());
  EXPECT_FALSE(j->BarraFerramentas()->isEnabled());
  TnShellTeste::Digitar(nome, "Alfa Lote");
  // Read from the dataset and not from the editor, to show that the typing reached the record.
  EXPECT_EQ(dm.FieldByName("NOME").AsString(), "Alfa Lote");
  // Typing into the disabled editor must leave the record alone: CODIGO stays at 10, and 10 is
  // also what the save at the end writes.
  TnShellTeste::Digitar(TnShellTeste::Campo(j, "CODIGO"), "77");
  EXPECT_EQ(dm.FieldByName("CODIGO").AsInteger(), 10);

  dm.SetControlesHabilitados(true);
  EXPECT_TRUE(TnShellTeste::Campo(j, "CODIGO")->isEnabled());
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  EXPECT_EQ(Linhas("select NOME, CODIGO from CADM where ID = 1"), QStringList{"Alfa Lote|10"});
}

TEST_F(CadastroTela, LinkPreenchidoPelaConsulta) {
  TnFrmCadastro* j = AbrirCadastro();
  ASSERT_NE(j, nullptr);
  ASSERT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), "Alfa"));
  bool abriu = false;
  // The handler is registered before the click that opens the look-up, and works the look-up while
  // that click is still being handled. An ASSERT inside it leaves only the lambda and not the
  // test, so abriu and the checks after the click are still needed.
  FShell->AoAbrir("Consulta de Teste", [&](QWidget* w) {
    abriu = true;
    auto* f = dynamic_cast<TnFrmConGrid*>(w);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(TnShellTeste::ClicarLinha(f->Grade(), "Beta"));
    QTest::mouseClick(f->BotaoOk(), Qt::LeftButton);
  });
  QPushButton* botao = j->Editor("PAIID")->BotaoLookUp();
  ASSERT_NE(botao, nullptr);
  QTest::mouseClick(botao, Qt::LeftButton);
  EXPECT_TRUE(abriu);
  // The link takes the ID of the row picked, 2 for "Beta", and not its text; the save then stores
  // that 2 in record 1.
  EXPECT_EQ(j->Editor("PAIID")->Valor().toString(), "2");
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  EXPECT_EQ(Nfixtures::Numero("select PAIID from CADM where ID = 1"), 2);
}

TEST_F(CadastroTela, ConsultaAbreOCadastroNaLinhaEscolhida) {
  // Opened from the menu, the consultation is a TnFrmCadastro without editors. Opened as a
  // look-up, as in LinkPreenchidoPelaConsulta, the same title is a TnFrmConGrid.
  QWidget* c = FShell->AcionarMenu(Caminho(*FShell, "Consulta de Teste"));
  auto* con = dynamic_cast<TnFrmCadastro*>(c);
  ASSERT_NE(con, nullptr);
  EXPECT_EQ(con->AcaoNovo()->isVisible(), false);  // read only
  EXPECT_EQ(con->Editor("NOME"), nullptr);
  ASSERT_TRUE(TnShellTeste::ClicarLinha(con->Grade(), "Beta", true));
  QWidget* cad = nullptr;
  // The registration window is waited for, not expected at once. The condition also stores the
  // window found, so cad is set once the wait succeeds.
  ASSERT_TRUE(TnShellTeste::Aguardar([&] { return (cad = FShell->JanelaPorTitulo("Cadastro de Teste")) != nullptr; }));
  auto* frm = dynamic_cast<TnFrmCadastro*>(cad);
  ASSERT_NE(frm, nullptr);
  // Dataset and editor are both read: the window must stand on the chosen row and also show it,
  // not the first row, "Alfa".
  EXPECT_EQ(frm->DM().FieldByName("NOME").AsString(), "Beta");
  EXPECT_EQ(frm->Editor("NOME")->Valor().toString(), "Beta");
}

TEST_F(CadastroTela, SemODireitoOitoNaoHaInclusao) {
  TnConfiguracaoUsuario staff;
  staff.Codigo = 2;
  staff.DefinirDireitoAction("actTnCadMestreTeste", 1);
  // The user is switched before the window opens, since the window is expected to come up without
  // its "Novo". The scope object must live as long as the window is worked, so it is a named local
  // that lasts to the end of the test.
  TnUsuarioLogadoEscopo u(staff);
  TnFrmCadastro* j = AbrirCadastro();
  ASSERT_NE(j, nullptr);
  EXPECT_FALSE(j->AcaoNovo()->isVisible());
  // Clicar returns false for a button the user can't reach, so this checks the tool bar as well as
  // the action.
  EXPECT_FALSE(TnShellTeste::Clicar(j, "Novo"));
  // editing stays
  ASSERT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), "Alfa"));
  TnShellTeste::Digitar(TnShellTeste::Campo(j, "NOME"), "Alfa2");
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  EXPECT_EQ(Linhas("select NOME from CADM where ID = 1"), QStringList{"Alfa2"});
}

// The permission-group fixture as the user works it: names beside the codes in the detail grids, a picker that
// leaves out who is in the group already, the pair company/establishment checked as a pair, a button enabled while
// there are groups and the pickers while the group is saved, and a deleted group taking its members with it.
TEST_F(CadastroTela, PermissoesComSeletoresNomesNaGradeEExclusaoEmCascata) {
  CriarTabelasPermissao();
  GruposPermissao();
  auto* j = dynamic_cast<TnFrmCadastro*>(FShell->AcionarMenu(Caminho(*FShell, "Permissões de Teste")));
  ASSERT_NE(j, nullptr);
  ASSERT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), "Fiscal"));
  // The detail forms are found by the class name of their module, each with its own grid, editors
  // and tool bar, so the clicks below name the form they act on.
  TnFrmCadastro* usuarios = j->FormDetalhe("TnCadPermUsuarioTeste");
  TnFrmCadastro* filiais = j->FormDetalhe("TnCadPermFilialTeste");
  ASSERT_NE(usuarios, nullptr);
  ASSERT_NE(filiais, nullptr);
  EXPECT_TRUE(j->AcaoToolButton("Duplicar")->isEnabled());
  // ClicarLinha is used as a check here: it succeeds only if the grid has a row showing that text.
  EXPECT_TRUE(TnShellTeste::ClicarLinha(usuarios->Grade(), "Ana"));  // the name, read with the rows
  EXPECT_TRUE(TnShellTeste::ClicarLinha(filiais->Grade(), "Padaria Matriz"));
  EXPECT_EQ(usuarios->Editor("NOMEUSUARIO"), nullptr);  // beside the code's editor, not an editor of its own

  // the picker: who is in the group already is not offered
  bool abriu = false;
  FShell->AoAbrir("Usuários de Teste", [&](QWidget* w) {
    abriu = true;
    auto* f = dynamic_cast<TnFrmConGrid*>(w);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(TnShellTeste::ClicarLinha(f->Grade(), "Ana"));
    for (const char* nome : {"Carla", "Davi"}) {
      // Clicking makes the row current, and BookmarkAtual then gives the row to mark. Both steps
      // are repeated for each name, so OK returns two rows.
      ASSERT_TRUE(TnShellTeste::ClicarLinha(f->Grade(), nome));
      f->DM().GerenteGrid().SetSelecionado(f->DM().GerenteGrid().BookmarkAtual(), true);
    }
    QTest::mouseClick(f->BotaoOk(), Qt::LeftButton);
  });
  ASSERT_TRUE(Ncadastrotela::Clicar(usuarios, "Inserir Usuários"));
  EXPECT_TRUE(abriu);
  // User 1 was in the group and 3 and 4 are added. The rows are in the table right after the
  // picker closes, with no "Gravar" on the users' form.
  EXPECT_EQ(Linhas("select USUARIO from CADPU where CODIGO = 1 order by 1"), (QStringList{"1", "3", "4"}));
  EXPECT_TRUE(TnShellTeste::ClicarLinha(usuarios->Grade(), "Carla"));

  // company 999, establishment 999: refused on the field, nothing written
  ASSERT_TRUE(Ncadastrotela::Clicar(filiais, "Novo"));
  TnShellTeste::Digitar(Ncadastrotela::Campo(filiais, "EMPRESA"), "999");
  // The pair can be looked up only when its second half is in, so the message is expected after
  // FILIAL and names both codes.
  TnShellTeste::Digitar(Ncadastrotela::Campo(filiais, "FILIAL"), "999");
  EXPECT_EQ(FShell->Dialogos().Mensagens().constLast(), "Código '999/999' não encontrado em 'Filiais de Teste'.");
  // The click's result is not checked, because what counts is that the table still holds only the
  // pair 1|1.
  Ncadastrotela::Clicar(filiais, "Gravar");
  EXPECT_EQ(Linhas("select EMPRESA, FILIAL from CADPE where CODIGO = 1"), QStringList{"1|1"});
  // a pair that exists: its name beside the code, then in the grid
  TnShellTeste::Digitar(Ncadastrotela::Campo(filiais, "EMPRESA"), "1");
  TnShellTeste::Digitar(Ncadastrotela::Campo(filiais, "FILIAL"), "2");
  // The name belongs to the pair but is shown beside its first field, so it is asked for under
  // EMPRESA.
  EXPECT_EQ(filiais->DescricaoLink("EMPRESA")->text(), "Padaria Centro");
  ASSERT_TRUE(Ncadastrotela::Clicar(filiais, "Gravar"));
  EXPECT_EQ(Linhas("select EMPRESA, FILIAL from CADPE where CODIGO = 1 order by 1, 2"), (QStringList{"1|1", "1|2"}));
  EXPECT_TRUE(TnShellTeste::ClicarLinha(filiais->Grade(), "Padaria Centro"));

  // a new group: its code comes at the save; its pickers wait for it
  ASSERT_TRUE(Ncadastrotela::Clicar(j, "Novo"));
  EXPECT_FALSE(usuarios->AcaoToolButton("Inserir Usuários")->isEnabled());
  TnShellTeste::Digitar(Ncadastrotela::Campo(j, "NOME"), "Contabil");
  ASSERT_TRUE(Ncadastrotela::Clicar(j, "Gravar"));
  // The fixture's groups are 1 and 2, so the new one gets 3. Its detail rows need that code, which
  // is why the picker is off until this save.
  EXPECT_EQ(Linhas("select CODIGO from CADP where NOME = 'Contabil'"), QStringList{"3"});
  EXPECT_TRUE(usuarios->AcaoToolButton("Inserir Usuários")->isEnabled());

  // deleting "Fiscal" takes its users and establishments (and the notes on them)
  ASSERT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), "Fiscal"));
  FShell->Dialogos().ResponderBotao("Sim");
  ASSERT_TRUE(Ncadastrotela::Clicar(j, "Excluir"));
  EXPECT_EQ(Linhas("select CODIGO, NOME from CADP order by 1"), (QStringList{"2|Pessoal", "3|Contabil"}));
  // Only the rows of group 1 are counted, since that is the code "Fiscal" had; the message tells
  // which table kept some.
  for (const char* tabela : {"CADPU", "CADPE", "CADPEO"})
    EXPECT_EQ(Nfixtures::Contar(QStringLiteral("select count(*) from %1 where CODIGO = 1").arg(tabela)), 0) << tabela;
}

TEST(CadastroCatalogo, ConsultasDoCatalogoTemSuaAcaoEAbremSobreOEscritorioExemplo) {
  TnShellTeste shell;
  ASSERT_TRUE(shell.Iniciar());
  // One consultation: the action that opens it, the title its window must have, and a query for
  // the number of rows it must load.
  struct Caso {
    const char* Acao;
    const char* Titulo;
    const char* Contagem;
  };
  const std::vector<Caso> casos = {
      {"actTnKivDCKIVOFLUXOS", "Fluxos", "select count(*) from KIVOFLUXOS where OWNERID is null"},
      {"actTnKivDCKIVOATIVIDADES", "Atividades", "select count(*) from KIVOATIVIDADES where OWNERID is null"},
      {"actTnKivDCKivoAtividadesOwner", "Atividades", "select count(*) from KIVOATIVIDADES where OWNERID is null"},
      {"actTnKivDCKIVOCONFIGURACAO", "Configurações de Empresas", "select count(*) from KIVOCONFIGURACAO"},
      {"actTnKivDMKIVOKORVANEMENU", "Menus Korvane", "select count(*) from KIVOKORVANEMENU"},
      {"actTnKivDCFluxo", "FLUXO", "select 0"},  // a look-up opens empty
      {"actTnKivDCDepartamento", "Departamentos", "select count(*) from KIVODEPARTAMENTOS"},
      {"actTnKivDCProcedimento", "Procedimento", "select count(*) from KIVOPROCEDIMENTOS"},
      {"actTnKivDCKIVOATIVIDADEOCORRENCIAS", "Ocorrências de Atividades",
       "select count(*) from KIVOATIVIDADEOCORRENCIAS"},
      {"actTnKivDMKIVOOCORRENCIAHISTORICOS", "Históricos de Ocorrências",
       "select count(*) from KIVOOCORRENCIAHISTORICOS"},
      {"actTnKivDCKIVOOCORRENCIACHECKLIST", "Checklist de Ocorrências", "select count(*) from KIVOOCORRENCIACHECKLIST"},
      {"actTnKivDMKIVOCONFIGURACAO", "Configurações de Empresas", "select count(*) from KIVOCONFIGURACAO"},
      {"actTnKivDCOcorrenciaResp", "Responsáveis", "select count(*) from KIVOOCORRENCIARESP"},
      {"actTnKivDCGrupoUsu", "Fluxos e Empresas por Funcionários", "select count(*) from KIVOGRUPOUSU"},
      {"actTnKivDCKIVOVEXTACATEGORIA", "Vexta Categorias", "select count(*) from KIVOVEXTACATEGORIA"},
      {"actTnKivDCPESQUISA", "Pesquisa", "select count(*) from PESQUISA"},
      {"actTnKivDCPesquisaIdentificador", "Consulta Pesquisa Identificador",
       "select count(*) from PESQUISAIDENTIFICADOR"},
      {"actTnKivDCPesquisaDocumento", "Consulta Pesquisa Documento", "select count(*) from PESQUISADOCUMENTO"},
      {"actTnKivDCTipoProcessamento", "Consulta Tipo de Processamento", "select count(*) from TIPOPROCESSAMENTO"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Acao);
    TnAction* a = Nutilform::MainAction(c.Acao);
    ASSERT_NE(a, nullptr);
    // These actions put no entry in the menu, so the test runs them directly instead of going
    // through AcionarMenu.
    EXPECT_FALSE(a->CriarMenu);
    a->Execute();
    QWidget* w = nullptr;
    ASSERT_TRUE(TnShellTeste::Aguardar([&] { return (w = shell.JanelaPorTitulo(QString::fromUtf8(c.Titulo))) != nullptr; }));
    auto* f = dynamic_cast<TnFrmCadastro*>(w);
    ASSERT_NE(f, nullptr);
    // The expected number is read from the database at run time, so the sample data can grow
    // without changing this table. For the look-up that opens empty, "select 0" gives 0.
    EXPECT_EQ(f->DM().nClientDataSet().RecordCount(), Nfixtures::Numero(QString::fromUtf8(c.Contagem)));
    TnShellTeste::Fechar(w);
    // The next case may have the same title, as the two "Atividades" do. Without waiting for this
    // window to go, the search by title could find the old one and check the wrong consultation.
    TnShellTeste::Aguardar([&] { return !shell.JanelaPorTitulo(QString::fromUtf8(c.Titulo)); });
  }
  // the detailed activities' class answers to its name in capitals
  EXPECT_TRUE(Nutilform::ClasseRegistrada("TnKivDCATIVIDADEDETALHADO"));
}

namespace {

// The texts of a grid's row that shows ATexto, left to right as the user sees its columns.
QStringList CelulasDaLinha(TnVisaoGrid* AGrade, const QString& ATexto) {
  QTreeView* v = AGrade->View();
  const QAbstractItemModel* m = v->model();
  QHeaderView* h = v->header();
  // The first row with a cell equal to ATexto is returned; a cell that only contains it does not
  // count, and an empty list means no such row. Cells are taken by position on screen: with
  // columns 0, 1, 2 shown in the order 2, 0, 1 and column 1 hidden, the result is the texts of 2
  // and then 0.
  for (int r = 0; r < m->rowCount(); ++r) {
    QStringList celulas;
    for (int visual = 0; visual < h->count(); ++visual)
      if (const int c = h->logicalIndex(visual); !h->isSectionHidden(c)) celulas << m->index(r, c).data().toString();
    if (celulas.contains(ATexto)) return celulas;
  }
  return {};
}

}  // namespace

// Names where the user would otherwise read bare codes: the flows picker names each flow's department, the agenda's
// activity filter names the activities typed, and a help-desk category mapping shows the category's name before the
// portal's GUID.
TEST(CadastroCatalogo, NomesNoLugarDosCodigos) {
  TnShellTeste shell;
  ASSERT_TRUE(shell.Iniciar());
  // Answers the questions for which no answer was set, so the windows can close over the
  // unfinished "Novo" and the typed filter.
  shell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));

  // the flows picker of a procedure
  auto* proc = dynamic_cast<TnFrmCadastro*>(shell.AcionarMenu(QStringLiteral("Cadastros/Procedimento")));
  ASSERT_NE(proc, nullptr);
  TnFrmCadastro* fluxos = proc->FormDetalhe(QStringLiteral("TnKivDMProcedimentoFluxo"));
  ASSERT_NE(fluxos, nullptr);
  ASSERT_TRUE(Ncadastrotela::Clicar(fluxos, "Novo"));
  QStringList linhaFluxo;
  shell.AoAbrir(QStringLiteral("Fluxos"), [&](QWidget* w) {
    auto* f = dynamic_cast<TnFrmConGrid*>(w);
    ASSERT_NE(f, nullptr);
    linhaFluxo = CelulasDaLinha(f->Grade(), QStringLiteral("Apuração de Impostos"));
    // The look-up is only read, so it closes without a choice and FLUXOID stays empty.
    f->reject();
  });
  QTest::mouseClick(fluxos->Editor("FLUXOID")->BotaoLookUp(), Qt::LeftButton);
  EXPECT_TRUE(linhaFluxo.contains(QStringLiteral("Fiscal"))) << linhaFluxo.join(" | ").toStdString();
  TnShellTeste::Fechar(proc);

  // the agenda's activity filter
  QWidget* agenda = shell.AcionarMenu(QStringLiteral("Movimentos/Agenda Tributária"));
  ASSERT_NE(agenda, nullptr);
  // Sorted by ID so that the names are expected in the order the codes are typed. With IDs 12 and
  // 15, "12;15" goes in and the label's tooltip reads "12 - ICMS - Apuração e Recolhimento; 15 -
  // FGTS - Recolhimento".
  const QList<qint64> atividades = Nfixtures::Coluna(
      "select ID from KIVOATIVIDADES where OWNERID is null and NOME in ('ICMS - Apuração e Recolhimento', "
      "'FGTS - Recolhimento') order by ID");
  ASSERT_EQ(atividades.size(), 2);
  TnShellTeste::Digitar(TnShellTeste::Campo(agenda, "pAtividades"),
                        QStringLiteral("%1;%2").arg(atividades[0]).arg(atividades[1]));
  auto* nomes = agenda->findChild<QLabel*>(QStringLiteral("lkppAtividades"));
  ASSERT_NE(nomes, nullptr);
  EXPECT_EQ(nomes->toolTip(), QStringLiteral("%1 - ICMS - Apuração e Recolhimento; %2 - FGTS - Recolhimento")
                                  .arg(atividades[0])
                                  .arg(atividades[1]));
  TnShellTeste::Fechar(agenda);

  // a category mapped to a flow, in its consultation
  const QString guid = QStringLiteral("7f3c2a10-9b4e-4d1a-8c55-0e2f6a1b9d42");
  Nfixtures::Exec(QStringLiteral("INSERT INTO KIVOVEXTACATEGORIA (CODKVEXTACATEGORIA, DESCRICAO) VALUES ('%1', "
                                 "'Folha de pagamento')").arg(guid));
  // The office and the flow are taken from the sample by their lowest ID, so the row points at
  // records that exist whatever their numbers.
  Nfixtures::Exec(QStringLiteral("INSERT INTO KIVOSETTINGSCATEGFLUXO (ESCRITORIOSETTINGID, CODKVEXTACATEGORIA, "
                                 "CODKFLUXO) VALUES (%1, '%2', %3)")
                      .arg(Nfixtures::Numero("select min(ID) from KIVOESCRITORIOSETTING"))
                      .arg(guid)
                      .arg(Nfixtures::Numero("select min(ID) from KIVOFLUXOS where OWNERID is null")));
  TnAction* a = Nutilform::MainAction(QStringLiteral("actTnKivDCKIVOSETTINGSCATEGFLUXO"));
  ASSERT_NE(a, nullptr);
  a->Execute();
  QWidget* w = nullptr;
  ASSERT_TRUE(TnShellTeste::Aguardar([&] { return (w = shell.JanelaPorTitulo(QStringLiteral("Fluxos / Categorias"))); }));
  auto* mapeamentos = dynamic_cast<TnFrmCadastro*>(w);
  ASSERT_NE(mapeamentos, nullptr);
  const QStringList linha = CelulasDaLinha(mapeamentos->Grade(), guid);
  // This must stop the test before the order is compared: indexOf gives -1 for a missing text, and
  // -1 would pass as being before the GUID.
  ASSERT_TRUE(linha.contains(QStringLiteral("Folha de pagamento"))) << linha.join(" | ").toStdString();
  EXPECT_LT(linha.indexOf(QStringLiteral("Folha de pagamento")), linha.indexOf(guid)) << linha.join(" | ").toStdString();
}

// A new activity whose "sábado" box the user leaves unticked is saved with it as "Não", not refused as empty.
TEST(CadastroCatalogo, AtividadeNovaComSabadoDesmarcadoGrava) {
  TnShellTeste shell;
  ASSERT_TRUE(shell.Iniciar());
  auto* j = dynamic_cast<TnFrmCadastro*>(shell.AcionarMenu(QStringLiteral("Cadastros/Atividades")));
  ASSERT_NE(j, nullptr);
  ASSERT_TRUE(Ncadastrotela::Clicar(j, "Novo"));
  TnShellTeste::Digitar(Ncadastrotela::Campo(j, "NOME"), QStringLiteral("Balancete mensal"));
  TnShellTeste::Digitar(Ncadastrotela::Campo(j, "ATIVIDADETIPOID"),
                        QString::number(Nfixtures::Numero("select min(ID) from KIVOATIVIDADETIPOS")));
  TnShellTeste::Digitar(Ncadastrotela::Campo(j, "APARTIRDE"), QStringLiteral("01012026"));
  ASSERT_TRUE(Ncadastrotela::Clicar(j, "Gravar"));
  // The box is never touched, so the 0 must come from the save itself. If no row was written, the
  // dialogs' messages in the output tell which field was refused.
  EXPECT_EQ(Linhas("select ISSATURDAYWORKINGDAY from KIVOATIVIDADES where NOME='Balancete mensal'"), QStringList{"0"})
      << shell.Dialogos().Mensagens().join(u'\n').toStdString();
}

// The README's picture of the look-up form over the sample office's flows (scripts/capturas.sh).
TEST(CadastroCatalogo, CapturaDaConsultaDeFluxos) {
  const QString pasta = qEnvironmentVariable("KIV_SCREENSHOT_DIR");
  // The skip leaves the test here, before a shell is started or a folder made, so a normal run
  // costs nothing and writes no picture.
  if (pasta.isEmpty()) GTEST_SKIP() << "KIV_SCREENSHOT_DIR not set";
  ASSERT_TRUE(QDir().mkpath(pasta));
  TnShellTeste shell;
  ASSERT_TRUE(shell.Iniciar());
  // The look-up is shown straight from its data module, with no window or field to take the
  // result.
  auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>("TnKivDCKIVOFLUXOS");
  bool salvou = false;
  shell.AoAbrir("Fluxos", [&](QWidget* w) {
    auto* f = dynamic_cast<TnFrmConGrid*>(w);
    ASSERT_NE(f, nullptr);
    f->resize(560, 300);
    ASSERT_TRUE(TnShellTeste::ClicarLinha(f->Grade(), QStringLiteral("Apuração de Impostos")));
    f->DM().GerenteGrid().SetSelecionado(f->DM().GerenteGrid().BookmarkAtual(), true);
    // The condition is never true, so this simply lets the event loop run for the whole time
    // given, and the form is painted with its marked row before it is grabbed.
    TnShellTeste::Aguardar([] { return false; }, 300);
    salvou = f->grab().save(QDir(pasta).filePath("consulta-fluxos.png"));
    f->reject();
  });
  // The form is rejected, so the result is false although a row was marked. That result would not
  // show a handler that never ran or a file that was not written, so salvou is checked as well.
  EXPECT_FALSE(dm->MostrarConsulta(true));
  EXPECT_TRUE(salvou);
}

}  // namespace
