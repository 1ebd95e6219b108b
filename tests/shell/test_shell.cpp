// The program shell: the suite's libraries loaded in their fixed order from the program's folder (real files: the
// stand-ins and nKivPkPb built beside the tests), one failure stopping the rest of the round, the toolbar buttons
// that depend on the module's actions, the notice click that opens the agenda, and the start-up's database steps.
#include "app/Igerenciadoraviso_U.h"
#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nAction_U.h"
#include "app/nConfiguracaoFormEscopo_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMPowerParam_U.h"
#include "core/Nutil_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"
#include "nTesteBanco.h"
#include "shell/nKivInicio_U.h"
#include "shell/nKivSMenu_U.h"
#include "shell/nKivSSplash_U.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

TnConfiguracaoUsuario Administrador() {
  TnConfiguracaoUsuario u;
  u.Codigo = 0;
  return u;
}

// Data and configuration in a temporary folder; the program folder stays the tests' own, where the libraries are.
class TnPastasTeste {
public:
  TnPastasTeste() {
    Nutil::DefinirPastaDados(FDir.path());
    Nutil::DefinirPastaConfiguracao(FDir.path());
  }
  ~TnPastasTeste() {
    Nutil::DefinirPastaDados({});
    Nutil::DefinirPastaConfiguracao({});
  }
  QString Pasta() const { return FDir.path(); }

private:
  QTemporaryDir FDir;
};

// The log lines of the loading rounds, without date and sender.
QStringList LinhasAbertura() {
  QFile f(Nutil::ArquivoLog());
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QStringList r;
  for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n'))
    if (const int i = l.indexOf(QStringLiteral("Abertura pacotes")); i >= 0) r << l.mid(i);
  return r;
}

QString NomeBase(QString ANome) {
  ANome.chop(4);  // ".dll"
  return ANome;
}

QStringList TextosBarra(const TnFrmMenu& AFrm) {
  QStringList r;
  for (QAction* a : AFrm.BarraFerramentas()->actions()) r << a->text() + (a->isEnabled() ? "" : " (desabilitado)");
  return r;
}

class TnEnvEscopo {
public:
  TnEnvEscopo(const char* ANome, const QByteArray& AValor) : FNome(ANome) { qputenv(ANome, AValor); }
  ~TnEnvEscopo() { qunsetenv(FNome); }

private:
  const char* FNome;
};

// Every test starts and ends with no library loaded, so that the rounds it sees are its own.
class ShellPacotes : public ::testing::Test {
protected:
  void SetUp() override { Nutilpacote::FecharPacotes(); }
  void TearDown() override { Nutilpacote::FecharPacotes(); }
};

}  // namespace

TEST_F(ShellPacotes, QuatorzeNaOrdemDaSuiteComNKivPkPbEmNono) {
  const QStringList& p = TnKivSMenu::Pacotes();
  ASSERT_EQ(p.size(), 14);
  EXPECT_EQ(p.join(u','), "LumodicKorvane.dll,nDuvPk.dll,nDuvPkPb.dll,nDuvPkPbImp.dll,nDuvPkPbFer.dll,"
                          "nDuvPkPbMoe.dll,nWibPkPb.dll,nYelPkPb.dll,nKivPkPb.dll,nKivPk.dll,nLudrinDuv.dll,"
                          "nPlomPkPb.dll,nDuvPkDevExpress.dll,nJodPkPbPCE.dll");
  EXPECT_EQ(p.at(8), "nKivPkPb.dll");
  for (const QString& n : p) EXPECT_FALSE(Nutilpacote::ArquivoPacote(n).isEmpty()) << n.toStdString();
}

// A library that refuses to load ends the round: its message is shown and logged, the libraries after it wait, the
// framework's activation still runs (the toolbar is built), and the next activation loads the rest in order.
TEST_F(ShellPacotes, FalhaInterrompeARodadaEAProximaAtivacaoCarregaORestante) {
  struct Caso {
    QString Recusado;
    int CarregadosAntes;
  };
  const std::vector<Caso> casos = {{"nDuvPkPb.dll", 2}, {"LumodicKorvane.dll", 0}, {"nJodPkPbPCE.dll", 13}};
  TnUsuarioLogadoEscopo adm(Administrador());
  QStringList ordem;
  for (const QString& n : TnKivSMenu::Pacotes()) ordem << NomeBase(n);

  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Recusado.toStdString());
    Nutilpacote::FecharPacotes();
    TnPastasTeste pastas;  // a fresh log
    Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
    TnKivSMenu frm;
    {
      TnEnvEscopo recusar("KIV_PACOTES_RECUSADOS", c.Recusado.toUtf8());
      frm.Ativar();
    }
    EXPECT_EQ(Nutilpacote::PacotesCarregados(), ordem.mid(0, c.CarregadosAntes));
    ASSERT_EQ(roteiro->Mensagens().size(), 1);
    const QString msg = roteiro->Mensagens().at(0);
    EXPECT_TRUE(msg.contains(NomeBase(c.Recusado))) << msg.toStdString();
    EXPECT_EQ(LinhasAbertura(), QStringList({TnKivSMenu::LogInicio, TnKivSMenu::LogErro + msg}));
    EXPECT_TRUE(TextosBarra(frm).join(u',').contains("Agenda Tributária"));  // the inherited activation ran

    frm.Ativar();
    EXPECT_EQ(Nutilpacote::PacotesCarregados(), ordem);
    EXPECT_EQ(roteiro->Mensagens().size(), 1);
    EXPECT_EQ(LinhasAbertura(), QStringList({TnKivSMenu::LogInicio, TnKivSMenu::LogErro + msg, TnKivSMenu::LogInicio,
                                             TnKivSMenu::LogFim}));
  }
}

// With a database open, the tables the module library brings are created once it is loaded.
TEST_F(ShellPacotes, BancoRecebeOSchemaDoModuloDepoisDaCarga) {
  TnPastasTeste pastas;
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  NkivInicio::AbrirBanco();
  {
    TnKivSMenu frm;
    frm.Ativar();
    EXPECT_TRUE(roteiro->Mensagens().isEmpty()) << roteiro->Mensagens().join(u'\n').toStdString();
    EXPECT_TRUE(Nutilpacote::PacoteCarregado("nKivPkPb"));
    EXPECT_GT(Nschema::VersaoAtual(nDMConexao(), QStringLiteral("model")), 0);
    EXPECT_GT(Nschema::VersaoAtual(nDMConexao(), QStringLiteral("framework")), 0);
  }
  Ndmconexao_u::Fechar();
}

namespace {

// Stand-ins for the module's agenda window and company-configuration dialog, known to the program only by name.
class TnAgendaTeste : public TnDMPowerParam {
public:
  TnAgendaTeste() {
    AddParam({.Nome = "pSomenteChamadosNaoLidos", .Tipo = TnTipoParametro::Inteiro});
    AddParam({.Nome = "pDataInicial", .Tipo = TnTipoParametro::Data});
    AddParam({.Nome = "pDataFinal", .Tipo = TnTipoParametro::Data});
  }
  void Executar() override {
    TnDMPowerParam::Executar();
    ++Execucoes;
  }
  int Execucoes = 0;

  static void GerarPrincAction(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos,
                               const QString& ANomeClasse) {
    TnBlocoAction b;
    b.Modulos = {ModuloKiv};
    b.Categoria = QStringLiteral("01 Movimentos");
    b.Caption = QStringLiteral("Agenda Tributária");
    Nutilform::AdicionarActionBloco(AActionList, AOnExecute, AModulos, ANomeClasse, b);
  }
};

class TnConfiguracaoTeste : public TnDataModule {
public:
  static void GerarPrincAction(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos,
                               const QString& ANomeClasse) {
    TnBlocoAction b;
    b.Modulos = {ModuloKiv};
    b.Categoria = QStringLiteral("01 Cadastros");
    b.Caption = QStringLiteral("Configurações de Empresas");
    Nutilform::AdicionarActionBloco(AActionList, AOnExecute, AModulos, ANomeClasse, b);
  }
};

std::vector<Nutilform::TnDefinicaoClasse> Classes(bool AAgenda, bool AConfiguracao) {
  std::vector<Nutilform::TnDefinicaoClasse> r;
  if (AConfiguracao) r.push_back(Nutilform::DefinirClasse<TnConfiguracaoTeste>(TnKivSMenu::ClasseConfiguracaoEmpresa));
  if (AAgenda) r.push_back(Nutilform::DefinirClasse<TnAgendaTeste>(TnKivSMenu::ClasseAgenda));
  return r;
}

// Records the click handler the main window hands it.
class TnGerenciadorAvisoTeste : public IGerenciadorAviso {
public:
  void MarcarComoLido(int, const QList<int>&) override {}
  void MarcarComoLido(int, const QString&) override {}
  void RegistrarAviso(const TnAvisoRecord&) override {}
  void SetOnClickBallon(TnNotifyEvent AOnClick) override { FOnClick = std::move(AOnClick); }
  TnNotifyEvent GetOnClickBallon() const override { return FOnClick; }

private:
  TnNotifyEvent FOnClick;
};

class TnGerenciadorAvisoEscopo {
public:
  TnGerenciadorAvisoEscopo() : FAnterior(Igerenciadoraviso::FGerenciadorAviso()) {
    Igerenciadoraviso::SetGerenciadorAviso(FGerenciador);
  }
  ~TnGerenciadorAvisoEscopo() { Igerenciadoraviso::SetGerenciadorAviso(FAnterior); }
  TnGerenciadorAvisoTeste& operator*() const { return *FGerenciador; }

private:
  std::shared_ptr<TnGerenciadorAvisoTeste> FGerenciador = std::make_shared<TnGerenciadorAvisoTeste>();
  std::shared_ptr<IGerenciadorAviso> FAnterior;
};

}  // namespace

TEST(ShellBotoes, ConfiguracaoSoComAActionEAgendaSempre) {
  struct Caso {
    const char* Nome;
    bool Agenda, Configuracao;
    TnPerModulos Modulos;
    QStringList Botoes;
  };
  const QString agenda = "Agenda Tributária", config = "Configurações Empresas";
  const std::vector<Caso> casos = {
      {"módulo não carregado", false, false, {ModuloKiv}, {agenda + " (desabilitado)"}},
      {"só a agenda", true, false, {ModuloKiv}, {agenda}},
      {"agenda e configuração", true, true, {ModuloKiv}, {config, agenda}},
      // the class is there, but this host's set yields no action for it
      {"host sem as actions", true, true, {3}, {agenda}},
  };
  TnUsuarioLogadoEscopo adm(Administrador());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    Nutilform::TnRegistroClassesEscopo classes(Classes(c.Agenda, c.Configuracao));
    TnKivSMenu frm;
    frm.SetModulos(c.Modulos);
    frm.MontarActions();
    EXPECT_EQ(TextosBarra(frm), c.Botoes);
    // the agenda's hint says why it is greyed while its screen is not in the loaded libraries
    const QAction* botaoAgenda = frm.BarraFerramentas()->actions().constLast();
    EXPECT_EQ(botaoAgenda->toolTip(), c.Agenda ? agenda : agenda + " (tela ainda não disponível)");
  }
}

TEST(ShellBotoes, AgendaSemDireitoFicaDesabilitadaEBotaoAbreAClasse) {
  Nutilform::TnRegistroClassesEscopo classes(Classes(true, false));
  TnConfiguracaoUsuario semDireito;
  semDireito.Codigo = 7;
  {
    TnUsuarioLogadoEscopo usuario(semDireito);
    TnKivSMenu frm;
    frm.MontarActions();
    EXPECT_EQ(TextosBarra(frm), QStringList{"Agenda Tributária (desabilitado)"});
    // and says why
    EXPECT_EQ(frm.BarraFerramentas()->actions().constLast()->toolTip(), TextoSemPermissao);
  }
  TnUsuarioLogadoEscopo adm(Administrador());
  TnKivSMenu frm;
  frm.MontarActions();
  frm.BarraFerramentas()->actions().at(0)->trigger();
  QCoreApplication::processEvents();  // the button's work runs in the next turn, as a menu entry's
  EXPECT_NE(Nutilform::LocalizarDM(TnKivSMenu::ClasseAgenda), nullptr);
  Nutilform::DestruirDM(TnKivSMenu::ClasseAgenda);
}

TEST(ShellAviso, CliqueAbreAAgendaNosChamadosNaoLidos) {
  struct Caso {
    const char* Nome;
    QDate Inicial, Final;  // set before the click; invalid: empty
    QDate EsperadoInicial, EsperadoFinal;
  };
  const std::vector<Caso> casos = {
      {"sem período: o ano corrente", {}, {}, {2026, 1, 1}, {2026, 12, 31}},
      {"período mantido", {2025, 3, 1}, {2025, 3, 31}, {2025, 3, 1}, {2025, 3, 31}},
      {"só a data final: o ano corrente", {}, {2026, 9, 30}, {2026, 1, 1}, {2026, 12, 31}},
  };
  Nutil::FixarRelogio(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
  TnUsuarioLogadoEscopo adm(Administrador());
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  TnGerenciadorAvisoEscopo gerenciador;
  Nutilform::TnRegistroClassesEscopo classes(Classes(true, false));
  // the stand-in agenda gets a plain form even after an earlier check loaded the real agenda's library
  Nutilform::TnSemConfiguracaoFormEscopo semFormDaAgenda(TnKivSMenu::ClasseAgenda);
  TnKivSMenu frm;
  frm.MontarActions();
  const TnNotifyEvent clique = (*gerenciador).GetOnClickBallon();
  ASSERT_TRUE(clique);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    auto* ag = Nutilform::CriarDMComo<TnAgendaTeste>(TnKivSMenu::ClasseAgenda);
    if (c.Inicial.isValid()) ag->Param("pDataInicial").SetAsDate(c.Inicial);
    if (c.Final.isValid()) ag->Param("pDataFinal").SetAsDate(c.Final);
    clique(nullptr);
    EXPECT_EQ(Nutilform::LocalizarDM(TnKivSMenu::ClasseAgenda), ag);  // the same live instance
    EXPECT_EQ(ag->Param("pSomenteChamadosNaoLidos").GetAsInteger(), 1);
    EXPECT_EQ(ag->Param("pDataInicial").GetAsDate(), c.EsperadoInicial);
    EXPECT_EQ(ag->Param("pDataFinal").GetAsDate(), c.EsperadoFinal);
    EXPECT_EQ(ag->Execucoes, 1);
    Nutilform::DestruirDM(TnKivSMenu::ClasseAgenda);
  }
  EXPECT_TRUE(roteiro->Mensagens().isEmpty()) << roteiro->Mensagens().join(u'\n').toStdString();
  Nutil::FixarRelogio(QDateTime());
}

// Without the agenda's action (library not loaded, or a host whose set yields none) a click changes nothing.
TEST(ShellAviso, CliqueSemAgendaNaoFazNada) {
  struct Caso {
    const char* Nome;
    bool Agenda;
    TnPerModulos Modulos;
  };
  const std::vector<Caso> casos = {{"classe não registrada", false, {ModuloKiv}}, {"host sem a action", true, {3}}};
  TnUsuarioLogadoEscopo adm(Administrador());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnPastasTeste pastas;
    Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
    TnGerenciadorAvisoEscopo gerenciador;
    Nutilform::TnRegistroClassesEscopo classes(Classes(c.Agenda, false));
    TnKivSMenu frm;
    frm.SetModulos(c.Modulos);
    frm.MontarActions();
    ASSERT_TRUE((*gerenciador).GetOnClickBallon());
    EXPECT_NO_THROW((*gerenciador).GetOnClickBallon()(nullptr));
    EXPECT_EQ(Nutilform::LocalizarDM(TnKivSMenu::ClasseAgenda), nullptr);
    EXPECT_TRUE(roteiro->Mensagens().isEmpty());
  }
}

TEST(ShellAviso, HandlerNaoSobreviveAJanela) {
  TnGerenciadorAvisoEscopo gerenciador;
  Nutilform::TnRegistroClassesEscopo classes(Classes(true, false));
  {
    TnKivSMenu frm;
    frm.MontarActions();
  }
  // the manager outlives the window: a late click must not reach it
  EXPECT_NO_THROW((*gerenciador).GetOnClickBallon()(nullptr));
  EXPECT_EQ(Nutilform::LocalizarDM(TnKivSMenu::ClasseAgenda), nullptr);
}

TEST(ShellInicio, BancoNovoConvertidoUmaVezComOExemploEUsuarioLogado) {
  TnUsuarioLogadoEscopo restaurar{TnConfiguracaoUsuario{}};  // the start-up logs the suite user in
  TnPastasTeste pastas;
  int conversoes = 0;
  const NkivInicio::TnDepoisConverter anterior = NkivInicio::DepoisConverter();
  ASSERT_TRUE(anterior);  // installed when the shell's units were initialised
  NkivInicio::SetDepoisConverter([&](QObject*) { ++conversoes; });
  EXPECT_FALSE(NkivInicio::AtualizarBancoModulos());  // no connection yet: nothing
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    NkivInicio::AbrirBanco();
    EXPECT_TRUE(Ndmconexao_u::Aberta());
    EXPECT_EQ(conversoes, 1);  // the second start finds everything in place
    EXPECT_EQ(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo, 0);
  }
  EXPECT_TRUE(QFile::exists(pastas.Pasta() + "/kiv.db"));
  Ndmconexao_u::Fechar();
  NkivInicio::SetDepoisConverter(anterior);
}

TEST(ShellSplash, NomesDosModulosEImagem) {
  TnKivSSplash splash;
  splash.AtualizarItens();
  EXPECT_EQ(splash.Itens().size(), 9);
  EXPECT_EQ(splash.Itens().removeDuplicates(), 0);
  EXPECT_EQ(splash.windowTitle(), "nKivSSplash");
  EXPECT_EQ(splash.size(), QSize(700, 467));
}
