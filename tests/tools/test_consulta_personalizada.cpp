// Custom queries on a real database: the module's catalogue (21 tables in 8 groups), a query built in the
// configurator by its actions (tables, link, columns, conditions), its SQL and rows; values always bound (a value
// that looks like SQL stays a value), names only plain identifiers; queries saved by name and run by the module's
// runner with a parameter; and a user without every right reaching only what his permission groups reach.
#include "app/Ndialogs_U.h"
#include "app/Nutildialogo_U.h"
#include "app/Nutilform_U.h"
#include "app/nConsultasSalvas_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nPerModulos_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivPkPb_U.h"
#include "nFixturesRelatorios.h"
#include "suite/nDuvConsultas_U.h"
#include "tools/queries/nKivConsultaPersonalizada_U.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace Nrelatoriosteste;

QStringList Linhas(TnClientDataSet& ACds) {
  QStringList r;
  for (ACds.First(); !ACds.Eof(); ACds.Next()) {
    QStringList v;
    for (int i = 0; i < ACds.FieldCount(); ++i) v << ACds.Fields(i).AsString();
    r << v.join(u'|');
  }
  return r;
}

class KivConsultaPersonalizada : public TnTesteRelatorios {
protected:
  void SetUp() override {
    TnTesteRelatorios::SetUp();
    // the suite's user groups and establishments come from its base library, as in the program
    FSuite = std::make_unique<Nutilform::TnRegistroClassesEscopo>(Nsuite::ClassesConsultasSuite());
    NkivPkPb::ClassesDaBiblioteca().RegistrarTodas();
    NkivPkPb::InstalarTodas();
  }
  void TearDown() override {
    Nutilform::DestruirTodosDM();
    NkivPkPb::DesinstalarTodas();
    NkivPkPb::ClassesDaBiblioteca().DesregistrarTodas();
    FSuite.reset();
    TnTesteRelatorios::TearDown();
  }
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FSuite;

  // Fluxos (T1) with their activities (T2), linked by the flow's id.
  static void FluxosEAtividades(TnKivDPConfiguradorConsultaPersonalizada& ADp) {
    const auto incluir = [&ADp](const char* ACaption) {
      TnClientDataSet& cat = ADp.CdsCatalogo();
      ASSERT_TRUE(cat.Locate(QStringLiteral("TABELA"), {QString::fromUtf8(ACaption)}));
      ADp.GradeCatalogo().SetBookmarkAtual(cat.GetBookmark());
      ADp.IncluirTabela();
    };
    incluir("Fluxos");
    incluir("Atividades do Fluxo");
    ADp.Param("pLigar").SetAsString(QStringLiteral("T1.ID"));
    ADp.Param("pCom").SetAsString(QStringLiteral("T2.FLUXOID"));
    ADp.LigarTabela();
  }
};

TEST_P(KivConsultaPersonalizada, CatalogoDoModulo) {
  TnKivDPConfiguradorConsultaPersonalizada dp;
  dp.Configurar();
  const TnCatalogoConsultaPersonalizada& cat = dp.Catalogo();
  EXPECT_EQ(cat.TipoAction(), 15);
  ASSERT_EQ(cat.Entradas().size(), 21u);
  EXPECT_EQ(cat.Grupos(), (QStringList{"Grupos Funcionários", "Atividades", "Fluxos", "Procedimentos",
                                       "Agenda Tributária", "Permissões Funcionários", "Empresa",
                                       "Configurações Empresa"}));
  EXPECT_EQ(cat.Entradas()[19].Secao, QStringLiteral("Cadastro"));
  EXPECT_EQ(cat.Entradas()[2].Campos, (QStringList{"TEMPOESTIMADOHORAS", "TEMPOESTIMADOMINUTOS"}));
  EXPECT_EQ(dp.CdsCatalogo().RecordCount(), 21);
  // the tables of the registrations this library and the suite's stand-ins have
  EXPECT_EQ(cat.NomeTabela(QStringLiteral("TnKivDMKivoatividades")), QStringLiteral("KIVOATIVIDADES"));
  EXPECT_TRUE(cat.TemCampo(QStringLiteral("TnKivDMKivoatividades"), QStringLiteral("TEMPOESTIMADOHORAS")));
  EXPECT_EQ(cat.NomeTabela(QStringLiteral("TnDUVDCEstab")), QStringLiteral("ESTAB"));
  // the consultation's joined company name is no column of the table
  EXPECT_TRUE(cat.TemCampo(QStringLiteral("TnDUVDCEstab"), QStringLiteral("NOMEESTAB")));
  EXPECT_FALSE(cat.TemCampo(QStringLiteral("TnDUVDCEstab"), QStringLiteral("NOMEEMPRESA")));
  EXPECT_EQ(cat.NomeTabela(QStringLiteral("TnDuvDMGrupoUsuario")), QStringLiteral("GRUPOUSUARIO"));
}

TEST_P(KivConsultaPersonalizada, MontadaPorAcoesExecutadaESalva) {
  Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
  TnKivDPConfiguradorConsultaPersonalizada dp;
  dp.Configurar();
  // a second table must be linked before a third comes in, and before the query runs
  {
    TnClientDataSet& cat = dp.CdsCatalogo();
    ASSERT_TRUE(cat.Locate(QStringLiteral("TABELA"), {QStringLiteral("Fluxos")}));
    dp.GradeCatalogo().SetBookmarkAtual(cat.GetBookmark());
    dp.IncluirTabela();
    dp.IncluirTabela();
    EXPECT_THROW(dp.IncluirTabela(), Exception);
    EXPECT_THROW(dp.ActMostrarSQLExecute(), Exception);
    dp.Limpar();
  }
  FluxosEAtividades(dp);
  dp.Param("pColunas").SetValoresMarcados({QStringLiteral("T1.NOME"), QStringLiteral("T2.ATIVIDADEID")});
  dp.Param("pCondCampo").SetAsString(QStringLiteral("T1.OWNERID"));
  dp.Param("pCondOperador").SetAsString(QStringLiteral("8"));  // empty: the templates
  dp.IncluirCondicao();
  // a value that looks like SQL is only a value
  dp.Param("pCondCampo").SetAsString(QStringLiteral("T1.NOME"));
  dp.Param("pCondOperador").SetAsString(QStringLiteral("0"));
  dp.Param("pCondValor").SetAsString(QStringLiteral("x' or '1'='1"));
  dp.IncluirCondicao();
  dp.Executar();
  EXPECT_TRUE(dp.CdsResultado().IsEmpty());
  EXPECT_EQ(Nfixtures::Contar("select count(*) from KIVOFLUXOS"), 5);  // nothing touched

  dp.RemoverUltimaTabela();  // the link and the activity column go with it; the conditions on T1 stay
  EXPECT_EQ(dp.Consulta().Condicoes.size(), 2u);
  EXPECT_TRUE(dp.Consulta().Ligacoes.empty());
  EXPECT_EQ(dp.Param("pColunas").GetValoresMarcados(), QStringList{QStringLiteral("T1.NOME")});
  dp.Limpar();
  FluxosEAtividades(dp);
  dp.Param("pColunas").SetValoresMarcados({QStringLiteral("T1.NOME"), QStringLiteral("T2.ATIVIDADEID")});
  dp.Param("pCondCampo").SetAsString(QStringLiteral("T1.OWNERID"));
  dp.Param("pCondOperador").SetAsString(QStringLiteral("8"));
  dp.IncluirCondicao();
  dp.Param("pCondCampo").SetAsString(QStringLiteral("T1.NOME"));
  dp.Param("pCondOperador").SetAsString(QStringLiteral("6"));  // contains, asked when run
  dp.Param("pCondValor").SetAsString(QStringLiteral("apura"));
  dp.Param("pCondPergunta").SetAsString(QStringLiteral("Fluxo"));
  dp.IncluirCondicao();
  dp.ActMostrarSQLExecute();
  EXPECT_EQ(dp.Param("pSQL").GetAsString(),
            QStringLiteral("SELECT T1.NOME T1_NOME, T2.ATIVIDADEID T2_ATIVIDADEID FROM KIVOFLUXOS T1 JOIN "
                           "KIVOFLUXOATIVIDADES T2 ON T2.FLUXOID = T1.ID WHERE T1.OWNERID IS NULL AND {UCASE(T1.NOME)} "
                           "LIKE '%APURA%' ESCAPE '\\'"));
  dp.Executar();
  EXPECT_EQ(Linhas(dp.CdsResultado()),
            (QStringList{QStringLiteral("Apuração|%1").arg(kIcms), QStringLiteral("Apuração|%1").arg(kIss)}));
  EXPECT_EQ(dp.CdsResultado().FieldByName(QStringLiteral("T1_NOME")).DisplayLabel, QStringLiteral("Nome (Fluxos)"));

  // exported, saved, run by the module's runner with another value
  QTemporaryDir dir;
  ASSERT_TRUE(dp.Exportar(dir.filePath(QStringLiteral("r.csv"))));
  EXPECT_TRUE(Nfixtures::LerArquivo(dir.filePath(QStringLiteral("r.csv"))).contains("Apuração;200"));
  EXPECT_THROW(dp.SalvarConsulta(), EnParam);  // no name
  dp.Param("pNome").SetAsString(QStringLiteral("Fluxos modelo"));
  dp.SalvarConsulta();
  dp.SalvarConsulta();  // the same name replaces it
  EXPECT_EQ(Nconsultapersonalizada::ConsultasSalvas(15), QStringList{QStringLiteral("Fluxos modelo")});
  int linhas = -1;
  Nutildialogo::TnExibicaoModalEscopo exibicao([&linhas](TnDataModule& ADM, const TnOpcoesDialogo&) {
    auto& executor = dynamic_cast<TnDPConsultaPersonalizada&>(ADM);
    EXPECT_EQ(executor.Param(QStringLiteral("pConsulta1")).Caption(), QStringLiteral("Fluxo"));
    EXPECT_EQ(executor.Param(QStringLiteral("pConsulta1")).GetAsString(), QStringLiteral("apura"));
    executor.Param(QStringLiteral("pConsulta1")).SetAsString(QStringLiteral("folha"));
    executor.Executar();
    linhas = executor.CdsResultado().RecordCount();
  });
  dp.Param("pConsultaSalva").SetAsString(QStringLiteral("Fluxos modelo"));
  dp.ExecutarSalva();
  EXPECT_EQ(linhas, 1);

  // opened again in a new configurator
  TnKivDPConfiguradorConsultaPersonalizada outro;
  outro.Configurar();
  outro.Param("pConsultaSalva").SetAsString(QStringLiteral("Fluxos modelo"));
  outro.AbrirConsulta();
  EXPECT_EQ(outro.Consulta().Tabelas.size(), 2u);
  EXPECT_EQ(outro.Param("pNome").GetAsString(), QStringLiteral("Fluxos modelo"));
  outro.Executar();
  EXPECT_EQ(outro.CdsResultado().RecordCount(), 2);
}

// Bad values and names stop before anything runs, with a message on the value's parameter.
TEST_P(KivConsultaPersonalizada, ValoresENomesRecusados) {
  TnKivDPConfiguradorConsultaPersonalizada dp;
  dp.Configurar();
  FluxosEAtividades(dp);
  struct Caso {
    const char* Campo;
    const char* Operador;
    const char* Valor;
  };
  for (const Caso& c : std::vector<Caso>{{"T1.ID", "0", "dez"}, {"T1.ENCERRASEEM", "2", "31/02/2024"}, {"T1.NOME", "0", ""}}) {
    SCOPED_TRACE(c.Campo);
    dp.Param("pCondCampo").SetAsString(QString::fromLatin1(c.Campo));
    dp.Param("pCondOperador").SetAsString(QString::fromLatin1(c.Operador));
    dp.Param("pCondValor").SetAsString(QString::fromLatin1(c.Valor));
    try {
      dp.IncluirCondicao();
      ADD_FAILURE() << "taken";
    } catch (const EnParam& e) {
      EXPECT_EQ(e.ParamName(), QStringLiteral("pCondValor"));
    }
  }
  EXPECT_TRUE(dp.Consulta().Condicoes.empty());
  // a saved definition that names something else than an identifier is refused when built
  TnConsultaPersonalizada c = dp.Consulta();
  c.Tabelas[0].Tabela = QStringLiteral("KIVOFLUXOS; drop table USUARIO");
  TnParams params;
  EXPECT_THROW(TnConstrutorConsultaPersonalizada().MontarSql(c, params), Exception);
  EXPECT_THROW(TnConsultaPersonalizada::DeJson(QStringLiteral("{\"Tabelas\": 3}")), Exception);
}

// Without every right, occurrences and configurations keep to the user's permission groups.
TEST_P(KivConsultaPersonalizada, PermissoesDoUsuario) {
  Ocorrencia(301, kIcmsPadaria, QDate(2024, 4, 25), {}, nullptr);
  Ocorrencia(302, kIcmsMercado, QDate(2024, 4, 25), {}, nullptr);
  Nfixtures::Grupo(1, {5}, {kFluxoApuracao}, {1});  // user 5: the bakery only
  TnConsultaPersonalizada ocorrencias;
  ocorrencias.Tabelas = {{QStringLiteral("T1"), QStringLiteral("TnKivDMKIVOATIVIDADEOCORRENCIAS"),
                          QStringLiteral("KIVOATIVIDADEOCORRENCIAS"), QStringLiteral("Ocorrências")}};
  ocorrencias.Colunas = {{QStringLiteral("T1"), QStringLiteral("ID"), QStringLiteral("Ocorrência")}};
  TnConsultaPersonalizada configuracoes;
  configuracoes.Tabelas = {{QStringLiteral("T1"), QStringLiteral("TnKivDMKIVOCONFIGURACAO"),
                            QStringLiteral("KIVOCONFIGURACAO"), QStringLiteral("Configurações Empresa")}};
  configuracoes.Colunas = {{QStringLiteral("T1"), QStringLiteral("ID"), QStringLiteral("Configuração")}};
  struct Caso {
    const char* Nome;
    bool TodosDireitos;
    QStringList Ocorrencias, Configuracoes;
  };
  const std::vector<Caso> casos{
      {.Nome = "todos os direitos", .TodosDireitos = true, .Ocorrencias = {"301", "302"}, .Configuracoes = {"10", "20"}},
      {.Nome = "grupos do usuário", .TodosDireitos = false, .Ocorrencias = {"301"}, .Configuracoes = {"10"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    LogarComo(5, c.TodosDireitos);
    auto executar = [](const TnConsultaPersonalizada& AConsulta) {
      auto cds = TnKivConstrutorConsultaPersonalizada().Executar(AConsulta);
      cds->SetIndexFieldNames(QStringLiteral("T1_ID"));
      return Linhas(*cds);
    };
    EXPECT_EQ(executar(ocorrencias), c.Ocorrencias);
    EXPECT_EQ(executar(configuracoes), c.Configuracoes);
  }
}

KIV_TESTE_BANCO(KivConsultaPersonalizada);

}  // namespace
