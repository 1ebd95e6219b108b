// The menu actions of the library's classes, from the library's rows of the framework's table: which hosts get which
// action, with the category, caption, order and options of the class's block; the internal-entry guards; and the
// library's load handing its rows and then its classes to the framework, so that its menu builder finds every
// class's actions (its progress frame: test_ui_acoes_menu.cpp).
#include "app/Nutildireitousuario_U.h"
#include "app/Nutilform_U.h"
#include "catalogue/nKivAcoesMenu_U.h"
#include "core/Nutil_U.h"
#include "model/nKivPkPb_U.h"
#include "model/ui/nKivPkPbPacote_U.h"
#include "nTesteBanco.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Nkivacoesmenu;

namespace {

// A program folder with or without the file "prev" (internal-use installation, internal entries).
class TnPastaPrograma {
public:
  explicit TnPastaPrograma(bool APrev) {
    Nutil::DefinirPastaPrograma(FDir.path());
    if (APrev) {
      QFile f(FDir.path() + "/prev");
      f.open(QIODevice::WriteOnly);
    }
  }
  ~TnPastaPrograma() { Nutil::DefinirPastaPrograma({}); }

private:
  QTemporaryDir FDir;
};

// The library's rows in the framework's table, for the tests that do not load the library.
class TnLinhasDoModulo : public Nutilform::TnAcoesClassesEscopo {
public:
  TnLinhasDoModulo() : TnAcoesClassesEscopo(TabelaAcoes()) {}
};

// The actions one class adds for a host.
struct TnGerado {
  std::unique_ptr<TnActionList> Lista = std::make_unique<TnActionList>();
  int Count() const { return Lista->Count(); }
  const TnAction& operator[](int i) const { return (*Lista)[i]; }
};

TnGerado Gerar(const QString& AClasse, const TnPerModulos& AModulos, const TnGerarHerdadas& AHerdadas = {}) {
  TnGerado g;
  Nutilform::GerarPrincActionTabela(AClasse, *g.Lista, [](TnAction&) {}, AModulos, {}, AHerdadas);
  return g;
}

struct TnEsperado {
  const char* Classe;
  const char* Categoria;
  const char* Caption;
  std::optional<int> Ordem;
  bool Menu, Direito;
  int Imagem;
  const char* Opcoes;  // the flags set, as letters: "a" unless (a) was cleared, plus b, c, d
};

QString Opcoes(const TnAction& a) {
  return QString(a.OpcaoA ? "a" : "") + (a.OpcaoB ? "b" : "") + (a.OpcaoC ? "c" : "") + (a.OpcaoD ? "d" : "");
}

}  // namespace

// The host of this module: one action per class, as the table of the menu descriptions gives it.
TEST(AcoesMenu, AcoesDoModulo15) {
  const std::optional<int> padrao;
  const std::vector<TnEsperado> casos = {
      {"TnKivDPKivoAgenda", "01 Movimentos", "Agenda Tributária", 10, true, true, 173, "a"},
      {"TnKivDMKIVOATIVIDADES", "01 Cadastros", "Atividades", 20, true, true, -1, ""},
      {"TnKivDMKIVOFLUXOS", "01 Cadastros", "Fluxos", 30, true, true, -1, "a"},
      {"TnKivDMKivoProcedimentos", "01 Cadastros", "Procedimento", 40, true, true, -1, "a"},
      {"TnKivDMAMBITO", "01 Cadastros\\15 Manutenção Tabelas", "Âmbitos", 40, true, true, -1, "a"},
      {"TnKivDMDepartamento", "01 Cadastros\\15 -Manutenção Tabelas", "Departamentos", 40, true, true, -1, "a"},
      {"TnKivDCKIVOESCRITORIOSETTING", "01 Consultas", "Opções e Definições Gerais Kivo2", 0, true, false, -1, ""},
      {"TnKivDCKIVOSETTINGSCATEGFLUXO", "03 Consultas", "Fluxos / Categorias", 0, true, false, -1, ""},
      {"TnKivDPAlterarProcedimentosEmLote", "01 Utilitários", "Alterar Procedimentos em Lote", 1025, true, true, -1,
       "a"},
      {"TnKivDPConfiguradorConsultaPersonalizada", "03 Consultas\\001 Consultas Personalizadas",
       "Gerador de Consultas", 0, true, true, -1, "ab"},
      {"TnKivDPTemplate", "01 Utilitários", "Teste", 2000, true, true, 1730, "a"},
      {"TnKivDPRecriarRegistrosOriginais", "01 Utilitários", "Ajustar estrutura de fluxos/atividades padrões", 1000,
       true, false, -1, "a"},
      {"TnKivDPUtilAjustarClassifs", "01 Utilitários", "Ajustar Classificações de Atividades", 2000, true, false,
       1730, "a"},
      {"TnKivDPLimparOcorrencias", "01 Utilitários", "Limpar Ocorrências da Agenda", 1100, true, true, -1, "a"},
      {"TnKivDPGerarAgenda", "01 Movimentos", "Gerar Agenda", 20, true, true, -1, "a"},
      {"TnKivDPAdicionarAtividadeEsporadica", "01 Utilitários", "Adicionar Atividade Esporádica", 1000, true, false,
       173, "a"},
      {"TnKivDPAdicionarAtividadeVexta", "01 Utilitários", "Adicionar chamado Vexta", 1000, true, false, 173, "a"},
      {"TnKivDCTipoAtendimentoOZI", "01 Utilitários", "Tipo Atendimentos - Ozi", 0, true, false, -1, "a"},
      {"TnKivDCUSUARIOOZI", "01 Utilitários", "Usuários OZI", 0, false, false, -1, "a"},
      {"TnKivDPConfirmarApuracaoImpostos", "01 Utilitários", "Confirmar baixas de ocorrências de apuração de impostos",
       padrao, false, false, -1, "a"},
      {"TnKivDPEditarOcorrenciaBaixa", "01 Utilitários", "Editar detalhes da ocorrência", padrao, false, false, -1, "a"},
      {"TnKivDPVextaSincCategorias", "01 Utilitários", "Vexta - Sincronizar Categorias", 1100, true, true, -1, "a"},
      // without a menu item
      {"TnKivDCAtividade", "01 Cadastros\\00 Consultas", "Atividade", 3, false, false, -1, "ac"},
      {"TnKivDCKivoAtividadesOwner", "01 Cadastros\\00 Consultas", "Atividades", padrao, false, false, -1, "a"},
      {"TnKivDMKIVOATIVIDADEOCORRENCIAS", "01 Cadastros", "Ocorrências de Atividades", 40, false, true, -1, ""},
      {"TnKivDMKivoAtividadePeriod", "01 Cadastros", "Atividades - Periodicidade", 40, false, true, -1, "ac"},
      {"TnKivDMATIVIDADECHECKLIST", "01 Cadastros", "Atividades - Checklist", 38, false, true, -1, "a"},
      {"TnKivDMArquivo", "01 Cadastros", "Arquivos", 40, false, false, -1, "a"},
      {"TnKivDMAtividadeResp", "01 Cadastros", "Responsáveis", padrao, false, false, -1, "ac"},
      {"TnKivDMFluxoResp", "01 Cadastros", "Fluxos - Revisores/Gerentes", padrao, false, true, -1, "a"},
      {"TnKivDMKIVOOCORRENCIACHECKLIST", "01 Consultas Personalizadas", "Checklist de Ocorrências", padrao, false,
       true, -1, "a"},
      {"TnKivDCKIVOATIVIDADES", "01 Cadastros\\00 Consultas\\040 Sindicatos", "Atividades", 10, false, false, -1, ""},
      {"TnKivDCGrupoFuncionario", "01 Consultas", "Funcionários do Grupo", 10, false, false, -1, "d"},
      {"TnKivDCKIVOCONFIGURACAO", "01 Cadastros\\00 Consultas", "Configurações de Empresas", 10, false, false, -1, ""},
      {"TnKivDPAlterarProcedimentoEmLote", "01 Utilitários", "Alterar Procedimento em Lote", 2, false, false, -1, "a"},
      {"TnKivDCAtividadeDetalhado", "01 Consultas", "Atividades", 10, false, false, -1, "a"},
      {"TnKivDCGrupoUsu", "", " Permissões Fluxos e Empresas", 0, false, false, -1, ""},
      {"TnKivDMKIVOGRUPOUSUUSUARIO", "", "Usuários do grupo", 0, false, true, -1, ""},
      {"TnKivDPRelatMovimentacoesOcorrencias", "03 Consultas", "Histórico de movimentações das ocorrências", padrao,
       false, false, -1, "a"},
      {"TnKivDMPESQUISA", "", "Pesquisa", 0, false, false, -1, ""},
      {"TnKivDMPesquisaIdentificador", "01 Cadastros", "Cadastra Pesquisa Identificador", 0, false, false, -1, ""},
  };
  TnPastaPrograma pasta(true);
  TnLinhasDoModulo linhas;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Classe);
    const TnGerado g = Gerar(c.Classe, {ModuloKiv});
    ASSERT_EQ(g.Count(), 1);
    const TnAction& a = g[0];
    EXPECT_EQ(a.Name(), QStringLiteral("act") + c.Classe);
    EXPECT_EQ(a.Category, QString::fromUtf8(c.Categoria));
    EXPECT_EQ(a.Caption, QString::fromUtf8(c.Caption));
    EXPECT_EQ(a.Ordem, c.Ordem);
    EXPECT_EQ(a.CriarMenu, c.Menu);
    EXPECT_EQ(a.GetControlaDireito(), c.Direito);
    EXPECT_EQ(a.ImageIndex, c.Imagem);
    EXPECT_EQ(Opcoes(a), c.Opcoes);
    EXPECT_TRUE(static_cast<bool>(a.OnExecute));
  }
}

// Hosts of other modules: the agenda and the maintenance tools have one block per host; the shared look-ups and
// dialogs reach the hosts of their sets; no class offers anything to members 5 or 11.
TEST(AcoesMenu, AcoesPorHost) {
  struct Caso {
    const char* Classe;
    TnPerModulos Host;
    const char* Categoria;  // nullptr: no action
    std::optional<int> Ordem;
    bool Menu;
    const char* Opcoes;
  };
  const std::vector<Caso> casos = {
      {"TnKivDPKivoAgenda", {6, 7}, "30 Consultas", 80, true, "ab"},
      {"TnKivDPKivoAgenda", {1}, "03 Consultas", 1000, true, "ab"},
      {"TnKivDPKivoAgenda", {2}, "07 Consultas", 1000, true, "ab"},
      {"TnKivDPKivoAgenda", {5}, nullptr, {}, false, ""},
      {"TnKivDPKivoAgenda", {11}, nullptr, {}, false, ""},
      {"TnKivDPLimparOcorrencias", {2}, "05 Utilitários", 175, true, "a"},
      {"TnKivDPGerarArqsComp", {2}, "05 Utilitários", 185, false, "a"},
      {"TnKivDPUtilAjustarClassifs", {8}, "30 Utilitários", 110, true, "a"},
      {"TnKivDPRecriarRegistrosOriginais", {13}, "01 Utilitários", 1000, true, "a"},
      {"TnKivDCFluxo", {13}, "01 Cadastros\\00 Consultas", 3, false, "a"},
      {"TnKivDCFluxo", {10}, nullptr, {}, false, ""},
      {"TnKivDCPESQUISA", {10}, "03 Consultas", 0, false, ""},
      {"TnKivDCPESQUISA", {7}, nullptr, {}, false, ""},
      {"TnKivDCKIVOCONFIGURACAO", {6}, "01 Cadastros\\00 Consultas", 10, false, ""},
      {"TnKivDCAtividadeDetalhado", {0}, "01 Consultas", 10, false, "a"},
      {"TnKivDCAtividadeDetalhado", {2}, nullptr, {}, false, ""},
      {"TnKivDMKIVOFLUXOS", {3}, nullptr, {}, false, ""},
      {"TnKivDPAdicionarAtividadeVexta", {8}, "01 Utilitários", 1000, true, "a"},
      {"TnKivDCUSUARIOOZI", {0}, "01 Utilitários", 0, false, "a"},
      {"TnKivDPVextaSincCategorias", {13}, nullptr, {}, false, ""},
  };
  TnPastaPrograma pasta(true);
  TnLinhasDoModulo linhas;
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.Classe) + " " + c.Host.ParaTexto().toStdString());
    const TnGerado g = Gerar(c.Classe, c.Host);
    ASSERT_EQ(g.Count(), c.Categoria ? 1 : 0);
    if (!c.Categoria) continue;
    EXPECT_EQ(g[0].Category, QString::fromUtf8(c.Categoria));
    EXPECT_EQ(g[0].Ordem, c.Ordem);
    EXPECT_EQ(g[0].CriarMenu, c.Menu);
    EXPECT_EQ(Opcoes(g[0]), c.Opcoes);
  }

  for (const int m : {5, 11}) {
    SCOPED_TRACE(m);
    for (const QString& classe : Nutilform::ClassesComAcoes())
      EXPECT_EQ(Gerar(classe, {m}).Count(), 0) << classe.toStdString();
  }
}

// Every host gets at most one action per class (two would share a name, which the list refuses), and the host of
// this module gets one from every class but the query runner handed to the framework.
TEST(AcoesMenu, NoMaximoUmaActionPorClasseEmCadaHost) {
  TnPastaPrograma pasta(true);
  TnLinhasDoModulo linhas;
  for (const auto& e : TabelaAcoes())
    for (int m = 0; m < QuantidadeModulos; ++m) {
      int blocos = 0;
      for (const auto& b : e.Blocos) blocos += b.Modulos.Contem(m) ? 1 : 0;
      EXPECT_LE(blocos, 1) << e.Classe.toStdString() << " no módulo " << m;
    }

  TnActionList todas;
  for (const QString& classe : Nutilform::ClassesComAcoes())
    Nutilform::GerarPrincActionTabela(classe, todas, {}, {ModuloKiv});
  EXPECT_EQ(todas.Count(), int(TabelaAcoes().size()) - 1);
  EXPECT_EQ(todas.FindAction("actTnKivDPConsultaPersonalizada"), nullptr);
  EXPECT_EQ(Nutilform::ClassesComAcoes().removeDuplicates(), 0);
}

// Internal entries: the file "prev" beside the program (which also marks an internal-use installation here).
TEST(AcoesMenu, EntradasInternasDependemDoArquivoPrev) {
  struct Caso {
    const char* Classe;
    int ComPrev, SemPrev;            // actions in the host of this module
    bool MenuComPrev, MenuSemPrev;   // menu item of the action, where there is one
  };
  const std::vector<Caso> casos = {
      {"TnKivDPTemplate", 1, 0, true, false},
      {"TnKivDMKIVOVEXTACATEGORIA", 1, 1, true, false},
      {"TnKivDPRecriarRegistrosOriginais", 1, 0, true, false},
      {"TnKivDPUtilAjustarClassifs", 1, 0, true, false},
      {"TnKivDPGerarArqsComp", 1, 0, true, false},
      {"TnKivDPLimparOcorrencias", 1, 1, true, true},
  };
  TnLinhasDoModulo linhas;
  for (const bool prev : {true, false}) {
    TnPastaPrograma pasta(prev);
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(c.Classe) + (prev ? " com prev" : " sem prev"));
      const TnGerado g = Gerar(c.Classe, {ModuloKiv});
      ASSERT_EQ(g.Count(), prev ? c.ComPrev : c.SemPrev);
      if (g.Count()) {
        EXPECT_EQ(g[0].CriarMenu, prev ? c.MenuComPrev : c.MenuSemPrev);
      }
    }
    // the guarded tools add nothing in any host without it
    if (!prev) {
      EXPECT_EQ(Gerar("TnKivDPGerarArqsComp", {4}).Count(), 0);
    }
  }
}

// The base class's actions come first: always for one report, only when the class's set meets the host's for the
// query configurator. The actions bear the run-time class name.
TEST(AcoesMenu, AcoesHerdadasENomeDaClasseEmExecucao) {
  struct Caso {
    const char* Classe;
    TnPerModulos Host;
    QStringList Nomes;
  };
  const std::vector<Caso> casos = {
      {"TnKivDPRelatRelacaoEmpresaPorUsuario", {ModuloKiv}, {"actHerdada", "actTnKivDPRelatRelacaoEmpresaPorUsuario"}},
      {"TnKivDPRelatRelacaoEmpresaPorUsuario", {5}, {"actHerdada"}},
      {"TnKivDPConfiguradorConsultaPersonalizada", {ModuloKiv},
       {"actHerdada", "actTnKivDPConfiguradorConsultaPersonalizada"}},
      {"TnKivDPConfiguradorConsultaPersonalizada", {5}, {}},
      {"TnKivDMKIVOFLUXOS", {ModuloKiv}, {"actTnKivDMKIVOFLUXOS"}},  // no inherited actions
  };
  const TnGerarHerdadas herdadas = [](TnActionList& AActionList, const TnOnExecute&, const TnPerModulos&) {
    AActionList.Criar("actHerdada");
  };
  TnLinhasDoModulo linhas;
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.Classe) + " " + c.Host.ParaTexto().toStdString());
    const TnGerado g = Gerar(c.Classe, c.Host, herdadas);
    QStringList nomes;
    for (int i = 0; i < g.Count(); ++i) nomes << g[i].Name();
    EXPECT_EQ(nomes, c.Nomes);
  }

  TnActionList lista;
  Nutilform::GerarPrincActionTabela("tnkivdmkivofluxos", lista, {}, {ModuloKiv}, "TnKivDMKIVOFLUXOSCopia");
  ASSERT_EQ(lista.Count(), 1);
  EXPECT_EQ(lista[0].Name(), "actTnKivDMKIVOFLUXOSCopia");
  EXPECT_THROW(Nutilform::GerarPrincActionTabela("TnKivClasseSemDescricao", lista, {}, {ModuloKiv}), Exception);
}

// Loading the library hands its rows to the framework and registers its classes: every class has its row, and gets
// its action from the framework's menu builder; the module's rights builder goes into its slot. Unloading takes them
// all back.
TEST(AcoesMenu, CargaDaBibliotecaRegistraLinhasEClasses) {
  TnPastaPrograma pasta(true);
  EXPECT_EQ(Nutilform::AcoesClasse("TnKivDPGerarAgenda"), nullptr);
  EXPECT_FALSE(Nutildireitousuario::GetOnGerarPrincActionMod(ModuloKiv));

  nKivInicializarPacote();
  EXPECT_TRUE(Nutildireitousuario::GetOnGerarPrincActionMod(ModuloKiv));
  const QStringList nomes = NkivPkPb::ClassesDaBiblioteca().Nomes();
  ASSERT_FALSE(nomes.isEmpty());
  for (const QString& n : nomes) {
    EXPECT_TRUE(Nutilform::ClasseRegistrada(n)) << n.toStdString();
    EXPECT_NE(Nutilform::AcoesClasse(n), nullptr) << n.toStdString() << " sem ações de menu descritas";
  }
  EXPECT_EQ(Nutilform::ClassesComAcoes().size(), qsizetype(TabelaAcoes().size()));
  TnActionList acoes;
  Nutilform::GerarActions(acoes, {}, {ModuloKiv});
  for (const QString& n : nomes) {
    const TnAcoesClasse* e = Nutilform::AcoesClasse(n);
    if (!e) continue;
    for (const TnBlocoAction& b : e->Blocos) {
      if (!b.Modulos.Contem(ModuloKiv)) continue;
      const TnAction* a = acoes.FindAction(Nutilform::NomeAction(n));
      ASSERT_NE(a, nullptr) << n.toStdString();
      EXPECT_EQ(a->Caption, b.Caption);
      EXPECT_EQ(a->Category, b.Categoria);
    }
  }

  nKivFinalizarPacote();
  for (const QString& n : nomes) EXPECT_FALSE(Nutilform::ClasseRegistrada(n)) << n.toStdString();
  EXPECT_TRUE(Nutilform::ClassesComAcoes().isEmpty());
  EXPECT_FALSE(Nutildireitousuario::GetOnGerarPrincActionMod(ModuloKiv));
}

// The library loaded a second time (another host of the suite in the process, the same file under another name)
// counts the load instead of setting itself up again, which would find its rows and classes taken; the first unload
// leaves everything in place for the load still open, the last takes it all back, and one more does nothing. A load
// after that sets it up again.
TEST(AcoesMenu, CargaRepetidaMontaNaPrimeiraEDesmontaNaUltima) {
  TnPastaPrograma pasta(true);
  const QStringList nomes = NkivPkPb::ClassesDaBiblioteca().Nomes();
  ASSERT_FALSE(nomes.isEmpty());
  const auto montada = [&] {
    for (const QString& n : nomes)
      if (!Nutilform::ClasseRegistrada(n) || !Nutilform::AcoesClasse(n)) return false;
    return bool(Nutildireitousuario::GetOnGerarPrincActionMod(ModuloKiv));
  };
  const auto desmontada = [&] {
    for (const QString& n : nomes)
      if (Nutilform::ClasseRegistrada(n)) return false;
    return Nutilform::ClassesComAcoes().isEmpty() && !Nutildireitousuario::GetOnGerarPrincActionMod(ModuloKiv);
  };
  ASSERT_TRUE(desmontada());

  for (int volta = 1; volta <= 2; ++volta) {
    SCOPED_TRACE(volta);
    nKivInicializarPacote();
    EXPECT_NO_THROW(nKivInicializarPacote());
    EXPECT_EQ(NkivPkPb::Cargas(), 2);
    EXPECT_TRUE(montada());

    nKivFinalizarPacote();
    EXPECT_EQ(NkivPkPb::Cargas(), 1);
    EXPECT_TRUE(montada());

    nKivFinalizarPacote();
    EXPECT_EQ(NkivPkPb::Cargas(), 0);
    EXPECT_TRUE(desmontada());
    EXPECT_NO_THROW(nKivFinalizarPacote());
    EXPECT_EQ(NkivPkPb::Cargas(), 0);
  }
}

