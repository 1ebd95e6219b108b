// Registration screens as a user reaches them: fixture modules registered before the program builds its menu, opened
// from their menu entries in the real shell on a fresh embedded database, driven with QTest, the table read back.
// Also the catalogue's consultations, opened through their actions over the sample office.
#include "../model/nCadastroTeste.h"
#include "app/nAction_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "ui/nEditores_U.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Ncadastroteste;

namespace {

using Nfixtures::Linhas;

QString Caminho(TnShellTeste& AShell, const QString& AFinal) {
  for (const QString& c : AShell.CaminhosMenu())
    if (c.endsWith(QStringLiteral("/") + AFinal)) return c;
  return {};
}

class CadastroTela : public ::testing::Test {
protected:
  void SetUp() override {
    FClasses = std::make_unique<Nutilform::TnRegistroClassesEscopo>(ClassesComMenu());
    FShell = std::make_unique<TnShellTeste>();
    ASSERT_TRUE(FShell->Iniciar());
    CriarTabelas();
    Nfixtures::Exec("INSERT INTO CADM (ID, NOME, CODIGO, ATIVO) VALUES (1, 'Alfa', 10, '1'), (2, 'Beta', 20, '1')");
    Nfixtures::Exec("INSERT INTO CADD (ID, MESTREID, DESCR) VALUES (11, 1, 'a1')");
    Nfixtures::AvancarSequencia("GLCADM", 2);
    Nfixtures::AvancarSequencia("GLCADD", 100);
  }
  void TearDown() override {
    FShell.reset();
    FClasses.reset();
  }
  TnFrmCadastro* AbrirCadastro() {
    const QString c = Caminho(*FShell, "Cadastro de Teste");
    EXPECT_FALSE(c.isEmpty()) << FShell->CaminhosMenu().join(", ").toStdString();
    return dynamic_cast<TnFrmCadastro*>(FShell->AcionarMenu(c));
  }
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FClasses;
  std::unique_ptr<TnShellTeste> FShell;
};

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
  EXPECT_EQ(Linhas("select ID, NOME, CODIGO, ATIVO from CADM order by ID"),
            (QStringList{"1|Alfa|10|1", "2|Beta|20|1", "3|Gama|30|1"}));

  // edit a row chosen in the grid
  ASSERT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), "Beta"));
  TnShellTeste::Digitar(TnShellTeste::Campo(j, "NOME"), "Beta Editado");
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  EXPECT_EQ(Linhas("select NOME from CADM where ID = 2"), QStringList{"Beta Editado"});

  // delete: declined, then confirmed
  ASSERT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), "Alfa"));
  FShell->Dialogos().ResponderBotao("Não");
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Excluir"));
  EXPECT_EQ(Nfixtures::Contar("select count(*) from CADM"), 3);
  FShell->Dialogos().ResponderBotao("Sim");
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Excluir"));
  EXPECT_EQ(FShell->Dialogos().Mensagens().constLast(), "Confirma a exclusão do registro?");
  EXPECT_EQ(Linhas("select NOME from CADM order by ID"), (QStringList{"Beta Editado", "Gama"}));
}

TEST_F(CadastroTela, ObrigatorioVazioFicaNoCampoEMantemAEdicao) {
  TnFrmCadastro* j = AbrirCadastro();
  ASSERT_NE(j, nullptr);
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Novo"));
  TnShellTeste::Digitar(TnShellTeste::Campo(j, "CODIGO"), "40");
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  EXPECT_EQ(FShell->Dialogos().Mensagens().constLast(), "Campo 'Nome' obrigatório.");
  EXPECT_EQ(j->ErroCampo("NOME"), "Campo 'Nome' obrigatório.");
  EXPECT_EQ(Nfixtures::Contar("select count(*) from CADM"), 2);
  // what the user typed is still there; completing it saves
  EXPECT_EQ(j->Editor("CODIGO")->Valor().toLongLong(), 40);
  TnShellTeste::Digitar(TnShellTeste::Campo(j, "NOME"), "Delta");
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  EXPECT_EQ(Linhas("select NOME, CODIGO from CADM where ID = 3"), QStringList{"Delta|40"});
  EXPECT_TRUE(j->ErroCampo("NOME").isEmpty());
}

TEST_F(CadastroTela, LinkPreenchidoPelaConsulta) {
  TnFrmCadastro* j = AbrirCadastro();
  ASSERT_NE(j, nullptr);
  ASSERT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), "Alfa"));
  bool abriu = false;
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
  EXPECT_EQ(j->Editor("PAIID")->Valor().toString(), "2");
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  EXPECT_EQ(Nfixtures::Numero("select PAIID from CADM where ID = 1"), 2);
}

TEST_F(CadastroTela, ConsultaAbreOCadastroNaLinhaEscolhida) {
  QWidget* c = FShell->AcionarMenu(Caminho(*FShell, "Consulta de Teste"));
  auto* con = dynamic_cast<TnFrmCadastro*>(c);
  ASSERT_NE(con, nullptr);
  EXPECT_EQ(con->AcaoNovo()->isVisible(), false);  // read only
  EXPECT_EQ(con->Editor("NOME"), nullptr);
  ASSERT_TRUE(TnShellTeste::ClicarLinha(con->Grade(), "Beta", true));
  QWidget* cad = nullptr;
  ASSERT_TRUE(TnShellTeste::Aguardar([&] { return (cad = FShell->JanelaPorTitulo("Cadastro de Teste")) != nullptr; }));
  auto* frm = dynamic_cast<TnFrmCadastro*>(cad);
  ASSERT_NE(frm, nullptr);
  EXPECT_EQ(frm->DM().FieldByName("NOME").AsString(), "Beta");
  EXPECT_EQ(frm->Editor("NOME")->Valor().toString(), "Beta");
}

TEST_F(CadastroTela, SemODireitoOitoNaoHaInclusao) {
  TnConfiguracaoUsuario staff;
  staff.Codigo = 2;
  staff.DefinirDireitoAction("actTnCadMestreTeste", 1);
  TnUsuarioLogadoEscopo u(staff);
  TnFrmCadastro* j = AbrirCadastro();
  ASSERT_NE(j, nullptr);
  EXPECT_FALSE(j->AcaoNovo()->isVisible());
  EXPECT_FALSE(TnShellTeste::Clicar(j, "Novo"));
  // editing stays
  ASSERT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), "Alfa"));
  TnShellTeste::Digitar(TnShellTeste::Campo(j, "NOME"), "Alfa2");
  ASSERT_TRUE(TnShellTeste::Clicar(j, "Gravar"));
  EXPECT_EQ(Linhas("select NOME from CADM where ID = 1"), QStringList{"Alfa2"});
}

TEST(CadastroCatalogo, ConsultasDoCatalogoTemSuaAcaoEAbremSobreOEscritorioExemplo) {
  TnShellTeste shell;
  ASSERT_TRUE(shell.Iniciar());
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
    EXPECT_FALSE(a->CriarMenu);
    a->Execute();
    QWidget* w = nullptr;
    ASSERT_TRUE(TnShellTeste::Aguardar([&] { return (w = shell.JanelaPorTitulo(QString::fromUtf8(c.Titulo))) != nullptr; }));
    auto* f = dynamic_cast<TnFrmCadastro*>(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->DM().nClientDataSet().RecordCount(), Nfixtures::Numero(QString::fromUtf8(c.Contagem)));
    TnShellTeste::Fechar(w);
    TnShellTeste::Aguardar([&] { return !shell.JanelaPorTitulo(QString::fromUtf8(c.Titulo)); });
  }
  // the detailed activities' class answers to its name in capitals
  EXPECT_TRUE(Nutilform::ClasseRegistrada("TnKivDCATIVIDADEDETALHADO"));
}

// The README's picture of the look-up form over the sample office's flows (scripts/capturas.sh).
TEST(CadastroCatalogo, CapturaDaConsultaDeFluxos) {
  const QString pasta = qEnvironmentVariable("KIV_SCREENSHOT_DIR");
  if (pasta.isEmpty()) GTEST_SKIP() << "KIV_SCREENSHOT_DIR not set";
  ASSERT_TRUE(QDir().mkpath(pasta));
  TnShellTeste shell;
  ASSERT_TRUE(shell.Iniciar());
  auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>("TnKivDCKIVOFLUXOS");
  bool salvou = false;
  shell.AoAbrir("Fluxos", [&](QWidget* w) {
    auto* f = dynamic_cast<TnFrmConGrid*>(w);
    ASSERT_NE(f, nullptr);
    f->resize(560, 300);
    ASSERT_TRUE(TnShellTeste::ClicarLinha(f->Grade(), QString::fromUtf8("Apuração de Impostos")));
    f->DM().GerenteGrid().SetSelecionado(f->DM().GerenteGrid().BookmarkAtual(), true);
    TnShellTeste::Aguardar([] { return false; }, 300);
    salvou = f->grab().save(QDir(pasta).filePath("consulta-fluxos.png"));
    f->reject();
  });
  EXPECT_FALSE(dm->MostrarConsulta(true));
  EXPECT_TRUE(salvou);
}

}  // namespace
