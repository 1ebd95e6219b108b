// The saving of a registration data module (app/nDMClientDataSet_U.h): its pending changes written with those of its
// master and details saved with it, in one transaction, a refused row leaving all of them unwritten.
#include "app/nDMClientDataSet_U.h"

#include "app/Ndialogs_U.h"
#include "db/nDMConexao_U.h"
#include "db/nTravasEscrita_U.h"

#include <optional>

TnDMClientDataSet& TnDMClientDataSet::RaizGravacao() {
  TnDMClientDataSet* r = this;
  while (r->FMaster && r->FGravarComMestre) r = r->FMaster;
  return *r;
}

void TnDMClientDataSet::ColetarGravacao(std::vector<TnDMClientDataSet*>& AModulos) {
  AModulos.push_back(this);
  for (TnDMClientDataSet* d : FDetalhes)
    if (d->FGravarComMestre) d->ColetarGravacao(AModulos);
}

bool TnDMClientDataSet::Gravar() {
  std::vector<TnDMClientDataSet*> modulos;
  RaizGravacao().ColetarGravacao(modulos);
  // every pending edit of the group is posted (and checked) before anything is written
  for (TnDMClientDataSet* m : modulos) {
    TnClientDataSet& c = *m->FCds;
    if (c.State() == TnDataSetState::dsEdit || c.State() == TnDataSetState::dsInsert) c.Post();
  }
  return AplicarModulos(modulos) == 0;
}

int TnDMClientDataSet::AplicarAlteracoes() {
  std::vector<TnDMClientDataSet*> modulos;
  RaizGravacao().ColetarGravacao(modulos);
  return AplicarModulos(modulos);
}

int TnDMClientDataSet::AplicarSozinho() {
  FExcluiuEmCascata = false;
  int recusas = 0;
  auto anterior = FProvider->OnReconcileError;
  FProvider->OnReconcileError = [this, &recusas](TnClientDataSet& d, const EnDatabaseError& e, TnUpdateKind k) {
    ++recusas;
    return Reconciliar(d, e, k);
  };
  try {
    FCds->ApplyUpdates(-1);
  } catch (...) {
    FProvider->OnReconcileError = anterior;
    throw;
  }
  FProvider->OnReconcileError = anterior;
  AposAplicar();
  return recusas;
}

void TnDMClientDataSet::AposAplicar() {
  // the rows a cascade deleted are gone from the details' screens too
  if (FExcluiuEmCascata) {
    FExcluiuEmCascata = false;
    for (TnDMClientDataSet* d : FDetalhes) d->Refresh();
  }
  nDataSetProviderAfterApplyUpdates(*FCds);
  // the rows are written now: the buttons waiting for it (a detail's, while its master was unsaved) follow
  Avisar({}, TnAlteracaoCadastro::Botoes);
  for (TnDMClientDataSet* d : FDetalhes) d->Avisar({}, TnAlteracaoCadastro::Botoes);
}

int TnDMClientDataSet::AplicarModulos(const std::vector<TnDMClientDataSet*>& AModulos) {
  // A batch alteration only gathers what the user chose; consultations never write.
  std::vector<TnDMClientDataSet*> escrever;
  for (TnDMClientDataSet* m : AModulos)
    if (m->Escreve() && m->FCds->ChangeCount() > 0) escrever.push_back(m);
  if (escrever.empty()) return 0;
  // the screen's saving is its writer's, as the registry of writers declares it (db/nTravasEscrita_U.h)
  std::optional<TnEscritorEscopo> escritor;
  if (const TnEscritor* e = Nescritores::DoCadastro(AModulos.front()->ClassName()))
    escritor.emplace(*e, &escrever.front()->FProvider->Conexao());
  if (escrever.size() == 1) return escrever.front()->AplicarSozinho();

  // Master and details in one transaction: the first refused row rolls all of it back, and every other change
  // stays pending to be saved again.
  TnDMConexao& con = escrever.front()->FProvider->Conexao();
  for (TnDMClientDataSet* m : escrever) m->FExcluiuEmCascata = false;
  std::vector<std::pair<TnDMClientDataSet*, TnDataSetProvider::TnAplicacao>> feitos;
  int recusas = 0;
  con.StartTransaction();
  try {
    for (TnDMClientDataSet* m : escrever) {
      TnDataSetProvider& prov = *m->FProvider;
      auto anterior = prov.OnReconcileError;
      prov.OnReconcileError = [m, &recusas](TnClientDataSet& d, const EnDatabaseError& e, TnUpdateKind k) {
        ++recusas;
        return m->Reconciliar(d, e, k);
      };
      try {
        m->FCds->CheckBrowseMode();
        feitos.emplace_back(m, prov.Aplicar(*m->FCds, -1));
      } catch (...) {
        prov.OnReconcileError = anterior;
        throw;
      }
      prov.OnReconcileError = anterior;
      if (feitos.back().second.Recusou()) break;
    }
    if (recusas > 0)
      con.RollBack();
    else
      con.Commit();
  } catch (...) {
    con.RollBack();
    throw;
  }
  if (recusas > 0) {
    // only the rows the reconcile answer dropped go; nothing was written
    for (auto& [m, r] : feitos) m->FCds->DesfazerAlteracoes(r.Desfeitas);
    return recusas;
  }
  for (auto& [m, r] : feitos) m->FProvider->Concluir(*m->FCds, r);
  for (auto& [m, r] : feitos) m->AposAplicar();
  return 0;
}

TnReconcileAction TnDMClientDataSet::Reconciliar(TnClientDataSet& ADataSet, const EnDatabaseError& AErro,
                                                 TnUpdateKind AKind) {
  MensagemErro = AErro.Message();
  if (OnReconcileError) return OnReconcileError(ADataSet, AErro, AKind);
  return ReconciliarPadrao(AErro);
}

TnReconcileAction TnDMClientDataSet::ReconciliarPadrao(const EnDatabaseError& AErro) {
  Ndialogs::nMessageDlg(AErro.Message(), TnMsgDlgType::mtError, {QStringLiteral("OK")});
  return TnReconcileAction::raCancel;
}
