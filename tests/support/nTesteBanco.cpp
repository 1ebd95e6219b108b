/*
 * Makes one empty database per test and discards it afterwards. A configuration comes first: a
 * numbered file in the caller's folder for SQLite, or a schema created at once on the server for
 * PostgreSQL. The fixture then opens the program's connection on it and brings the module schemas
 * up to date; TearDown undoes this in reverse. Two further functions carry a configuration to a
 * helper process through environment variables. Folders, clock and main connection belong to the
 * whole process, so two of these fixtures cannot be live at once.
 */
#include "nTesteBanco.h"

#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nSchema_U.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <unistd.h>

namespace {
// KIV_TEST_PG: "host=127.0.0.1 port=5433 dbname=kivtest user=kiv"
TnConfiguracaoBanco ConfigPG() {
  TnConfiguracaoBanco c;
  c.Tipo = TnTipoBanco::PostgreSQL;
  const QStringList partes = qEnvironmentVariable("KIV_TEST_PG").split(' ', Qt::SkipEmptyParts);
  for (const QString& p : partes) {
    const QString k = p.section('=', 0, 0).trimmed().toLower();
    // Takes all that follows the first "=", so a value with an "=" of its own stays whole:
    // "user=a=b" gives "a=b". Unknown keys are passed over.
    const QString v = p.section('=', 1).trimmed();
    if (k == QStringLiteral("host")) c.Host = v;
    else if (k == QStringLiteral("port")) c.Porta = v.toInt();
    else if (k == QStringLiteral("dbname")) c.Nome = v;
    else if (k == QStringLiteral("user")) c.Usuario = v;
  }
  return c;
}

QAtomicInt gContador;
}  // namespace

std::vector<TnBackendTeste> BackendsTeste() {
  std::vector<TnBackendTeste> r{{"SQLite", TnTipoBanco::SQLite}};
  if (!qEnvironmentVariable("KIV_TEST_PG").isEmpty()) r.push_back({"PostgreSQL", TnTipoBanco::PostgreSQL});
  return r;
}

std::string NomeBackendTeste(const ::testing::TestParamInfo<TnBackendTeste>& AInfo) { return AInfo.param.Nome; }

TnConfiguracaoBanco CriarBancoTeste(TnTipoBanco ATipo, const QString& APastaTemp) {
  if (ATipo == TnTipoBanco::SQLite) {
    TnConfiguracaoBanco c;
    c.Tipo = TnTipoBanco::SQLite;
    c.Caminho = APastaTemp + QStringLiteral("/teste%1.db").arg(gContador.fetchAndAddRelaxed(1));
    return c;
  }
  TnConfiguracaoBanco c = ConfigPG();
  // The process id separates test programs that share the server, the counter separates the
  // databases of one process, and the random number makes a clash unlikely when an id comes round
  // again and an old schema was left behind. The first database of process 4321 could be
  // kivt_4321_0_58213.
  c.Esquema = QStringLiteral("kivt_%1_%2_%3")
                  .arg(getpid())
                  .arg(gContador.fetchAndAddRelaxed(1))
                  .arg(QRandomGenerator::global()->bounded(1000000));
  {
    // Connects without naming the schema, which does not exist yet; the block ends this connection
    // before the configuration is handed out.
    TnConfiguracaoBanco base = c;
    base.Esquema.clear();
    TnDMConexao con(base);
    con.ExecuteDirect(QStringLiteral("CREATE SCHEMA ") + c.Esquema);
  }
  return c;
}

void DescartarBancoTeste(const TnConfiguracaoBanco& ACfg) {
  if (ACfg.Tipo != TnTipoBanco::PostgreSQL || ACfg.Esquema.isEmpty()) return;
  try {
    TnConfiguracaoBanco base = ACfg;
    base.Esquema.clear();
    TnDMConexao con(base);
    con.ExecuteDirect(QStringLiteral("DROP SCHEMA ") + ACfg.Esquema + QStringLiteral(" CASCADE"));
  } catch (const Exception&) {
    // the server goes away with the test run anyway
  }
}

QProcessEnvironment AmbienteBancoTeste(const TnConfiguracaoBanco& ACfg) {
  QProcessEnvironment r;
  if (ACfg.Tipo == TnTipoBanco::SQLite) {
    r.insert(QStringLiteral("KIV_TESTE_SQLITE"), ACfg.Caminho);
  } else {
    r.insert(QStringLiteral("KIV_TESTE_ESQUEMA"), ACfg.Esquema);  // on the server of KIV_TEST_PG
  }
  return r;
}

TnConfiguracaoBanco BancoTesteDoAmbiente() {
  // A SQLite path decides the backend by itself. Without one, the schema name is joined to the
  // server settings in KIV_TEST_PG, so the helper must inherit that variable too.
  if (const QString caminho = qEnvironmentVariable("KIV_TESTE_SQLITE"); !caminho.isEmpty()) {
    TnConfiguracaoBanco c;
    c.Tipo = TnTipoBanco::SQLite;
    c.Caminho = caminho;
    return c;
  }
  TnConfiguracaoBanco c = ConfigPG();
  c.Esquema = qEnvironmentVariable("KIV_TESTE_ESQUEMA");
  return c;
}

void TnTesteBanco::SetUp() {
  FDir = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(FDir->isValid());
  Nutil::DefinirPastaPrograma(FDir->path());
  Nutil::DefinirPastaDados(FDir->path());
  Nutil::DefinirPastaConfiguracao(FDir->path());
  FCfg = CriarBancoTeste(GetParam().Tipo, FDir->path());
  Ndmconexao_u::Abrir(FCfg);
  const QStringList modulos = ModulosSchema();
  if (!modulos.isEmpty()) Nschema::Atualizar(nDMConexao(), modulos);
}

void TnTesteBanco::TearDown() {
  // The program's connection closes first, because it still uses the schema dropped next and, on
  // SQLite, the file inside the folder that FDir removes last.
  Ndmconexao_u::Fechar();
  DescartarBancoTeste(FCfg);
  Nutil::FixarRelogio(QDateTime());
  FDir.reset();
}

QStringList TnTesteBanco::ModulosSchema() const { return Nschema::ModulosDisponiveis(); }

std::unique_ptr<TnDMConexao> TnTesteBanco::NovaConexao() const { return std::make_unique<TnDMConexao>(FCfg); }

TnAmbienteTeste::TnAmbienteTeste() {
  Nutil::DefinirPastaPrograma(FDir.path());
  Nutil::DefinirPastaDados(FDir.path());
  Nutil::DefinirPastaConfiguracao(FDir.path());
}

TnAmbienteTeste::~TnAmbienteTeste() {
  Nutil::DefinirPastaPrograma({});
  Nutil::DefinirPastaDados({});
  Nutil::DefinirPastaConfiguracao({});
  Nutil::FixarRelogio(QDateTime());
}
