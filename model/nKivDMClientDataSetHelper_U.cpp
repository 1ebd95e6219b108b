/*
 * Switches the fields, buttons and saving of a registration module and its tree of details, and
 * adds a descriptor text format, a key-violation handler and a check-all grid column. The calls on
 * lists of fields all pass through ExecFieldBooleanOperation, and the SelfAndDetails variants
 * repeat a single-module call over the whole tree. A module that implements
 * InKivControleHabilitacaoCampos carries a disabled flag, and while it is up, enabling or
 * disabling fields and the New and Delete buttons has no effect. SetEnabledGeral therefore orders
 * its steps around that flag.
 */
#include "model/nKivDMClientDataSetHelper_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nGerenteGrid_U.h"
#include "model/nKivInterfaces_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QScopeGuard>
#include <QStringList>

namespace {

// Null when the module does not implement the interface; IsDisabled then answers false, so such a
// module cannot be locked by the flag.
InKivControleHabilitacaoCampos* Controle(TnDMClientDataSet& ADM) {
  return dynamic_cast<InKivControleHabilitacaoCampos*>(&ADM);
}

// The module first, then every detail and its details, depth first.
void SelfAndDetails(TnDMClientDataSet& ADM, const std::function<void(TnDMClientDataSet&)>& AProc) {
  AProc(ADM);
  for (TnDMClientDataSet* d : ADM.Detalhes()) SelfAndDetails(*d, AProc);
}

}  // namespace

// Looks at the direct details only, not at their own details, and returns the first match if two
// share a class name.
TnDMClientDataSet* TnDMClientDataSetHelper::FindDMDetail(TnDMClientDataSet& ADM, const QString& ADMName) {
  for (TnDMClientDataSet* d : ADM.Detalhes())
    if (d->ClassName().trimmed().compare(ADMName.trimmed(), Qt::CaseInsensitive) == 0) return d;
  return nullptr;
}

void TnDMClientDataSetHelper::SetEnabledFields(TnDMClientDataSet& ADM, bool AVisible, const QString& AFields,
                                               bool AInvertOthers) {
  ExecFieldBooleanOperation(
      ADM, [](TnDMClientDataSet& dm, TnField& f, bool v) { EdEnabledFieldVerificarInterface(dm, f, v); }, AVisible,
      AFields, AInvertOthers);
}

void TnDMClientDataSetHelper::EdEnabledFieldVerificarInterface(TnDMClientDataSet& ADM, TnField& AField, bool AValue) {
  if (IsDisabled(ADM)) return;  // a locked module keeps its fields as they are
  if (ADM.TemCampo(AField.FieldName())) ADM.EdEnabledField(AField.FieldName(), AValue);
}

void TnDMClientDataSetHelper::EdEnabledFieldVerificarInterface(TnDMClientDataSet& ADM, const QString& AFieldName,
                                                               bool AValue) {
  EdEnabledFieldVerificarInterface(ADM, ADM.FieldByName(AFieldName), AValue);
}

void TnDMClientDataSetHelper::SetRequiredFields(TnDMClientDataSet& ADM, bool AVisible, const QString& AFields,
                                                bool AInvertOthers) {
  ExecFieldBooleanOperation(
      ADM, [](TnDMClientDataSet& dm, TnField& f, bool v) { dm.EdRequiredField(f.FieldName(), v); }, AVisible, AFields,
      AInvertOthers);
}

void TnDMClientDataSetHelper::SetVisibleFields(TnDMClientDataSet& ADM, bool AVisible, const QString& AFields,
                                               bool AInvertOthers) {
  ExecFieldBooleanOperation(
      ADM, [](TnDMClientDataSet& dm, TnField& f, bool v) { dm.EdVisibleField(f.FieldName(), v); }, AVisible, AFields,
      AInvertOthers);
}

// Names are compared in upper case, so the case of AFields does not matter. Fields that TemCampo
// does not recognise are passed over. Unlisted fields are left as they are unless AInvertOthers is
// set, when they get the opposite value: AValue true enables the listed fields and disables the
// others.
void TnDMClientDataSetHelper::ExecFieldBooleanOperation(TnDMClientDataSet& ADM,
                                                        const TnFieldBooleanOperation& AOperation, bool AValue,
                                                        const QString& AFields, bool AInvertOthers) {
  TnClientDataSet& cds = ADM.nClientDataSet();
  for (int i = 0; i < cds.FieldCount(); ++i) {
    TnField& f = cds.Fields(i);
    if (!ADM.TemCampo(f.FieldName())) continue;
    if (TnKivUtilitarios::InStr(f.FieldName().toUpper(), AFields.toUpper()))
      AOperation(ADM, f, AValue);
    else if (AInvertOthers)
      AOperation(ADM, f, !AValue);
  }
}

void TnDMClientDataSetHelper::SetEnableAllFields(TnDMClientDataSet& ADM, bool AEnable) {
  // The list is empty, so the work is done by the inverted branch. To enable, AEnable true is
  // passed as false, and each unlisted field receives !false, which is true.
  SetEnabledFields(ADM, !AEnable, {}, true);
}

void TnDMClientDataSetHelper::SetEnableAllFieldsSelfAndDetails(TnDMClientDataSet& ADM, bool AEnable) {
  SelfAndDetails(ADM, [AEnable](TnDMClientDataSet& dm) { SetEnableAllFields(dm, AEnable); });
}

std::vector<TnDMClientDataSet*> TnDMClientDataSetHelper::GetDetails(TnDMClientDataSet& ADM) { return ADM.Detalhes(); }

void TnDMClientDataSetHelper::SetEnableButtonNew(TnDMClientDataSet& ADM, bool AEnable) {
  if (!IsDisabled(ADM)) ADM.SetBotaoHabilitado(TnBotaoCadastro::Novo, AEnable);
}

void TnDMClientDataSetHelper::SetEnableButtonDelete(TnDMClientDataSet& ADM, bool AEnable) {
  if (!IsDisabled(ADM)) ADM.SetBotaoHabilitado(TnBotaoCadastro::Excluir, AEnable);
}

// Unlike fields and buttons, the controls are switched even while the module is disabled.
void TnDMClientDataSetHelper::SetEnableControls(TnDMClientDataSet& ADM, bool AEnable) {
  ADM.SetControlesHabilitados(AEnable);
}

void TnDMClientDataSetHelper::SetEnableControlsSelfAndDetails(TnDMClientDataSet& ADM, bool AEnable) {
  SelfAndDetails(ADM, [AEnable](TnDMClientDataSet& dm) { SetEnableControls(dm, AEnable); });
}

bool TnDMClientDataSetHelper::IsDisabled(TnDMClientDataSet& ADM) {
  InKivControleHabilitacaoCampos* c = Controle(ADM);
  return c && c->GetDisabled();
}

void TnDMClientDataSetHelper::SetEnableApplyUpdates(TnDMClientDataSet& ADM, bool AEnable) {
  ADM.SetBloqueioAplicar(!AEnable);
}

void TnDMClientDataSetHelper::SetEnableApplyUpdatesSelfAndDetails(TnDMClientDataSet& ADM, bool AEnable) {
  SelfAndDetails(ADM, [AEnable](TnDMClientDataSet& dm) { SetEnableApplyUpdates(dm, AEnable); });
}

void TnDMClientDataSetHelper::CancelUpdatesSelfAndDetails(TnDMClientDataSet& ADM) {
  // The edit in progress is cancelled first, then CancelUpdates discards the changes already
  // posted but not yet applied.
  SelfAndDetails(ADM, [](TnDMClientDataSet& dm) {
    dm.Cancelar();
    dm.nClientDataSet().CancelUpdates();
  });
}

void TnDMClientDataSetHelper::DestroyDMAndDetails(TnDMClientDataSet& ADM) {
  CancelUpdatesSelfAndDetails(ADM);
  // A master takes its details (and theirs) with it.
  Nutilform::DestruirDMDefinitivo(&ADM);
}

void TnDMClientDataSetHelper::SetEnabledGeral(TnDMClientDataSet& ADM, bool AEnabled) {
  InKivControleHabilitacaoCampos* c = Controle(ADM);
  // The flag must fall before the fields are enabled, because EdEnabledFieldVerificarInterface
  // ignores a module that is still disabled. Only this module's flag changes: a detail with its
  // own flag up keeps its fields as they are.
  if (AEnabled && c) c->SetDisabled(false);
  SetEnableAllFieldsSelfAndDetails(ADM, AEnabled);
  SetEnableControlsSelfAndDetails(ADM, AEnabled);
  // RestoreEnabledFields comes last so that the module's own rules win over the general enabling.
  // When disabling, the flag rises only now, since raising it earlier would have blocked the
  // disabling of the fields.
  if (c) {
    if (AEnabled)
      c->RestoreEnabledFields();
    else
      c->SetDisabled(true);
  }
}

void TnDMClientDataSetHelper::CallSave(TnDMClientDataSet& ADM) {
  // A module that is only browsing has nothing to save, so CallSaveSelfAndDetails can visit the
  // whole tree without calling Gravar on idle modules.
  const TnDataSetState s = ADM.nClientDataSet().State();
  if (s == TnDataSetState::dsEdit || s == TnDataSetState::dsInsert) ADM.Gravar();
}

void TnDMClientDataSetHelper::CallSaveSelfAndDetails(TnDMClientDataSet& ADM) {
  SelfAndDetails(ADM, [](TnDMClientDataSet& dm) { CallSave(dm); });
}

void TnDMClientDataSetHelper::ChamarBtnNovo(TnDMClientDataSet& ADM) { ADM.Novo(); }
void TnDMClientDataSetHelper::ChamarBtnCancelar(TnDMClientDataSet& ADM) { ADM.Cancelar(); }
void TnDMClientDataSetHelper::ChamarBtnSalvar(TnDMClientDataSet& ADM) { ADM.Gravar(); }
bool TnDMClientDataSetHelper::IsApplyUpdatesOn(TnDMClientDataSet& ADM) { return !ADM.BloqueioAplicar1(); }

void TnDMClientDataSetHelper::SetEnableConfirmDelete(TnDMClientDataSet& ADM, bool AEnable) {
  ADM.SetConfirmarExclusao(AEnable);
}

bool TnDMClientDataSetHelper::IsEnabledConfirmDelete(TnDMClientDataSet& ADM) { return ADM.ConfirmarExclusao(); }

TnDMClientDataSet* TnDMClientDataSetHelper::GetDMMaster(TnDMClientDataSet& ADM) { return ADM.DmMaster(); }

// Asking has a side effect: a master still being inserted is saved on the spot, and the answer is
// true unless Gravar raises. In other states it takes an open dataset with at least one row.
bool TnDMClientDataSetHelper::CanInsertDetails(TnDMClientDataSet& ADM) {
  TnClientDataSet& cds = ADM.nClientDataSet();
  if (cds.State() == TnDataSetState::dsInsert) {
    ADM.Gravar();
    return true;
  }
  return cds.Active() && !cds.IsEmpty();
}

// ---- TnKivDescritorDado ------------------------------------------------------------------------------------------

QString TnKivDescritorDado::Texto() const {
  // Empty members are left out: Dado "PRAZO" and Label "Prazo" alone give
  // "dado=PRAZO;label=Prazo". Values are written unescaped, so for Ler to read them back they must
  // not contain a semicolon.
  QStringList pares;
  const auto par = [&pares](const char* AChave, const QString& AValor) {
    if (!AValor.isEmpty()) pares << QString::fromLatin1(AChave) + u'=' + AValor;
  };
  par("dado", Dado);
  par("label", Label);
  par("fieldcds", FieldCds);
  par("detalhe", Detalhe);
  par("grupo", Grupo);
  par("dadohabilitar", DadoHabilitar);
  return pares.join(u';');
}

TnKivDescritorDado TnKivDescritorDado::Ler(const QString& ATexto) {
  TnKivDescritorDado d;
  // Empty parts are skipped, and a part without an equals sign raises. Only the first equals sign
  // separates, so "label=a=b" gives the label "a=b". Keys ignore case and outer blanks while
  // values keep theirs; unknown keys are ignored, and of a repeated key the last one stays.
  for (const QString& par : ATexto.split(u';', Qt::SkipEmptyParts)) {
    const int igual = static_cast<int>(par.indexOf(u'='));
    if (igual < 0) throw Exception(QStringLiteral("Descritor de dado inválido: '%1'.").arg(par));
    const QString chave = par.left(igual).trimmed().toLower();
    const QString valor = par.mid(igual + 1);
    if (chave == QStringLiteral("dado")) d.Dado = valor;
    else if (chave == QStringLiteral("label")) d.Label = valor;
    else if (chave == QStringLiteral("fieldcds")) d.FieldCds = valor;
    else if (chave == QStringLiteral("detalhe")) d.Detalhe = valor;
    else if (chave == QStringLiteral("grupo")) d.Grupo = valor;
    else if (chave == QStringLiteral("dadohabilitar")) d.DadoHabilitar = valor;
  }
  return d;
}

// ---- TnKivErrorHandler -------------------------------------------------------------------------------------------

TnKivErrorHandler::TnKivErrorHandler(TnDMClientDataSet& ADM, QString AMensagemErro)
    : FMensagemErro(std::move(AMensagemErro)) {
  // The earlier handler is captured by value and still receives the errors that are not key
  // violations; without one, ReconciliarPadrao decides. The message is copied too, so the
  // installed handler does not need this object to stay alive.
  auto anterior = ADM.OnReconcileError;
  ADM.OnReconcileError = [mensagem = FMensagemErro, anterior](TnClientDataSet& d, const EnDatabaseError& e,
                                                             TnUpdateKind k) {
    if (e.Tipo() == TnTipoErroBanco::ViolacaoChave) {
      Ndialogs::nMessageDlg(mensagem, TnMsgDlgType::mtError, {QStringLiteral("OK")});
      return TnReconcileAction::raCancel;
    }
    return anterior ? anterior(d, e, k) : TnDMClientDataSet::ReconciliarPadrao(e);
  };
}

// ---- TnKivGerenciadorSelecionador --------------------------------------------------------------------------------

TnKivGerenciadorSelecionador::~TnKivGerenciadorSelecionador() { FConexaoCampo.Desconectar(); }

void TnKivGerenciadorSelecionador::Configurar(TnGerentecxGrid* AGerentecxGrid, TnClientDataSet* ACds,
                                              const QString& ANomeColuna, TnClientDataSet* ADsMaster,
                                              const QString& AMasterKey) {
  FGerentecxGrid = AGerentecxGrid;
  FCds = ACds;
  FNomeColuna = ANomeColuna;
  FDsMaster = ADsMaster;
  FMasterKey = AMasterKey;
  // Clearing one row by hand drops the pin, so the next header click checks all rows again instead
  // of clearing them. Changes made by Preencher are ignored, as it has already set the pin. The
  // lambda holds this object, which is why the destructor disconnects it. ACds must not be null
  // here, while the grid manager may be.
  FConexaoCampo = FCds->FieldByName(ANomeColuna).OnChange.Conectar([this](TnField& f) {
    if (FEhPreenchimentoAutomatico) return;
    if (!f.AsBoolean()) FPinSelecionado = false;
  });
  if (FGerentecxGrid)
    if (TnGerenteColuna* c = FGerentecxGrid->GetColuna(ANomeColuna)) {
      c->SetLargura(20);
      c->SetCheckBox(true);
      c->OnCliqueCabecalho = [this] { ClicarCabecalho(); };
    }
  FPinSelecionado = false;
}

void TnKivGerenciadorSelecionador::ClicarCabecalho() {
  // An assigned OnChangePin replaces the toggle completely, so its handler has to start any
  // checking or clearing itself.
  if (OnChangePin) {
    OnChangePin();
    return;
  }
  Toggle();
}

void TnKivGerenciadorSelecionador::Toggle() {
  if (FPinSelecionado)
    DesselecionarTodos();
  else
    SelecionarTodos();
}

void TnKivGerenciadorSelecionador::SelecionarTodos() { Preencher(true); }
void TnKivGerenciadorSelecionador::DesselecionarTodos() { Preencher(false); }

void TnKivGerenciadorSelecionador::Preencher(bool AValor) {
  // The pin changes even if the dataset is closed and no row is touched.
  FPinSelecionado = AValor;
  if (!FCds || !FCds->Active()) return;
  // The value -1 means there was no row to return to.
  const TnBookmark marca = FCds->IsEmpty() ? -1 : FCds->GetBookmark();
  TnClientDataSet* masterAntes = FCds->MasterSource();
  // With a master and key given and no link in place, a temporary link limits the loop to the rows
  // of the current master record. A link that already exists is used as it is and not removed
  // afterwards.
  const bool ligar = FDsMaster && !FMasterKey.isEmpty() && !masterAntes;
  FEhPreenchimentoAutomatico = true;
  const auto fim = qScopeGuard([this] { FEhPreenchimentoAutomatico = false; });
  TnControlesDesligadosEscopo controles(*FCds);
  // Scope objects end in reverse order, also on an exception: the link is removed and the cursor
  // put back first, then the controls come back, and the automatic-fill flag falls last. The user
  // thus does not see the cursor run through the rows.
  const auto restaurar = qScopeGuard([&] {
    if (ligar) FCds->SetMasterSource(nullptr, {}, {});
    if (marca >= 0 && FCds->BookmarkValid(marca)) FCds->GotoBookmark(marca);
  });
  if (ligar) FCds->SetMasterSource(FDsMaster, FMasterKey, FMasterKey);
  for (FCds->First(); !FCds->Eof(); FCds->Next()) {
    FCds->Edit();
    TnField& f = FCds->FieldByName(FNomeColuna);
    // The check column may be text or numeric, so the mark is written as "1" or "0" in the first
    // case and as the integer in the other.
    if (f.DataType() == TnFieldType::ftString) f.SetAsString(AValor ? QStringLiteral("1") : QStringLiteral("0"));
    else f.SetAsInteger(AValor ? 1 : 0);
    FCds->Post();
  }
}
