// The screens of the office's configuration as a user reaches them: the real program on a fresh embedded database
// (the sample office), each screen opened from its menu entry (or through its action when it has none), typed into
// with QTest, the tables read back. A new staff member who sees the office's work once the administrator puts him
// in a permission group; a group duplicated by its toolbar button; the help-desk integration switched on in the
// office settings, and a category mapped to a flow without a reviewer refused; the portal's categories fetched
// (and a failed fetch changing nothing); the module's named rights in "Usuários e Direitos"; João's entries greyed.
#include "app/Nutilform_U.h"
#include "app/nGerenteGrid_U.h"
#include "catalogue/nKivDMEscritorioSetting_U.h"
#include "catalogue/nKivDMGrupoUsu_U.h"
#include "nFixturesModulo.h"
#include "nServidorHttpTeste.h"
#include "nShellTeste.h"
#include "suite/nSuiteUsuariosDireitos_U.h"
#include "ui/nEditores_U.h"
#include "ui/nFrmCadastro_U.h"
#include "ui/nFrmConGrid_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using Nfixtures::Exec;
using Nfixtures::Linhas;
using Nfixtures::Numero;

namespace {

using Ncadastrotela::Campo;
using Ncadastrotela::Clicar;
using Ncadastrotela::ResponderConsulta;

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));
const QString kPermissoes = QStringLiteral("Configurações/Permissões Fluxos e Empresas");
const QString kOpcoes = QStringLiteral("Configurações/Opções e Definições Gerais Kivo");
const QString kUsuarios = QStringLiteral("Configurações/Usuários e Direitos");

TnFrmCadastro* AbrirCadastro(TnShellTeste& AShell, const QString& ACaminho) {
  return dynamic_cast<TnFrmCadastro*>(AShell.AcionarMenu(ACaminho));
}

// The detail's form, its page shown first.
TnFrmCadastro* Pagina(TnFrmCadastro* AForm, const char* APaginas, int AIndice, const char* AClasse) {
  QTabWidget* t = AForm->PaginasDetalhes(QString::fromLatin1(APaginas));
  if (!t) return nullptr;
  t->setCurrentIndex(AIndice);
  QCoreApplication::processEvents();
  return AForm->FormDetalhe(QString::fromLatin1(AClasse));
}

// The window a menu-less action opens.
QWidget* AbrirPorAcao(TnShellTeste& AShell, const QString& AAcao, const QString& ATitulo) {
  TnAction* a = Nutilform::MainAction(AAcao);
  if (!a) return nullptr;
  a->Execute();
  QWidget* w = nullptr;
  TnShellTeste::Aguardar([&] { return (w = AShell.JanelaPorTitulo(ATitulo)) != nullptr; });
  return w;
}

void Marcar(QWidget* AJanela, const char* ALista, const QString& ATexto) {
  auto* lista = qobject_cast<QListWidget*>(TnShellTeste::Campo(AJanela, QString::fromLatin1(ALista)));
  ASSERT_NE(lista, nullptr);
  const auto itens = lista->findItems(ATexto, Qt::MatchExactly);
  ASSERT_EQ(itens.size(), 1) << ATexto.toStdString();
  itens.first()->setCheckState(Qt::Checked);
}

QString Mensagens(TnShellTeste& AShell) { return AShell.Dialogos().Mensagens().join(u'\n'); }

}  // namespace

// The administrator adds Ana with the agenda and "Ver ocorrências de outros usuários": she sees nothing until he puts
// her in the office's permission group; then the agenda shows the group's work.
TEST(CatalogoConfiguracoes, NovaFuncionariaVeOTrabalhoDoGrupo) {
  QTemporaryDir dados;
  TnConfiguracaoBanco banco;
  banco.Tipo = TnTipoBanco::SQLite;
  banco.Caminho = dados.path() + QStringLiteral("/kiv.db");
  {
    TnShellTeste admin({.Banco = banco, .Agora = kAgora});
    ASSERT_TRUE(admin.Iniciar()) << Mensagens(admin).toStdString();
    QWidget* usuarios = admin.AcionarMenu(kUsuarios);
    ASSERT_NE(usuarios, nullptr);
    ASSERT_TRUE(TnShellTeste::Clicar(usuarios, "Novo"));
    TnShellTeste::Digitar(TnShellTeste::Campo(usuarios, "pLogin"), "ANA");
    TnShellTeste::Digitar(TnShellTeste::Campo(usuarios, "pNome"), "Ana Souza");
    Marcar(usuarios, "pAcoes", QStringLiteral("Movimentos / Agenda Tributária"));
    Marcar(usuarios, "pDireitosMovimentacao", QStringLiteral("Ver ocorrências de outros usuários"));
    ASSERT_TRUE(TnShellTeste::Clicar(usuarios, "Gravar")) << Mensagens(admin).toStdString();
    TnShellTeste::Fechar(usuarios);
  }
  const auto linhasDaAgenda = [&banco](int* ALinhas) {
    TnShellTeste ana({.Banco = banco, .Agora = kAgora, .Usuario = QStringLiteral("ANA")});
    ASSERT_TRUE(ana.Iniciar()) << Mensagens(ana).toStdString();
    QWidget* agenda = ana.ClicarBotaoBarra(QStringLiteral("Agenda Tributária"));
    ASSERT_NE(agenda, nullptr);
    // everybody's occurrences, not only hers (she is responsible for none yet)
    auto* usuarios = qobject_cast<QListWidget*>(TnShellTeste::Campo(agenda, "pCodigoUsuario"));
    ASSERT_NE(usuarios, nullptr);
    for (int i = 0; i < usuarios->count(); ++i) usuarios->item(i)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(TnShellTeste::Clicar(agenda, "OK"));
    *ALinhas = qobject_cast<TnFrmPowerParam*>(agenda)->Grade()->Gerente()->Modelo()->rowCount();
  };
  int antes = -1;
  linhasDaAgenda(&antes);
  EXPECT_EQ(antes, 0);
  {
    TnShellTeste admin({.Banco = banco, .Agora = kAgora});
    ASSERT_TRUE(admin.Iniciar());
    const int ana = int(Numero("select CODIGOUSUARIO from USUARIO where NOMEUSUARIO = 'ANA'"));
    const int grupo = int(Numero("select min(CODKGRUPOUSU) from KIVOGRUPOUSU"));
    TnFrmCadastro* j = AbrirCadastro(admin, kPermissoes);
    ASSERT_NE(j, nullptr) << Mensagens(admin).toStdString();
    ASSERT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), QString::number(grupo)));
    TnFrmCadastro* u = Pagina(j, "pgcGrupoUsu", 0, "TnKivDMKIVOGRUPOUSUUSUARIO");
    ASSERT_NE(u, nullptr);
    // picked by her login in the users' look-up; the grid then shows her name
    ResponderConsulta(admin, QStringLiteral("Usuários"), {QStringLiteral("ANA")}, QStringLiteral("NOMEUSUARIO"));
    ASSERT_TRUE(Clicar(u, TnKivDMKIVOGRUPOUSUUSUARIO::CaptionInserir)) << Mensagens(admin).toStdString();
    EXPECT_TRUE(TnShellTeste::ClicarLinha(u->Grade(), QStringLiteral("Ana Souza")));
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOGRUPOUSUUSUARIO where CODKGRUPOUSU = %1 and "
                                    "CODIGOUSUARIO = %2")
                         .arg(grupo)
                         .arg(ana)),
              1)
        << Mensagens(admin).toStdString();
  }
  int depois = -1;
  linhasDaAgenda(&depois);
  EXPECT_GT(depois, 0);
}

// A group built from the three pickers (the grids show names), duplicated by its toolbar button; the copy, the highest
// group, deleted, and a new group given its code again starts with no member.
TEST(CatalogoConfiguracoes, GrupoMontadoPelosSeletoresDuplicadoEExcluido) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  const auto membros = [](qint64 AGrupo) {
    return Linhas(QStringLiteral("select CODIGOUSUARIO from KIVOGRUPOUSUUSUARIO where CODKGRUPOUSU = %1 order by 1")
                      .arg(AGrupo)) +
           Linhas(QStringLiteral("select FLUXOID from KIVOGRUPOUSUFLUXO where CODIGOGRUPOUSUARIO = %1 order by 1")
                      .arg(AGrupo)) +
           Linhas(QStringLiteral("select CODIGOEMPRESA, CODIGOESTAB from KIVOGRUPOUSUESTAB where CODIGOGRUPOUSUARIO = "
                                 "%1 order by 1, 2")
                      .arg(AGrupo));
  };
  const qint64 fluxo = Numero("select min(ID) from KIVOFLUXOS where OWNERID is null");
  const QString nomeFluxo = Linhas(QStringLiteral("select NOME from KIVOFLUXOS where ID = %1").arg(fluxo)).value(0);
  TnFrmCadastro* j = AbrirCadastro(shell, kPermissoes);
  ASSERT_NE(j, nullptr) << Mensagens(shell).toStdString();
  ASSERT_TRUE(Clicar(j, "Novo"));
  TnShellTeste::Digitar(Campo(j, "NOME"), QStringLiteral("Equipe Contabil"));
  ASSERT_TRUE(Clicar(j, "Gravar")) << Mensagens(shell).toStdString();
  const qint64 grupo = Numero("select max(CODKGRUPOUSU) from KIVOGRUPOUSU");
  EXPECT_EQ(Linhas(QStringLiteral("select NOME from KIVOGRUPOUSU where CODKGRUPOUSU = %1").arg(grupo)),
            QStringList{QStringLiteral("Equipe Contabil")});

  TnFrmCadastro* u = Pagina(j, "pgcGrupoUsu", 0, "TnKivDMKIVOGRUPOUSUUSUARIO");
  ASSERT_NE(u, nullptr);
  ResponderConsulta(shell, QStringLiteral("Usuários"), {QStringLiteral("MARIA")}, QStringLiteral("NOMEUSUARIO"));
  ASSERT_TRUE(Clicar(u, TnKivDMKIVOGRUPOUSUUSUARIO::CaptionInserir)) << Mensagens(shell).toStdString();
  EXPECT_TRUE(TnShellTeste::ClicarLinha(u->Grade(), QStringLiteral("Maria Aparecida Fernandes")));
  // a second pick offers only those not yet in the group
  int oferecidos = -1;
  shell.AoAbrir(QStringLiteral("Usuários"), [&](QWidget* AJanela) {
    auto* f = dynamic_cast<TnFrmConGrid*>(AJanela);
    ASSERT_NE(f, nullptr);
    oferecidos = f->Grade()->Gerente()->Modelo()->rowCount();
    f->reject();
  });
  Clicar(u, TnKivDMKIVOGRUPOUSUUSUARIO::CaptionInserir);
  EXPECT_EQ(oferecidos, Numero("select count(*) from USUARIO") - 1);

  TnFrmCadastro* f = Pagina(j, "pgcGrupoUsu", 1, "TnKivDMGrupoUsuFluxo");
  ASSERT_NE(f, nullptr);
  ResponderConsulta(shell, QStringLiteral("Fluxos"), {fluxo});
  ASSERT_TRUE(Clicar(f, TnKivDMGrupoUsuFluxo::CaptionInserir)) << Mensagens(shell).toStdString();
  EXPECT_TRUE(TnShellTeste::ClicarLinha(f->Grade(), nomeFluxo)) << nomeFluxo.toStdString();

  TnFrmCadastro* e = Pagina(j, "pgcGrupoUsu", 2, "TnKivDMGrupoUsuEstab");
  ASSERT_NE(e, nullptr);
  ResponderConsulta(shell, QStringLiteral("Estabelecimentos"), {QStringLiteral("Comercial Horizonte - Filial Campinas")},
                    QStringLiteral("NOMEESTAB"));
  ASSERT_TRUE(Clicar(e, TnKivDMGrupoUsuEstab::CaptionInserir)) << Mensagens(shell).toStdString();
  EXPECT_TRUE(TnShellTeste::ClicarLinha(e->Grade(), QStringLiteral("Comercial Horizonte - Filial Campinas")));
  EXPECT_TRUE(
      TnShellTeste::ClicarLinha(e->Grade(), QStringLiteral("Comercial Horizonte de Materiais de Construção Ltda")));
  const QStringList montado = {QStringLiteral("1"), QString::number(fluxo), QStringLiteral("2|2")};
  EXPECT_EQ(membros(grupo), montado);

  // duplicated by the toolbar button into the highest code plus one, and shown
  shell.Dialogos().ResponderBotao("Sim");
  ASSERT_TRUE(Clicar(j, TnKivDMGrupoUsu::CaptionDuplicar)) << Mensagens(shell).toStdString();
  const qint64 copia = grupo + 1;
  EXPECT_EQ(shell.Dialogos().Mensagens().last(), QStringLiteral("Grupo de Permissão %1 criado com sucesso").arg(copia));
  EXPECT_EQ(membros(copia), montado);
  EXPECT_EQ(j->DM().FieldByName("CODKGRUPOUSU").AsLargeInt(), copia);

  // the copy, the highest group, deleted: its members go with it; the next group created starts empty
  shell.Dialogos().ResponderBotao("Sim");
  ASSERT_TRUE(Clicar(j, "Excluir")) << Mensagens(shell).toStdString();
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOGRUPOUSU where CODKGRUPOUSU = %1").arg(copia)), 0);
  EXPECT_TRUE(membros(copia).isEmpty());
  ASSERT_TRUE(Clicar(j, "Novo"));
  TnShellTeste::Digitar(Campo(j, "NOME"), QStringLiteral("Nova equipe"));
  ASSERT_TRUE(Clicar(j, "Gravar")) << Mensagens(shell).toStdString();
  EXPECT_EQ(Numero("select max(CODKGRUPOUSU) from KIVOGRUPOUSU"), copia);
  EXPECT_TRUE(membros(copia).isEmpty());
  EXPECT_EQ(Pagina(j, "pgcGrupoUsu", 0, "TnKivDMKIVOGRUPOUSUUSUARIO")->Grade()->View()->model()->rowCount(), 0);
  EXPECT_EQ(membros(grupo), montado);
}

// The help-desk integration switched on: its scope, activity type and interval become required and the category
// mappings show; a category mapped to a flow without a reviewer is refused on the flow.
TEST(CatalogoConfiguracoes, IntegracaoVextaNasOpcoesGerais) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  // a template flow without a reviewer, as a new flow starts
  Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (900001, 'Sem revisor', %1)")
           .arg(Numero("select min(ID) from KIVODEPARTAMENTOS")));
  TnFrmCadastro* j = AbrirCadastro(shell, kOpcoes);
  ASSERT_NE(j, nullptr) << Mensagens(shell).toStdString();
  EXPECT_EQ(j->windowTitle(), QStringLiteral("Opções e Definições Gerais Kivo"));
  // one row: no second one, none deleted
  EXPECT_FALSE(j->AcaoNovo()->isEnabled());
  EXPECT_FALSE(j->AcaoExcluir()->isEnabled());
  TnDMClientDataSet& dm = j->DM();
  EXPECT_FALSE(dm.DetalheVisivel("TnKivDMKIVOSETTINGSCATEGFLUXO"));
  EXPECT_FALSE(Campo(j, "INTERVALOAVISOS")->isEnabled());
  auto* integrar = qobject_cast<QComboBox*>(Campo(j, "INTEGRARVEXTA"));
  ASSERT_NE(integrar, nullptr);
  integrar->setCurrentIndex(integrar->findText("Sim"));
  QCoreApplication::processEvents();
  for (const char* c : {"CODKAMBITO", "CODKATIVIDADETIPO", "INTERVALOAVISOS"}) {
    EXPECT_TRUE(Campo(j, c)->isEnabled()) << c;
    EXPECT_TRUE(dm.DefCampo(c).Required || dm.nClientDataSet().FieldByName(c).Required) << c;
  }
  EXPECT_TRUE(dm.DetalheVisivel("TnKivDMKIVOSETTINGSCATEGFLUXO"));
  // the interval is still empty: refused on its field, nothing written
  Exec("update KIVOESCRITORIOSETTING set INTERVALOAVISOS = null");
  EXPECT_FALSE(Clicar(j, "Gravar") && Numero("select count(*) from KIVOESCRITORIOSETTING where INTEGRARVEXTA = '1'") > 0);
  EXPECT_EQ(Numero("select count(*) from KIVOESCRITORIOSETTING where INTEGRARVEXTA = '1'"), 0);
  TnShellTeste::Digitar(Campo(j, "INTERVALOAVISOS"), "15");
  ASSERT_TRUE(Clicar(j, "Gravar")) << Mensagens(shell).toStdString();
  EXPECT_EQ(Numero("select count(*) from KIVOESCRITORIOSETTING where INTEGRARVEXTA = '1' and INTERVALOAVISOS = 15"), 1)
      << Mensagens(shell).toStdString();

  // a mapping to the flow without reviewer
  TnFrmCadastro* fluxos = Pagina(j, "pgcCategoriasVexta", 0, "TnKivDMKIVOSETTINGSCATEGFLUXO");
  ASSERT_NE(fluxos, nullptr);
  Exec("insert into KIVOVEXTACATEGORIA (CODKVEXTACATEGORIA, DESCRICAO) values ('CAT-X', 'Outra')");
  const int mapeamentos = int(Numero("select count(*) from KIVOSETTINGSCATEGFLUXO"));
  ASSERT_TRUE(Clicar(fluxos, "Novo"));
  TnShellTeste::Digitar(Campo(fluxos, "CODKVEXTACATEGORIA"), "CAT-X");
  TnShellTeste::Digitar(Campo(fluxos, "CODKFLUXO"), "900001");
  Clicar(fluxos, "Gravar");
  EXPECT_EQ(fluxos->ErroCampo("CODKFLUXO"), QStringLiteral("Fluxo 900001 não possui revisor/gerente associado"))
      << Mensagens(shell).toStdString();
  EXPECT_EQ(Numero("select count(*) from KIVOSETTINGSCATEGFLUXO"), mapeamentos);
}

// "Obter Categorias do Korvane Ozi" on the categories' consultation (reached through its action): the portal's
// categories shown; a failed fetch leaves the list as it was.
TEST(CatalogoConfiguracoes, ObterCategoriasDoPortal) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  TnServidorHttpTeste servidor;
  Nfixtures::DefinirPortal(servidor.Url(QStringLiteral("/api")), QStringLiteral("chave"));
  servidor.Definir("/api/obetercategoriachamado",
                   {200, R"({"items":[{"Id":"CAT-NOVA","Description":"Contábil"}]})", "application/json"});
  auto* j = dynamic_cast<TnFrmCadastro*>(
      AbrirPorAcao(shell, QStringLiteral("actTnKivDCKIVOVEXTACATEGORIA"), QStringLiteral("Vexta Categorias")));
  ASSERT_NE(j, nullptr);
  const int antes = j->Grade()->View()->model()->rowCount();
  EXPECT_EQ(antes, Numero("select count(*) from KIVOVEXTACATEGORIA"));
  QAction* obter = j->AcaoToolButton(TnKivDCKIVOVEXTACATEGORIA::CaptionObter);
  ASSERT_NE(obter, nullptr);
  EXPECT_EQ(obter->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  obter->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(j->Grade()->View()->model()->rowCount(), antes + 1) << Mensagens(shell).toStdString();
  EXPECT_TRUE(TnShellTeste::ClicarLinha(j->Grade(), QStringLiteral("Contábil")));
  // the portal refuses: its message, the list as it was
  servidor.Definir("/api/obetercategoriachamado", {500, "falhou", "text/plain"});
  Exec("insert into KIVOVEXTACATEGORIA (CODKVEXTACATEGORIA, DESCRICAO) values ('CAT-OUTRA', 'Escrita')");
  const int mensagens = shell.Dialogos().Mensagens().size();
  obter->trigger();
  QCoreApplication::processEvents();
  EXPECT_GT(shell.Dialogos().Mensagens().size(), mensagens);
  EXPECT_EQ(j->Grade()->View()->model()->rowCount(), antes + 1);
}

// "Usuários e Direitos" lists the module's named rights; started as João, the new registration entries are greyed.
TEST(CatalogoConfiguracoes, DireitosNomeadosEEntradasDoJoao) {
  {
    TnShellTeste admin({.Agora = kAgora});
    ASSERT_TRUE(admin.Iniciar());
    auto* usuarios = qobject_cast<TnFrmPowerParam*>(admin.AcionarMenu(kUsuarios));
    ASSERT_NE(usuarios, nullptr);
    auto* dp = dynamic_cast<TnDPUsuariosDireitos*>(&usuarios->DM());
    ASSERT_NE(dp, nullptr);
    QStringList textos;
    for (const auto& [nome, texto] : dp->Acoes()) textos << texto;
    for (const char* t : {"Configurações / Manutenção Configurações da Empresa / Editar",
                          "Configurações / Manutenção Configurações da Empresa / Adicionar Fluxo e Atividade",
                          "Configurações / Manutenção Configurações da Empresa / Desativar Procedimento",
                          "Configurações / Manutenção Configurações da Empresa / Editar Fluxo e Atividade",
                          "Configurações / Manutenção Configurações da Empresa / Excluir Fluxo e Atividade",
                          "Configurações / Manutenção Configurações da Empresa / Excluir Configuração",
                          "Baixas Automáticas / Permitir Baixar Manualmente uma Ocorrência Configurada como Baixa "
                          "Automática"})
      EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    // Maria has them
    dp->CarregarUsuario(1);
    EXPECT_TRUE(dp->Param(TnDPUsuariosDireitos::pAcoes).GetValoresMarcados().contains("empresas_ExcluirConfiguracao"));
  }
  TnShellTeste joao({.Agora = kAgora, .Usuario = QStringLiteral("JOAO")});
  ASSERT_TRUE(joao.Iniciar());
  for (const char* caminho : {"Configurações/Permissões Fluxos e Empresas",
                              "Configurações/Opções e Definições Gerais Kivo",
                              "Cadastros/-Manutenção Tabelas/Departamentos",
                              "Utilitários/Duplicar Permissões Fluxos e Empresas"}) {
    SCOPED_TRACE(caminho);
    QAction* item = joao.ItemMenu(QString::fromUtf8(caminho));
    ASSERT_NE(item, nullptr) << joao.CaminhosMenu().join(u'\n').toStdString();
    EXPECT_FALSE(item->isEnabled());
  }
}

// The README's pictures of the permission groups and the office settings (KIV_SCREENSHOT_DIR; scripts/capturas.sh
// runs it under xvfb-run).
TEST(CatalogoConfiguracoes, CapturasDoReadme) {
  const QString pasta = qEnvironmentVariable("KIV_SCREENSHOT_DIR");
  if (pasta.isEmpty()) GTEST_SKIP() << "KIV_SCREENSHOT_DIR not set";
  ASSERT_TRUE(QDir().mkpath(pasta));
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  const auto capturar = [&](QWidget* AJanela, const char* AArquivo) {
    AJanela->resize(1340, 740);
    TnShellTeste::Aguardar([] { return false; }, 300);
    EXPECT_TRUE(AJanela->grab().save(QDir(pasta).filePath(QString::fromLatin1(AArquivo))));
  };
  TnFrmCadastro* g = AbrirCadastro(shell, kPermissoes);
  ASSERT_NE(g, nullptr);
  ASSERT_NE(Pagina(g, "pgcGrupoUsu", 0, "TnKivDMKIVOGRUPOUSUUSUARIO"), nullptr);
  capturar(g, "permissoes-grupos.png");
  TnShellTeste::Fechar(g);

  // the integration on, to show the category mappings
  Exec("update KIVOESCRITORIOSETTING set INTEGRARVEXTA = '1', INTERVALOAVISOS = 15");
  TnFrmCadastro* o = AbrirCadastro(shell, kOpcoes);
  ASSERT_NE(o, nullptr);
  ASSERT_NE(Pagina(o, "pgcCategoriasVexta", 0, "TnKivDMKIVOSETTINGSCATEGFLUXO"), nullptr);
  capturar(o, "opcoes-gerais.png");
  TnShellTeste::Fechar(o);
}
