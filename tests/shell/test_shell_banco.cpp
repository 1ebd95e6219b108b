// The databases the program starts on: the embedded file it creates or refuses, the sample office's holidays kept
// ahead of the calendar, and the office's PostgreSQL server from its first start (the connecting role becomes the
// administrator, once), through a connection the server drops, to a schema that is not there.
#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "nTesteBanco.h"
#include "shell/nKivInicio_U.h"
#include "suite/nEscritorioExemplo_U.h"
#include "suite/nSuiteImplantacao_U.h"
#include "ui/nFrmMenu_U.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using Nfixtures::Numero;

// Data and configuration in a temporary folder; the embedded database is the file the settings name.
class TnPastasBanco {
public:
  explicit TnPastasBanco(const QString& AArquivo = {}) {
    Nutil::DefinirPastaDados(FDir.path());
    Nutil::DefinirPastaConfiguracao(FDir.path());
    TnConfiguracoes c = TnConfiguracoes::Carregar();
    c.Banco.Caminho = AArquivo;
    c.Salvar();
  }
  ~TnPastasBanco() {
    Ndmconexao_u::Fechar();
    Nutil::DefinirPastaDados({});
    Nutil::DefinirPastaConfiguracao({});
  }
  QString Pasta() const { return FDir.path(); }

private:
  QTemporaryDir FDir;
};

QByteArray Soma(const QString& AArquivo) {
  QFile f(AArquivo);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// A SQLite file made by another program: its own tables, no version table of this one.
void BancoDeOutroPrograma(const QString& AArquivo) {
  const QString nome = QStringLiteral("outro_programa");
  {
    QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
    b.setDatabaseName(AArquivo);
    ASSERT_TRUE(b.open());
    QSqlQuery q(b);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE CLIENTES (ID INTEGER PRIMARY KEY, NOME TEXT)")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO CLIENTES VALUES (1, 'Cliente de outro programa')")));
  }
  QSqlDatabase::removeDatabase(nome);
}

}  // namespace

// Only a new or empty file, or one of this program, is opened; another program's database and a file that is no
// database are refused with the file named, and stay byte for byte as they were.
TEST(ShellBancoEmbutido, SoTomaArquivoNovoVazioOuDesteProgramaEDeixaOsOutrosIntactos) {
  struct Caso {
    const char* Nome;
    std::function<void(const QString&)> Preparar;
    const char* Recusa;  // nullptr: opened
    qint64 Usuarios;     // users after the start (the sample office has three)
  };
  TnUsuarioLogadoEscopo restaurar{TnConfiguracaoUsuario{}};
  const std::vector<Caso> casos{
      {"arquivo novo", [](const QString&) {}, nullptr, 3},
      {"arquivo vazio", [](const QString& a) { Nfixtures::GravarArquivo(a, {}); }, nullptr, 3},
      {"arquivo deste programa",
       [](const QString&) {
         NkivInicio::AbrirBanco();
         Nutildb::ExecutarSQLDireto("delete from USUARIODIREITO where CODIGOUSUARIO = 2");
         Nutildb::ExecutarSQLDireto("delete from USUARIO where CODIGOUSUARIO = 2");  // no new sample comes
         Ndmconexao_u::Fechar();
       },
       nullptr, 2},
      {"arquivo de outro programa", [](const QString& a) { BancoDeOutroPrograma(a); }, "de outro programa", 0},
      {"arquivo que não é banco",
       [](const QString& a) {
         Nfixtures::GravarArquivo(a, QByteArray("isto não é um banco de dados\n").repeated(300));
       },
       "não é um banco de dados SQLite", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    QTemporaryDir dir;
    const QString arquivo = dir.path() + "/escritorio.db";
    TnPastasBanco pastas(arquivo);
    c.Preparar(arquivo);
    const QByteArray antes = Soma(arquivo);
    QString erro;
    try {
      NkivInicio::AbrirBanco();
    } catch (const Exception& e) {
      erro = e.Message();
    }
    if (!c.Recusa) {
      EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
      ASSERT_TRUE(Ndmconexao_u::Aberta());
      EXPECT_EQ(Numero("select count(*) from USUARIO"), c.Usuarios);
      EXPECT_GT(Nschema::VersaoAtual(nDMConexao(), "framework"), 0);
      continue;
    }
    EXPECT_TRUE(erro.contains(c.Recusa)) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QDir::toNativeSeparators(arquivo))) << erro.toStdString();
    EXPECT_TRUE(erro.contains("não foi alterado")) << erro.toStdString();
    EXPECT_EQ(Soma(arquivo), antes);
    EXPECT_FALSE(QFile::exists(arquivo + "-wal"));
    EXPECT_FALSE(Ndmconexao_u::Aberta());
  }
}

// The sample's holidays cover this year and the next two, fixed and movable; each later start adds the years the
// clock has moved into, to the sample's own table only.
TEST(ShellBancoEmbutido, FeriadosDoExemploAcompanhamOsAnos) {
  TnUsuarioLogadoEscopo restaurar{TnConfiguracaoUsuario{}};
  TnPastasBanco pastas;
  const auto anos = [](int ATabela) {
    return Nfixtures::Coluna(QStringLiteral("select distinct {EXTRACT(YEAR, DATAFERIADO)} from FERIADO "
                                            "where CODIGOTABFERIADO = %1 order by 1")
                                 .arg(ATabela));
  };
  const auto datas = [](int AAno) {
    return Nfixtures::Coluna(
        QStringLiteral("select {EXTRACT(MONTH, DATAFERIADO)} * 100 + {EXTRACT(DAY, DATAFERIADO)} from FERIADO "
                       "where CODIGOTABFERIADO = 1 and {EXTRACT(YEAR, DATAFERIADO)} = %1 order by 1")
            .arg(AAno));
  };
  Nutil::FixarRelogio(QDateTime(QDate(2026, 2, 10), QTime(9, 0)));
  NkivInicio::AbrirBanco();
  EXPECT_EQ(anos(1), (QList<qint64>{2026, 2027, 2028}));
  // 2026: Easter on 05/04 gives Carnival on 16 and 17/02, Good Friday on 03/04 and Corpus Christi on 04/06
  EXPECT_EQ(datas(2026), (QList<qint64>{101, 216, 217, 403, 421, 501, 604, 907, 1012, 1102, 1115, 1120, 1225}));
  // another holiday table of the office, with one year only, and a year of the sample that IT filled by hand
  nDMConexao().EmTransacao([] {
    Nfixtures::TabelaFeriados(2, {QDate(2026, 3, 19)});
    Nfixtures::Exec("delete from FERIADO where CODIGOTABFERIADO = 1 and DATAFERIADO >= " +
                    Nfixtures::Literal(QDate(2028, 1, 1)));
    Nfixtures::Exec("insert into FERIADO (CODIGOTABFERIADO, DATAFERIADO, DESCRFERIADO) values (1, " +
                    Nfixtures::Literal(QDate(2029, 1, 20)) + ", 'São Sebastião')");
  });
  Ndmconexao_u::Fechar();

  Nutil::FixarRelogio(QDateTime(QDate(2027, 12, 1), QTime(9, 0)));
  NkivInicio::AbrirBanco();  // 2027 to 2029: 2028 is missing, 2029 has IT's own holiday
  EXPECT_EQ(anos(1), (QList<qint64>{2026, 2027, 2028, 2029}));
  EXPECT_EQ(datas(2028).size(), 13);
  EXPECT_EQ(datas(2029), QList<qint64>{120});
  EXPECT_EQ(anos(2), QList<qint64>{2026});
  Ndmconexao_u::Fechar();

  // a start with nothing missing changes nothing
  const qint64 total = [] {
    NkivInicio::AbrirBanco();
    return Numero("select count(*) from FERIADO");
  }();
  Ndmconexao_u::Fechar();
  NkivInicio::AbrirBanco();
  EXPECT_EQ(Numero("select count(*) from FERIADO"), total);
  Nutil::FixarRelogio(QDateTime());
}

// ---- the office's PostgreSQL server ------------------------------------------------------------------------------

namespace {

class ShellPostgreSQL : public ::testing::Test {
protected:
  void SetUp() override {
    if (qEnvironmentVariable("KIV_TEST_PG").isEmpty()) GTEST_SKIP() << "KIV_TEST_PG not set";
    Nutil::DefinirPastaDados(FDir.path());
    FCfg = CriarBancoTeste(TnTipoBanco::PostgreSQL, FDir.path());  // an empty schema of its own
  }
  void TearDown() override {
    if (!FCfg.Esquema.isEmpty()) DescartarBancoTeste(FCfg);
    Nutil::DefinirPastaDados({});
  }

  QString PapelDoServidor() const {
    TnDMConexao con(FCfg);
    return Nutildb::PegarValorCampo(QStringLiteral("(select 1) x"), QStringLiteral("CURRENT_USER"), {}, &con)
        .toString();
  }

  QTemporaryDir FDir;
  TnConfiguracaoBanco FCfg;
};

QString Linhas(const QString& AArquivo, const QString& AContendo) {
  QFile f(AArquivo);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList r;
  for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n'))
    if (l.contains(AContendo)) r << l;
  return r.join(u'\n');
}

}  // namespace

TEST_F(ShellPostgreSQL, PrimeiroInicioRegistraOPapelComoAdministradorUmaVez) {
  const QString papel = PapelDoServidor();
  ASSERT_FALSE(papel.isEmpty());
  for (int inicio = 1; inicio <= 2; ++inicio) {
    SCOPED_TRACE(inicio);
    TnShellTeste shell({.Banco = FCfg});
    ASSERT_TRUE(shell.Iniciar()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
    EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
    EXPECT_EQ(Numero("select count(*) from USUARIO"), 1);
    EXPECT_EQ(Nfixtures::Valor("select LOGINBANCO from USUARIO where CODIGOUSUARIO = 0").toString(), papel);
    // a person, not a title: the role's name stands for his name until he edits it
    EXPECT_EQ(Nfixtures::Valor("select NOMEUSUARIOCOMPL from USUARIO where CODIGOUSUARIO = 0").toString(), papel);
    EXPECT_EQ(Nfixtures::Valor("select TODOSDIREITOS from USUARIODIREITO where CODIGOUSUARIO = 0 and MODULO = 15")
                  .toString(),
              "1");
    EXPECT_EQ(Numero("select count(*) from USUARIODIREITO"), 1);
    const TnConfiguracaoUsuario& logado = ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado();
    EXPECT_EQ(logado.Codigo, 0);
    EXPECT_TRUE(logado.TodosDireitos);
    EXPECT_TRUE(shell.Janela().TextoStatus().startsWith("Usuário: " + papel.left(30)))
        << shell.Janela().TextoStatus().toStdString();
    // the module's tables came with its library; the sample catalogue stays with the embedded database
    EXPECT_GT(Nschema::VersaoAtual(nDMConexao(), "catalogue"), 0);
    EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADES"), 0);
    EXPECT_EQ(Numero("select count(*) from FERIADO"), 0);  // holidays are the office's on its server
    // said in the log on the first start only (each harness has a log of its own)
    EXPECT_EQ(Linhas(shell.PastaDados() + "/nKiv.log", "registrado como administrador").isEmpty(), inicio == 2);
  }
}

// Two first starts at once against one empty database: one creates the schema and registers the administrator,
// the other waits for it and then finds everything in place.
TEST_F(ShellPostgreSQL, DoisPrimeirosIniciosAoMesmoTempo) {
  QStringList erros;
  QMutex trava;
  auto iniciar = [&] {
    try {
      TnDMConexao con(FCfg);
      con.EmTransacao([&] {
        Nschema::TravarConversao(con);
        Nschema::Atualizar(con, {QStringLiteral("framework")});
        Nsuite::RegistrarAdministradorInicial(con);
      });
    } catch (const Exception& e) {
      QMutexLocker l(&trava);
      erros << e.Message();
    }
  };
  std::unique_ptr<QThread> a(QThread::create(iniciar)), b(QThread::create(iniciar));
  a->start();
  b->start();
  ASSERT_TRUE(a->wait(60000));
  ASSERT_TRUE(b->wait(60000));
  EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
  TnDMConexao con(FCfg);
  EXPECT_EQ(Nutildb::PegarValorCampo("USUARIO", "COUNT(*)", {}, &con).toInt(), 1);
  EXPECT_GT(Nschema::VersaoAtual(con, "framework"), 0);
}

// The server drops the program's connection (a restart; here its administrator ends the session): the next action
// remakes it once and says so; a job it falls in the middle of fails whole, with the server's reason.
TEST_F(ShellPostgreSQL, ConexaoDerrubadaERefeitaNaProximaAcao) {
  TnShellTeste shell({.Banco = FCfg});
  ASSERT_TRUE(shell.Iniciar());
  const auto derrubar = [this] {
    const qint64 pid = Numero("select pg_backend_pid()");
    TnDMConexao admin(FCfg);
    Nutildb::ExecutarSQL(QStringLiteral("select pg_terminate_backend(%1)").arg(pid), {}, &admin);
  };
  const auto avisos = [&shell] {
    QCoreApplication::processEvents();
    return shell.Dialogos().Mensagens().filter("perdida e foi refeita").size();
  };

  // between two actions
  EXPECT_EQ(Numero("select count(*) from USUARIO"), 1);
  derrubar();
  EXPECT_EQ(Numero("select count(*) from USUARIO"), 1);
  EXPECT_EQ(avisos(), 1);
  EXPECT_FALSE(Linhas(shell.PastaDados() + "/nKiv.log", "perdida e foi refeita").isEmpty());

  // in the middle of a job: it fails and undoes itself, the message carries the server's reason
  TnDMConexao& con = nDMConexao();
  QString erro;
  try {
    con.EmTransacao([&] {
      Nfixtures::Exec("update USUARIO set NOMEUSUARIOCOMPL = 'Alterado' where CODIGOUSUARIO = 0");
      derrubar();
      Nfixtures::Exec("update USUARIO set NOMEUSUARIOCOMPL = 'Alterado de novo' where CODIGOUSUARIO = 0");
    });
  } catch (const EnDatabaseError& e) {
    erro = e.Message();
    EXPECT_EQ(e.Tipo(), TnTipoErroBanco::Conexao);
  }
  EXPECT_TRUE(erro.startsWith("A conexão com o banco de dados foi perdida;")) << erro.toStdString();
  static const QRegularExpression motivo(QStringLiteral(R"(\(\S.*\)$)"));
  EXPECT_TRUE(motivo.match(erro).hasMatch()) << erro.toStdString();
  EXPECT_EQ(con.Profundidade(), 0);
  // the next action: a connection again, and the job's change is not there
  EXPECT_EQ(Nfixtures::Valor("select NOMEUSUARIOCOMPL from USUARIO where CODIGOUSUARIO = 0").toString(),
            PapelDoServidor());
  EXPECT_EQ(avisos(), 2);

  // the same words when the loss meets the job at the fetch of ids from a sequence, as a batch's first step does
  erro.clear();
  try {
    con.EmTransacao([&] {
      Nfixtures::Exec("update USUARIO set NOMEUSUARIOCOMPL = 'Alterado' where CODIGOUSUARIO = 0");
      derrubar();
      Nutilsequence::PegarProximasSequencesAsArray(QStringLiteral("GLATIVIDADES"), 5);
    });
  } catch (const EnDatabaseError& e) {
    erro = e.Message();
    EXPECT_EQ(e.Tipo(), TnTipoErroBanco::Conexao);
  }
  EXPECT_TRUE(erro.startsWith("A conexão com o banco de dados foi perdida;")) << erro.toStdString();
  EXPECT_EQ(con.Profundidade(), 0);
  EXPECT_EQ(Nfixtures::Valor("select NOMEUSUARIOCOMPL from USUARIO where CODIGOUSUARIO = 0").toString(),
            PapelDoServidor());
  EXPECT_EQ(avisos(), 3);
}

TEST_F(ShellPostgreSQL, EsquemaQueNaoExisteEncerraComAMensagem) {
  TnConfiguracaoBanco cfg = FCfg;
  cfg.Esquema = FCfg.Esquema + "_inexistente";
  TnShellTeste shell({.Banco = cfg});
  EXPECT_FALSE(shell.Iniciar());
  EXPECT_EQ(shell.Dialogos().Mensagens(),
            QStringList{QStringLiteral("O esquema '%1' não existe no banco '%2'.").arg(cfg.Esquema, cfg.Nome)});
  EXPECT_FALSE(Ndmconexao_u::Aberta());
  EXPECT_TRUE(shell.JanelasAbertas().isEmpty());
}
