// The "Filtros" menu and the create / edit dialog of saved agenda filters, without widgets: the menu's items by
// folder with who may delete, the rights on saved filters, and the dialog's view model on SQLite and PostgreSQL
// (users offered and ticked, a filter saved with nobody ticked, the dialog opened without a filter, a failing save).
#include "agenda/nKivCriarEditarAgendaConfiguracaoViewModel_U.h"
#include "agenda/nKivPopupConfiguracoesAgenda_U.h"
#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/nException_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "app/nDMPowerParam_U.h"

#include <gtest/gtest.h>

using A = TnKivAcaoMenuConfiguracao;

namespace {

// The rights are the bit mask the permission checks read; leaving the second argument out gives a
// user with no rights over other people's filters.
TnConfiguracaoUsuario Usuario(int ACodigo, quint16 ADireitos = 0) {
  TnConfiguracaoUsuario u;
  u.Codigo = ACodigo;
  u.DireitosMovimentacao = ADireitos;
  return u;
}

// The ID goes into the description as well, so "Filtro 3" in an expected text identifies the
// filter with ID 3. The caller owns the result and normally moves it into a list.
std::unique_ptr<TnKivAgendaConfiguracao> Resumo(qint64 AId, const QString& APasta, int ADono) {
  auto c = std::make_unique<TnKivAgendaConfiguracao>();
  c->ID = AId;
  c->DESCRICAO = QStringLiteral("Filtro %1").arg(AId);
  c->PASTA = APasta;
  c->FUNCIONARIOID = ADono;
  return c;
}

// "caption" for a leaf, "caption[child,child]" for a sub-menu; disabled items end with "~".
QString Descrever(const std::vector<TnKivItemMenuConfiguracao>& AItens) {
  QStringList r;
  for (const auto& i : AItens) {
    QString t = i.Caption + (i.Habilitado ? QString() : QStringLiteral("~"));
    // Only a non-empty child list gets brackets, so a folder whose children got lost would show up
    // as a plain leaf and fail the comparison.
    if (!i.Itens.empty()) t += u'[' + Descrever(i.Itens) + u']';
    r << t;
  }
  return r.join(u',');
}

}  // namespace

TEST(KivMenuConfiguracoesAgenda, ItensPorPasta) {
  // Each case lists the filters in the order they are handed to the menu, since that order decides
  // the order of folders and of filters within a folder.
  struct Caso {
    const char* Nome;
    std::vector<std::tuple<qint64, const char*, int>> Confs;  // id, folder, owner
    bool ExcluirTerceiros;
    const char* Esperado;
  };
  // The logged user is 1 in all these cases. In "X, Y, X", filters 1 and 3 share folder X, but 3
  // belongs to user 2 and so has no "Excluir". With no filters the separator after the fixed items
  // is left out too.
  const std::vector<Caso> casos = {
      {"vazio", {}, false, "Criar Filtro Novo...,Salvar Filtro Selecionado...~"},
      // Folders in the order they first occur; an owner's filter can be deleted, another user's cannot.
      {"X, Y, X",
       {{1, "X", 1}, {2, "Y", 2}, {3, "X", 2}},
       false,
       "Criar Filtro Novo...,Salvar Filtro Selecionado...~,-,"
       "X[Editar pasta...,-,Filtro 1[Carregar Filtro,Excluir],Filtro 3[Carregar Filtro]],"
       "Y[Editar pasta...,-,Filtro 2[Carregar Filtro]]"},
      {"com o direito de excluir os dos outros",
       {{2, "Y", 2}},
       true,
       "Criar Filtro Novo...,Salvar Filtro Selecionado...~,-,Y[Editar pasta...,-,Filtro 2[Carregar Filtro,Excluir]]"},
      // A folder is compared with folders only, by its exact name.
      {"pasta com nome de item fixo e caixa diferente",
       {{1, "Criar Filtro Novo...", 1}, {2, "x", 1}, {3, "X", 1}},
       false,
       "Criar Filtro Novo...,Salvar Filtro Selecionado...~,-,"
       "Criar Filtro Novo...[Editar pasta...,-,Filtro 1[Carregar Filtro,Excluir]],"
       "x[Editar pasta...,-,Filtro 2[Carregar Filtro,Excluir]],X[Editar pasta...,-,Filtro 3[Carregar Filtro,Excluir]]"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnKivAgendaConfiguracaoList confs;
    for (const auto& [id, pasta, dono] : c.Confs) confs.push_back(Resumo(id, QString::fromUtf8(pasta), dono));
    // The user code and the delete right come in as arguments, so this test needs no logged user
    // in scope.
    const auto menu = MontarMenuConfiguracoes(confs, 1, c.ExcluirTerceiros);
    EXPECT_EQ(Descrever(menu), QString::fromUtf8(c.Esperado));
  }
}

TEST(KivMenuConfiguracoesAgenda, CadaItemSabeASuaConfiguracaoEAcao) {
  TnKivAgendaConfiguracaoList confs;
  confs.push_back(Resumo(1, "X", 1));
  confs.push_back(Resumo(3, "X", 1));
  const auto menu = MontarMenuConfiguracoes(confs, 1, false);
  // Two fixed items, one separator and the single folder X make four. It is an ASSERT because the
  // lines below index into the menu.
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_EQ(menu[0].Acao, A::CriarConf);
  EXPECT_EQ(menu[1].Acao, A::SalvarConf);
  EXPECT_TRUE(menu[2].Separador());
  const auto& pasta = menu[3];
  EXPECT_EQ(pasta.Itens[0].Acao, A::EditarPasta);
  EXPECT_EQ(pasta.Itens[0].Configuracao, confs[0].get());  // the configuration that opened the folder
  // Inside a folder, index 0 is the edit item, 1 the separator and 2 the first filter, so 3 is the
  // second filter.
  const auto& segunda = pasta.Itens[3];
  // Items are compared by address with the objects held by confs, so the list has to stay alive as
  // long as the menu is in use.
  EXPECT_EQ(segunda.Configuracao, confs[1].get());
  EXPECT_EQ(segunda.Itens[0].Acao, A::AplicarConf);
  EXPECT_EQ(segunda.Itens[0].Configuracao, confs[1].get());
  EXPECT_EQ(segunda.Itens[1].Acao, A::ExcluirConf);
  EXPECT_EQ(segunda.Itens[1].Configuracao, confs[1].get());
}

TEST(KivMenuConfiguracoesAgenda, DireitosSobreFiltros) {
  using namespace NkivDireitosFiltrosAgenda;
  struct Caso {
    quint16 Direitos;
    bool TemAtual;
    int Dono;
    bool Alterar;
    bool Excluir;
  };
  // The logged user is 1, so Dono 1 is his own filter and Dono 2 someone else's. The alter and
  // delete rights are independent bits: each row with a single right expects only that permission
  // on another user's filter.
  const Caso casos[] = {
      {0, false, 1, false, false},  // no current configuration
      {kAlterarFiltrosTerceiros, false, 1, false, false},
      {0, true, 1, true, false},  // his own
      {0, true, 2, false, false},
      {kAlterarFiltrosTerceiros, true, 2, true, false},
      {kExcluirFiltrosTerceiros, true, 2, false, true},
      {0xFFFF, true, 2, true, true},
  };
  for (const Caso& c : casos) {
    // Packs the case into one number for the failure message: no rights, a current filter and
    // owner 2 give 12.
    SCOPED_TRACE(c.Direitos * 100 + c.TemAtual * 10 + c.Dono);
    // The permission functions take no user and depend on the logged one, so each case sets up its
    // own scope before calling them.
    TnUsuarioLogadoEscopo usuario(Usuario(1, c.Direitos));
    TnKivAgendaConfiguracao atual;
    atual.FUNCIONARIOID = c.Dono;
    EXPECT_EQ(PermitirAlterarFiltros(c.TemAtual ? &atual : nullptr), c.Alterar);
    // No configuration is passed here, so the result depends on the rights alone. That is why the
    // user's own filter still expects false: ownership is weighed when the menu is built.
    EXPECT_EQ(PermitirExcluirFiltrosTerceiros(), c.Excluir);
  }
}

// ---- the create / edit dialog ------------------------------------------------------------------------------------

namespace {
using namespace NkivCriarEditarAgendaConfiguracao;

// The dialog as a parameter data module with its view model bound the way every process dialog binds one.
struct TnDialogoCriarEditar {
  // Declared before Vinculo and therefore destroyed after it, so the binding never outlives the
  // module it is bound to.
  TnDMPowerParam DP;
  TnKivVinculoViewModel Vinculo;
  TnKivCriarEditarAgendaConfiguracaoViewModel* VM = nullptr;

  explicit TnDialogoCriarEditar(TnKivAgendaConfiguracao* AConf) {
    DeclararParametros(DP);
    // With automatic closing off, Fechado() in the tests shows whether the view model closed the
    // dialog after saving.
    DP.SetFecharAposExecutar(false);
    auto vm = std::make_unique<TnKivCriarEditarAgendaConfiguracaoViewModel>();
    // The plain pointer has to be taken before the move, which leaves vm empty. Vinculo owns the
    // view model from then on, and VM is valid only while Vinculo keeps it.
    VM = vm.get();
    // The configuration is handed over by pointer, not copied, so it must outlive the dialog; a
    // null pointer is passed on as it is.
    Vinculo.Vincular(DP, std::move(vm), [AConf](TnKivViewModelPadrao& m) {
      static_cast<TnKivCriarEditarAgendaConfiguracaoViewModel&>(m).SetDados(AConf);
    });
  }
  // What pressing execute does: the framework's checks, then the view model.
  void Executar() {
    // An exception from the framework's checks leaves the method here, and the view model is then
    // not asked to save.
    DP.Executar();
    Vinculo.NotifExecutar();
  }
  TnParam& P(const char* ANome) { return DP.Param(QString::fromLatin1(ANome)); }
};
}  // namespace

class KivCriarEditarAgendaConfiguracao : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    // Code 0 is a real user, and Carla has a leaving date. Both matter below: the dialog must
    // still offer all four.
    for (const char* u : {"0, 'admin', 'Administrador', NULL", "1, 'ana', 'Ana Lima', NULL",
                          "2, 'bruno', 'Bruno Reis', NULL", "3, 'carla', 'Carla Dias', '2020-01-31 00:00:00'"})
      Nfixtures::Exec(
          QStringLiteral("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL, DATABAIXAUSUARIO) values (%1)")
              .arg(u));
  }
  Ndialogs::TnDialogosRoteirizadosEscopo FDialogos;
  // Bruno, code 2, is logged in for the whole of each test; tests that create a filter rely on
  // this code.
  TnUsuarioLogadoEscopo FUsuario{Usuario(2)};
};
KIV_TESTE_BANCO(KivCriarEditarAgendaConfiguracao);

TEST_P(KivCriarEditarAgendaConfiguracao, NovoFiltroSalvoSemNinguemMarcadoFicaComODono) {
  TnKivAgendaConfiguracao conf;
  conf.FUNCIONARIOID = 2;
  conf.COLUNAVISIVELLIST = {QStringLiteral("ColCheckBox")};
  TnDialogoCriarEditar d(&conf);
  // Every user, the one who left included, with the logged user ticked.
  EXPECT_EQ(d.P(pResponsaveis).Opcoes().size(), 4);
  // The new filter has no access list yet, so the tick comes from the logged user.
  EXPECT_EQ(d.P(pResponsaveis).GetAsString(), "2");
  EXPECT_TRUE(d.P(pDescricao).IsNull());

  d.P(pDescricao).SetAsString("Minha semana");
  d.P(pPasta).SetAsString("Fiscal");
  // Removes the default tick, so the save starts with nobody chosen. The expected "2" afterwards
  // shows that the view model puts a user back in the parameter as well as in the stored filter.
  d.P(pResponsaveis).Clear();
  d.Executar();
  EXPECT_TRUE(d.VM->FOK);
  EXPECT_TRUE(d.DP.Fechado());
  // Saving writes the new ID into the caller's object, and the read below depends on it.
  EXPECT_GT(conf.ID, 0);
  EXPECT_EQ(d.P(pResponsaveis).GetAsString(), "2");
  EXPECT_EQ((*FDialogos).Mensagens(), QStringList{"Configuracao salva com sucesso"});
  auto lida = AgendaConfiguracaoDAO().GetConfiguracaoCompleta(conf.ID);
  ASSERT_TRUE(lida);
  EXPECT_EQ(lida->DESCRICAO, "Minha semana");
  EXPECT_EQ(lida->PASTA, "Fiscal");
  EXPECT_EQ(lida->FuncionariosAcesso, QList<int>{2});
}

TEST_P(KivCriarEditarAgendaConfiguracao, FiltroExistenteMostraOsSeusDados) {
  TnKivAgendaConfiguracao salva;
  salva.DESCRICAO = QStringLiteral("Do mês");
  salva.PASTA = QStringLiteral("Pessoal");
  salva.FUNCIONARIOID = 1;
  salva.FuncionariosAcesso = {1, 3};
  // Fills salva.ID, so the dialog below edits a stored filter instead of creating one.
  AgendaConfiguracaoDAO().Save(salva);

  TnDialogoCriarEditar d(&salva);
  EXPECT_EQ(d.P(pResponsaveis).GetAsString(), "1;3");
  EXPECT_EQ(d.P(pPasta).GetAsString(), "Pessoal");
  EXPECT_EQ(d.P(pDescricao).GetAsString(), "Do mês");
  d.P(pResponsaveis).SetAsString("0;3");
  d.Executar();
  EXPECT_TRUE(d.VM->FOK);
  // The ticked users replace the stored ones: from 1 and 3 to 0 and 3, user 1 is gone. Code 0 must
  // survive the trip and not be taken for "no user".
  EXPECT_EQ(AgendaConfiguracaoDAO().GetConfiguracaoCompleta(salva.ID)->FuncionariosAcesso, (QList<int>{0, 3}));
}

TEST_P(KivCriarEditarAgendaConfiguracao, SemFiltroNaoFazNada) {
  TnDialogoCriarEditar d(nullptr);
  EXPECT_TRUE(d.P(pResponsaveis).Opcoes().isEmpty());
  // Both texts are filled, so an empty field cannot be the cause of the error expected next.
  d.P(pDescricao).SetAsString("Qualquer");
  d.P(pPasta).SetAsString("Qualquer");
  EXPECT_EQ(Nfixtures::Erro([&] { d.Executar(); }), QString::fromUtf8(kMsgSemConfiguracao));
  EXPECT_FALSE(d.VM->FOK);
  EXPECT_FALSE(d.DP.Fechado());
  EXPECT_EQ(Nfixtures::Contar("select count(*) from KIVOAGENDACONFIGURACAO"), 0);
}

TEST_P(KivCriarEditarAgendaConfiguracao, SalvarQueFalhaDeixaODialogoAberto) {
  TnKivAgendaConfiguracao conf;
  // No row has this ID, so the save has nothing to update and must raise an error instead of
  // inserting a new filter.
  conf.ID = 777;  // deleted meanwhile
  conf.FuncionariosAcesso = {2};
  TnDialogoCriarEditar d(&conf);
  d.P(pDescricao).SetAsString("Antiga");
  d.P(pPasta).SetAsString("P");
  // The exception has to reach the caller. FOK stays false, the dialog stays open for another try,
  // and no success message appears.
  EXPECT_THROW(d.Executar(), Exception);
  EXPECT_FALSE(d.VM->FOK);
  EXPECT_FALSE(d.DP.Fechado());
  EXPECT_TRUE((*FDialogos).Mensagens().isEmpty());
}
