/*
 * Runs the batch alteration dialogs on one shared course: choose a template, edit and tick its
 * data in an embedded form, then save to pass them to an alterer and the filter dialog. The base
 * class drives the steps, while the derived classes supply the parameter, the module name, the
 * filter list and the alterer. FFormDP is created in DepoisConfigurar, and both opening and saving
 * depend on it. Saving is switched on by opening a template and off again after a batch is
 * applied.
 */
#include "tools/batch/nKivDPAlterarEmLote_U.h"

#include "app/Nutilform_U.h"
#include "app/Nutiltabelas_U.h"
#include "model/nKivDMCatalogo_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"
#include "tools/batch/nKivAlteradorLoteAtividade_U.h"
#include "tools/batch/nKivAlteradorLoteFluxo_U.h"
#include "tools/batch/nKivAlteradorLoteProcedimento_U.h"
#include "tools/batch/nKivAlterarEmLoteModelo_U.h"

namespace {

const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDPAlterarAtividadeEmLote>(QStringLiteral("TnKivDPAlterarAtividadeEmLote")),
     Nutilform::DefinirClasse<TnKivDPAlterarFluxosEmLote>(QStringLiteral("TnKivDPAlterarFluxosEmLote")),
     Nutilform::DefinirClasse<TnKivDPAlterarProcedimentosEmLote>(QStringLiteral("TnKivDPAlterarProcedimentosEmLote")),
     Nutilform::DefinirClasse<TnKivDPAlterarProcedimentoEmLote>(QStringLiteral("TnKivDPAlterarProcedimentoEmLote"))});

// The filters narrow with the level: activities can be filtered by all four, flows not by flow,
// procedures only by company and establishment. The names are parameters of the filter dialog,
// which splits the list at ";".
const QString kFiltrosAtividades = QStringLiteral("pCodigoEmpresa;pCodigoEstab;pProcedimentos;pFluxos");
const QString kFiltrosFluxos = QStringLiteral("pCodigoEmpresa;pCodigoEstab;pProcedimentos");
const QString kFiltrosProcedimentos = QStringLiteral("pCodigoEmpresa;pCodigoEstab");

// True for a row still being edited or inserted, and for posted changes not yet written. Details
// are searched at any depth: an untouched procedure with one changed activity under a flow is
// pending. The search stops at the first hit.
bool Pendente(TnDMClientDataSet& ADM) {
  const TnClientDataSet& c = ADM.nClientDataSet();
  if (c.State() == TnDataSetState::dsEdit || c.State() == TnDataSetState::dsInsert || c.ChangeCount() > 0) return true;
  for (TnDMClientDataSet* d : ADM.Detalhes())
    if (Pendente(*d)) return true;
  return false;
}

}  // namespace

// Only the caption and the parameter are set up here; the embedded model waits for
// DepoisConfigurar. The parameter's name is kept so that Executar can read the chosen id back.
TnKivDPAlterarEmLoteBase::TnKivDPAlterarEmLoteBase(const QString& ACaption, const TnDefParametro& AParametro,
                                                   const QString& ANomeDM, const QString& AParametrosFiltro,
                                                   bool AProcedimento)
    : FParametro(AParametro.Nome), FNomeDM(ANomeDM), FParametrosFiltro(AParametrosFiltro), FProcedimento(AProcedimento) {
  SetCaption(ACaption);
  AddParam(AParametro);
}

TnKivDPAlterarEmLoteBase::~TnKivDPAlterarEmLoteBase() {
  // the window (with the embedded form) goes before the module it shows
  DestruirForm();
}

void TnKivDPAlterarEmLoteBase::DataModuleCreate() {
  TnDMPowerParamTab::DataModuleCreate();
  SetMsgExibir(true);
  SetActionGravar(true);
}

void TnKivDPAlterarEmLoteBase::DepoisConfigurar() {
  TnDMPowerParamTab::DepoisConfigurar();
  FFormDP = std::make_unique<TnKivAlterarEmLoteModelo>(FProcedimento);
  // The dialog's own action is used when it was opened with one; otherwise the main action is
  // looked up by class name. The embedded module works under that action.
  FFormDP->Init(FNomeDM, Action() ? Action() : Nutilform::MainAction(Nutilform::NomeAction(ClassName())));
  CriarTab(TabAlteracao);
  // nothing to save before a template is open
  SetTemAlteracao(false);
}

void TnKivDPAlterarEmLoteBase::Executar() {
  // OK opens the template again: what was typed on the open one would go without a word
  if (!PodeDescartar()) return;
  TnDMPowerParamTab::Executar();
  // Saving goes off before the template opens, because AbrirRegistro raises when the record is not
  // there and leaves no module. It comes back on only once the module is open.
  SetTemAlteracao(false);
  FFormDP->AbrirRegistro(Param(FParametro).GetAsLargeInt());
  SetTemAlteracao(true);
  // The tab is found by its name rather than by a fixed position.
  SetTabAtual(static_cast<int>(Tabs().indexOf(TabAlteracao)));
}

// False before the set-up has created FFormDP and while no template is open; both pointers are
// tested before Pendente walks the module and its details.
bool TnKivDPAlterarEmLoteBase::TemTrabalhoNaoGravado() const {
  return FFormDP && FFormDP->DM() && Pendente(*FFormDP->DM());
}

void TnKivDPAlterarEmLoteBase::actGravarExecute() {
  // The alterer is a local that lives until this method ends, so it outlasts the filter dialog
  // that borrows it.
  std::unique_ptr<TnKivAlteradorLoteAbstract> alterador = CriarAlterador();  // freed on every way out
  // When the batch is refused or the dialog closes without applying, the method stops here: the
  // template stays open with its edits and ticks, ready for another try.
  if (!alterador || !FFormDP->ChamarAlteracaoEmLote(*alterador, FParametrosFiltro)) return;
  // the open windows over the template's tables (and its copies') read them again
  if (TnDMClientDataSet* dm = FFormDP->DM()) Nutiltabelas::AvisarAlteracao(dm->TabelasLidas().values());
  SetTabAtual(0);
  // Saving stays off after the reopening below as well; running Executar again turns it back on.
  SetTemAlteracao(false);
  // the template as it now is, nothing ticked
  FFormDP->AbrirRegistro(FFormDP->IdAtual());
  TnKivUtilitarios::ShowMessageSuccess(MsgSucesso);
}

// ---- the four dialogs ----------------------------------------------------------------------------------------------

TnKivDPAlterarAtividadeEmLote::TnKivDPAlterarAtividadeEmLote()
    : TnKivDPAlterarEmLoteBase(QStringLiteral("Alterar Atividades em Lote"),
                               {.Nome = QStringLiteral("pAtividade"),
                                .Caption = QStringLiteral("Atividade"),
                                .Tipo = TnTipoParametro::Link,
                                .Dicionario = QStringLiteral("CODKATIVIDADE"),
                                .Obrigatorio = true,
                                .LookUp = QStringLiteral("TnKivDCKIVOATIVIDADES")},
                               QStringLiteral("TnKivDMKIVOATIVIDADES"), kFiltrosAtividades, false) {}

// The base asks for an alterer at each save, so no model or preview carries over from an earlier
// one.
std::unique_ptr<TnKivAlteradorLoteAbstract> TnKivDPAlterarAtividadeEmLote::CriarAlterador() {
  return std::make_unique<TnKivAlteradorLoteAtividade>();
}

TnKivDPAlterarFluxosEmLote::TnKivDPAlterarFluxosEmLote()
    : TnKivDPAlterarEmLoteBase(QStringLiteral("Alterar Fluxos em Lote"),
                               {.Nome = QStringLiteral("pFluxo"),
                                .Caption = QStringLiteral("Fluxo"),
                                .Tipo = TnTipoParametro::Link,
                                .Dicionario = QStringLiteral("CODKFLUXO"),
                                .Obrigatorio = true,
                                .LookUp = QStringLiteral("TnKivDCKIVOFLUXOS")},
                               QStringLiteral("TnKivDMKIVOFLUXOS"), kFiltrosFluxos, false) {}

std::unique_ptr<TnKivAlteradorLoteAbstract> TnKivDPAlterarFluxosEmLote::CriarAlterador() {
  return std::make_unique<TnKivAlteradorLoteFluxo>();
}

// The only dialog that passes true for the procedure flag, which brings the switching of the
// activities grid and the refusal of a flow batch without flows.
TnKivDPAlterarProcedimentosEmLote::TnKivDPAlterarProcedimentosEmLote()
    : TnKivDPAlterarEmLoteBase(QStringLiteral("Alterar Procedimentos em Lote"),
                               {.Nome = QStringLiteral("pCODKPROCEDIMENTO"),
                                .Caption = QStringLiteral("Procedimento"),
                                .Tipo = TnTipoParametro::Link,
                                .Dicionario = QStringLiteral("CODKPROCEDIMENTO"),
                                .Obrigatorio = true,
                                .LookUp = QStringLiteral("TnKivDCKivoProcedimentos")},
                               QStringLiteral("TnKivDMKivoProcedimentos"), kFiltrosProcedimentos, true) {}

std::unique_ptr<TnKivAlteradorLoteAbstract> TnKivDPAlterarProcedimentosEmLote::CriarAlterador() {
  return std::make_unique<TnKivAlteradorLoteProcedimento>();
}

// Embeds the same module as the dialog above, but with an optional parameter, an empty filter list
// and without the procedure rules.
TnKivDPAlterarProcedimentoEmLote::TnKivDPAlterarProcedimentoEmLote()
    : TnKivDPAlterarEmLoteBase(QStringLiteral("Alterar Procedimento em Lote"),
                               {.Nome = QStringLiteral("pProcedimento"),
                                .Caption = QStringLiteral("Procedimento"),
                                .Tipo = TnTipoParametro::Link,
                                .Dicionario = QStringLiteral("CODKPROCEDIMENTO"),
                                .LookUp = QStringLiteral("TnKivDCKivoProcedimentos")},
                               QStringLiteral("TnKivDMKivoProcedimentos"), {}, false) {}

void TnKivDPAlterarProcedimentoEmLote::actGravarExecute() {
  // what this dialog should apply is not settled: its save is the framework's own, which writes nothing
  TnDMPowerParamTab::actGravarExecute();
}

// The base's save treats null as nothing to apply and returns; the override above does not ask for
// an alterer at all.
std::unique_ptr<TnKivAlteradorLoteAbstract> TnKivDPAlterarProcedimentoEmLote::CriarAlterador() { return nullptr; }
