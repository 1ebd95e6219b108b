// The batch alteration dialogs without widgets, on a real database: the frame's model embedding the template's module
// in "lote" (read-only but for the ticked data, never writing), its refusals, the filter dialog opened through the
// framework's opener with the alterer (its disabled filters never read, the preview's verdicts, the save), the menu
// dialogs from the template's choice to the success message, and the filter dialog opened alone.
#include "app/Ndialogs_U.h"
#include "app/Nutildialogo_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "catalogue/nKivDMFluxos_U.h"
#include "catalogue/nKivDMProcedimentos_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivDMCatalogo_U.h"
#include "model/nKivPkPb_U.h"
#include "nAlteracaoLoteFixture.h"
#include "suite/nDuvConsultas_U.h"
#include "tools/batch/nKivAlteradorLoteAtividade_U.h"
#include "tools/batch/nKivAlteradorLoteFluxo_U.h"
#include "tools/batch/nKivAlterarEmLoteModelo_U.h"
#include "tools/batch/nKivDPAlterarEmLoteFiltro_U.h"
#include "tools/batch/nKivDPAlterarEmLote_U.h"

using namespace Nalteracaolote;
using Nfixtures::Exec;
using Nfixtures::Numero;

namespace {

// Fixture shared by the tests below. It adds to the base fixture what the dialogs need around
// them: registered module classes, scripted message dialogs, a logged user and a hook that plays
// the user in the filter dialog.
class DialogosAlteracaoLote : public TnTesteAlteracaoLote {
protected:
  void SetUp() override {
    TnTesteAlteracaoLote::SetUp();
    // This row must come before the next one, whose TABELAFERIADOID of 1 points at it.
    Exec("insert into TABELAFERIADO (CODIGOTABFERIADO, DESCRTABELAFERIADO) values (1, 'Feriados')");
    Exec("insert into KIVOESCRITORIOSETTING (ID, ISSATURDAYWORKINGDAY, TABELAFERIADOID, DIASAVENCER) values (1, '0', 1, 5)");
    NkivPkPb::ClassesDaBiblioteca().RegistrarTodas();
    FSuite = std::make_unique<Nutilform::TnRegistroClassesEscopo>(Nsuite::ClassesConsultasSuite());
    Nutilform::MontarMainActions({15}, {});
  }
  // Undoes SetUp from the inside out: the live modules go first, while their classes are still
  // registered and the database of the base fixture is still there. The base TearDown therefore
  // has to stay last.
  void TearDown() override {
    Nutilform::DestruirTodosDM();
    Nutilform::MainActionList().Clear();
    FSuite.reset();
    NkivPkPb::ClassesDaBiblioteca().DesregistrarTodas();
    TnTesteAlteracaoLote::TearDown();
  }

  // The user's part in the filter dialog when it shows: AUsuario works on it; every dialog shown is counted.
  std::unique_ptr<Nutildialogo::TnExibicaoModalEscopo> Usuario(std::function<void(TnKivDPAlterarEmLoteFiltro&)> AUsuario) {
    // The hook lasts as long as the returned object, so a test must keep it in a variable; as a
    // discarded temporary it would be gone before the dialog opens. It captures this and its own
    // copy of AUsuario.
    return std::make_unique<Nutildialogo::TnExibicaoModalEscopo>([this, AUsuario](TnDataModule& ADM, const TnOpcoesDialogo& AOpcoes) {
      // Counted before the cast, so a dialog of some other class also raises the count, and the
      // tests expecting zero would notice it.
      ++FFiltrosAbertos;
      FNomeForm = AOpcoes.NomeForm;
      auto* filtro = dynamic_cast<TnKivDPAlterarEmLoteFiltro*>(&ADM);
      // A fatal assertion in a lambda returns from the lambda alone: AUsuario is skipped, but the
      // test that opened the dialog goes on.
      ASSERT_NE(filtro, nullptr);
      AUsuario(*filtro);
    });
  }
  // Texts of the dialogs shown so far, in order. They accumulate through a test until FDialogos is
  // cleared, which is why some tests read position 1 for their second refusal.
  QStringList Mensagens() const { return FDialogos->Mensagens(); }

  Ndialogs::TnDialogosRoteirizadosEscopo FDialogos;
  // Built with the fixture object, so the user with every right is already logged when SetUp runs
  // and is still logged during TearDown.
  TnUsuarioLogadoEscopo FAdm{[] {
    TnConfiguracaoUsuario u;
    u.Codigo = 0;
    u.TodosDireitos = true;
    return u;
  }()};
  // Held by pointer because the registration has to start in the middle of SetUp and end in the
  // middle of TearDown, not with the fixture object.
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FSuite;
  int FFiltrosAbertos = 0;
  QString FNomeForm;
};
KIV_TESTE_BANCO(DialogosAlteracaoLote);

TEST_P(DialogosAlteracaoLote, ModuloEmbutidoSoLiberaOsDadosMarcados) {
  TnKivAlterarEmLoteModelo frame;
  frame.Init("TnKivDMKIVOATIVIDADES");
  int abertos = 0, fechados = 0;
  // The connections are kept in named variables so that they stay in place for the whole test; the
  // two counters they capture are declared before them and outlive them.
  const TnConexao a = frame.Aberto.Conectar([&] { ++abertos; });
  const TnConexao f = frame.Fechando.Conectar([&] { ++fechados; });
  frame.AbrirRegistro(A1);
  TnKivDMCatalogoBase* dm = frame.DM();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(abertos, 1);
  EXPECT_TRUE(dm->EhLote());
  EXPECT_EQ(dm->FieldByName("ID").AsLargeInt(), A1);
  EXPECT_FALSE(dm->ControlesHabilitados());
  EXPECT_FALSE(dm->BotaoHabilitado(TnBotaoCadastro::Novo));
  // With nothing ticked, plain fields are locked one by one, besides the controls of the module as
  // a whole being disabled.
  for (const char* c : {"NOME", "APARTIRDE", "PRAZOINTERNO", "ESPORADICO"}) EXPECT_FALSE(dm->EdEnabledField(c)) << c;
  TnDMClientDataSet* checklist = dm->FindDMDetail("TnKivDMAtividadeChecklist");
  ASSERT_NE(checklist, nullptr);
  EXPECT_FALSE(checklist->ControlesHabilitados());
  EXPECT_FALSE(checklist->EdEnabledField("NOME"));

  // This reference is used again after the second AbrirRegistro, which works because the frame
  // refills the same object. The dm and checklist pointers belong to the first module and must not
  // be used past that point.
  TnKivMarcacaoDadosLote& m = frame.Marcacao();
  // The count is asserted fatally because the fixed positions 0, 4 and 12 are read next.
  ASSERT_EQ(m.Quantidade(), 14);
  EXPECT_EQ(m.Itens()[0].Caption, "Nome");
  EXPECT_EQ(m.Itens()[4].Caption, "Data Inicial");
  EXPECT_EQ(m.Itens()[12].Caption, "Responsáveis");
  // a field entry: its field alone; a detail entry: the detail as a whole
  frame.ClicarDado(m.Indice("Nome"), true);
  EXPECT_TRUE(dm->EdEnabledField("NOME"));
  EXPECT_FALSE(dm->EdEnabledField("PRAZOINTERNO"));
  frame.ClicarDado(m.Indice("Checklist"), true);
  EXPECT_TRUE(checklist->ControlesHabilitados());
  EXPECT_TRUE(checklist->EdEnabledField("NOME"));
  // Unticking has to lock again just what the tick released; the check list entry is still ticked
  // here, so the two are undone separately.
  frame.ClicarDado(m.Indice("Nome"), false);
  EXPECT_FALSE(dm->EdEnabledField("NOME"));
  frame.ClicarDado(m.Indice("Checklist"), false);
  EXPECT_FALSE(checklist->ControlesHabilitados());
  EXPECT_FALSE(checklist->EdEnabledField("NOME"));

  // another record: a fresh module, nothing ticked
  frame.AbrirRegistro(A4);
  // One closing after two openings: the first AbrirRegistro had no module to close and fired
  // nothing, the second closed the module of A1.
  EXPECT_EQ(fechados, 1);
  EXPECT_NE(frame.DM(), nullptr);
  EXPECT_TRUE(m.NomesSelecionados().isEmpty());
  EXPECT_EQ(frame.DM()->FieldByName("ID").AsLargeInt(), A4);
}

// Four ids that must not open: one that does not exist (999), a copy of an activity, a copy of a
// flow, and 0. Batch changes start from a template, so a copy is refused with the same message as
// a missing record.
TEST_P(DialogosAlteracaoLote, RegistroInexistenteOuCopiaNaoAbre) {
  struct Caso {
    const char* Classe;
    qint64 Id;
  };
  for (const Caso& c : {Caso{"TnKivDMKIVOATIVIDADES", 999}, Caso{"TnKivDMKIVOATIVIDADES", AC1a},
                        Caso{"TnKivDMKIVOFLUXOS", FC1}, Caso{"TnKivDMKivoProcedimentos", 0}}) {
    SCOPED_TRACE(c.Classe);
    // The constructor's flag is true just for the procedures class, as in the procedure part of
    // the next test.
    TnKivAlterarEmLoteModelo frame(QByteArray(c.Classe) == "TnKivDMKivoProcedimentos");
    frame.Init(c.Classe);
    EXPECT_EQ(Nfixtures::Erro([&] { frame.AbrirRegistro(c.Id); }), "Registro não encontrado");
    // After the refusal the frame is left empty, with neither a half opened module nor entries to
    // tick.
    EXPECT_EQ(frame.DM(), nullptr);
    EXPECT_EQ(frame.Marcacao().Quantidade(), 0);
  }
}

TEST_P(DialogosAlteracaoLote, SemDadoMarcadoOuSemFluxoNaoAbreOFiltro) {
  // The user does nothing here; the hook is installed for its count, which must still be zero at
  // the end.
  const auto usuario = Usuario([](TnKivDPAlterarEmLoteFiltro&) {});
  TnKivAlterarEmLoteModelo frame;
  frame.Init("TnKivDMKIVOFLUXOS");
  frame.AbrirRegistro(F1);
  TnKivAlteradorLoteFluxo alterador;
  EXPECT_FALSE(frame.ChamarAlteracaoEmLote(alterador, "pCodigoEmpresa"));
  // value(0) gives an empty string when no message was shown, so a missing message fails the
  // comparison instead of reading past the list.
  EXPECT_EQ(Mensagens().value(0), "Selecione pelo menos um campo para alteração em lote");

  TnKivAlterarEmLoteModelo procedimento(true);
  procedimento.Init("TnKivDMKivoProcedimentos");
  procedimento.AbrirRegistro(P);
  // Ticking an entry gets past the first refusal, so that the call below reaches the second one,
  // about the empty list of flows.
  procedimento.ClicarDado(procedimento.Marcacao().Indice("Fluxos_incluir"), true);
  auto* fluxos = dynamic_cast<TnKivDMProcedimentoFluxo*>(procedimento.DM()->FindDMDetail("TnKivDMProcedimentoFluxo"));
  ASSERT_NE(fluxos, nullptr);
  fluxos->RemoverTodosFluxos();
  TnKivAlteradorLoteAtividade outro;
  EXPECT_FALSE(procedimento.ChamarAlteracaoEmLote(outro, "pCodigoEmpresa"));
  // Position 1, because the refusal of the first half is still at position 0.
  EXPECT_EQ(Mensagens().value(1), "Informe pelo menos um fluxo para alteração em lote");
  EXPECT_EQ(FFiltrosAbertos, 0);
}

// A ticked datum the template's own screen would refuse (a required name or department left empty) stops the save
// with that screen's message (the window shows it): no filter dialog, nothing written, the edits kept to be mended.
TEST_P(DialogosAlteracaoLote, DadoQueOCadastroRecusaNaoAbreOFiltro) {
  struct Caso {
    const char* Nome;
    const char* Dado;
    const char* Campo;
    QVariant Valor;
    const char* Mensagem;
  };
  const QString antes = Catalogo();
  // If the filter dialog did open, this user would run its preview, and FFiltrosAbertos would show
  // it.
  const auto usuario = Usuario([](TnKivDPAlterarEmLoteFiltro& d) { d.Executar(); });
  for (const Caso& c : {Caso{"nome vazio", "Nome", "NOME", QString(), "Campo 'Nome ' obrigatório."},
                        Caso{"departamento apagado", "Departamento", "DEPARTAMENTOID", QVariant(),
                             "Campo 'Departamento' obrigatório."}}) {
    SCOPED_TRACE(c.Nome);
    // Each case gets a new dialog, so that the edits left pending by the first do not reach the
    // second.
    auto dlg = Nutilform::CriarDMNovoComo<TnKivDPAlterarFluxosEmLote>("TnKivDPAlterarFluxosEmLote");
    dlg->Configurar();
    dlg->Param("pFluxo").SetAsInteger(F1);
    dlg->Executar();
    TnKivAlterarEmLoteModelo& frame = dlg->Frame();
    frame.ClicarDado(frame.Marcacao().Indice(QString::fromLatin1(c.Dado)), true);
    frame.DM()->DigitarValor(QString::fromLatin1(c.Campo), c.Valor);
    // The refusal comes out as an exception from Gravar, not as a false result. The text is
    // compared whole, including the space after Nome inside the quotes.
    EXPECT_EQ(Nfixtures::Erro([&] { dlg->Gravar(); }), QString::fromUtf8(c.Mensagem));
    EXPECT_EQ(FFiltrosAbertos, 0);
    EXPECT_TRUE(dlg->GetTemAlteracao());  // the edits stay, to be mended
    EXPECT_FALSE(Mensagens().contains("Alteração em lote aplicada com sucesso"));
    EXPECT_EQ(Catalogo(), antes);
  }
}

// The user previews with a filter the flows dialog does not use, filled anyway (it is never read), sees the copy with
// an occurrence fail, narrows to company 1 and saves.
TEST_P(DialogosAlteracaoLote, FiltroComAlteradorPreviaEGrava) {
  // Filled by the first preview alone; the second, narrowed to company 1, is checked through its
  // message instead.
  QStringList vistos;
  const auto usuario = Usuario([&](TnKivDPAlterarEmLoteFiltro& d) {
    EXPECT_TRUE(d.EdEnabledField("pCodigoEmpresa"));
    EXPECT_TRUE(d.EdEnabledField("pProcedimentos"));
    EXPECT_FALSE(d.EdEnabledField("pFluxos"));
    EXPECT_FALSE(d.GetTemAlteracao());
    d.Param("pFluxos").SetAsString("1;x");  // would raise if it were read
    d.Executar();
    // The parameter still holds the text, yet the filters built by Executar leave Fluxos empty: a
    // disabled filter is skipped before its text is parsed.
    EXPECT_TRUE(d.GetFiltros().Fluxos.isEmpty());
    TnClientDataSet& v = d.Validacoes();
    ASSERT_EQ(v.RecordCount(), 2);
    v.First();
    for (; !v.Eof(); v.Next())
      vistos << v.FieldByName("Status").AsString() + u'|' + v.FieldByName("Id").AsString() + u'|' +
                    v.FieldByName("Registro").AsString() + u'|' + v.FieldByName("Empresa").AsString() + u'|' +
                    v.FieldByName("Observacoes").AsString();
    // One failing copy blocks the whole save: although 211 is OK, the failure of 221 leaves
    // nothing to save and Gravar returns false.
    EXPECT_FALSE(d.GetTemAlteracao());
    EXPECT_FALSE(d.Gravar());
    // Company 1 leaves out copy 221, the one that failed. Just 211 remains, hence the count of 1
    // in the message below.
    d.Param("pCodigoEmpresa").SetAsString("1");
    d.Executar();
    EXPECT_TRUE(d.GetTemAlteracao());
    // The warning about the failed copy is not in this list: it went through the message dialogs
    // and is checked at the end of the test.
    ASSERT_EQ(d.Mensagens().size(), 1u);
    EXPECT_EQ(d.Mensagens()[0].Texto, "Alteração em lote aplicada será aplicada em 1 itens. Clique em salvar para confirmar");
    EXPECT_EQ(d.Mensagens()[0].Tipo, TnTipoMensagem::tmInformacao);
    EXPECT_TRUE(d.Gravar());
    EXPECT_TRUE(d.OK());
    EXPECT_TRUE(d.Fechado());
  });
  auto dlg = Nutilform::CriarDMNovoComo<TnKivDPAlterarFluxosEmLote>("TnKivDPAlterarFluxosEmLote");
  dlg->Configurar();
  EXPECT_FALSE(dlg->GetTemAlteracao());
  dlg->Param("pFluxo").SetAsInteger(F1);
  dlg->Executar();
  EXPECT_TRUE(dlg->GetTemAlteracao());
  // Executar moves the dialog from the page of the template's choice (0) to the page with the
  // embedded module (1).
  EXPECT_EQ(dlg->TabAtual(), 1);
  TnKivAlterarEmLoteModelo& frame = dlg->Frame();
  TnKivDMCatalogoBase* dm = frame.DM();
  ASSERT_NE(dm, nullptr);
  frame.ClicarDado(frame.Marcacao().Indice("Nome"), true);
  frame.ClicarDado(frame.Marcacao().Indice("Atividades_remover"), true);
  dm->DigitarValor("NOME", "Apuração d'Água");
  auto* atividades = dynamic_cast<TnKivDMFLUXOATIVIDADES*>(dm->FindDMDetail("TnKivDMFLUXOATIVIDADES"));
  ASSERT_NE(atividades, nullptr);
  // the model keeps only PIS: the activity that leaves
  atividades->nClientDataSet().First();
  // With Atividades_remover ticked, the rows left in this list are the activities taken out of the
  // copies. Deleting ICMS (A1) from it spares ICMS and leaves PIS, which copy 211 can lose and
  // copy 221 cannot, since its PIS has links.
  ASSERT_TRUE(atividades->nClientDataSet().Locate("ATIVIDADEID", {A1}));
  atividades->nClientDataSet().Delete();
  EXPECT_TRUE(dlg->TemTrabalhoNaoGravado());

  // The whole exchange with the filter dialog happens inside this call: the user's lambda above
  // runs to its end before Gravar returns, so vistos is complete on the next lines.
  EXPECT_TRUE(dlg->Gravar());
  EXPECT_EQ(FFiltrosAbertos, 1);
  EXPECT_EQ(FNomeForm, "frmnKivDPAlterarEmLoteFiltro_modal");
  EXPECT_EQ(vistos, (QStringList{"OK|211|Apuração|Empresa 1, Filial 1: Matriz 1|",
                                 "Falha|221|Apuração|Empresa 2, Filial 1: Matriz 2|As seguintes atividades não poderão ser "
                                 "removidas do fluxo pois possuem vínculos: PIS"}));
  EXPECT_EQ(Mensagens(), (QStringList{"A validação da alteração em lote encontrou 1 problema(s). Verifique as observações na grid.",
                                      "Alteração em lote aplicada com sucesso"}));
  // 201 is the template and 211 the copy of company 1, both renamed; 221, left out by the filter,
  // keeps its name. The apostrophe in the new name also checks that it reaches the database
  // intact.
  EXPECT_EQ(Ler(QStringLiteral("select ID, NOME from KIVOFLUXOS where ID in (%1, %2, %3) order by ID")
                    .arg(Texto(F1), Texto(FC1), Texto(FC2))),
            (QStringList{"201|Apuração d'Água", "211|Apuração d'Água", "221|Apuração"}));
  // The PIS activity of copy 211 is deleted as a record, not merely unlinked from the flow.
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADES where ID=%1").arg(AC1b)), 0);
  // the first page, nothing to save, the template shown as it now is
  EXPECT_EQ(dlg->TabAtual(), 0);
  EXPECT_FALSE(dlg->GetTemAlteracao());
  EXPECT_FALSE(dlg->TemTrabalhoNaoGravado());
  // Read through frame.DM() again rather than through dm, because opening a record gives the frame
  // a new module.
  EXPECT_EQ(frame.DM()->FieldByName("NOME").AsString(), "Apuração d'Água");
  EXPECT_TRUE(frame.Marcacao().NomesSelecionados().isEmpty());
}

// The embedded module never writes the template, nor do its details; closing the filter dialog applies nothing and
// says nothing. Saving again opens a new filter dialog.
TEST_P(DialogosAlteracaoLote, SemAplicarNadaEGravado) {
  const QString antes = Catalogo();
  // Previews and leaves without saving, so OK() stays false and the dialog above has nothing to
  // apply.
  const auto usuario = Usuario([](TnKivDPAlterarEmLoteFiltro& d) { d.Executar(); });
  auto dlg = Nutilform::CriarDMNovoComo<TnKivDPAlterarAtividadeEmLote>("TnKivDPAlterarAtividadeEmLote");
  dlg->Configurar();
  dlg->Param("pAtividade").SetAsInteger(A1);
  dlg->Executar();
  TnKivAlterarEmLoteModelo& frame = dlg->Frame();
  TnKivMarcacaoDadosLote& m = frame.Marcacao();
  frame.ClicarDado(m.Indice("Nome"), true);
  frame.ClicarDado(m.Indice("Checklist"), true);
  frame.DM()->DigitarValor("NOME", "Outro nome");
  TnDMClientDataSet* checklist = frame.DM()->FindDMDetail("TnKivDMAtividadeChecklist");
  // A detail row is added and posted to show that the details' own saving is cut off from the
  // database as well, not just the main record's.
  checklist->Novo();
  checklist->FieldByName("NOME").SetAsString("Novo item");
  checklist->nClientDataSet().Post();
  EXPECT_TRUE(frame.DM()->Gravar());  // the module's own save: nothing written
  EXPECT_TRUE(checklist->Gravar());
  // True here does not mean that something was applied: closing the filter dialog unsaved is no
  // refusal. The proof that nothing was written is the comparison of Catalogo() below.
  EXPECT_TRUE(dlg->Gravar());
  EXPECT_TRUE(dlg->Gravar());
  EXPECT_EQ(FFiltrosAbertos, 2);
  EXPECT_TRUE(dlg->GetTemAlteracao());
  EXPECT_EQ(dlg->TabAtual(), 1);
  EXPECT_FALSE(Mensagens().contains("Alteração em lote aplicada com sucesso"));
  EXPECT_EQ(Catalogo(), antes);
  // the screen of the catalogue open beside it is another instance, untouched
  auto* normal = Nutilform::CriarDMComo<TnKivDMCatalogoBase>("TnKivDMKIVOATIVIDADES");
  normal->Configurar();
  ASSERT_TRUE(normal->nClientDataSet().Locate("ID", {A1}));
  EXPECT_EQ(normal->FieldByName("NOME").AsString(), "ICMS");
  EXPECT_NE(normal, frame.DM());
}

TEST_P(DialogosAlteracaoLote, FiltroAbertoSozinhoNaoFazNada) {
  const QString antes = Catalogo();
  auto filtro = Nutilform::CriarDMNovoComo<TnKivDPAlterarEmLoteFiltro>("TnKivDPAlterarEmLoteFiltro");
  filtro->Configurar();
  EXPECT_EQ(filtro->Caption(), "Aplicar Alterações em lote");
  filtro->Param("pCodigoEmpresa").SetAsString("1");
  // No alterer was handed over through SetarDadosAlteracaoLote, so the preview raises even with a
  // valid company filled in.
  EXPECT_EQ(Nfixtures::Erro([&] { filtro->Executar(); }), TnKivDPAlterarEmLoteFiltro::MsgSemAlteracao);
  EXPECT_FALSE(filtro->Gravar());
  EXPECT_FALSE(filtro->OK());
  EXPECT_EQ(Catalogo(), antes);
}

TEST_P(DialogosAlteracaoLote, PreviaVaziaPermiteGravarSoOModelo) {
  auto modelo = std::make_unique<TnKivAtividade>();
  // The model carries just the id and the new name; the list given to SetarDados below says which
  // data are to be taken from it.
  modelo->Id = A1, modelo->Nome = "Só o modelo";
  TnKivObjetoAlteracao obj = std::move(modelo);
  // The dialog receives the address of this object, so it must stay alive until AbrirDialogo
  // returns.
  TnKivAlteradorLoteAtividade alterador;
  alterador.SetarDados(obj, {"Nome"});
  const auto usuario = Usuario([](TnKivDPAlterarEmLoteFiltro& d) {
    d.Param("pCodigoEmpresa").SetAsString("3");  // the deactivated configuration's company
    d.Executar();
    EXPECT_EQ(d.Validacoes().RecordCount(), 0);
    EXPECT_EQ(d.Mensagens().at(0).Texto, "Alteração em lote aplicada será aplicada em 0 itens. Clique em salvar para confirmar");
    EXPECT_TRUE(d.Gravar());
  });
  // The opener runs the first lambda before the dialog shows, to hand over the alterer, and the
  // second after it closes, to turn it into the result returned here.
  EXPECT_TRUE(Nutildialogo::AbrirDialogo<InKivDPAlterarEmLoteFiltro>(
      [&](InKivDPAlterarEmLoteFiltro& d) {
        // The filters in use are named in one text, separated by semicolons. pFluxos is among them
        // here, while the flows dialog tested above leaves it out.
        d.SetarDadosAlteracaoLote(&alterador, "pCodigoEmpresa;pCodigoEstab;pProcedimentos;pFluxos");
      },
      [](InKivDPAlterarEmLoteFiltro& d) { return d.OK(); }));
  // Zero copies is a valid preview: the template takes the new name, and the copies of companies 1
  // and 3 keep ICMS.
  EXPECT_EQ(Ler(QStringLiteral("select NOME from KIVOATIVIDADES where ID in (%1, %2, %3) order by ID")
                    .arg(Texto(A1), Texto(AC1a), Texto(AC3a))),
            (QStringList{"Só o modelo", "ICMS", "ICMS"}));
}

// A copy changed after the preview (here by the test's own connection, between OK and "Gravar"): asked, "Não"
// writes nothing, says so and keeps saving off until a new preview; "Sim" applies to the others, names the changed
// copy and closes the dialog.
TEST_P(DialogosAlteracaoLote, CopiaAlteradaDepoisDaPreviaPerguntaAoGravar) {
  struct Caso {
    const char* Resposta;
    bool Aplicada;
    QStringList Nomes;  // template, the changed copy, the other copy
  };
  for (const Caso& c : {Caso{"Não", false, {"ICMS", "Outro desktop", "ICMS"}},
                        Caso{"Sim", true, {"Novo", "Outro desktop", "Novo"}}}) {
    SCOPED_TRACE(c.Resposta);
    // Both cases run on the same database, and the first leaves Outro desktop in AC1a; the three
    // names go back to ICMS so that the second starts equal.
    Exec(QStringLiteral("update KIVOATIVIDADES set NOME='ICMS' where ID in (%1, %2, %3)")
             .arg(Texto(A1), Texto(AC1a), Texto(AC2a)));
    auto modelo = std::make_unique<TnKivAtividade>();
    modelo->Id = A1, modelo->Nome = "Novo";
    TnKivObjetoAlteracao obj = std::move(modelo);
    TnKivAlteradorLoteAtividade alterador;
    alterador.SetarDados(obj, {"Nome"});
    // Copied out of the dialog inside the lambda, since the dialog cannot be asked once
    // AbrirDialogo has returned.
    bool ok = false;
    const auto usuario = Usuario([&](TnKivDPAlterarEmLoteFiltro& d) {
      d.Executar();
      ASSERT_TRUE(d.GetTemAlteracao());
      Exec(QStringLiteral("update KIVOATIVIDADES set NOME='Outro desktop' where ID=%1").arg(AC1a));
      // The answer is queued before Gravar because the question is asked during that call.
      FDialogos->ResponderBotao(QString::fromUtf8(c.Resposta));
      d.Gravar();
      ok = d.OK();
      EXPECT_EQ(d.GetTemAlteracao(), c.Aplicada);
    });
    // Drops the messages of the previous case, so that the count of two below belongs to this one.
    FDialogos->Limpar();
    Nutildialogo::AbrirDialogo<InKivDPAlterarEmLoteFiltro>(
        [&](InKivDPAlterarEmLoteFiltro& d) {
          d.SetarDadosAlteracaoLote(&alterador, "pCodigoEmpresa;pCodigoEstab;pProcedimentos;pFluxos");
        },
        [](InKivDPAlterarEmLoteFiltro& d) { return d.OK(); });
    EXPECT_EQ(ok, c.Aplicada);
    const QStringList mensagens = Mensagens();
    // Fatal, because positions 0 and 1 are read next; the texts are printed to show which message
    // was missing or extra.
    ASSERT_EQ(mensagens.size(), 2) << mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(mensagens[0].startsWith("Atenção: 1 cópia(s) foram alteradas por outro usuário depois da validação"));
    // The copy is named as the preview saw it, ICMS, although its row already says Outro desktop.
    EXPECT_TRUE(mensagens[0].contains(QStringLiteral("%1 - ICMS (Fluxo: Apuração) - Empresa 1, Filial 1: Matriz 1").arg(AC1a)))
        << mensagens[0].toStdString();
    if (c.Aplicada)
      EXPECT_TRUE(mensagens[1].startsWith("A alteração em lote foi aplicada, exceto nas cópias alteradas por outro "
                                          "usuário depois da validação")) << mensagens[1].toStdString();
    else
      EXPECT_EQ(mensagens[1], TnKivDPAlterarEmLoteFiltro::MsgNaoAplicada);
    // Ordered by id, the rows come as template, AC1a, AC2a, the order of Nomes. With Sim the
    // result is Novo, Outro desktop, Novo: the change made in between is not overwritten.
    EXPECT_EQ(Ler(QStringLiteral("select NOME from KIVOATIVIDADES where ID in (%1, %2, %3) order by ID")
                      .arg(Texto(A1), Texto(AC1a), Texto(AC2a))),
              c.Nomes);
  }
}

// The dialog for one procedure accepts the edit and reports success, yet opens no filter dialog,
// shows no message and leaves the catalogue as it was.
TEST_P(DialogosAlteracaoLote, ProcedimentoNoSingularNaoAplicaNada) {
  const QString antes = Catalogo();
  const auto usuario = Usuario([](TnKivDPAlterarEmLoteFiltro&) {});
  auto dlg = Nutilform::CriarDMNovoComo<TnKivDPAlterarProcedimentoEmLote>("TnKivDPAlterarProcedimentoEmLote");
  dlg->Configurar();
  EXPECT_FALSE(dlg->Param("pProcedimento").Obrigatorio());
  dlg->Param("pProcedimento").SetAsInteger(P);
  dlg->Executar();
  ASSERT_NE(dlg->Frame().DM(), nullptr);
  dlg->Frame().ClicarDado(dlg->Frame().Marcacao().Indice("Nome"), true);
  dlg->Frame().DM()->DigitarValor("NOME", "Outro");
  EXPECT_TRUE(dlg->Gravar());
  EXPECT_EQ(FFiltrosAbertos, 0);
  EXPECT_TRUE(Mensagens().isEmpty());
  EXPECT_EQ(Catalogo(), antes);
}

}  // namespace

namespace {

// Every datum a module offers names one of its fields or one of its details (a check list entry that would do
// nothing fails here, not in front of a user).
TEST_P(DialogosAlteracaoLote, DescritoresNomeiamCamposEDetalhesDeclarados) {
  for (const char* classe : {"TnKivDMKIVOATIVIDADES", "TnKivDMKIVOFLUXOS", "TnKivDMKivoProcedimentos"}) {
    SCOPED_TRACE(classe);
    // The last argument opens the module in its batch mode, the same in which the frame embeds it.
    auto dm = Nutilform::CriarDMNovoComo<TnKivDMCatalogoBase>(classe, nullptr, "lote");
    // A cast across to the batch interface of the same object; lote owns nothing and is valid
    // while dm lives.
    auto* lote = dynamic_cast<InKivCadastroAlteracaoLote*>(dm.get());
    ASSERT_NE(lote, nullptr);
    dm->Configurar();
    QStringList dados;
    for (const QString& texto : lote->GetNomesDadosAlteraveis()) {
      const TnKivDescritorDado d = TnKivDescritorDado::Ler(texto);
      SCOPED_TRACE(texto.toStdString());
      EXPECT_FALSE(d.Dado.isEmpty());
      // Names must not repeat, because the check list finds an entry by its name through Indice.
      EXPECT_FALSE(dados.contains(d.Dado));
      dados << d.Dado;
      // Exactly one of the two is filled, since the two isEmpty() results must differ. Nome has a
      // field and no detail (false against true), Checklist a detail and no field; both filled or
      // both empty would fail.
      EXPECT_NE(d.FieldCds.isEmpty(), d.Detalhe.isEmpty());
      if (!d.FieldCds.isEmpty()) EXPECT_TRUE(dm->TemCampo(d.FieldCds));
      if (!d.Detalhe.isEmpty()) EXPECT_NE(dm->FindDMDetail(d.Detalhe), nullptr);
    }
  }
}

}  // namespace
