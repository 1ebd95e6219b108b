// The look-up over a registration module's grid (TnFrmConGrid) as the user works it in the real shell over the
// sample office: its search, the row it takes, the count of the rows marked.
#include "app/Nutilform_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nFrmConGrid_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

// Every single-pick look-up as the user works it: the search narrows the list to the row he wants, which is the
// one highlighted, and Enter or OK puts its code in the field, never the row the list stood on before (its first).
// A search that shows nothing leaves OK off, and Enter does nothing.
TEST(ConsultaGrid, PesquisaDevolveALinhaEmDestaque) {
  struct Caso {
    QString Nome;
    QString Menu;
    QString Detalhe{};  // the detail whose field it is (a "Novo" on it first); empty: the window's own field
    QString Campo;
    QString Consulta;  // the look-up's title
    QString Pesquisa;
    QString Esperado;  // the code that must land in the field
    bool PorEnter;
  };
  TnShellTeste shell;
  ASSERT_TRUE(shell.Iniciar());
  // a second template procedure, after the sample's own
  Nfixtures::Exec(QStringLiteral("INSERT INTO KIVOPROCEDIMENTOS (ID, NOME) VALUES (%1, 'Obrigações Anuais')")
                      .arg(Nfixtures::Numero("select max(ID) from KIVOPROCEDIMENTOS") + 100));
  const auto id = [](const char* ASql) { return QString::number(Nfixtures::Numero(QString::fromUtf8(ASql))); };
  const std::vector<Caso> casos = {
      {.Nome = "atividade de um fluxo", .Menu = "Cadastros/Fluxos", .Detalhe = "TnKivDMFLUXOATIVIDADES",
       .Campo = "ATIVIDADEID", .Consulta = "Atividades", .Pesquisa = "fgts",
       .Esperado = id("select ID from KIVOATIVIDADES where NOME like 'FGTS%' and OWNERID is null"), .PorEnter = true},
      {.Nome = "fluxo de um procedimento", .Menu = "Cadastros/Procedimento", .Detalhe = "TnKivDMProcedimentoFluxo",
       .Campo = "FLUXOID", .Consulta = "Fluxos", .Pesquisa = "pessoal",
       .Esperado = id("select ID from KIVOFLUXOS where NOME='Departamento Pessoal' and OWNERID is null"),
       .PorEnter = false},
      {.Nome = "departamento de um fluxo", .Menu = "Cadastros/Fluxos", .Campo = "DEPARTAMENTOID",
       .Consulta = "Departamentos", .Pesquisa = "pess",
       .Esperado = id("select ID from KIVODEPARTAMENTOS where DESCRDPTOESCRIT='Pessoal'"), .PorEnter = false},
      {.Nome = "procedimento da agenda", .Menu = "Movimentos/Agenda Tributária", .Campo = "pProcedimento",
       .Consulta = "Procedimento", .Pesquisa = "anuais",
       .Esperado = id("select ID from KIVOPROCEDIMENTOS where NOME='Obrigações Anuais'"), .PorEnter = true},
  };
  shell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));  // the windows close over the codes picked
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome.toStdString());
    QWidget* janela = shell.AcionarMenu(c.Menu);
    ASSERT_NE(janela, nullptr);
    QLineEdit* campo = nullptr;
    if (auto* cadastro = dynamic_cast<TnFrmCadastro*>(janela)) {
      TnFrmCadastro* form = c.Detalhe.isEmpty() ? cadastro : cadastro->FormDetalhe(c.Detalhe);
      ASSERT_NE(form, nullptr);
      if (!c.Detalhe.isEmpty()) {
        ASSERT_TRUE(Ncadastrotela::Clicar(form, "Novo"));
      }
      campo = qobject_cast<QLineEdit*>(Ncadastrotela::Campo(form, c.Campo.toLatin1().constData()));
    } else {
      campo = qobject_cast<QLineEdit*>(TnShellTeste::Campo(janela, c.Campo));
    }
    ASSERT_NE(campo, nullptr);
    auto* botao = campo->parentWidget()->findChild<QPushButton*>();
    ASSERT_NE(botao, nullptr);
    bool abriu = false;
    shell.AoAbrir(c.Consulta, [&](QWidget* w) {
      abriu = true;
      auto* f = dynamic_cast<TnFrmConGrid*>(w);
      ASSERT_NE(f, nullptr);
      auto* pesquisa = f->findChild<QLineEdit*>(QStringLiteral("Pesquisa"));
      ASSERT_NE(pesquisa, nullptr);
      QTest::keyClicks(pesquisa, QStringLiteral("zzzz"));
      EXPECT_FALSE(f->BotaoOk()->isEnabled());
      QTest::keyClick(pesquisa, Qt::Key_Return);
      EXPECT_TRUE(f->isVisible());
      pesquisa->clear();
      QTest::keyClicks(pesquisa, c.Pesquisa);
      // the row shown is the one highlighted
      const QModelIndex atual = f->Grade()->View()->currentIndex();
      ASSERT_TRUE(atual.isValid());
      EXPECT_TRUE(f->Grade()->View()->selectionModel()->isRowSelected(atual.row(), atual.parent()));
      EXPECT_TRUE(f->BotaoOk()->isEnabled());
      if (c.PorEnter)
        QTest::keyClick(pesquisa, Qt::Key_Return);
      else
        QTest::mouseClick(f->BotaoOk(), Qt::LeftButton);
    });
    QTest::mouseClick(botao, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(abriu);
    EXPECT_EQ(campo->text(), c.Esperado);
    TnShellTeste::Fechar(janela);
    ASSERT_TRUE(TnShellTeste::Aguardar([&shell] { return shell.JanelasAbertas().isEmpty(); }));
  }
}

// A look-up of several rows: the rows marked are counted beside OK ("2 marcados") also when the search hides them,
// and OK takes them all; with none marked, no count.
TEST(ConsultaGrid, MultiplaContaOsMarcadosQueAPesquisaEsconde) {
  TnShellTeste shell;
  ASSERT_TRUE(shell.Iniciar());
  auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>("TnKivDCKIVOFLUXOS");
  bool abriu = false;
  shell.AoAbrir("Fluxos", [&](QWidget* w) {
    abriu = true;
    auto* f = dynamic_cast<TnFrmConGrid*>(w);
    ASSERT_NE(f, nullptr);
    auto* marcados = f->findChild<QLabel*>(QStringLiteral("Marcados"));
    auto* pesquisa = f->findChild<QLineEdit*>(QStringLiteral("Pesquisa"));
    ASSERT_NE(marcados, nullptr);
    ASSERT_NE(pesquisa, nullptr);
    EXPECT_FALSE(marcados->isVisibleTo(f));
    TnGerentecxGrid& g = f->DM().GerenteGrid();
    QAbstractItemModel* m = g.Modelo();
    ASSERT_GE(m->rowCount(), 2);
    QList<TnBookmark> linhas;
    for (int r = 0; r < 2; ++r) linhas << g.BookmarkDoIndice(m->index(r, 0));
    g.SetSelecionado(linhas[0], true);
    EXPECT_TRUE(marcados->isVisibleTo(f));
    EXPECT_EQ(marcados->text(), QStringLiteral("1 marcado"));
    for (TnBookmark b : linhas) g.SetSelecionado(b, true);
    // a search that shows none of them
    QTest::keyClicks(pesquisa, QStringLiteral("zzzz"));
    EXPECT_EQ(g.LinhasNaVista(), 0);
    EXPECT_TRUE(marcados->isVisibleTo(f));
    EXPECT_EQ(marcados->text(), QStringLiteral("2 marcados"));
    EXPECT_TRUE(f->BotaoOk()->isEnabled());
    QTest::keyClick(pesquisa, Qt::Key_Return);
  });
  ASSERT_TRUE(dm->MostrarConsulta(true));
  EXPECT_TRUE(abriu);
  EXPECT_EQ(dm->GerenteGrid().BookmarksSelecionados().size(), 2);
}
