// The program on the office's PostgreSQL server (only when the test script started one): a role that must give a
// password starts the program after typing it in the program's own request (a wrong one is asked again, with the
// server's refusal in Portuguese first), or gives up and the program ends without a message; and the agenda's query
// that waits for the server (a table another session holds locked) is cancelled from its progress frame while the
// window goes on answering, the statement stopped on the server, the grid as it was.
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "nPapelSenhaTeste.h"
#include "nTesteBanco.h"
#include "nVariavelAmbiente.h"
#include "ui/nFraProgresso_U.h"
#include "ui/nFrmMenu_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"
#include "app/nGerenteGrid_U.h"
#include "db/nClientDataSet_U.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));
const QString kSenha = QStringLiteral("senha da Ana");

class ShellServidor : public ::testing::Test {
protected:
  void SetUp() override {
    if (qEnvironmentVariable("KIV_TEST_PG").isEmpty()) GTEST_SKIP() << "KIV_TEST_PG not set";
    FCfg = CriarBancoTeste(TnTipoBanco::PostgreSQL, FDir.path());
  }
  void TearDown() override {
    DescartarPapel(FAdm, FPapel);
    if (!FCfg.Esquema.isEmpty()) DescartarBancoTeste(FPapel.isEmpty() ? FCfg : FAdm);
  }
  // The first person of the office as the role of a password (the role kivsenha of the test script's server makes
  // its members give one), owning the schema; false when the server has no such role.
  bool PapelComSenha() {
    FAdm = FCfg;
    TnDMConexao adm(FAdm);
    FPapel = CriarPapelComSenha(adm, QStringLiteral("kiv_ana_"), kSenha);
    if (FPapel.isEmpty()) return false;
    adm.ExecuteDirect(QStringLiteral("ALTER SCHEMA %1 OWNER TO %2").arg(FCfg.Esquema, FPapel));
    FCfg.Usuario = FPapel;
    return true;
  }

  QTemporaryDir FDir;
  TnConfiguracaoBanco FCfg, FAdm;
  QString FPapel;
};


}  // namespace

TEST_F(ShellServidor, SenhaPedidaAoIniciarEDesistirEncerraSemMensagem) {
  if (!PapelComSenha()) GTEST_SKIP() << "the server has no role kivsenha (scripts/pg-test.sh makes it)";
  const TnVariavelAmbiente semSenha("KIV_DB_PASSWORD", QByteArray());
  const TnVariavelAmbiente semPgpass("PGPASSFILE", "/nonexistent/pgpass");
  {
    QStringList motivos;
    TnShellTeste desiste({.Banco = FCfg, .Agora = kAgora, .Senha = [&motivos](const QString& AMotivo, QString&) {
                            motivos << AMotivo;
                            return false;
                          }});
    EXPECT_FALSE(desiste.Iniciar());
    EXPECT_TRUE(desiste.InicioCancelado());
    ASSERT_EQ(motivos.size(), 1);
    EXPECT_TRUE(motivos[0].contains(QStringLiteral("pede a senha do usuário %1").arg(FPapel))) << motivos[0].toStdString();
    EXPECT_TRUE(desiste.Dialogos().Registros().empty());  // nothing shown
    QFile log(Nutil::ArquivoLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Início cancelado pelo usuário.")));
  }
  QStringList motivos;
  TnShellTeste ana({.Banco = FCfg, .Agora = kAgora, .Senha = [&motivos](const QString& AMotivo, QString& ASenha) {
                      motivos << AMotivo;
                      ASenha = motivos.size() == 1 ? QStringLiteral("errada") : kSenha;
                      return true;
                    }});
  ASSERT_TRUE(ana.Iniciar()) << ana.Dialogos().Mensagens().join(u'\n').toStdString();
  ASSERT_EQ(motivos.size(), 2);
  EXPECT_TRUE(motivos[1].startsWith(QStringLiteral("O servidor %1:%2/%3 não aceitou a senha do usuário %4.")
                                        .arg(FCfg.Host)
                                        .arg(FCfg.Porta)
                                        .arg(FCfg.Nome, FPapel)))
      << motivos[1].toStdString();
  EXPECT_TRUE(ana.Dialogos().Mensagens().isEmpty()) << ana.Dialogos().Mensagens().join(u'\n').toStdString();
  // she is the office's first person: its administrator, under her role's name
  EXPECT_EQ(Nfixtures::Valor(QStringLiteral("select LOGINBANCO from USUARIO where CODIGOUSUARIO = 0")).toString(), FPapel);
  // never kept: not in the settings, not in the log
  for (const QString& arquivo : {QDir(Nutil::PastaConfiguracao()).filePath(QStringLiteral("kiv.ini")), Nutil::ArquivoLog()}) {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_FALSE(texto.contains(kSenha)) << arquivo.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("errada"))) << arquivo.toStdString();
  }
}

TEST_F(ShellServidor, ConsultaQueEsperaOServidorCanceladaComAJanelaRespondendo) {
  TnShellTeste shell({.Banco = FCfg, .Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
  const QPointer<QWidget> janela = shell.ClicarBotaoBarra(QStringLiteral("Agenda Tributária"));
  ASSERT_NE(janela, nullptr);
  TnGerentecxGrid& g = *qobject_cast<TnFrmPowerParam*>(janela)->Grade()->Gerente();
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01012026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "31122026");
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  ASSERT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
  const int antes = g.DataSet()->RecordCount();

  // another session holds the occurrences' table: the agenda's statement waits for the server's first row
  TnDMConexao outra(FCfg);
  outra.StartTransaction();
  outra.ExecuteDirect(QStringLiteral("LOCK TABLE KIVOATIVIDADEOCORRENCIAS IN ACCESS EXCLUSIVE MODE"));

  // while it waits the event loop runs (a timer beats); once the statement is seen waiting on the server, the
  // frame's cancel button is pressed
  int batidasEsperando = 0;
  bool esperouNoServidor = false, cancelou = false;
  QTimer batida;
  batida.setInterval(50);
  QObject::connect(&batida, &QTimer::timeout, [&] {
    TnFraProgresso* frame = nullptr;
    for (QWidget* w : QApplication::allWidgets())
      if (auto* p = dynamic_cast<TnFraProgresso*>(w); p && p->isVisible()) frame = p;
    if (!frame || cancelou) return;
    ++batidasEsperando;
    if (!esperouNoServidor)
      esperouNoServidor =
          Nfixtures::Numero(QStringLiteral("select count(*) from pg_stat_activity where wait_event_type = 'Lock' and "
                                           "upper(query) like '%KIVOATIVIDADEOCORRENCIAS%'")) > 0;
    if (esperouNoServidor && batidasEsperando >= 10) {
      frame->Cancelar();
      cancelou = true;
    }
  });
  batida.start();
  const size_t dialogos = shell.Dialogos().Registros().size();
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  batida.stop();
  EXPECT_TRUE(esperouNoServidor);
  EXPECT_TRUE(cancelou);
  EXPECT_GE(batidasEsperando, 10);
  ASSERT_GT(shell.Dialogos().Registros().size(), dialogos);
  EXPECT_EQ(shell.Dialogos().Registros().back().Texto, QStringLiteral("Operação cancelada pelo usuário."));
  EXPECT_EQ(g.DataSet()->RecordCount(), antes);
  ASSERT_TRUE(janela && janela->isVisible());
  // the server stopped the statement: nothing of the program waits there any more
  EXPECT_TRUE(TnShellTeste::Aguardar([] {
    return Nfixtures::Numero(QStringLiteral("select count(*) from pg_stat_activity where wait_event_type = 'Lock' and "
                                            "upper(query) like '%KIVOATIVIDADEOCORRENCIAS%'")) == 0;
  }));
  outra.RollBack();
  // and the window answers again
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  EXPECT_EQ(shell.Dialogos().Registros().size(), dialogos + 1);
  EXPECT_EQ(g.DataSet()->RecordCount(), antes);
}
