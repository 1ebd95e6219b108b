// "Manutenção Configurações da Empresa" without a window, over the sample office on a real database: the tree of one
// configuration, the configuration proposed from the company and establishment, the rights flags (which buttons
// exist, which refusals), the row actions (order, deletion, copies added), and the toolbar's actions on the
// configuration as a whole, with every button disabled once nothing is loaded.
#include "app/Ndialogs_U.h"
#include "app/Nutildialogo_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivCatalogoExemplo_U.h"
#include "generation/nKivDPEditarConfiguracaoEmpresa_U.h"
#include "model/nKivGerenciadorClassificacao_U.h"
#include "model/nKivPkPb_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "suite/nEscritorioExemplo_U.h"

#include <gtest/gtest.h>

namespace {

using namespace Nfixtures;
using TnDP = TnKivDPEditarConfiguracaoEmpresa;

// SetUp pins the clock to this moment and TearDown releases it, so nothing that depends on today's
// date changes with the day the tests run.
const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));
using Nfixtures::Latin1;

// The look-ups answered by the test: the rows whose key is listed are marked and OK pressed (none listed: cancelled);
// the condition each one loaded is kept. A company copy's screen shown modally runs AoMostrar.
class TnConsultas : public InFormsCadastro {
public:
  // Stays in force until a test assigns another list, so a later look-up would mark the same keys
  // again. While it is empty, look-ups count as cancelled.
  QVariantList Marcar;
  QStringList Sqls;
  QList<QVariantList> Ofertas;  // the keys each look-up offered
  std::function<void(TnDMClientDataSet&)> AoMostrar;
  QWidget* Criar(TnDMClientDataSet&, QWidget*, bool) override { return nullptr; }
  QObject* Objeto(QWidget*) override { return nullptr; }
  // Stands in for the look-up window: it notes the condition and the keys offered, then marks rows
  // in the grid just as a user would. The caller afterwards reads its choice from the grid's
  // selection, so the return value only tells OK from cancel.
  bool ExecutarConsulta(TnDMClientDataSet& ADM, bool AMultiplo) override {
    Sqls << ADM.nClientDataSet().property("nSQL").toString();
    TnClientDataSet& c = ADM.nClientDataSet();
    // A composite key comes as names joined by semicolons; the first one is enough to identify the
    // rows in these tests.
    const QString chave = ADM.ChavePrimaria().split(u';').first();
    QVariantList oferta;
    for (c.First(); !c.Eof(); c.Next()) oferta << c.FieldByName(chave).Value();
    Ofertas << oferta;
    // The return comes after the offer has been recorded, so a test can check what was offered
    // even when the look-up is cancelled.
    if (Marcar.isEmpty()) return false;
    TnGerentecxGrid& g = ADM.GerenteGrid();
    // Selection mode is set before rows are marked, with AMultiplo deciding whether more than one
    // may be chosen.
    g.SetColunaSelecao(AMultiplo);
    for (c.First(); !c.Eof(); c.Next())
      if (Marcar.contains(c.FieldByName(chave).Value())) g.SetSelecionado(c.GetBookmark(), true);
    // Marking moved the cursor past the last row; it goes back to the first so that the caller
    // does not start at the end of the data.
    c.First();
    return true;
  }
  void MostrarModal(TnDMClientDataSet& ADM) override {
    if (AoMostrar) AoMostrar(ADM);
  }
};

// Builds a user from two independent sources of rights: AFlags for the company configuration and
// AAcoes for single actions by name. An action that is not in the map is left as the user object
// has it by default.
TnConfiguracaoUsuario Usuario(quint8 AFlags, const QHash<QString, TnDireitos>& AAcoes = {}) {
  TnConfiguracaoUsuario u;
  u.Codigo = 7;
  u.NomeUsuario = QStringLiteral("ANA");
  u.DireitosEmpresas = AFlags;
  for (auto it = AAcoes.begin(); it != AAcoes.end(); ++it) u.DefinirDireitoAction(it.key(), it.value());
  return u;
}

class EditarConfiguracao : public TnTesteBanco {
protected:
  // The clock is fixed before the sample data is created, and the catalogue comes after the
  // office. The ASSERTs end SetUp early on failure, since the ids read at its end would be
  // meaningless without that data.
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::FixarRelogio(kAgora);
    ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
    ASSERT_TRUE(NkivExemplo::CriarCatalogoExemplo(nDMConexao()));
    NkivPkPb::ClassesDaBiblioteca().RegistrarTodas();
    Nutilform::MontarMainActions({15}, {});
    InFormsCadastro::Definir(FConsultas);
    FConfiguracao = Numero("select ID from KIVOCONFIGURACAO where CODIGOEMPRESA = 1 and CODIGOESTAB = 1");
    // The procedure of a configuration is its own copy, reached through PROCEDIMENTOID; the tests
    // use this id to check the database independently of the screen.
    FProcedimento = Numero(QStringLiteral("select PROCEDIMENTOID from KIVOCONFIGURACAO where ID = %1").arg(FConfiguracao));
  }
  // Undoes SetUp roughly backwards. Data modules go first, while the look-ups, the actions and the
  // database they may refer to are still there, and the base class comes last.
  void TearDown() override {
    Nutilform::DestruirTodosDM();
    InFormsCadastro::Definir(nullptr);
    Nutilform::MainActionList().Clear();
    NkivPkPb::ClassesDaBiblioteca().DesregistrarTodas();
    Nutil::DestruirUtilitarios();
    Nutil::FixarRelogio({});
    TnTesteBanco::TearDown();
  }

  // With 0 the screen is configured but nothing is loaded. With an id, the parameter is filled as
  // text and Executar loads it, the same way as when a user types the code and confirms.
  std::unique_ptr<TnDP> Abrir(qint64 AConfiguracao = 0) {
    auto dm = Nutilform::CriarDMNovoComo<TnDP>(TnDP::NomeClasse);
    dm->Configurar();
    if (AConfiguracao) {
      dm->Param(Latin1(TnDP::pConfiguracaoEmpresa)).SetAsString(QString::number(AConfiguracao));
      dm->Executar();
    }
    return dm;
  }
  // The flows of the procedure copy in their order, by template name.
  QStringList FluxosNaOrdem() const {
    // Reads the database and not the grid, so a matching order proves that the change was stored
    // and not merely displayed.
    return Linhas(QStringLiteral("select f.NOME from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOS f on f.ID = pf.FLUXOID "
                                 "where pf.PROCEDIMENTOID = %1 order by pf.CLASSIFICACAO").arg(FProcedimento));
  }

  // Answers are queued before the action that asks for them, and shown dialogs are recorded for
  // checking. A question with no answer left counts as cancelled, which several tests rely on.
  Ndialogs::TnDialogosRoteirizadosEscopo FDialogos;
  // Shared with the look-up registration in SetUp, so the test can change Marcar and read Sqls on
  // the same object the screen calls.
  std::shared_ptr<TnConsultas> FConsultas = std::make_shared<TnConsultas>();
  // The default user has all company flags and no action rights. A test that needs other rights
  // declares a second scope of its own.
  TnUsuarioLogadoEscopo FUsuario{Usuario(TnDireitoEmpresa::Todos)};
  qint64 FConfiguracao = 0, FProcedimento = 0;
};
KIV_TESTE_BANCO(EditarConfiguracao);

TEST_P(EditarConfiguracao, CarregaAArvoreDaConfiguracao) {
  // three responsible users on one activity copy: one row, the names in code order
  const qint64 folha = Numero(QStringLiteral(
      "select a.ID from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOATIVIDADES fa on fa.FLUXOID = pf.FLUXOID join "
      "KIVOATIVIDADES a on a.ID = fa.ATIVIDADEID where pf.PROCEDIMENTOID = %1 and a.NOME = 'Folha de Pagamento'")
                                  .arg(FProcedimento));
  // The sample's users are replaced by 2, 0 and 1, inserted out of order. The expected text lists
  // them as 0, 1, 2, so the sorting is put to the test, and three users must not turn the activity
  // into three rows.
  Exec(QStringLiteral("delete from KIVOATIVIDADERESP where ATIVIDADEID = %1").arg(folha));
  Exec(QStringLiteral("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (%1, 2), (%1, 0), (%1, 1)").arg(folha));
  auto dm = Abrir(FConfiguracao);
  EXPECT_EQ(dm->ConfiguracaoId(), FConfiguracao);
  EXPECT_EQ(dm->ProcedimentoId(), FProcedimento);
  // what is shown, in words
  EXPECT_EQ(dm->Descricao(), QStringLiteral("Padaria Pão Dourado Ltda (empresa 1, filial 1) - Padaria Pão Dourado - "
                                            "procedimento Obrigações Mensais - ativa desde 01/01/2026"));
  ASSERT_EQ(dm->Fluxos().RecordCount(), 2);
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOFLUXOATIVIDADES fa join KIVOPROCEDIMENTOFLUXOS pf on "
                                  "pf.FLUXOID = fa.FLUXOID where pf.PROCEDIMENTOID = %1").arg(FProcedimento)),
            10);
  ASSERT_TRUE(dm->Fluxos().Locate("FLUXO", {QString::fromUtf8(NkivExemplo::NomeFluxoPessoal)}));
  // Atividades holds the rows of the flow the cursor is on, so the flow must be located first; in
  // another flow this Locate would fail.
  ASSERT_TRUE(dm->Atividades().Locate("CODIGOATIVIDADE", {folha}));
  EXPECT_EQ(dm->Atividades().FieldByName("RESPONSAVEIS").AsString(),
            QStringLiteral("Administrador, Maria Aparecida Fernandes, João Carlos Pereira"));
  // The button column carries the row's own id, which is how a click knows the activity it belongs
  // to.
  EXPECT_EQ(dm->Atividades().FieldByName("MOVIMENTAR").AsLargeInt(), folha);
  EXPECT_FALSE(dm->Atividades().FieldByName("FREQUENCIA").AsString().isEmpty());
  EXPECT_EQ(dm->Fluxos().FieldByName("DEPARTAMENTO").AsString(),
            Valor(QStringLiteral("select d.DESCRDPTOESCRIT from KIVOFLUXOS f join KIVODEPARTAMENTOS d on d.ID = "
                                 "f.DEPARTAMENTOID where f.ID = %1").arg(dm->Fluxos().FieldByName("CODIGOFLUXO").AsLargeInt()))
                .toString());
  int total = 0;
  // Walking through the flows reloads the activities for each one, so the sum of the counts covers
  // the whole tree and must equal the 10 links counted in the database.
  for (dm->Fluxos().First(); !dm->Fluxos().Eof(); dm->Fluxos().Next()) total += dm->Atividades().RecordCount();
  EXPECT_EQ(total, 10);

  // a configuration that does not exist loads nothing; one whose copy has no flows loads empty grids
  dm->Carregar(999999);
  // Loading an unknown id also clears what was shown before; keeping the old tree would let
  // buttons act on a configuration the user did not ask for.
  EXPECT_EQ(dm->ConfiguracaoId(), 0);
  EXPECT_TRUE(dm->Fluxos().IsEmpty());
  EXPECT_TRUE(dm->Descricao().isEmpty());
  Exec(QStringLiteral("insert into KIVOPROCEDIMENTOS (ID, NOME, OWNERID) values (888, 'Vazio', %1)")
           .arg(Numero("select ID from KIVOPROCEDIMENTOS where OWNERID is null")));
  Exec(QStringLiteral("update KIVOCONFIGURACAO set PROCEDIMENTOID = 888 where CODIGOEMPRESA = 3 and CODIGOESTAB = 2"));
  const qint64 vazia = Numero("select ID from KIVOCONFIGURACAO where CODIGOEMPRESA = 3 and CODIGOESTAB = 2");
  dm->Carregar(vazia);
  // The id is set although the grid is empty, which separates "found, but without flows" from "not
  // found", where it is 0.
  EXPECT_EQ(dm->ConfiguracaoId(), vazia);
  EXPECT_TRUE(dm->Fluxos().IsEmpty());
}

TEST_P(EditarConfiguracao, PropoeAConfiguracaoSoComUmCodigoEmCadaCampo) {
  auto dm = Abrir();
  TnParam& empresa = dm->Param(Latin1(TnDP::pCodigoEmpresa));
  TnParam& estab = dm->Param(Latin1(TnDP::pCodigoEstab));
  TnParam& conf = dm->Param(Latin1(TnDP::pConfiguracaoEmpresa));
  struct Caso {
    // Antes is the value put in the configuration field before the case, Depois the value expected
    // afterwards. 77 on both sides means the proposal left the field alone.
    const char* Nome;
    QString Empresa, Estab, Antes, Depois;
  };
  const QString daPadaria = QString::number(FConfiguracao);
  const Caso casos[] = {
      {"uma filial", "1", "1", "", daPadaria},
      {"duas empresas", "1;2", "1", "77", "77"},
      {"faixa de filiais", "2", "1..2", "77", "77"},
      {"filial sem configuração", "9", "1", "77", ""},
      {"empresa em branco", "", "1", "77", "77"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // Set without notification so that preparing the field does not itself start the reaction
    // under test.
    conf.SetAsString(c.Antes, TnNotificacao::Nunca);
    empresa.SetAsString(c.Empresa);
    estab.SetAsString(c.Estab);
    // Leaving the establishment field is what sets off the proposal. One code in each field is
    // looked up and fills or clears the configuration; a list, a range or a blank is ambiguous and
    // changes nothing.
    dm->DoParamExit(estab);
    EXPECT_EQ(conf.GetAsString(), c.Depois);
  }
  // the look-up offers the configurations of what was typed
  empresa.SetAsString(QStringLiteral("1;3"));
  estab.SetAsString(QStringLiteral("1"));
  // Several codes become an IN list and a single one an equality, so "1;3" with "1" gives the text
  // expected here.
  EXPECT_EQ(conf.FiltroLookUp(), QStringLiteral("(CODIGOEMPRESA IN (1,3)) and (CODIGOESTAB = 1)"));
}

// Flags and rights → buttons and refusals, the logged user read where each is asked.
TEST_P(EditarConfiguracao, DireitosDecidemBotoesERecusas) {
  namespace D = TnDireitoEmpresa;
  const QString criar = QStringLiteral("actTnKivDPCriarConfiguracoesEmpresas");
  const QString agenda = QStringLiteral("actTnKivDPKivoAgenda");
  struct Caso {
    const char* Nome;
    quint8 Flags;
    // The values are bit masks: 24 is 8 + 16, bits 3 and 4, and 56 adds 32, bit 5. With 24 the
    // buttons are missing, with 56 they appear, and masks with further bits set work too, so the
    // three bits are a minimum.
    QHash<QString, TnDireitos> Acoes;
    QStringList Botoes;
    bool ColunaAcoes;
    QString EditarAtividade, ExcluirAtividade, AdicionarAtividade;
  };
  const QString semEditar = TnDP::MsgSemDireitoEditar;
  // An empty text stands for "no refusal", because Erro gives an empty string when the call raises
  // nothing.
  const QString ok;
  const Caso casos[] = {
      {"nenhuma", 0, {}, {}, false, semEditar, semEditar, semEditar},
      {"só editar", D::Editar, {}, {}, true, TnDP::MsgSemDireitoEditarFluxoAtividade,
       TnDP::MsgSemDireitoExcluirFluxoAtividade, TnDP::MsgSemDireitoAdicionar},
      {"editar e desativar", D::Editar | D::DesativarProcedimento, {}, {TnDP::CaptionDesativar, TnDP::CaptionReativar},
       true, TnDP::MsgSemDireitoEditarFluxoAtividade, TnDP::MsgSemDireitoExcluirFluxoAtividade, TnDP::MsgSemDireitoAdicionar},
      {"todas menos editar", D::Todos & ~D::Editar, {}, {}, false, semEditar, semEditar, semEditar},
      {"todas", D::Todos, {}, {TnDP::CaptionAdicionarFluxos, TnDP::CaptionDesativar, TnDP::CaptionReativar, TnDP::CaptionExcluir},
       true, ok, ok, ok},
      {"ações {3, 4}", 0, {{criar, 24}, {agenda, 24}}, {}, false, semEditar, semEditar, semEditar},
      {"ações exatamente {3, 4, 5}", 0, {{criar, 56}, {agenda, 56}},
       {TnDP::CaptionConfigurarEmpresas, TnDP::CaptionGerarAgenda}, false, semEditar, semEditar, semEditar},
      {"ações concedidas (todo bit)", 0, {{criar, 0x7FFFFFFF}, {agenda, 0xFFFFFFFF}},
       {TnDP::CaptionConfigurarEmpresas, TnDP::CaptionGerarAgenda}, false, semEditar, semEditar, semEditar},
  };
  // The table shows that Editar is the key to the other flags: with everything except Editar there
  // are no buttons, the action column is hidden, and the general refusal replaces the specific
  // ones.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // Declared before the screen so that it is destroyed after it; the rights must hold for
    // opening as well as for the clicks below.
    TnUsuarioLogadoEscopo usuario(Usuario(c.Flags, c.Acoes));
    auto dm = Abrir(FConfiguracao);
    QStringList botoes;
    for (const auto& b : dm->ToolButtons()) botoes << b->Caption();
    // The lists are compared in order, so this fixes the sequence of the buttons as well as their
    // presence.
    EXPECT_EQ(botoes, c.Botoes);
    EXPECT_EQ(dm->GerenteAtividades().ColumnIsVisible("MOVIMENTAR"), c.ColunaAcoes);
    EXPECT_EQ(dm->GerenteFluxos().ColumnIsVisible("MOVIMENTAR"), c.ColunaAcoes);

    // each refusal before anything is shown or asked; nothing is written
    const QString antes = Despejo({"select count(*) from KIVOATIVIDADES", "select count(*) from KIVOFLUXOATIVIDADES"});
    FDialogos->Limpar();
    FConsultas->Sqls.clear();
    // With full rights the deletion gets as far as its question, and this answer keeps the row, so
    // the counts stay equal in that case too.
    FDialogos->ResponderBotao(QStringLiteral("Não"));  // for the deletion that is allowed
    dm->Atividades().First();
    const qint64 atividade = dm->Atividades().FieldByName("CODIGOATIVIDADE").AsLargeInt();
    const qint64 fluxo = dm->Fluxos().FieldByName("CODIGOFLUXO").AsLargeInt();
    EXPECT_EQ(Erro([&] { dm->ClicarBotaoAtividade(atividade, TnDP::baEditar); }), c.EditarAtividade);
    EXPECT_EQ(Erro([&] { dm->ClicarBotaoAtividade(atividade, TnDP::baRemover); }), c.ExcluirAtividade);
    // With full rights this opens the look-up, which is cancelled because Marcar is empty; the
    // call then ends without an error and without adding a row.
    EXPECT_EQ(Erro([&] { dm->ClicarBotaoFluxo(fluxo, TnDP::bfAdicionarAtividade); }), c.AdicionarAtividade);
    EXPECT_EQ(Despejo({"select count(*) from KIVOATIVIDADES", "select count(*) from KIVOFLUXOATIVIDADES"}), antes);
    // Only a refused case must show no dialog. When the deletion is allowed, its question is
    // recorded and the check would rightly fail.
    if (!c.ExcluirAtividade.isEmpty()) {
      EXPECT_TRUE(FDialogos->Registros().empty());
    }
    if (!c.AdicionarAtividade.isEmpty()) {
      EXPECT_TRUE(FConsultas->Sqls.isEmpty());
    }
  }
}

TEST_P(EditarConfiguracao, OrdemMudaNumaTransacaoEMenuPorLinha) {
  // three more flows in the copy: five in all
  for (int i = 1; i <= 3; ++i) {
    // The new flows get ids 901 to 903 and order numbers 3 to 5, following the two flows the
    // sample already has.
    Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (%1, 'Extra %2', %3)")
             .arg(900 + i)
             .arg(i)
             .arg(Numero("select min(ID) from KIVODEPARTAMENTOS")));
    Exec(QStringLiteral("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (%1, %2, %3)")
             .arg(FProcedimento)
             .arg(900 + i)
             .arg(2 + i));
  }
  auto dm = Abrir(FConfiguracao);
  ASSERT_EQ(dm->Fluxos().RecordCount(), 5);
  const QStringList antes = FluxosNaOrdem();
  ASSERT_EQ(antes.size(), 5);
  // the third moved to the top, from its row's button
  ASSERT_TRUE(dm->Fluxos().Locate("ORDEM", {3}));
  FDialogos->ResponderBotao(QStringLiteral("Mover para o início"));
  // Goes through the grid's button with the row's bookmark, so the wiring from click to row is
  // covered too and not just the method behind it.
  dm->GerenteFluxos().GetColuna("MOVIMENTAR")->ClicarBotao(dm->Fluxos().GetBookmark(), TnDP::bfClassificacao);
  EXPECT_EQ(FDialogos->Registros().back().Tipo, TnTipoDialogo::Menu);
  // From a, b, c, d, e the third goes to the front and gives c, a, b, d, e: the ones before it
  // move down by one and the last two stay.
  EXPECT_EQ(FluxosNaOrdem(), (QStringList{antes[2], antes[0], antes[1], antes[3], antes[4]}));
  // The numbers must still run from 1 to 5 without a gap or a repeat, since the next move works on
  // them.
  EXPECT_EQ(Linhas(QStringLiteral("select CLASSIFICACAO from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID = %1 order by 1")
                       .arg(FProcedimento)),
            (QStringList{"1", "2", "3", "4", "5"}));
  // a menu dismissed changes nothing
  dm->MenuClassificacaoFluxos();
  EXPECT_EQ(FluxosNaOrdem(), (QStringList{antes[2], antes[0], antes[1], antes[3], antes[4]}));

  // activities: the last of the current flow to the top
  ASSERT_TRUE(dm->Fluxos().Locate("FLUXO", {QString::fromUtf8(NkivExemplo::NomeFluxoImpostos)}));
  const qint64 fluxo = dm->Fluxos().FieldByName("CODIGOFLUXO").AsLargeInt();
  // Order numbers run from 1 without gaps, so the record count is the number of the last activity.
  ASSERT_TRUE(dm->Atividades().Locate("ORDEM", {dm->Atividades().RecordCount()}));
  const qint64 ultima = dm->Atividades().FieldByName("CODIGOATIVIDADE").AsLargeInt();
  FDialogos->ResponderBotao(QStringLiteral("Mover para o início"));
  dm->ClicarBotaoAtividade(ultima, TnDP::baClassificacao);
  // The new first activity is read from the link table, which shows that the move was stored for
  // this flow.
  EXPECT_EQ(Numero(QStringLiteral("select ATIVIDADEID from KIVOFLUXOATIVIDADES where FLUXOID = %1 and CLASSIFICACAO = 1")
                       .arg(fluxo)),
            ultima);
}

TEST_P(EditarConfiguracao, ExcluiEAdicionaCopiasNaConfiguracao) {
  auto dm = Abrir(FConfiguracao);
  ASSERT_TRUE(dm->Fluxos().Locate("FLUXO", {QString::fromUtf8(NkivExemplo::NomeFluxoImpostos)}));
  const qint64 fluxo = dm->Fluxos().FieldByName("CODIGOFLUXO").AsLargeInt();
  const int quantas = dm->Atividades().RecordCount();
  dm->Atividades().First();
  const qint64 primeira = dm->Atividades().FieldByName("CODIGOATIVIDADE").AsLargeInt();
  // Template of the activity about to be removed, kept because the row that holds it will be gone
  // when the look-up is checked.
  const qint64 modelo = dm->Atividades().FieldByName("OWNERID").AsLargeInt();

  // "Não" keeps it; an activity with occurrences is refused with its reason
  FDialogos->ResponderBotao(QStringLiteral("Não"));
  // The answer "Não" must leave the row in the grid; the count is the one taken on opening.
  dm->ExcluirAtividade(primeira);
  EXPECT_EQ(dm->Atividades().RecordCount(), quantas);
  Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, DATAVENCIMENTOLEGAL) values (1, %1, %2)")
           .arg(primeira)
           .arg(Literal(QDate(2026, 3, 10))));
  FDialogos->ResponderBotao(QStringLiteral("Sim"));
  dm->ExcluirAtividade(primeira);
  // The question was answered "Sim", so the refusal comes from the rule about occurrences and not
  // from the user. The text joins the general sentence with the reason.
  EXPECT_EQ(FDialogos->Mensagens().last(),
            QStringLiteral("Não é possível excluir a atividade selecionada: Atividade possui vínculos e não pode ser removida."));
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADES where ID = %1").arg(primeira)), 1);
  Exec("delete from KIVOATIVIDADEOCORRENCIAS");
  FDialogos->ResponderBotao(QStringLiteral("Sim"));
  dm->ExcluirAtividade(primeira);
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOATIVIDADES where ID = %1").arg(primeira)), 0);
  EXPECT_EQ(dm->Atividades().RecordCount(), quantas - 1);

  // the look-up offers the templates not in the flow; a copy that lost its template does not empty it
  Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ISSATURDAYWORKINGDAY) values (777, "
                      "'Cópia sem modelo', 1, '0')"));
  // This copy has a null OWNERID. In SQL a NOT IN list that contains null is true for no row, so a
  // look-up built carelessly on the templates in use would come back empty.
  Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, 777, 99)").arg(fluxo));
  FConsultas->Marcar = {modelo};
  dm->ClicarBotaoFluxo(fluxo, TnDP::bfAdicionarAtividade);
  ASSERT_EQ(FConsultas->Ofertas.size(), 1);
  EXPECT_TRUE(FConsultas->Ofertas.first().contains(QVariant(modelo))) << "o modelo da atividade excluída volta a ser oferecido";
  // After the deletion quantas - 1 copies with a template remain, and their templates are left out
  // of the offer. Activity 777 counts among the rows without OWNERID and is therefore offered as
  // well. The copy just added does not disturb the count, since it has an OWNERID.
  EXPECT_EQ(FConsultas->Ofertas.first().size(),
            Numero("select count(*) from KIVOATIVIDADES where OWNERID is null") - (quantas - 1));
  // The earlier copy of this template was deleted above, so the row found here can only be the new
  // one.
  const qint64 nova = Numero(QStringLiteral("select a.ID from KIVOFLUXOATIVIDADES fa join KIVOATIVIDADES a on a.ID = "
                                            "fa.ATIVIDADEID where fa.FLUXOID = %1 and a.OWNERID = %2").arg(fluxo).arg(modelo));
  ASSERT_GT(nova, 0);
  EXPECT_TRUE(dm->Atividades().Locate("CODIGOATIVIDADE", {nova}));
  // a template without a periodicity is named in a warning and not added
  Exec("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ESPORADICO, ISSATURDAYWORKINGDAY) values (778, 'Sem "
       "periodicidade', 1, '0', '0')");
  FConsultas->Marcar = {qint64(778)};
  const qint64 antes = Numero("select count(*) from KIVOATIVIDADES");
  // Activity 778 has no KIVOATIVIDADEPERIOD row. It is marked and confirmed in the look-up, so
  // leaving it out is the screen's decision, and the warning has to name it by id and name.
  dm->AdicionarAtividadesFluxo(fluxo);
  EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADES"), antes);
  EXPECT_TRUE(FDialogos->Mensagens().last().contains(QStringLiteral("778 - Sem periodicidade"))) << FDialogos->Mensagens().last().toStdString();

  // a flow of the template procedure's catalogue added; the copy is in the procedure and the grid
  Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (990, 'Societário', %1)")
           .arg(Numero("select min(ID) from KIVODEPARTAMENTOS")));
  // The new flow gets a template activity that was accepted above, so that adding the flow is not
  // held up by a missing periodicity.
  Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (990, %1, 1)").arg(modelo));
  FConsultas->Marcar = {qint64(990)};
  dm->AdicionarFluxos();
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOS f on f.ID = pf.FLUXOID "
                                  "where pf.PROCEDIMENTOID = %1 and f.OWNERID = 990").arg(FProcedimento)),
            1);
  // The two flows of the sample plus the new copy; the grid shows it without being opened again.
  EXPECT_EQ(dm->Fluxos().RecordCount(), 3);
}

TEST_P(EditarConfiguracao, DesativaReativaExcluiEDepoisNadaAgeSobreIdZero) {
  auto dm = Abrir(FConfiguracao);
  EXPECT_TRUE(dm->BotaoDesativar()->Habilitado());
  EXPECT_FALSE(dm->BotaoReativar()->Visivel());
  EXPECT_TRUE(dm->BotaoExcluir()->Habilitado());

  // a date before the activation is refused and asked again with the typed date; cancelled, nothing changes
  FDialogos->ResponderTexto(QStringLiteral("31/12/2025"));
  // Only one answer is queued. The first date is refused and the second question finds no answer,
  // which counts as cancelled; the empty error text shows that cancelling is no failure.
  EXPECT_EQ(Erro([&] { dm->BotaoDesativar()->Acao(); }), QString());
  EXPECT_EQ(FDialogos->Mensagens().last(), QStringLiteral("Data deve ser posterior a 01/01/2026"));
  EXPECT_EQ(FDialogos->Registros().back().Tipo, TnTipoDialogo::InputQuery);
  // The second question opens with the text typed before, so the user corrects it and does not
  // have to type it again.
  EXPECT_EQ(FDialogos->Registros().back().Inicial, QStringLiteral("31/12/2025"));
  EXPECT_TRUE(Valor(QStringLiteral("select DATADESATIVACAO from KIVOCONFIGURACAO where ID = %1").arg(FConfiguracao)).isNull());
  FDialogos->ResponderTexto(QStringLiteral("28/02/2026"));
  ASSERT_TRUE(dm->BotaoDesativar()->Executar());
  EXPECT_EQ(FDialogos->Mensagens().last(), QStringLiteral("Configuração desativada com sucesso"));
  EXPECT_TRUE(dm->Descricao().endsWith(QStringLiteral(", desativada em 28/02/2026"))) << dm->Descricao().toStdString();
  // Deactivating and reactivating exclude each other: the state after the reload decides which of
  // the two can be used.
  EXPECT_FALSE(dm->BotaoDesativar()->Habilitado());
  EXPECT_TRUE(dm->BotaoReativar()->Visivel());
  EXPECT_TRUE(dm->BotaoReativar()->Habilitado());

  FDialogos->ResponderBotao(QStringLiteral("Sim"));
  ASSERT_TRUE(dm->BotaoReativar()->Executar());
  EXPECT_EQ(FDialogos->Mensagens().last(), QStringLiteral("Configuração reativada com sucesso"));
  EXPECT_TRUE(Valor(QStringLiteral("select DATADESATIVACAO from KIVOCONFIGURACAO where ID = %1").arg(FConfiguracao)).isNull());
  EXPECT_TRUE(dm->BotaoDesativar()->Habilitado());
  EXPECT_FALSE(dm->BotaoReativar()->Visivel());

  // with occurrences it cannot be deleted
  const qint64 copia = dm->Atividades().FieldByName("CODIGOATIVIDADE").AsLargeInt();
  Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, DATAVENCIMENTOLEGAL) values (1, %1, %2)")
           .arg(copia)
           .arg(Literal(QDate(2026, 3, 10))));
  // The occurrence was inserted behind the screen's back, so the buttons have to be worked out
  // again before the check; the same goes for the deletion below.
  dm->AtualizarBotoes();
  EXPECT_FALSE(dm->BotaoExcluir()->Habilitado());
  Exec("delete from KIVOATIVIDADEOCORRENCIAS");
  dm->AtualizarBotoes();
  ASSERT_TRUE(dm->BotaoExcluir()->Habilitado());
  FDialogos->ResponderBotao(QStringLiteral("Sim"));
  ASSERT_TRUE(dm->BotaoExcluir()->Executar());
  EXPECT_EQ(FDialogos->Mensagens().last(), QStringLiteral("Configuração excluída com sucesso"));
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOCONFIGURACAO where ID = %1").arg(FConfiguracao)), 0);
  // The procedure copy belongs to the configuration and is deleted along with it.
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOPROCEDIMENTOS where ID = %1").arg(FProcedimento)), 0);

  // nothing loaded: every configuration button disabled, nothing acts on id 0
  EXPECT_EQ(dm->ConfiguracaoId(), 0);
  EXPECT_EQ(dm->ProcedimentoId(), 0);
  // The field is emptied too, so that executing again does not ask for the deleted id.
  EXPECT_TRUE(dm->Param(Latin1(TnDP::pConfiguracaoEmpresa)).IsNull());
  for (TnToolButton* b : {dm->BotaoAdicionarFluxos(), dm->BotaoDesativar(), dm->BotaoReativar(), dm->BotaoExcluir()}) {
    SCOPED_TRACE(b->Caption().toStdString());
    EXPECT_FALSE(b->Habilitado());
  }
  const QString foto = Despejo({"select ID, DATADESATIVACAO from KIVOCONFIGURACAO order by ID",
                                "select count(*) from KIVOPROCEDIMENTOFLUXOS"});
  // A valid flow and a valid date are made ready on purpose. If an action got past its check it
  // would have what it needs to write, so the refusals below cannot come from a cancelled dialog.
  FConsultas->Marcar = {Numero("select min(ID) from KIVOFLUXOS where OWNERID is null")};
  FDialogos->ResponderTexto(QStringLiteral("28/02/2026"));
  // The actions are called directly, past the disabled buttons, so each has to refuse by itself
  // when no configuration is loaded.
  for (const auto& acao : std::vector<std::function<void()>>{[&] { dm->DesativarConfiguracao(); },
                                                             [&] { dm->ReativarConfiguracao(); },
                                                             [&] { dm->ExcluirConfiguracao(); },
                                                             [&] { dm->AdicionarFluxos(); }})
    EXPECT_EQ(Erro(acao), TnDP::MsgSemConfiguracao);
  EXPECT_EQ(Despejo({"select ID, DATADESATIVACAO from KIVOCONFIGURACAO order by ID",
                     "select count(*) from KIVOPROCEDIMENTOFLUXOS"}),
            foto);
}

// The screen offered the reactivation, another desktop reactivated the configuration meanwhile: named. Once the screen
// shows it active, pressing again is this desktop's own doing and gets the rule's words.
TEST_P(EditarConfiguracao, ReativacaoNomeiaOutroUsuarioSoPeloQueATelaNaoViu) {
  auto dm = Abrir(FConfiguracao);
  FDialogos->ResponderTexto(QStringLiteral("28/02/2026"));
  ASSERT_TRUE(dm->BotaoDesativar()->Executar());
  ASSERT_TRUE(dm->BotaoReativar()->Visivel());
  // Written straight to the table, so the screen still shows the configuration as deactivated and
  // offers to reactivate it.
  Exec(QStringLiteral("update KIVOCONFIGURACAO set DATADESATIVACAO = null where ID = %1").arg(FConfiguracao));
  FDialogos->ResponderBotao(QStringLiteral("Sim"));
  EXPECT_EQ(Erro([&] { dm->ReativarConfiguracao(); }),
            QStringLiteral("A configuração %1 já está ativa: outro usuário a reativou. Nada foi alterado.").arg(FConfiguracao));
  // The refusal also refreshes the screen, which now shows the configuration as active and hides
  // the button.
  EXPECT_FALSE(dm->BotaoReativar()->Visivel());
  FDialogos->ResponderBotao(QStringLiteral("Sim"));
  // Same call and same database state, but the screen already knew, so the message states the rule
  // and blames no other user.
  EXPECT_EQ(Erro([&] { dm->ReativarConfiguracao(); }), QStringLiteral("Não é permitido reativar configurações antigas"));
  EXPECT_TRUE(Valor(QStringLiteral("select DATADESATIVACAO from KIVOCONFIGURACAO where ID = %1").arg(FConfiguracao)).isNull());
}

// "Gerar Agenda" from the toolbar: the framework's opener, continuing from the last generation, on the configuration
// shown (or on none).
TEST_P(EditarConfiguracao, GerarAgendaAbertoPeloAbridorComAConfiguracao) {
  QStringList vistos;
  // Replaces the modal display while it is in scope: the dialog is not shown, and the handler
  // notes what it was given. The cast to a reference throws if a dialog of another kind is opened,
  // which would fail the test.
  Nutildialogo::TnExibicaoModalEscopo exibicao([&](TnDataModule& ADM, const TnOpcoesDialogo&) {
    auto& d = dynamic_cast<TnDMPowerParam&>(ADM);
    QString visto = ADM.ClassName();
    // The dialog for configuring companies has no such field, so its entry is the class name
    // alone; the agenda dialog adds the configuration and the flag for continuing from the last
    // generation.
    if (TnParam* p = d.EdFindFieldControl(QStringLiteral("pConfiguracaoEmpresaMulti")))
      visto += u':' + p->GetAsString() + u':' + d.Param(QStringLiteral("pConformeDataFinalUltimaExec")).GetAsString();
    vistos << visto;
  });
  // rights granted on both dialogs' actions, as the rights screen grants them
  TnUsuarioLogadoEscopo usuario(Usuario(TnDireitoEmpresa::Todos, {{QStringLiteral("actTnKivDPKivoAgenda"), 0x7FFFFFFF},
                                                                  {QStringLiteral("actTnKivDPCriarConfiguracoesEmpresas"),
                                                                   0x7FFFFFFF}}));
  auto dm = Abrir(FConfiguracao);
  ASSERT_NE(dm->BotaoGerarAgenda(), nullptr);
  ASSERT_TRUE(dm->BotaoGerarAgenda()->Executar());
  // With the field empty the agenda dialog must open without a configuration, which gives the
  // empty middle part in "TnKivDPGerarAgenda::1".
  dm->Param(Latin1(TnDP::pConfiguracaoEmpresa)).Clear();
  ASSERT_TRUE(dm->BotaoGerarAgenda()->Executar());
  ASSERT_TRUE(dm->BotaoConfigurarEmpresas()->Executar());
  EXPECT_EQ(vistos, (QStringList{QStringLiteral("TnKivDPGerarAgenda:%1:1").arg(FConfiguracao),
                                 QStringLiteral("TnKivDPGerarAgenda::1"), QStringLiteral("TnKivDPCriarConfiguracoesEmpresas")}));
  // The three dialogs must be gone after closing. The screen itself is still held by dm at this
  // point and is not part of this count.
  EXPECT_EQ(Nutilform::QuantidadeDMVivos(), 0);
}

}  // namespace
