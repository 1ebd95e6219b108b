// Reports, custom queries and the clearing tool as the office's staff reach them in the program, on the sample office:
// a report from the "Relatórios" menu written to PDF (the file the user picks, read back as text); the movements
// report from "Movimentar Ocorrência" as the agenda opens it; the clearing tool answered "Não" and then "Sim"; a
// custom query built by clicks, saved and run through the module's runner with a parameter.
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "nFixturesModulo.h"
#include "nPdfTeste.h"
#include "nShellTeste.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using Nfixtures::Numero;

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));

QString Textos(const QStringList& ALinhas) { return ALinhas.join(u'\n'); }

TnVisaoGrid* Grade(QWidget* AJanela, const char* AParam) {
  for (QWidget* w = TnShellTeste::Campo(AJanela, AParam); w; w = w->parentWidget())
    if (auto* g = qobject_cast<TnVisaoGrid*>(w)) return g;
  return nullptr;
}

// Chooses the option of a combo parameter whose value (or caption) is AValor, as the user picks it.
bool Escolher(QWidget* AJanela, const char* AParam, const QString& AValor) {
  return TnShellTeste::Escolher(AJanela, QString::fromLatin1(AParam), AValor);
}

QString TextoMemo(QWidget* AJanela, const char* AParam) {
  QWidget* w = TnShellTeste::Campo(AJanela, AParam);
  if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
  return QStringLiteral("<sem campo>");
}

}  // namespace

TEST(ShellRelatorios, MenuRelatoriosAteOPdf) {
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar());
  QStringList relatorios;
  for (const QString& c : shell.CaminhosMenu())
    if (c.startsWith(QStringLiteral("Relatórios/"))) relatorios << c.mid(11);
  EXPECT_EQ(relatorios, (QStringList{"Atividades Por Empresa", "Atividades Por Funcionários", "Atividades Por Período",
                                     "Atividades Por Situação", "Cadastros de Procedimentos / Fluxos / Atividades",
                                     "Cadastros de Procedimentos / Fluxos / Atividades por Empresa",
                                     "Cadastros Empresas por Usuário", "Histórico de movimentações das ocorrências"}));

  QWidget* janela = shell.AcionarMenu(QStringLiteral("Relatórios/Atividades Por Período"));
  ASSERT_NE(janela, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01012026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "31032026");
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("periodo.pdf"));
  shell.Dialogos().ResponderArquivo(pdf);
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "PDF"));
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
  const QStringList linhas = LinhasPdf(pdf);
  ASSERT_FALSE(linhas.isEmpty());
  EXPECT_EQ(linhas.value(0), QStringLiteral("Atividades Por Período"));
  EXPECT_TRUE(linhas.contains(QStringLiteral("Janeiro de 2026")));
  EXPECT_TRUE(linhas.contains(QStringLiteral("Fevereiro de 2026")));
  EXPECT_LT(linhas.indexOf(QStringLiteral("Janeiro de 2026")), linhas.indexOf(QStringLiteral("Março de 2026")));
  // the total of the report is every occurrence of the period Maria may see (every one: she sees the others')
  const qint64 total = Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS where DATAVENCIMENTOLEGAL >= "
                              "'2026-01-01' and DATAVENCIMENTOLEGAL < '2026-04-01'");
  EXPECT_TRUE(linhas.contains(QStringLiteral("Total Geral %1").arg(total))) << Textos(linhas).toStdString();
}

// Every report of the menu, for the office's administrator of the module and for a staff user with few rights: it
// opens, its required parameters filled as a user types them, and "PDF" writes a file whose first line is its title.
// João's "Atividades Por Empresa" is of an establishment his groups reach.
TEST(ShellRelatorios, CadaRelatorioDoMenuDaUmPdfAMariaEAJoao) {
  for (const char* usuario : {"MARIA", "JOAO"}) {
    SCOPED_TRACE(usuario);
    TnShellTeste shell({.Agora = kAgora, .Usuario = QString::fromLatin1(usuario)});
    ASSERT_TRUE(shell.Iniciar());
    const qint64 codigo = Numero(QStringLiteral("select CODIGOUSUARIO from USUARIO where NOMEUSUARIO = '%1'")
                                     .arg(QString::fromLatin1(usuario)));
    const QString grupos = QStringLiteral("from KIVOGRUPOUSUESTAB GE join KIVOGRUPOUSUUSUARIO GU on GU.CODKGRUPOUSU = "
                                          "GE.CODIGOGRUPOUSUARIO where GU.CODIGOUSUARIO = %1")
                               .arg(codigo);
    const qint64 empresa = Numero("select min(GE.CODIGOEMPRESA) " + grupos);
    const qint64 estab = Numero(QStringLiteral("select min(GE.CODIGOESTAB) %1 and GE.CODIGOEMPRESA = %2")
                                    .arg(grupos)
                                    .arg(empresa));
    ASSERT_GT(empresa, 0);
    QStringList relatorios;
    for (const QString& c : shell.CaminhosMenu())
      if (c.startsWith(QStringLiteral("Relatórios/"))) relatorios << c.mid(11);
    ASSERT_EQ(relatorios.size(), 8);
    QTemporaryDir dir;
    for (const QString& relatorio : relatorios) {
      SCOPED_TRACE(relatorio.toStdString());
      QAction* item = shell.ItemMenu(QStringLiteral("Relatórios/") + relatorio);
      ASSERT_NE(item, nullptr);
      EXPECT_TRUE(item->isEnabled());
      QWidget* janela = shell.AcionarMenu(QStringLiteral("Relatórios/") + relatorio);
      ASSERT_NE(janela, nullptr);
      EXPECT_TRUE(TnShellTeste::ForaDaTela(janela).isEmpty()) << TnShellTeste::ForaDaTela(janela).join(", ").toStdString();
      if (TnShellTeste::Campo(janela, "pDataInicial")) {
        TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01012026");
        TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "31032026");
      }
      if (relatorio == QLatin1String("Atividades Por Empresa")) {
        TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pCodigoEmpresa"), QString::number(empresa));
        TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pCodigoEstab"), QString::number(estab));
      }
      const QString pdf = dir.filePath(QString::number(relatorios.indexOf(relatorio)) + QStringLiteral(".pdf"));
      shell.Dialogos().ResponderArquivo(pdf);
      ASSERT_TRUE(TnShellTeste::Clicar(janela, "PDF"));
      EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
      const QStringList linhas = LinhasPdf(pdf);
      EXPECT_EQ(linhas.value(0), relatorio) << Textos(linhas).toStdString();
      EXPECT_GE(linhas.size(), 2);
      TnShellTeste::Fechar(janela);
    }
  }
}

TEST(ShellRelatorios, MovimentacoesDaOcorrenciaPelaMovimentacao) {
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar());
  // the sample's admission moved twice, with its history
  const qint64 id = Numero("select min(ID) from KIVOATIVIDADEOCORRENCIAS");
  QWidget* agenda = shell.ClicarBotaoBarra(QStringLiteral("Agenda Tributária"));
  ASSERT_NE(agenda, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(agenda, "pOcorrencia"), QString::number(id));
  TnShellTeste::Digitar(TnShellTeste::Campo(agenda, "pDataInicial"), "");
  TnShellTeste::Digitar(TnShellTeste::Campo(agenda, "pDataFinal"), "");
  ASSERT_TRUE(TnShellTeste::Clicar(agenda, "OK"));

  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("movimentacoes.pdf"));
  bool abriuRelatorio = false;
  shell.AoAbrir(QStringLiteral("Movimentar Ocorrência"), [&](QWidget* AMovimentacao) {
    auto* menu = AMovimentacao->findChild<QMenu*>(QStringLiteral("MenuRelatorios"));
    ASSERT_NE(menu, nullptr);
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
      if (a->objectName() == QLatin1String("nKivRRMovimentacoesOcorrencias")) item = a;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Histórico de movimentações das ocorrências"));
    shell.AoAbrir(QStringLiteral("Histórico de movimentações das ocorrências"), [&](QWidget* ARelatorio) {
      abriuRelatorio = true;
      shell.Dialogos().ResponderArquivo(pdf);
      EXPECT_TRUE(TnShellTeste::Clicar(ARelatorio, "PDF"));
      TnShellTeste::Fechar(ARelatorio);
    });
    item->trigger();
    TnShellTeste::Fechar(AMovimentacao);
  });
  auto* form = qobject_cast<TnFrmPowerParam*>(agenda);
  ASSERT_NE(form, nullptr);
  TnGerentecxGrid& g = *form->Grade()->Gerente();
  QTreeView* view = form->Grade()->View();
  const QModelIndex celula = g.IndiceDoBookmark(g.BookmarkDoIndice(view->model()->index(0, 0)), "ATIVIDADE");
  const QPoint ponto = view->visualRect(celula).center();
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, ponto);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, ponto);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, ponto);
  ASSERT_TRUE(TnShellTeste::Aguardar([&] { return abriuRelatorio; }, 5000));
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
  const QStringList linhas = LinhasPdf(pdf);
  EXPECT_TRUE(linhas.contains(QStringLiteral("Ocorrência: %1").arg(id))) << Textos(linhas).toStdString();
  EXPECT_EQ(linhas.filter(QRegularExpression(QStringLiteral("^Ocorrência: "))).size(), 1);
  // its two movements, the latest first
  EXPECT_TRUE(Textos(linhas).contains(QRegularExpression(QStringLiteral("\n1 \\d\\d/\\d\\d/\\d{4}"))));
  EXPECT_TRUE(Textos(linhas).contains(QRegularExpression(QStringLiteral("\n2 \\d\\d/\\d\\d/\\d{4}"))));
}

TEST(ShellRelatorios, LimparOcorrenciasNaoDepoisSim) {
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.AcionarMenu(QStringLiteral("Utilitários/Limpar Ocorrências da Agenda"));
  ASSERT_NE(janela, nullptr);
  const QString periodo = QStringLiteral("DATAVENCIMENTOLEGAL >= '2026-11-01' and DATAVENCIMENTOLEGAL < '2026-12-01'");
  const qint64 antes = Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS where " + periodo);
  ASSERT_GT(antes, 0);
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01112026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "30112026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pCodigoEmpresaMulti"), "1..999");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pCodigoEstabMulti"), "1..999");

  shell.Dialogos().ResponderBotao(QStringLiteral("Não"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  ASSERT_EQ(shell.Dialogos().Registros().size(), 1u);
  EXPECT_TRUE(shell.Dialogos().Registros()[0].Texto.contains(QStringLiteral("serão excluídas %1 ocorrências").arg(antes)));
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS where " + periodo), antes);

  shell.Dialogos().ResponderBotao(QStringLiteral("Sim"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS where " + periodo), 0);
  EXPECT_EQ(Numero("select count(*) from KIVOOCORRENCIACHECKLIST where OCORRENCIAID not in (select ID from "
                   "KIVOATIVIDADEOCORRENCIAS)"),
            0);
  EXPECT_EQ(Numero("select count(*) from KIVOOCORRENCIARESP where OCORRENCIAID not in (select ID from "
                   "KIVOATIVIDADEOCORRENCIAS)"),
            0);
  auto* lista = janela->findChild<QWidget*>(QStringLiteral("ListaMensagens"));
  ASSERT_NE(lista, nullptr);
  EXPECT_TRUE(lista->isVisible());
}

TEST(ShellRelatorios, ConsultaPersonalizadaPorCliques) {
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.AcionarMenu(QStringLiteral("Consultas/Consultas Personalizadas/Gerador de Consultas"));
  ASSERT_NE(janela, nullptr);
  EXPECT_TRUE(TnShellTeste::ForaDaTela(janela).isEmpty()) << TnShellTeste::ForaDaTela(janela).join(", ").toStdString();
  TnVisaoGrid* catalogo = Grade(janela, "pCatalogo");
  ASSERT_NE(catalogo, nullptr);
  EXPECT_EQ(catalogo->View()->model()->rowCount(), 21);

  // flows, then the activities of the flow, linked by the flow's id
  ASSERT_TRUE(TnShellTeste::ClicarLinha(catalogo, QStringLiteral("Fluxos")));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Incluir Tabela"));
  ASSERT_TRUE(TnShellTeste::ClicarLinha(catalogo, QStringLiteral("Atividades do Fluxo")));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Incluir Tabela"));
  ASSERT_TRUE(Escolher(janela, "pLigar", QStringLiteral("T1.ID")));
  ASSERT_TRUE(Escolher(janela, "pCom", QStringLiteral("T2.FLUXOID")));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Ligar Tabela"));
  // templates only, and the flow's name asked when it runs
  ASSERT_TRUE(Escolher(janela, "pCondCampo", QStringLiteral("T1.OWNERID")));
  ASSERT_TRUE(Escolher(janela, "pCondOperador", QStringLiteral("está vazio")));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Incluir Condição"));
  ASSERT_TRUE(Escolher(janela, "pCondCampo", QStringLiteral("T1.NOME")));
  ASSERT_TRUE(Escolher(janela, "pCondOperador", QStringLiteral("contém")));
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pCondValor"), "Impostos");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pCondPergunta"), "Fluxo");
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Incluir Condição"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Mostrar SQL"));
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
  const QString sql = TextoMemo(janela, "pSQL");
  EXPECT_TRUE(sql.contains(QStringLiteral("FROM KIVOFLUXOS T1 JOIN KIVOFLUXOATIVIDADES T2 ON T2.FLUXOID = T1.ID")))
      << sql.toStdString();
  EXPECT_TRUE(sql.contains(QStringLiteral("T1.OWNERID IS NULL"))) << sql.toStdString();
  EXPECT_TRUE(sql.contains(QStringLiteral("LIKE '%IMPOSTOS%'"))) << sql.toStdString();

  // run here: the template flow of taxes, each of its activities
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  const qint64 atividades = Numero("select count(*) from KIVOFLUXOATIVIDADES FA join KIVOFLUXOS F on F.ID = FA.FLUXOID "
                                   "where F.OWNERID is null and upper(F.NOME) like '%IMPOSTOS%'");
  ASSERT_GT(atividades, 0);
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();

  // saved, then run by the module's runner with another value for its parameter
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pNome"), "Fluxos e atividades");
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Salvar"));
  EXPECT_EQ(Numero("select count(*) from CONSULTAPERSONALIZADA where MODULO = 15 and NOME = 'Fluxos e atividades'"), 1);
  ASSERT_TRUE(Escolher(janela, "pConsultaSalva", QStringLiteral("Fluxos e atividades")));
  int linhas = -1;
  shell.AoAbrir(QStringLiteral("Consulta Personalizada - Fluxos e atividades"), [&linhas](QWidget* AExecutor) {
    TnShellTeste::Digitar(TnShellTeste::Campo(AExecutor, "pConsulta1"), "Pessoal");
    EXPECT_TRUE(TnShellTeste::Clicar(AExecutor, "OK"));
    auto* form = qobject_cast<TnFrmPowerParam*>(AExecutor);
    linhas = form && form->Grade() ? form->Grade()->View()->model()->rowCount() : -1;
    TnShellTeste::Fechar(AExecutor);
  });
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Executar Salva"));
  EXPECT_EQ(linhas, Numero("select count(*) from KIVOFLUXOATIVIDADES FA join KIVOFLUXOS F on F.ID = FA.FLUXOID "
                           "where F.OWNERID is null and upper(F.NOME) like '%PESSOAL%'"));
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
}

// The README's pictures: "Gerador de Consultas" with a query run, a report's preview, and page 1 of an agenda report
// and of the movements report (pdftoppm).
TEST(ShellRelatorios, CapturasDoReadme) {
  const QString pasta = qEnvironmentVariable("KIV_SCREENSHOT_DIR");
  if (pasta.isEmpty()) GTEST_SKIP() << "KIV_SCREENSHOT_DIR not set";
  ASSERT_TRUE(QDir().mkpath(pasta));
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar());
  const auto pagina1 = [&pasta](const QString& APdf, const QString& ANome) {
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                          QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), QStringLiteral("-singlefile"), APdf,
                                          QDir(pasta).filePath(ANome)});
    EXPECT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);
  };
  QTemporaryDir dir;

  // the configurator with the sample's saved query opened and run
  QWidget* gerador = shell.AcionarMenu(QStringLiteral("Consultas/Consultas Personalizadas/Gerador de Consultas"));
  ASSERT_NE(gerador, nullptr);
  gerador->resize(1300, 900);
  ASSERT_TRUE(Escolher(gerador, "pConsultaSalva", QStringLiteral("Atividades dos fluxos modelo")));
  ASSERT_TRUE(TnShellTeste::Clicar(gerador, "Abrir"));
  ASSERT_TRUE(TnShellTeste::Clicar(gerador, "OK"));
  TnShellTeste::Aguardar([] { return false; }, 300);
  EXPECT_TRUE(gerador->grab().save(QDir(pasta).filePath("gerador-consultas.png")));
  TnShellTeste::Fechar(gerador);

  // an agenda report: its preview, and its PDF's first page
  QWidget* relatorio = shell.AcionarMenu(QStringLiteral("Relatórios/Atividades Por Situação"));
  ASSERT_NE(relatorio, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(relatorio, "pDataInicial"), "01012026");
  TnShellTeste::Digitar(TnShellTeste::Campo(relatorio, "pDataFinal"), "31032026");
  shell.AoAbrir(QStringLiteral("Visualização - Atividades Por Situação"), [&pasta](QWidget* APrevia) {
    APrevia->resize(1000, 760);
    TnShellTeste::Aguardar([] { return false; }, 500);
    EXPECT_TRUE(APrevia->grab().save(QDir(pasta).filePath("relatorio-previa.png")));
    TnShellTeste::Fechar(APrevia);
  });
  ASSERT_TRUE(TnShellTeste::Clicar(relatorio, "Visualizar"));
  const QString agenda = dir.filePath(QStringLiteral("agenda.pdf"));
  shell.Dialogos().ResponderArquivo(agenda);
  ASSERT_TRUE(TnShellTeste::Clicar(relatorio, "PDF"));
  pagina1(agenda, QStringLiteral("relatorio-agenda"));
  TnShellTeste::Fechar(relatorio);

  // the movements report of the sample's first weeks
  QWidget* movimentos = shell.AcionarMenu(QStringLiteral("Relatórios/Histórico de movimentações das ocorrências"));
  ASSERT_NE(movimentos, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(movimentos, "pDataInicial"), "01012026");
  TnShellTeste::Digitar(TnShellTeste::Campo(movimentos, "pDataFinal"), "10022026");
  const QString historico = dir.filePath(QStringLiteral("movimentos.pdf"));
  shell.Dialogos().ResponderArquivo(historico);
  ASSERT_TRUE(TnShellTeste::Clicar(movimentos, "PDF"));
  pagina1(historico, QStringLiteral("relatorio-movimentacoes"));
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
}

// João runs a query over the company configurations: only those of the establishments his permission groups reach,
// one of which the office took out of his group for this test.
TEST(ShellRelatorios, ConsultaDeJoaoSoComSeusGrupos) {
  TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("JOAO")});
  ASSERT_TRUE(shell.Iniciar());
  const qint64 fora = Numero("select min(CODIGOEMPRESA) from KIVOCONFIGURACAO");
  Nfixtures::Exec(QStringLiteral("delete from KIVOGRUPOUSUESTAB where CODIGOEMPRESA = %1 and CODIGOGRUPOUSUARIO in "
                                 "(select CODKGRUPOUSU from KIVOGRUPOUSUUSUARIO where CODIGOUSUARIO = 2)")
                      .arg(fora));
  const qint64 dele = Numero(QStringLiteral("select count(*) from KIVOCONFIGURACAO where CODIGOEMPRESA <> %1").arg(fora));
  ASSERT_GT(dele, 0);
  ASSERT_GT(Numero("select count(*) from KIVOCONFIGURACAO"), dele);

  QWidget* janela = shell.AcionarMenu(QStringLiteral("Consultas/Consultas Personalizadas/Gerador de Consultas"));
  ASSERT_NE(janela, nullptr);
  TnVisaoGrid* catalogo = Grade(janela, "pCatalogo");
  ASSERT_NE(catalogo, nullptr);
  ASSERT_TRUE(TnShellTeste::ClicarLinha(catalogo, QStringLiteral("Configurações Empresa"), false));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Incluir Tabela"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
  auto* form = qobject_cast<TnFrmPowerParam*>(janela);
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->Grade(), nullptr);
  EXPECT_EQ(form->Grade()->View()->model()->rowCount(), dele);
}

// The internal tools appear only with the file "prev" beside the program; the comparison files of this (new) structure
// go to the folder typed, and a folder that does not exist is refused on its parameter, nothing written.
TEST(ShellRelatorios, FerramentasInternasSoComPrev) {
  const QStringList internas{"KIVO - Gerador Arquivos Para Comparação", "Ajustar estrutura de fluxos/atividades padrões",
                             "Ajustar Classificações de Atividades", "Teste"};
  const auto caminho = [](const TnShellTeste& AShell, const QString& AFolha) {
    for (const QString& c : AShell.CaminhosMenu())
      if (c.endsWith(u'/' + AFolha)) return c;
    return QString();
  };
  {
    TnShellTeste shell({.Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
    ASSERT_TRUE(shell.Iniciar());
    for (const QString& f : internas) EXPECT_TRUE(caminho(shell, f).isEmpty()) << f.toStdString();
    EXPECT_FALSE(caminho(shell, QStringLiteral("Limpar Ocorrências da Agenda")).isEmpty());
  }
  TnShellTeste shell({.ArquivosPrograma = {QStringLiteral("prev")}, .Agora = kAgora, .Usuario = QStringLiteral("MARIA")});
  ASSERT_TRUE(shell.Iniciar());
  for (const QString& f : internas) EXPECT_FALSE(caminho(shell, f).isEmpty()) << f.toStdString();
  QWidget* janela = shell.AcionarMenu(caminho(shell, internas[0]));
  ASSERT_NE(janela, nullptr);
  QTemporaryDir dir;
  const QString inexistente = dir.filePath(QStringLiteral("nao-existe"));
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pPasta"), inexistente);
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  EXPECT_TRUE(shell.Dialogos().Mensagens().contains(QStringLiteral("A pasta '%1' não existe.").arg(inexistente)))
      << Textos(shell.Dialogos().Mensagens()).toStdString();
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pPasta"), dir.path());
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  const QStringList arquivos = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(arquivos.size(), 9) << Textos(arquivos).toStdString();
  EXPECT_EQ(arquivos.filter(QStringLiteral("_depois.txt")).size(), 9) << Textos(arquivos).toStdString();
  auto* lista = janela->findChild<QListWidget*>(QStringLiteral("ListaMensagens"));
  ASSERT_NE(lista, nullptr);
  QStringList mensagens;
  for (int i = 0; i < lista->count(); ++i) mensagens << lista->item(i)->text();
  EXPECT_TRUE(mensagens.contains(QStringLiteral("Geração de arquivos executada com sucesso"))) << Textos(mensagens).toStdString();
}
