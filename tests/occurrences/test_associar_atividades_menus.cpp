// The links between template activities and the suite's menus, without a window, on the sample office (SQLite and
// PostgreSQL): the tree of the stand-in libraries' menus (shared branches, a leaf shared by two rows, the keyword
// and its highlight, a menu whose action is missing logged in the user's temporary folder), "Baixar Atividade
// Quando" by the menu's kind, and the links written, refused (duplicate, no activity) and, for a user without the
// right on "Associação de Atividades com Menus Korvane", neither inserted, edited nor deleted.
#include "app/Nutildireitousuario_U.h"
#include "catalogue/nKivDCConsultas_U.h"
#include "model/nKivPkPb_U.h"
#include "nFixturesMovimentacao.h"
#include "occurrences/nKivAssociarAtividadesMenus_U.h"
#include "suite/nSuiteRotinasSubstitutas_U.h"

#include <QDir>
#include <QSet>

namespace {

using namespace Nfixtures;
using TnDP = TnKivDPAssociarAtividadesMenus;
using TnLinks = TnKivDMKIVOKORVANEMENUATIV;

const QString kFolhaICMS = QStringLiteral("Rotinas Substitutas/Apuração do ICMS (rotina substituta) (TnDPApuracaoICMSSubstituta)");
const QString kFolhaResumo = QStringLiteral("Rotinas Substitutas/Resumo da Folha (relatório substituto) (TnDPRelatFolhaSubstituto)");
const QString kFolhaLivro = QStringLiteral("Relatórios/Livros Fiscais/Livro de Apuração do ICMS (TnDPRelatLivroApuracao)");
const QString kAcaoLinks = QStringLiteral("actTnKivDMKIVOKORVANEMENUATIV");

QStringList Valores(const QList<TnOpcaoParametro>& AOpcoes) {
  QStringList r;
  for (const auto& o : AOpcoes) r << o.Valor;
  return r;
}

qint64 Template(const char* ANome) {
  return Numero(QStringLiteral("select ID from KIVOATIVIDADES where OWNERID is null and NOME = %1").arg(Literal(QString::fromUtf8(ANome))));
}

class KivAssociarMenus : public TnEscritorioExemploTeste {
protected:
  void SetUp() override {
    TnEscritorioExemploTeste::SetUp();
    QSet<QString> pacotes;
    for (const auto& a : Nsuite::AcoesSuiteSubstitutas()) pacotes.insert(a.Pacote);
    FPacotes = pacotes.values();
    for (const QString& p : FPacotes) Nsuite::InstalarPacoteSubstituto(p);
    Nutilform::MontarMainActions(TnPerModulos{ModuloKiv}, {});
    LogarAdministrador();
  }
  void TearDown() override {
    Nutilform::MainActionList().Clear();
    for (const QString& p : FPacotes) Nsuite::DesinstalarPacoteSubstituto(p);
    TnEscritorioExemploTeste::TearDown();
  }
  void LogarAdministrador() { Logar(UsuarioExemplo(0, true, kTodosBits, 0x7)); }
  std::unique_ptr<TnDP> Abrir(const QString& AFiltro = {}) {
    auto dp = Nutilform::CriarDMNovoComo<TnDP>(TnDP::NomeClasse);
    if (!AFiltro.isEmpty()) dp->Param(TnDP::pFiltro).SetAsString(AFiltro);
    dp->Configurar();
    return dp;
  }

  QStringList FPacotes;
  // the library's rows: the link module's action is subject to rights
  Nutilform::TnAcoesClassesEscopo FAcoes{NkivPkPb::ClassesDaBiblioteca().Acoes()};
  Nutilform::TnRegistroClassesEscopo FClassesMenus{
      {Nutilform::DefinirClasse<TnKivDMKIVOKORVANEMENU>(QStringLiteral("TnKivDMKIVOKORVANEMENU")),
       Nutilform::DefinirClasse<TnLinks>(TnLinks::NomeClasse),
       Nutilform::DefinirClasse<TnKivDCKivoAtividadesOwner>(QStringLiteral("TnKivDCKivoAtividadesOwner")),
       Nutilform::DefinirClasse<TnDP>(TnDP::NomeClasse)}};
};

}  // namespace

TEST_P(KivAssociarMenus, ArvoreDosMenusDaSuite) {
  // a second row of the ICMS menu, and a menu whose routine the suite no longer has
  const qint64 primeiro = Numero("select min(ID) from KIVOKORVANEMENU where NOMEINTERNO = 'TnDPApuracaoICMSSubstituta'");
  Exec("insert into KIVOKORVANEMENU (ID, MODULO, NOMEINTERNO, PERMITIRPESQUISAAVANCADA) values (901, 5, "
       "'TnDPApuracaoICMSSubstituta', '0')");
  Exec("insert into KIVOKORVANEMENU (ID, MODULO, NOMEINTERNO, PERMITIRPESQUISAAVANCADA) values (902, 5, 'TnDPSumiu', '0')");
  auto dp = Abrir();
  const TnKivNoMenu* icms = dp->LocalizarNo(kFolhaICMS);
  ASSERT_NE(icms, nullptr);
  EXPECT_TRUE(icms->Folha());
  EXPECT_EQ(icms->MenuId, primeiro);
  // "01 Movimentos\02 Cálculos" and "01 Movimentos\03 Cálculos" of two modules: one branch
  const TnKivNoMenu* calculos = dp->LocalizarNo(QStringLiteral("Movimentos/Cálculos"));
  ASSERT_NE(calculos, nullptr);
  EXPECT_EQ(calculos->Filhos.size(), 2u);
  EXPECT_EQ(dp->Raiz().Texto, QStringLiteral("Módulos"));
  // the missing one in the log, in the user's temporary folder
  EXPECT_EQ(dp->ListaActionsInvalidas(), QStringLiteral("nPerFiscal_actTnDPSumiu"));
  ASSERT_FALSE(dp->ArquivoLog().isEmpty());
  EXPECT_TRUE(dp->ArquivoLog().startsWith(Nutil::PegarDirTemp()));
  EXPECT_EQ(LerArquivo(dp->ArquivoLog()), QByteArray("nPerFiscal_actTnDPSumiu"));
  ASSERT_FALSE(dp->Mensagens().empty());
  EXPECT_TRUE(dp->Mensagens().back().Texto.endsWith(QStringLiteral("Mais detalhes em: ") + dp->ArquivoLog()));

  // with a keyword: the menus it names, highlighted; the missing one is not logged
  auto filtrado = Abrir(QStringLiteral("folha"));
  EXPECT_TRUE(filtrado->ListaActionsInvalidas().isEmpty());
  EXPECT_EQ(filtrado->LocalizarNo(kFolhaICMS), nullptr);
  const TnKivNoMenu* resumo = filtrado->LocalizarNo(kFolhaResumo);
  ASSERT_NE(resumo, nullptr);
  EXPECT_TRUE(filtrado->Destacado(*resumo));
  EXPECT_FALSE(filtrado->Destacado(*resumo->Pai));
  filtrado->Param(TnDP::pFiltro).SetAsString({});
  filtrado->Executar();
  EXPECT_NE(filtrado->LocalizarNo(kFolhaICMS), nullptr);
}

TEST_P(KivAssociarMenus, BaixarAtividadeQuandoSegueOTipoDoMenu) {
  auto dp = Abrir();
  struct Caso {
    QString Folha;
    QStringList Opcoes;
    int NovaAcao;
    bool Avancada;
  };
  for (const Caso& c : {Caso{kFolhaICMS, {"0"}, 0, true},
                        Caso{kFolhaResumo, {"0", "1", "2", "3", "4", "5", "6"}, 6, false},
                        Caso{kFolhaLivro, {"0", "1", "2", "3", "4", "6"}, 6, false}}) {
    SCOPED_TRACE(c.Folha.toStdString());
    // a menu above the routines has no links of its own; the routine's has
    dp->SelecionarNo(dp->LocalizarNo(c.Folha)->Pai);
    EXPECT_FALSE(dp->AtividadesVisiveis());
    dp->SelecionarNo(dp->LocalizarNo(c.Folha));
    EXPECT_TRUE(dp->AtividadesVisiveis());
    TnLinks& links = dp->DMLinks();
    EXPECT_EQ(Valores(links.Opcoes("ACAO")), c.Opcoes);
    EXPECT_EQ(links.DefCampo("PESQUISAAVANCADA").Visible, c.Avancada);
    links.Novo();
    EXPECT_EQ(links.FieldByName("ACAO").AsInteger(), c.NovaAcao);
    EXPECT_EQ(links.FieldByName("PESQUISAAVANCADA").AsInteger(), 0);
    EXPECT_EQ(links.FieldByName("KORVANEMENUID").AsLargeInt(), dp->LocalizarNo(c.Folha)->MenuId);
    links.Cancelar();
  }
  EXPECT_EQ(Valores(dp->DMLinks().Opcoes("ACAO")).first(), "0");
  dp->SelecionarNo(&dp->Raiz());
  EXPECT_FALSE(dp->AtividadesVisiveis());
}

TEST_P(KivAssociarMenus, LinksGravadosERecusados) {
  auto dp = Abrir();
  dp->SelecionarNo(dp->LocalizarNo(kFolhaResumo));
  TnLinks& links = dp->DMLinks();
  const auto contar = [] { return Contar("select count(*) from KIVOKORVANEMENUATIV"); };
  const int antes = contar();
  const qint64 das = Template("Simples Nacional - DAS");
  links.Novo();
  links.DigitarValor("ATIVIDADEID", das);
  links.DigitarValor("ACAO", 3);
  ASSERT_TRUE(links.Gravar());
  EXPECT_EQ(Linhas(QStringLiteral("select ACAO, PESQUISAAVANCADA from KIVOKORVANEMENUATIV where ATIVIDADEID = %1").arg(das)),
            QStringList{"3|0"});
  // the same activity again: the key refuses it, with the module's message
  links.Novo();
  links.DigitarValor("ATIVIDADEID", das);
  EXPECT_FALSE(links.Gravar());
  EXPECT_TRUE(FRoteiro->Mensagens().contains(TnLinks::MensagemDuplicada));
  // no activity: required
  links.Novo();
  EXPECT_EQ(Erro([&] { links.Gravar(); }), QStringLiteral("Campo 'Atividade' obrigatório."));
  links.Cancelar();
  // an unknown code is refused by its look-up
  links.Novo();
  EXPECT_NE(Erro([&] { links.DigitarValor("ATIVIDADEID", 987654); }), QString());
  links.Cancelar();
  EXPECT_EQ(contar(), antes + 1);
}

TEST_P(KivAssociarMenus, SemODireitoNemIncluiNemAlteraNemExclui) {
  const auto foto = [] { return Despejo({"select KORVANEMENUID, ATIVIDADEID, ACAO from KIVOKORVANEMENUATIV order by 1, 2"}); };
  const QString antes = foto();
  TnConfiguracaoUsuario joao = UsuarioExemplo(2, false, 0, 0x1);
  Logar(joao);
  EXPECT_EQ(Nutilform::MainAction(kAcaoLinks)->GetDireito(), 0u);
  auto dp = Abrir();
  dp->SelecionarNo(dp->LocalizarNo(kFolhaICMS));
  TnLinks& links = dp->DMLinks();
  ASSERT_FALSE(links.nClientDataSet().IsEmpty());
  EXPECT_FALSE(links.PodeInserir());
  EXPECT_FALSE(links.PodeAlterar());
  EXPECT_FALSE(links.BotaoHabilitado(TnBotaoCadastro::Novo));
  EXPECT_FALSE(links.BotaoHabilitado(TnBotaoCadastro::Excluir));
  EXPECT_FALSE(links.CampoEditavel("ACAO"));
  EXPECT_NE(Erro([&] { links.Novo(); }), QString());
  EXPECT_NE(Erro([&] { links.nClientDataSet().Edit(); }), QString());
  EXPECT_NE(Erro([&] { links.DigitarValor("ACAO", 0); }), QString());
  EXPECT_NE(Erro([&] { links.Excluir(); }), QString());
  EXPECT_NE(Erro([&] { links.nClientDataSet().Delete(); }), QString());
  links.Cancelar();
  EXPECT_EQ(foto(), antes);

  // granted, he may
  joao.DefinirDireitoAction(kAcaoLinks, DireitosTodos >> 1);
  Logar(joao);
  EXPECT_TRUE(links.PodeAlterar());
  links.nClientDataSet().First();
  links.DigitarValor("ACAO", 0);
  EXPECT_TRUE(links.Gravar());
}

KIV_TESTE_BANCO(KivAssociarMenus);
