// The program's first start on a new embedded database: once the module library is loaded, its tables come with
// the sample catalogue, in one transaction. A later start, a database whose module tables already exist (even with
// an empty catalogue) and the office's PostgreSQL server never get it; a failing sample leaves no module table.
#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nSchema_U.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"
#include "shell/nKivInicio_U.h"
#include "shell/nKivSMenu_U.h"
#include "suite/nEscritorioExemplo_U.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// Data and configuration in a temporary folder; the program folder stays the tests' own, where the libraries are.
class TnPastasExemplo {
public:
  TnPastasExemplo() {
    Nutil::DefinirPastaDados(FDir.path());
    Nutil::DefinirPastaConfiguracao(FDir.path());
  }
  ~TnPastasExemplo() {
    Nutil::DefinirPastaDados({});
    Nutil::DefinirPastaConfiguracao({});
  }

private:
  QTemporaryDir FDir;
};

qint64 Numero(const QString& ASql) {
  auto ds = Nutildb::ExecutarSQL(ASql);
  ds->First();
  return ds->Fields(0).IsNull() ? 0 : ds->Fields(0).AsLargeInt();
}

// What the sample leaves, as the program sees it: rows per table.
std::map<QString, qint64> Catalogo() {
  std::map<QString, qint64> r;
  for (const char* t : {"KIVOESCRITORIOSETTING", "KIVOPROCEDIMENTOS", "KIVOFLUXOS", "KIVOATIVIDADES",
                        "KIVOGRUPOUSU", "KIVOCONFIGURACAO"})
    r[QString::fromLatin1(t)] = Numero(QStringLiteral("select count(*) from ") + QString::fromLatin1(t));
  return r;
}

// The module library's tables in the order the catalogue's rows may be removed.
const QStringList kTabelasCatalogo = {
    "KIVOCONFIGURACAO",     "KIVOPROCEDIMENTOFLUXOS", "KIVOPROCEDIMENTOS",    "KIVOFLUXOATIVIDADES",
    "KIVOFLUXORESP",        "KIVOFLUXOS",             "KIVOATIVIDADEPERIOD",  "KIVOATIVIDADECHECKLIST",
    "KIVOATIVIDADEGRUPO",   "KIVOATIVIDADERESP",      "KIVOATIVIDADEIMPOSTOS", "KIVOATIVIDADES",
    "KIVOATIVIDADETIPOS",   "KIVOAMBITOTIPOS",        "KIVODEPARTAMENTOS",    "KIVOGRUPOUSUESTAB",
    "KIVOGRUPOUSUFLUXO",    "KIVOGRUPOUSUUSUARIO",    "KIVOGRUPOUSU",         "KIVOESCRITORIOSETTING"};

class ShellExemplo : public ::testing::Test {
protected:
  void SetUp() override { Nutilpacote::FecharPacotes(); }
  void TearDown() override {
    Nutilpacote::FecharPacotes();
    Ndmconexao_u::Fechar();
  }

  // The main window's first activation: the libraries load and their tables are brought up to date.
  static void AtivarJanela() {
    TnKivSMenu frm;
    frm.Ativar();
  }
};

}  // namespace

TEST_F(ShellExemplo, PrimeiroInicioTrazOCatalogoEOsSeguintesNaoDuplicam) {
  TnUsuarioLogadoEscopo restaurar{TnConfiguracaoUsuario{}};  // the start-up logs the suite user in
  TnPastasExemplo pastas;
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  // 60 activities of the catalogue, and the template and the copy the sample help-desk ticket made
  // five establishments, each with its copy (the fifth one's configuration deactivated)
  const std::map<QString, qint64> exemplo = {{"KIVOESCRITORIOSETTING", 1}, {"KIVOPROCEDIMENTOS", 6},
                                             {"KIVOFLUXOS", 12},           {"KIVOATIVIDADES", 62},
                                             {"KIVOGRUPOUSU", 2},          {"KIVOCONFIGURACAO", 5}};
  std::map<QString, qint64> vazio = exemplo;
  for (auto& [tabela, n] : vazio) n = 0;

  struct Inicio {
    const char* Nome;
    std::map<QString, qint64> Esperado;
    bool EsvaziarDepois = false;
  };
  // The third start finds the module tables in place with an empty catalogue: the office emptied it on purpose.
  const std::vector<Inicio> inicios = {
      {"primeiro início", exemplo}, {"segundo início", exemplo, true}, {"catálogo esvaziado", vazio}};
  for (const Inicio& inicio : inicios) {
    SCOPED_TRACE(inicio.Nome);
    NkivInicio::AbrirBanco();
    AtivarJanela();
    EXPECT_TRUE(roteiro->Mensagens().isEmpty()) << roteiro->Mensagens().join(u'\n').toStdString();
    ASSERT_TRUE(Nutilpacote::PacoteCarregado("nKivPkPb"));
    EXPECT_EQ(Catalogo(), inicio.Esperado);
    if (inicio.Esperado == exemplo) {
      EXPECT_EQ(Nutildb::PegarValorCampo("KIVOPROCEDIMENTOS", "NOME", "OWNERID is null").toString(),
                QStringLiteral("Obrigações Mensais"));
      EXPECT_EQ(Numero("select count(distinct CODIGOEMPRESA * 100 + CODIGOESTAB) from KIVOCONFIGURACAO"), 5);
    }
    if (inicio.EsvaziarDepois)
      nDMConexao().EmTransacao([] {
        const TnPreparacaoTeste preparacao;  // an office that emptied its catalogue, for the next start
        for (const QString& t : kTabelasCatalogo) Nutildb::ExecutarSQLDireto(QStringLiteral("delete from ") + t);
      });
    Nutilpacote::FecharPacotes();
    Ndmconexao_u::Fechar();
  }
}

// The sample goes in with the module's tables or not at all: when it fails, the tables are not created either, the
// message is shown, and the window goes on with the framework's tables.
TEST_F(ShellExemplo, FalhaNoCatalogoDesfazAsTabelasDoModulo) {
  TnUsuarioLogadoEscopo restaurar{TnConfiguracaoUsuario{}};
  TnPastasExemplo pastas;
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  NkivInicio::AbrirBanco();
  TnDMConexao& con = nDMConexao();
  con.ExecuteDirect(QStringLiteral("drop table ESTAB"));  // the sample reads the establishments to configure

  AtivarJanela();
  ASSERT_EQ(roteiro->Mensagens().size(), 1);
  EXPECT_TRUE(roteiro->Mensagens().at(0).contains(QStringLiteral("catálogo de exemplo")))
      << roteiro->Mensagens().at(0).toStdString();
  for (const char* modulo : {"model", "generation", "catalogue"})
    EXPECT_EQ(Nschema::VersaoAtual(con, QString::fromLatin1(modulo)), 0) << modulo;
  for (const char* tabela : {"KIVOATIVIDADES", "KIVOCONFIGURACAO", "KIVOESCRITORIOSETTING"})
    EXPECT_FALSE(con.Dialeto().TabelaExiste(con.Banco(), QString::fromLatin1(tabela))) << tabela;
  EXPECT_GT(Nschema::VersaoAtual(con, QStringLiteral("framework")), 0);
  EXPECT_EQ(con.Profundidade(), 0);
}

// Only the embedded database gets the sample; the office's server keeps its catalogue to the office.
TEST_F(ShellExemplo, SoOBancoEmbutidoRecebeOCatalogo) {
  TnConfiguracaoUsuario adm;
  adm.Codigo = 0;
  TnUsuarioLogadoEscopo usuario(adm);
  for (const TnBackendTeste& backend : BackendsTeste()) {
    SCOPED_TRACE(backend.Nome);
    QTemporaryDir dir;
    const TnConfiguracaoBanco cfg = CriarBancoTeste(backend.Tipo, dir.path());
    {
      TnDMConexao& con = Ndmconexao_u::Abrir(cfg);
      Nschema::Atualizar(con, {QStringLiteral("framework")});
      ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(con));
      Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
      AtivarJanela();
      EXPECT_TRUE(roteiro->Mensagens().isEmpty()) << roteiro->Mensagens().join(u'\n').toStdString();
      EXPECT_GT(Nschema::VersaoAtual(con, QStringLiteral("catalogue")), 0);
      EXPECT_EQ(Numero("select count(*) from KIVOCONFIGURACAO"), backend.Tipo == TnTipoBanco::SQLite ? 5 : 0);
      EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADES"), backend.Tipo == TnTipoBanco::SQLite ? 62 : 0);
    }
    Nutilpacote::FecharPacotes();
    Ndmconexao_u::Fechar();
    DescartarBancoTeste(cfg);
  }
}
