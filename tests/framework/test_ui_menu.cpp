// The main-window base: menus from the actions' category paths and orders, the toolbar, module libraries loaded by
// file name once per process, the splash window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QApplication>
#include <QTest>

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "nTesteBanco.h"
#include "app/nDMPowerParam_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nFrmMenu_U.h"
#include "ui/nFrmSplash_U.h"

namespace {

// The menu bar as text: "Menu[item, Submenu[item]] | Menu[...]".
QString Menus(const QList<QAction*>& AAcoes) {
  QStringList r;
  for (QAction* a : AAcoes) {
    if (a->isSeparator()) continue;
    if (a->menu())
      r << a->text() + u'[' + Menus(a->menu()->actions()).replace(QStringLiteral(" | "), QStringLiteral(", ")) + u']';
    else
      r << a->text();
  }
  return r.join(QStringLiteral(" | "));
}

// A menu entry chosen: its action runs in the event loop's next turn.
void Escolher(QAction* AItem) {
  AItem->trigger();
  QCoreApplication::processEvents();
}

struct TnDefAcao {
  QString Nome, Categoria, Caption;
  std::optional<int> Ordem;
  bool CriarMenu = true;
};

TnConfiguracaoUsuario Administrador() {
  TnConfiguracaoUsuario u;
  u.Codigo = 0;
  return u;
}

}  // namespace

TEST(FrmMenu, MenusAninhadosPeloCaminhoEOrdenadosPelosNumeros) {
  TnUsuarioLogadoEscopo adm(Administrador());
  const std::vector<TnDefAcao> defs = {
      {"actAgenda", "02 Movimentos", "Agenda Tributária", 10},
      {"actAmbitos", "01 Cadastros\\15 Manutenção Tabelas", "Âmbitos", 40},
      {"actAtividades", "01 Cadastros", "Atividades", 20},
      {"actFluxos", "01 Cadastros", "Fluxos", 5},
      {"actDeptos", "01 Cadastros\\15 Manutenção Tabelas", "Departamentos", 10},
      {"actSemOrdem", "01 Cadastros", "Sem ordem", std::nullopt},  // after the ordered ones
      {"actOculta", "01 Cadastros", "Oculta", 1, false},           // found by name, no menu item
      {"actSemCategoria", "", "Sem categoria", 1},
      {"actGeral", "Relatórios", "Geral & Resumo", 1},            // no number: after the numbered menus
      {"actCadastrosOutra", "1 Cadastros", "Procedimentos", 30},  // same menu, however it is numbered
  };
  TnActionList lista;
  QStringList executadas;
  for (const auto& d : defs) {
    TnAction& a = lista.Criar(d.Nome);
    a.SetCategory(d.Categoria);
    a.Caption = d.Caption;
    a.Ordem = d.Ordem;
    a.CriarMenu = d.CriarMenu;
    a.OnExecute = [&](TnAction& AAcao) { executadas << AAcao.Name(); };
  }
  lista.FindAction("actFluxos")->OnExecute = [](TnAction&) { throw Exception("Fluxos indisponíveis."); };

  TnFrmMenu frm;
  for (int vez = 0; vez < 2; ++vez) {  // building again replaces the menus
    SCOPED_TRACE(vez);
    frm.MontarMenus(lista);
    // each entry with a mnemonic its siblings did not take (Alt+letter); a "&" of a caption stays a character
    EXPECT_EQ(Menus(frm.menuBar()->actions()).toStdString(),
              "&Cadastros[&Fluxos, &Manutenção Tabelas[&Departamentos, &Âmbitos], &Atividades, &Procedimentos, &Sem "
              "ordem] | &Movimentos[&Agenda Tributária] | &Relatórios[&Geral && Resumo]");
  }
  EXPECT_EQ(frm.MenuAction("actOculta"), nullptr);
  EXPECT_EQ(frm.MenuAction("actSemCategoria"), nullptr);

  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  ASSERT_NE(frm.MenuAction("ACTAGENDA"), nullptr);
  frm.MenuAction("ACTAGENDA")->trigger();
  frm.MenuAction("actAmbitos")->trigger();
  // the choice returns before the action runs: whatever the action holds open never holds up the one who chose
  EXPECT_TRUE(executadas.isEmpty());
  QCoreApplication::processEvents();
  EXPECT_EQ(executadas, (QStringList{"actAgenda", "actAmbitos"}));
  // a failing action becomes a message, not an exception through the event loop
  Escolher(frm.MenuAction("actFluxos"));
  EXPECT_EQ(roteiro->Mensagens(), QStringList{"Fluxos indisponíveis."});
}

TEST(FrmMenu, ItensSemDireitoDoUsuarioFicamDesabilitados) {
  TnActionList lista;
  for (const char* nome : {"actComDireito", "actSemDireito", "actLivre"}) {
    TnAction& a = lista.Criar(nome);
    a.SetCategory("01 Cadastros");
    a.Caption = nome;
  }
  lista.FindAction("actLivre")->SetControlaDireito(false);
  TnConfiguracaoUsuario u;
  u.Codigo = 12;
  u.DefinirDireitoAction("actComDireito", 1);
  TnUsuarioLogadoEscopo usuario(u);
  TnFrmMenu frm;
  frm.MontarMenus(lista);
  struct Caso {
    const char* Nome;
    bool Habilitado;
  };
  for (const Caso& c : {Caso{"actComDireito", true}, Caso{"actSemDireito", false}, Caso{"actLivre", true}}) {
    SCOPED_TRACE(c.Nome);
    ASSERT_NE(frm.MenuAction(c.Nome), nullptr);
    EXPECT_EQ(frm.MenuAction(c.Nome)->isEnabled(), c.Habilitado);
  }
}

TEST(FrmMenu, F10AbreOPrimeiroMenuQuePodeAbrir) {
  TnUsuarioLogadoEscopo adm(Administrador());
  TnActionList lista;
  for (const char* cat : {"01 Cadastros", "02 Movimentos"}) {
    TnAction& a = lista.Criar(QStringLiteral("act") + QString::fromLatin1(cat).mid(3));
    a.SetCategory(cat);
    a.Caption = QString::fromLatin1(cat).mid(3);
  }
  TnFrmMenu frm;
  frm.show();
  frm.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
  frm.MontarMenus(lista);  // after the window's own first activation, which builds the process's menus
  frm.menuBar()->actions().first()->setEnabled(false);  // a menu that cannot open is passed over
  QTest::keyClick(frm.windowHandle(), Qt::Key_F10);
  QMenu* aberto = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    aberto = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return aberto != nullptr;
  }));
  EXPECT_EQ(aberto->menuAction()->text(), QStringLiteral("&Movimentos"));
  aberto->close();
}

// ---------------------------------------------------------------------------------------------------------------
TEST(FrmMenuPacotes, PacoteQueNaoCarregaDizPorQue) {
  TnAmbienteTeste ambiente;  // an empty program folder
  QFile falso(ambiente.Pasta() + "/nFalso.dll");
  ASSERT_TRUE(falso.open(QIODevice::WriteOnly));
  falso.write("isto não é uma biblioteca");
  falso.close();
  struct Caso {
    QString Nome;
    QStringList Trechos;  // parts of the message
  };
  const std::vector<Caso> casos = {
      {"nInexistentePkPb.dll", {"Pacote 'nInexistentePkPb.dll' não encontrado na pasta do programa", ambiente.Pasta()}},
      {"nInexistentePkPb", {"Pacote 'nInexistentePkPb' não encontrado"}},
      {"", {"Nome de pacote vazio."}},
      {"../nKivPkPb.dll", {"sem pasta", "../nKivPkPb.dll"}},
      {"nFalso.dll", {"Não foi possível carregar o pacote 'nFalso.dll'"}},
  };
  TnFrmMenu frm;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome.toStdString());
    try {
      frm.AbrirPacote(c.Nome);
      ADD_FAILURE() << "sem erro";
    } catch (const Exception& e) {
      for (const QString& t : c.Trechos) EXPECT_TRUE(e.Message().contains(t)) << e.Message().toStdString();
    }
  }
  EXPECT_FALSE(Nutilpacote::PacoteCarregado("nInexistentePkPb"));
  EXPECT_FALSE(Nutilpacote::PacoteCarregado("nFalso"));
}

TEST(FrmMenuPacotes, InicializacaoRecusadaDescarregaEOutraChamadaTentaDeNovo) {
  // the stand-ins of the suite's libraries, built beside the tests
  if (Nutilpacote::ArquivoPacote("nDuvPkPbMoe.dll").isEmpty()) GTEST_SKIP() << "bibliotecas substitutas não compiladas";
  struct TnRecusa {
    TnRecusa() { qputenv("KIV_PACOTES_RECUSADOS", "nDuvPkPbMoe.dll"); }
    ~TnRecusa() { qunsetenv("KIV_PACOTES_RECUSADOS"); }
  };
  {
    TnRecusa recusa;
    try {
      Nutilpacote::AbrirPacote("nDuvPkPbMoe.dll");
      ADD_FAILURE() << "sem erro";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().toStdString(),
                "Falha ao inicializar o pacote 'nDuvPkPbMoe.dll': O pacote nDuvPkPbMoe recusou a inicialização "
                "(KIV_PACOTES_RECUSADOS).");
    }
    EXPECT_FALSE(Nutilpacote::PacoteCarregado("nDuvPkPbMoe"));
  }
  EXPECT_TRUE(Nutilpacote::AbrirPacote("nDuvPkPbMoe.dll"));
  EXPECT_EQ(Nutilpacote::PacotesCarregados(), QStringList{"nDuvPkPbMoe"});
  Nutilpacote::FecharPacotes();
}

namespace {

class TnTesteMenuCadastro : public TnDataModule {
 public:
  static void GerarPrincAction(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos,
                               const QString& ANomeClasse) {
    TnBlocoAction b;
    b.Modulos = {ModuloKiv};
    b.Categoria = QStringLiteral("01 Cadastros");
    b.Caption = ANomeClasse;
    b.ControlaDireito = false;
    Nutilform::AdicionarActionBloco(AActionList, AOnExecute, AModulos, ANomeClasse, b);
  }
};

// Counts its toolbar builds; each build starts from an empty toolbar.
class TnTesteFrmMenu : public TnFrmMenu {
 public:
  int Montagens = 0;

 protected:
  void CriarBtnToolBar() override {
    ++Montagens;
    AdicionarBotao("Agenda Tributária", {}, [] {});
  }
};

}  // namespace

TEST(FrmMenuPacotes, MenusAcompanhamOsPacotesCarregados) {
  Nutilform::TnRegistroClassesEscopo primeira({Nutilform::DefinirClasse<TnTesteMenuCadastro>("TnTesteMenuUm")});
  TnTesteFrmMenu frm;
  frm.Ativar();
  ASSERT_NE(frm.MenuAction("actTnTesteMenuUm"), nullptr);
  EXPECT_EQ(frm.Montagens, 1);

  // a class registered without a library load: the next activation does not rebuild
  Nutilform::TnRegistroClassesEscopo segunda({Nutilform::DefinirClasse<TnTesteMenuCadastro>("TnTesteMenuDois")});
  frm.Ativar();
  EXPECT_EQ(frm.MenuAction("actTnTesteMenuDois"), nullptr);

  // a library loaded by its bare name from the program's folder (the framework's own, which the tests have at hand)
  ASSERT_FALSE(Nutilpacote::ArquivoPacote("nLumo.dll").isEmpty());
  const bool carregou = Nutilpacote::AbrirPacote("nLumo.dll");
  EXPECT_FALSE(Nutilpacote::AbrirPacote("NLUMO"));  // once per process
  EXPECT_TRUE(Nutilpacote::PacoteCarregado("nlumo.so"));
  EXPECT_TRUE(carregou);
  frm.Ativar();
  ASSERT_NE(frm.MenuAction("actTnTesteMenuDois"), nullptr);
  EXPECT_EQ(frm.Montagens, 2);
  EXPECT_EQ(frm.BarraFerramentas()->actions().size(), 1);
  // the default handler makes the live instance of the action's class
  Escolher(frm.MenuAction("actTnTesteMenuDois"));
  EXPECT_NE(Nutilform::LocalizarDM("TnTesteMenuDois"), nullptr);
  Nutilpacote::FecharPacotes();
  EXPECT_TRUE(Nutilpacote::PacotesCarregados().isEmpty());
}

namespace {

// What a menu entry opens: a parameter dialog (as a window of its own, modal when it says so) or a job.
class TnTesteMenuDialogo : public TnDMPowerParam {
 public:
  TnTesteMenuDialogo() {
    SetCaption(QStringLiteral("Diálogo do menu"));
    AddParam({.Nome = QStringLiteral("pTexto"), .Tipo = TnTipoParametro::Texto});
  }
  static void GerarPrincAction(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos,
                               const QString& ANomeClasse) {
    TnTesteMenuCadastro::GerarPrincAction(AActionList, AOnExecute, AModulos, ANomeClasse);
  }
};

class TnTesteMenuModal : public TnTesteMenuDialogo {
 public:
  bool PegarEhShowModal() const override { return true; }
};

int gJobsMenu = 0;

class TnTesteMenuJob : public TnTesteMenuCadastro {
 public:
  void ExecutarJob() override { ++gJobsMenu; }
};

}  // namespace

TEST(FrmMenu, AcaoAbreAJanelaDaClasseOuRodaSeuTrabalho) {
  Nutilform::TnRegistroClassesEscopo classes({Nutilform::DefinirClasse<TnTesteMenuDialogo>("TnTesteMenuDialogo"),
                                              Nutilform::DefinirClasse<TnTesteMenuModal>("TnTesteMenuModal"),
                                              Nutilform::DefinirClasse<TnTesteMenuJob>("TnTesteMenuJob")});
  TnUsuarioLogadoEscopo adm(Administrador());
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  TnFrmMenu frm;
  frm.MontarActions();
  struct Caso {
    const char* Classe;
    Qt::WindowModality Modalidade;
  };
  for (const Caso& c : {Caso{"TnTesteMenuDialogo", Qt::NonModal}, Caso{"TnTesteMenuModal", Qt::ApplicationModal}}) {
    SCOPED_TRACE(c.Classe);
    QAction* item = frm.MenuAction(QStringLiteral("act") + c.Classe);
    ASSERT_NE(item, nullptr);
    Escolher(item);
    auto* dm = dynamic_cast<TnDMPowerParam*>(Nutilform::LocalizarDM(c.Classe));
    ASSERT_NE(dm, nullptr);
    QPointer<QWidget> form = dm->Form();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(form->windowTitle(), "Diálogo do menu");
    EXPECT_EQ(form->windowModality(), c.Modalidade);
    // chosen again while open: the same window comes forward
    Escolher(item);
    EXPECT_EQ(Nutilform::LocalizarDM(c.Classe), dm);
    EXPECT_EQ(dm->Form(), form.data());
    // closed by the user: the instance goes with it, and the next opening starts afresh
    form->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(Nutilform::LocalizarDM(c.Classe), nullptr);
    EXPECT_TRUE(form.isNull());
    Escolher(item);
    ASSERT_NE(Nutilform::LocalizarDM(c.Classe), nullptr);
    Nutilform::DestruirDM(c.Classe);
  }
  // a class without a window runs its job
  gJobsMenu = 0;
  Escolher(frm.MenuAction("actTnTesteMenuJob"));
  EXPECT_EQ(gJobsMenu, 1);
  EXPECT_TRUE(roteiro->Mensagens().isEmpty()) << roteiro->Mensagens().join(u'\n').toStdString();
}

TEST(FrmMenu, StatusPermanenteEmUmRotuloProprio) {
  TnFrmMenu frm;
  frm.show();
  frm.SetTextoStatus(QStringLiteral("Usuário: ADMIN    Módulos carregados: 14 de 14"));
  auto* rotulo = frm.statusBar()->findChild<QLabel*>(QStringLiteral("lblStatus"));
  ASSERT_NE(rotulo, nullptr);
  // a menu item's hint passing through the bar neither hides nor wipes it
  frm.statusBar()->showMessage(QStringLiteral("Gera a agenda"));
  EXPECT_TRUE(rotulo->isVisible());
  frm.statusBar()->clearMessage();
  EXPECT_EQ(frm.TextoStatus(), QStringLiteral("Usuário: ADMIN    Módulos carregados: 14 de 14"));
  EXPECT_EQ(rotulo->text(), frm.TextoStatus());
}

TEST(FrmSplash, MostraTituloItensEProgresso) {
  class TnSplashTeste : public TnFrmSplash {
   public:
    using TnFrmSplash::TnFrmSplash;

   protected:
    QStringList GetListaSplashItens() const override { return {"Folha", "Fiscal", "Contábil"}; }
  };
  TnSplashTeste splash("KIV - Korvane");
  splash.show();
  splash.SetProgresso("Abrindo o banco de dados...");
  EXPECT_EQ(splash.Titulo(), "KIV - Korvane");
  EXPECT_EQ(splash.Itens(), (QStringList{"Folha", "Fiscal", "Contábil"}));
  EXPECT_EQ(splash.Progresso(), "Abrindo o banco de dados...");
}
