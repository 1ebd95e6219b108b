// The program for an office's staff, started as each of them: João and Maria reach what their rights give them
// (the agenda and their movement dialogs), a screen without the right stays closed, and the administrator adds a
// user in "Usuários e Direitos", ticks his screens, and that user, started next, reaches exactly those.
#include "app/nConfiguracaoUsuario_U.h"
#include "core/nConfiguracoes_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "nTesteBanco.h"
#include "ui/nFrmMenu_U.h"
#include "suite/nSuiteUsuariosDireitos_U.h"
#include "ui/nFrmPowerParam_U.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Nfixtures::Numero;

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));
const QString kAgenda = QStringLiteral("Agenda Tributária");
const QString kUsuarios = QStringLiteral("Configurações/Usuários e Direitos");

// The enabled menu entries, by action name (upper case).
QStringList AcoesHabilitadas(TnShellTeste& AShell) {
  QStringList r;
  for (const QString& caminho : AShell.CaminhosMenu())
    if (QAction* a = AShell.ItemMenu(caminho); a && a->isEnabled()) r << a->objectName().toUpper();
  r.sort();
  return r;
}

QStringList Todas(TnShellTeste& AShell) {
  QStringList r;
  for (const QString& caminho : AShell.CaminhosMenu())
    if (QAction* a = AShell.ItemMenu(caminho)) r << a->objectName().toUpper();
  r.sort();
  return r;
}

void Marcar(QWidget* AJanela, const char* ALista, const QString& ATexto) {
  auto* lista = qobject_cast<QListWidget*>(TnShellTeste::Campo(AJanela, QString::fromLatin1(ALista)));
  ASSERT_NE(lista, nullptr);
  const auto itens = lista->findItems(ATexto, Qt::MatchExactly);
  ASSERT_EQ(itens.size(), 1) << ATexto.toStdString();
  itens.first()->setCheckState(Qt::Checked);
}

}  // namespace

TEST(ShellEquipe, JoaoEMariaAbremOQueSeusDireitosDao) {
  const QStringList joao{QStringLiteral("ACTTNKIVDPGERARAGENDA"), QStringLiteral("ACTTNKIVDPKIVOAGENDA"),
                         QStringLiteral("ACTTNKIVDPMOVIMENTAROCORRENCIA"),
                         QStringLiteral("ACTTNKIVDPMOVIMENTAROCORRENCIASLOTE")};
  for (const char* login : {"JOAO", "MARIA"}) {
    SCOPED_TRACE(login);
    TnShellTeste shell({.Agora = kAgora, .Usuario = QString::fromLatin1(login)});
    ASSERT_TRUE(shell.Iniciar()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
    EXPECT_TRUE(shell.Janela().TextoStatus().startsWith(QStringLiteral("Usuário: ") + QString::fromLatin1(login)));
    const QStringList todas = Todas(shell);
    const QStringList habilitadas = AcoesHabilitadas(shell);
    ASSERT_TRUE(todas.contains(QStringLiteral("ACTTNDPUSUARIOSDIREITOS")));
    // the administrator's screen is nobody else's
    EXPECT_FALSE(habilitadas.contains(QStringLiteral("ACTTNDPUSUARIOSDIREITOS")));
    if (QString::fromLatin1(login) == QStringLiteral("JOAO")) {
      // his four (screens no right governs open for everyone; those he lacks: the administrator's test below)
      for (const QString& a : joao) EXPECT_TRUE(habilitadas.contains(a)) << a.toStdString();
    } else {
      QStringList esperadas = todas;
      esperadas.removeAll(QStringLiteral("ACTTNDPUSUARIOSDIREITOS"));
      EXPECT_EQ(habilitadas, esperadas);
    }
    QAction* botao = shell.BotaoBarra(kAgenda);
    ASSERT_NE(botao, nullptr);
    EXPECT_TRUE(botao->isEnabled());
    QWidget* agenda = shell.ClicarBotaoBarra(kAgenda);
    ASSERT_NE(agenda, nullptr);
    EXPECT_EQ(agenda->windowTitle(), kAgenda);
    TnShellTeste::Fechar(agenda);
    ASSERT_TRUE(TnShellTeste::Aguardar([&shell] { return shell.JanelasAbertas().isEmpty(); }));

    // the movement dialog from its menu: the occurrence's code first, then the dialog over it
    const qint64 propria = Numero(QStringLiteral(
        "select min(o.ID) from KIVOATIVIDADEOCORRENCIAS o join KIVOOCORRENCIARESP r on r.OCORRENCIAID = o.ID "
        "join USUARIO u on u.CODIGOUSUARIO = r.CODIGOUSUARIO where u.NOMEUSUARIO = '%1'")
                                      .arg(QString::fromLatin1(login)));
    ASSERT_GT(propria, 0);
    shell.Dialogos().ResponderTexto(QString::number(propria));
    QWidget* movimentar = shell.AcionarMenu(QStringLiteral("Movimentos/Movimentar Ocorrências"));
    ASSERT_NE(movimentar, nullptr) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
    EXPECT_EQ(movimentar->windowTitle(), QStringLiteral("Movimentar Ocorrências"));
    EXPECT_EQ(shell.Dialogos().Registros().back().Tipo, TnTipoDialogo::InputQuery);
    TnShellTeste::Fechar(movimentar);
    ASSERT_TRUE(TnShellTeste::Aguardar([&shell] { return shell.JanelasAbertas().isEmpty(); }));

    // another's occurrence: João is refused, Maria (all rights) is not
    const qint64 alheia = Numero(QStringLiteral(
        "select min(o.ID) from KIVOATIVIDADEOCORRENCIAS o where exists (select 1 from KIVOOCORRENCIARESP r where "
        "r.OCORRENCIAID = o.ID) and not exists (select 1 from KIVOOCORRENCIARESP r join USUARIO u on "
        "u.CODIGOUSUARIO = r.CODIGOUSUARIO where r.OCORRENCIAID = o.ID and u.NOMEUSUARIO = '%1')")
                                     .arg(QString::fromLatin1(login)));
    ASSERT_GT(alheia, 0);
    shell.Dialogos().ResponderTexto(QString::number(alheia));
    QWidget* outra = shell.AcionarMenu(QStringLiteral("Movimentos/Movimentar Ocorrências"));
    if (QString::fromLatin1(login) == QStringLiteral("JOAO")) {
      // refused: the occurrence is another's, or out of his permission groups altogether
      EXPECT_EQ(outra, nullptr);
      const QString recusa = shell.Dialogos().Mensagens().value(shell.Dialogos().Mensagens().size() - 1);
      EXPECT_TRUE(recusa == QStringLiteral("Você não tem permissão para editar atividades de terceiros.") ||
                  recusa == QStringLiteral("Você não tem acesso à ocorrência %1.").arg(alheia))
          << recusa.toStdString();
    } else {
      ASSERT_NE(outra, nullptr);
      TnShellTeste::Fechar(outra);
    }
  }
}

// The administrator adds a user on the embedded database and on an office server; that user, started next,
// reaches exactly the screens ticked for him.
class ShellUsuariosDireitos : public ::testing::TestWithParam<TnBackendTeste> {
protected:
  void SetUp() override {
    FCfg = CriarBancoTeste(GetParam().Tipo, FDir.path());
    if (GetParam().Tipo == TnTipoBanco::SQLite) FCfg.Caminho = FDir.path() + QStringLiteral("/kiv.db");
  }
  void TearDown() override {
    if (!FPapel.isEmpty()) {
      try {
        TnDMConexao con(FCfg);
        con.ExecuteDirect(QStringLiteral("DROP OWNED BY %1").arg(FPapel));
        con.ExecuteDirect(QStringLiteral("DROP ROLE %1").arg(FPapel));
      } catch (const Exception&) {
      }
    }
    DescartarBancoTeste(FCfg);
  }
  QTemporaryDir FDir;
  TnConfiguracaoBanco FCfg;
  QString FPapel;
};

INSTANTIATE_TEST_SUITE_P(Banco, ShellUsuariosDireitos, ::testing::ValuesIn(BackendsTeste()), NomeBackendTeste);

TEST_P(ShellUsuariosDireitos, AdministradorCadastraEOUsuarioAlcancaSoOQueFoiMarcado) {
  const bool pg = GetParam().Tipo == TnTipoBanco::PostgreSQL;
  {
    TnShellTeste admin({.Banco = FCfg, .Agora = kAgora});
    ASSERT_TRUE(admin.Iniciar()) << admin.Dialogos().Mensagens().join(u'\n').toStdString();
    if (pg) {
      // the person's role, made by the office's IT with access to the tables
      FPapel = QStringLiteral("kiv_ana_%1").arg(QRandomGenerator::global()->bounded(1000000));
      for (const QString& sql :
           {QStringLiteral("CREATE ROLE %1 LOGIN").arg(FPapel),
            QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(FCfg.Esquema, FPapel),
            QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2").arg(FCfg.Esquema, FPapel),
            QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(FCfg.Esquema, FPapel)})
        Nutildb::ExecutarSQLDireto(sql);
    }
    QAction* item = admin.ItemMenu(kUsuarios);
    ASSERT_NE(item, nullptr) << admin.CaminhosMenu().join(u'\n').toStdString();
    ASSERT_TRUE(item->isEnabled());
    QWidget* janela = admin.AcionarMenu(kUsuarios);
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Usuários e Direitos"));
    ASSERT_TRUE(TnShellTeste::Clicar(janela, "Novo"));
    TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pLogin"), "ANA");
    TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pNome"), "Ana Souza");
    if (pg) TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pLoginBanco"), FPapel);
    Marcar(janela, "pAcoes", QStringLiteral("Movimentos / Agenda Tributária"));
    Marcar(janela, "pDireitosMovimentacao", QStringLiteral("Concluir"));
    ASSERT_TRUE(TnShellTeste::Clicar(janela, "Gravar")) << admin.Dialogos().Mensagens().join(u'\n').toStdString();
    EXPECT_EQ(Numero("select count(*) from USUARIO where NOMEUSUARIO = 'ANA'"), 1)
        << admin.Dialogos().Mensagens().join(u'\n').toStdString();
    EXPECT_EQ(Numero("select count(*) from USUARIODIREITOACAO a join USUARIO u on u.CODIGOUSUARIO = a.CODIGOUSUARIO "
                     "where u.NOMEUSUARIO = 'ANA' and a.NOMEACAO = 'actTnKivDPKivoAgenda'"),
              1);
    EXPECT_EQ(Numero("select count(*) from USUARIODIREITOACAO a join USUARIO u on u.CODIGOUSUARIO = a.CODIGOUSUARIO "
                     "where u.NOMEUSUARIO = 'ANA'"),
              1);
    TnShellTeste::Fechar(janela);
  }
  TnConfiguracaoBanco comoAna = FCfg;
  if (pg) comoAna.Usuario = FPapel;
  TnShellTeste ana({.Banco = comoAna, .Agora = kAgora, .Usuario = pg ? QString() : QStringLiteral("ANA")});
  ASSERT_TRUE(ana.Iniciar()) << ana.Dialogos().Mensagens().join(u'\n').toStdString();
  EXPECT_EQ(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().NomeUsuario, QStringLiteral("ANA"));
  // exactly the ticked screen among those rights govern
  for (const QString& caminho : ana.CaminhosMenu()) {
    QAction* a = ana.ItemMenu(caminho);
    if (a->objectName().compare(QStringLiteral("actTnKivDPKivoAgenda"), Qt::CaseInsensitive) == 0)
      EXPECT_TRUE(a->isEnabled());
    else if (a->objectName().compare(QStringLiteral("actTnKivDPGerarAgenda"), Qt::CaseInsensitive) == 0 ||
             a->objectName().compare(QStringLiteral("actTnDPUsuariosDireitos"), Qt::CaseInsensitive) == 0)
      EXPECT_FALSE(a->isEnabled()) << caminho.toStdString();
  }
  QWidget* agenda = ana.ClicarBotaoBarra(kAgenda);
  ASSERT_NE(agenda, nullptr);
  EXPECT_EQ(agenda->windowTitle(), kAgenda);
  // a screen she lacks: its entry does nothing
  EXPECT_EQ(ana.AcionarMenu(QStringLiteral("Movimentos/Gerar Agenda")), nullptr);
}

// "Usuários e Direitos" gets room: it opens at 1000x650 at least where the screen has it, the list of the menu's
// screens takes the height the window has (more than a handful of rows), and a save's message takes a line or two,
// not half the window. The size the administrator leaves it at comes back.
TEST(ShellEquipe, UsuariosEDireitosComEspaco) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.AcionarMenu(kUsuarios);
  ASSERT_NE(janela, nullptr);
  QCoreApplication::processEvents();
  EXPECT_GE(janela->width(), 1000);
  EXPECT_GE(janela->height(), 650);
  auto* acoes = qobject_cast<QListWidget*>(TnShellTeste::Campo(janela, "pAcoes"));
  ASSERT_NE(acoes, nullptr);
  const int linha = acoes->sizeHintForRow(0);
  ASSERT_GT(linha, 0);
  EXPECT_GE(acoes->viewport()->height() / linha, 10) << acoes->viewport()->height() << " / " << linha;
  EXPECT_GE(acoes->height(), janela->height() / 3) << acoes->height();

  // a save: the message, and the list keeps its room
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Novo"));
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pLogin"), "BIA");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pNome"), "Beatriz Lima");
  Marcar(janela, "pDireitosMovimentacao", QStringLiteral("Concluir"));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Gravar")) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
  QCoreApplication::processEvents();
  auto* mensagens = janela->findChild<QListWidget*>(QStringLiteral("ListaMensagens"));
  ASSERT_NE(mensagens, nullptr);
  ASSERT_TRUE(mensagens->isVisible());
  EXPECT_LE(mensagens->height(), janela->height() / 6) << mensagens->height() << " de " << janela->height();
  // the message's lines come out of the list, which keeps most of its room
  EXPECT_GE(acoes->height(), janela->height() / 4) << acoes->height();

  // the size left is the size it comes back at
  janela->resize(1150, 700);
  TnShellTeste::Fechar(janela);
  ASSERT_TRUE(TnShellTeste::Aguardar([&shell] { return shell.JanelasAbertas().isEmpty(); }));
  janela = shell.AcionarMenu(kUsuarios);
  ASSERT_NE(janela, nullptr);
  EXPECT_EQ(janela->size(), QSize(1150, 700));
}

// Where the window has room, a rights list shows its options whole: each column is as wide as its widest option
// needs, check box included (the labels were cut with "…" in a window twice as wide as they are).
TEST(ShellEquipe, DireitosComRotulosInteiros) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.AcionarMenu(kUsuarios);
  ASSERT_NE(janela, nullptr);
  janela->resize(1300, 740);
  auto& dm = static_cast<TnDPUsuariosDireitos&>(qobject_cast<TnFrmPowerParam*>(janela)->DM());
  dm.CarregarUsuario(2);
  QCoreApplication::processEvents();
  for (const char* campo : {"pDireitosMovimentacao", "pOpcoesBaixa", "pDireitosEmpresa", "pAcoes"}) {
    SCOPED_TRACE(campo);
    auto* lista = qobject_cast<QListWidget*>(TnShellTeste::Campo(janela, campo));
    ASSERT_NE(lista, nullptr);
    if (!lista->isVisible()) continue;  // its rights are all among the menu's actions
    for (int i = 0; i < lista->count(); ++i) {
      const QModelIndex indice = lista->model()->index(i, 0);
      EXPECT_GE(lista->visualRect(indice).width(), lista->sizeHintForIndex(indice).width())
          << lista->item(i)->text().toStdString();
    }
  }
}

// The README's picture of "Usuários e Direitos" (KIV_SCREENSHOT_DIR; scripts/capturas.sh runs it under xvfb-run):
// the administrator's screen over João, the sample office's staff member who works the calendar.
TEST(ShellEquipe, CapturaDeUsuariosEDireitos) {
  const QString pasta = qEnvironmentVariable("KIV_SCREENSHOT_DIR");
  if (pasta.isEmpty()) GTEST_SKIP() << "KIV_SCREENSHOT_DIR not set";
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.AcionarMenu(kUsuarios);
  ASSERT_NE(janela, nullptr);
  auto* form = qobject_cast<TnFrmPowerParam*>(janela);
  ASSERT_NE(form, nullptr);
  janela->resize(1100, 800);
  auto& dm = static_cast<TnDPUsuariosDireitos&>(form->DM());
  dm.CarregarUsuario(2);
  TnShellTeste::Aguardar([] { return false; }, 300);
  EXPECT_TRUE(janela->grab().save(QDir(pasta).filePath(QStringLiteral("usuarios-direitos.png"))));
}
