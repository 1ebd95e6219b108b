// The order column on screen: a grid module with the module's order manager, registered before the program builds
// its menu and opened from it in the real shell; rows moved through the "Classificação" menu, the table read back.
// Without the rights no "Classificação" and no insertion.
#include "app/nConfiguracaoUsuario_U.h"
#include "model/nKivGerenciadorClassificacao_U.h"
#include "nCadastroTeste.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Ncadastroteste;

namespace {

// Opens a test module from the real menu, works its toolbar and compares the rows left in CADO
// with a short text. DepoisConfigurar hangs the order manager on the module, and ClassesOrdem
// describes that class together with the action that puts it in the menu. The fixture registers
// the class, starts the shell and fills the table, in that order, before Abrir opens the form.
class TnCadOrdemMenuTeste : public TnCadOrdemTeste {
public:
  void DepoisConfigurar() override {
    FGer = std::make_unique<TnKivGerenciadorClassificacaoDM>(*this, "ID", "ORDEM");
    FGer->Init();
  }

private:
  std::unique_ptr<TnKivGerenciadorClassificacaoDM> FGer;
};

std::vector<Nutilform::TnDefinicaoClasse> ClassesOrdem() {
  auto d = Nutilform::DefinirClasse<TnCadOrdemMenuTeste>(QStringLiteral("TnCadOrdemMenuTeste"));
  d.GerarPrincAction = [](TnActionList& l, const TnOnExecute& e, const TnPerModulos& m, const QString& n) {
    TnBlocoAction b;
    b.Modulos = TnPerModulos{15};
    b.Categoria = QStringLiteral("01 Cadastros\\90 Testes");
    b.Caption = QStringLiteral("Ordem de Teste");
    Nutilform::AdicionarActionBloco(l, e, m, n, b);
  };
  return {d};
}

// Gives name plus order for each row, such as "A1 B2", from the table and not from the screen.
// Equal orders fall back to ID, which keeps the text stable.
QString Banco() {
  QStringList r;
  auto ds = Nutildb::ExecutarSQL("SELECT NOME, ORDEM FROM CADO ORDER BY ORDEM, ID");
  for (ds->First(); !ds->Eof(); ds->Next()) r << ds->FieldByName("NOME").AsString() + ds->FieldByName("ORDEM").AsString();
  return r.join(u' ');
}

class OrdemTela : public ::testing::Test {
protected:
  void SetUp() override {
    FClasses = std::make_unique<Nutilform::TnRegistroClassesEscopo>(ClassesOrdem());
    FShell = std::make_unique<TnShellTeste>();
    ASSERT_TRUE(FShell->Iniciar());
    CriarTabelas();
    Nfixtures::Exec("INSERT INTO CADO (ID, NOME, ORDEM) VALUES (1, 'A', 1), (2, 'B', 2), (3, 'C', 3), (4, 'D', 4), "
                    "(5, 'E', 5)");
  }
  void TearDown() override {
    // Reverse of SetUp: the shell goes first, while the classes it was started with are still
    // registered.
    FShell.reset();
    FClasses.reset();
  }
  TnFrmCadastro* Abrir() {
    // Compares only the end of the path, so the category in front does not matter. Null comes back
    // when no entry fits or the opened form is not a TnFrmCadastro.
    for (const QString& c : FShell->CaminhosMenu())
      if (c.endsWith("/Ordem de Teste")) return dynamic_cast<TnFrmCadastro*>(FShell->AcionarMenu(c));
    return nullptr;
  }
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FClasses;
  std::unique_ptr<TnShellTeste> FShell;
};

TEST_F(OrdemTela, LinhasMovidasPeloMenuClassificacao) {
  TnFrmCadastro* j = Abrir();
  ASSERT_NE(j, nullptr);
  QAction* classif = j->AcaoToolButton("Classificação");
  ASSERT_NE(classif, nullptr);
  EXPECT_EQ(classif->shortcut(), QKeySequence("Ctrl+F3"));
  ASSERT_NE(classif->menu(), nullptr);
  QStringList itens;
  for (QAction* a : classif->menu()->actions()) itens << a->text();
  EXPECT_EQ(itens, (QStringList{"Mover para o início", "Mover para cima", "Mover para baixo", "Mover para o fim",
                                "Mover para...", "Arrumar"}));
  const auto item = [&](const QString& ACaption) {
    for (QAction* a : classif->menu()->actions())
      if (a->text() == ACaption) a->trigger();
  };
  ASSERT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), "B"));
  // B leaves position 2, so C, D and E each move up one and B takes 5.
  item("Mover para o fim");
  EXPECT_EQ(Banco(), "A1 C2 D3 E4 B5");
  ASSERT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), "E"));
  // Both answers are queued before the trigger because the action asks while it runs. E goes from
  // 4 to 1; A, C and D move down one, and B keeps 5.
  FShell->Dialogos().ResponderTexto("0");
  FShell->Dialogos().ResponderTexto("1");
  item("Mover para...");
  EXPECT_EQ(Banco(), "E1 A2 C3 D4 B5");
  // delete with renumbering on closes the gap
  ASSERT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), "C"));
  FShell->Dialogos().ResponderBotao("Sim");
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Excluir"));
  EXPECT_EQ(Banco(), "E1 A2 D3 B4");
  // the order column is the manager's, not the user's
  EXPECT_TRUE(j->DM().DefCampo("ORDEM").ReadOnly);
}

TEST_F(OrdemTela, SemOsDireitosNemClassificacaoNemInclusao) {
  TnConfiguracaoUsuario staff;
  staff.Codigo = 2;
  staff.DefinirDireitoAction("actTnCadOrdemMenuTeste", 1);
  // Has to exist before Abrir, so that the form opens under this user.
  TnUsuarioLogadoEscopo u(staff);
  TnFrmCadastro* j = Abrir();
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->AcaoToolButton("Classificação"), nullptr);
  // The insert action still exists and is only hidden, while the "Classificação" button is absent
  // altogether.
  EXPECT_FALSE(j->AcaoNovo()->isVisible());
  EXPECT_FALSE(TnShellTeste::Clicar(j, "Classificação"));
}

}  // namespace
