/*
 * Holds one template record open in a private registration module and turns its ticked data into
 * the model a batch alterer works from. Opening a record builds the module, locks it and then
 * announces it; a tick unlocks one field or detail, and the batch call posts the edits in memory,
 * reads the model and opens the filter dialog. FCadastroAlteracaoLote is a second view of the
 * object FDM owns, so both are set and cleared together.
 */
#include "tools/batch/nKivAlterarEmLoteModelo_U.h"

#include "app/Nutildialogo_U.h"
#include "app/Nutilform_U.h"
#include "catalogue/nKivDMProcedimentos_U.h"
#include "core/nException_U.h"
#include "model/nKivDMCatalogo_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivUtilitarios_U.h"
#include "tools/batch/nKivAlteradorLoteAbstract_U.h"
#include "tools/batch/nKivInterfacesAlteracaoLote_U.h"

namespace {

const QString kSufixoLote = QStringLiteral("lote");
// One of these among the ticked names is enough for ChamarAlteracaoEmLote to demand a model with
// at least one flow.
const QStringList kDadosFluxos = {QStringLiteral("Fluxos_incluir"), QStringLiteral("Fluxos_remover"),
                                  QStringLiteral("Fluxos_sobrescrever")};

}  // namespace

TnKivAlterarEmLoteModelo::TnKivAlterarEmLoteModelo(bool AProcedimento) : FProcedimento(AProcedimento) {
  FMarcacao.SetAlvo(this);
}

TnKivAlterarEmLoteModelo::~TnKivAlterarEmLoteModelo() { DestruirModulo(); }

// The order matters: listeners let go of the form on Fechando while the module still exists, and
// the borrowed interface pointer is cleared before its owner is freed. With no module open, only
// the check list is emptied and Fechando is not raised.
void TnKivAlterarEmLoteModelo::DestruirModulo() {
  FMarcacao.Limpar();
  if (!FDM) return;
  Fechando();
  // what was typed in it goes with it, never to the database
  FDM->CancelUpdatesSelfAndDetails();
  FCadastroAlteracaoLote = nullptr;
  FDM.reset();  // its details with it
}

// The new module stays in a local until its record is found, so an exception frees it and leaves
// FDM null. FIdAtual already holds the new id by then.
void TnKivAlterarEmLoteModelo::AbrirRegistro(qint64 AId) {
  DestruirModulo();
  FIdAtual = AId;
  // the mode comes before the set-up: the module and its details never write
  std::unique_ptr<TnKivDMCatalogoBase> dm = Nutilform::CriarDMNovoComo<TnKivDMCatalogoBase>(FNomeDM, FAction, kSufixoLote);
  // This points into the object dm owns; moving the unique_ptr into FDM later does not move that
  // object, so the pointer stays valid.
  auto* lote = dynamic_cast<InKivCadastroAlteracaoLote*>(dm.get());
  if (!lote) throw Exception(QStringLiteral("A classe '%1' não permite alteração em lote.").arg(FNomeDM));
  lote->SetSufixo(kSufixoLote);
  dm->Configurar();
  // on that record or none at all: never another row, and no other row to move to (the model of the change is the
  // current row's)
  const QString chave = dm->ChavePrimaria().split(u';').first().trimmed();
  // Only the first field of a key list separated by ";" is used: a key "ID" and record 7 give the
  // filter "ID = 7".
  if (!dm->nClientDataSet().Locate(chave, {AId})) throw Exception(MsgRegistroNaoEncontrado);
  dm->nClientDataSet().SetFilter(chave + QStringLiteral(" = ") + QString::number(AId));
  dm->nClientDataSet().SetFiltered(true);
  dm->SetEnableApplyUpdatesSelfAndDetails(false);
  FDM = std::move(dm);
  FCadastroAlteracaoLote = lote;
  // The list asks the module which fields are enabled, so it is filled before DesabilitarTudo
  // switches them off.
  PreencherListaDados();
  DesabilitarTudo();
  FDM->CancelUpdatesSelfAndDetails();
  Aberto();
}

// A datum without a field can be ticked regardless; one naming a field the module lacks cannot,
// and its label is empty.
void TnKivAlterarEmLoteModelo::PreencherListaDados() {
  TnKivDMCatalogoBase& dm = *FDM;
  FMarcacao.Preencher(
      FCadastroAlteracaoLote->GetNomesDadosAlteraveis(),
      [&dm](const TnKivDescritorDado& d) {
        return dm.TemCampo(d.FieldCds) ? dm.FieldByName(d.FieldCds).DisplayLabel : QString();
      },
      // a field the module keeps read-only (a sporadic activity's start date) cannot be ticked
      [&dm](const TnKivDescritorDado& d) {
        return d.FieldCds.isEmpty() || (dm.TemCampo(d.FieldCds) && dm.EdEnabledField(d.FieldCds));
      });
}

void TnKivAlterarEmLoteModelo::DesabilitarTudo() {
  TnKivDMCatalogoBase& dm = *FDM;
  for (TnDMClientDataSet* d : dm.GetDetails()) TnDMClientDataSetHelper::SetEnabledGeral(*d, false);
  if (FProcedimento)
    if (auto* fluxos = dynamic_cast<TnKivDMProcedimentoFluxo*>(dm.FindDMDetail(QStringLiteral("TnKivDMProcedimentoFluxo"))))
      fluxos->DesabilitarGridAtividades();
  dm.SetEnableControls(false);
  // the one record is edited: nothing is added or deleted here
  dm.SetBotaoHabilitado(TnBotaoCadastro::Novo, false);
  dm.SetBotaoHabilitado(TnBotaoCadastro::Excluir, false);
  dm.SetEnableAllFields(false);
}

// The field wins over the detail: a datum that names both only switches its field. Whichever
// applies, the module's own SetEnableDado is told last.
void TnKivAlterarEmLoteModelo::AplicarMarcacao(const TnKivDescritorDado& ADado, bool AMarcado) {
  if (!FDM) return;
  TnKivDMCatalogoBase& dm = *FDM;
  if (!ADado.FieldCds.isEmpty()) {
    if (dm.TemCampo(ADado.FieldCds)) dm.EdEnabledFieldVerificarInterface(ADado.FieldCds, AMarcado);
  } else if (!ADado.Detalhe.isEmpty()) {
    if (TnDMClientDataSet* d = dm.FindDMDetail(ADado.Detalhe)) {
      TnDMClientDataSetHelper::SetEnabledGeral(*d, AMarcado);
      if (auto* fluxos = dynamic_cast<TnKivDMProcedimentoFluxo*>(d); fluxos && FProcedimento) {
        if (AMarcado) fluxos->HabilitarGridAtividades();
        else fluxos->DesabilitarGridAtividades();
      }
    }
  }
  FCadastroAlteracaoLote->SetEnableDado(ADado.Dado, AMarcado);
}

bool TnKivAlterarEmLoteModelo::ChamarAlteracaoEmLote(TnKivAlteradorLoteAbstract& AAlteradorLote,
                                                      const QString& AParametrosFiltro) {
  if (!FDM) throw Exception(MsgRegistroNaoEncontrado);
  // what was typed is posted and stays in memory: the module never writes
  FDM->CallSaveSelfAndDetails();
  const QStringList nomes = FMarcacao.NomesSelecionados();
  if (nomes.isEmpty()) {
    TnKivUtilitarios::ShowMessageAlert(MsgSemCampo);
    return false;
  }
  FObjeto = FCadastroAlteracaoLote->GetObjetoParaAlteracao(nomes);
  if (FProcedimento) {
    const TnKivProcedimento* p = ModeloAlteracao<TnKivProcedimento>(FObjeto);
    const bool dadoFluxos = TnKivUtilitarios::Any(nomes, [](const QString& n) { return kDadosFluxos.contains(n); });
    // A null model counts as one without flows. The refusal covers the whole batch: "Nome" ticked
    // together with "Fluxos_incluir" and no flows applies neither.
    if (dadoFluxos && (!p || p->Fluxos.empty())) {
      TnKivUtilitarios::ShowMessageAlert(MsgSemFluxo);
      return false;
    }
  }
  AAlteradorLote.SetarDados(FObjeto, nomes);
  // The dialog only borrows the alterer, which belongs to the caller; the second function turns
  // its OK() into this method's result.
  return Nutildialogo::AbrirDialogo<InKivDPAlterarEmLoteFiltro>(
      [&](InKivDPAlterarEmLoteFiltro& ADialogo) { ADialogo.SetarDadosAlteracaoLote(&AAlteradorLote, AParametrosFiltro); },
      [](InKivDPAlterarEmLoteFiltro& ADialogo) { return ADialogo.OK(); },
      {.Largura = 900,
       .Altura = 600,
       .FracaoLarguraPrincipal = 0,
       .NomeForm = TnKivUtilitarios::NomeFormTestComplete(QString::fromLatin1(InKivDPAlterarEmLoteFiltro::NomeClasse), {})});
}
