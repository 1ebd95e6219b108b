#pragma once
// The shared layer of the catalogue's registration data modules, written once for all of them:
//  - TnKivDMCatalogoBase: a registration data module that offers, as its own members, the operations every catalogue
//    module shares (field enabling, saving and cancelling of itself and its details, the form's buttons and flags:
//    TnDMClientDataSetHelper applied to itself), so a module never forwards them one by one.
//  - TnKivDMCatalogo<mixins...>: the same with the interfaces the module takes part in, each implemented once by
//    its mixin: TnKivConfiguracaoCatalogo (company-copy editing, "config"), TnKivHabilitacaoCatalogo (disabled as a
//    whole, with the module's own rules given back by AplicarRegrasHabilitacao) and TnKivAlteracaoLoteCatalogo
//    (batch alteration, "lote": the module gives its descriptors and its model of the change).
//      class TnKivDMKIVOFLUXOS : public TnKivDMCatalogo<TnKivConfiguracaoCatalogo, TnKivHabilitacaoCatalogo,
//                                                       TnKivAlteracaoLoteCatalogo> { ... };
//  - TnKivDCLookUpFiltro: a consultation that opens empty and, once filtered, reads its last filter again on
//    Refresh (the look-ups other subsystems fill).
//  - ModuloConsulta: the declaration of a consultation (a DC) over the rows a registration edits.
// Nothing here makes a widget.
#include "app/nDMClientDataSet_U.h"
#include "model/nKivDMClientDataSetHelper_U.h"
#include "model/nKivInterfaces_U.h"

#include <QString>
#include <vector>

class TnKivDMCatalogoBase : public TnDMClientDataSet {
public:
  TnDMClientDataSet* FindDMDetail(const QString& AClasse) { return H::FindDMDetail(*this, AClasse); }
  std::vector<TnDMClientDataSet*> GetDetails() { return H::GetDetails(*this); }
  TnDMClientDataSet* GetDMMaster() { return H::GetDMMaster(*this); }
  bool CanInsertDetails() { return H::CanInsertDetails(*this); }
  void SetEnabledFields(bool AValor, const QString& ACampos, bool AInverter) {
    H::SetEnabledFields(*this, AValor, ACampos, AInverter);
  }
  void SetRequiredFields(bool AValor, const QString& ACampos, bool AInverter) {
    H::SetRequiredFields(*this, AValor, ACampos, AInverter);
  }
  void SetVisibleFields(bool AValor, const QString& ACampos, bool AInverter) {
    H::SetVisibleFields(*this, AValor, ACampos, AInverter);
  }
  void EdEnabledFieldVerificarInterface(TnField& AField, bool AValor) {
    H::EdEnabledFieldVerificarInterface(*this, AField, AValor);
  }
  void EdEnabledFieldVerificarInterface(const QString& ACampo, bool AValor) {
    H::EdEnabledFieldVerificarInterface(*this, ACampo, AValor);
  }
  void ExecFieldBooleanOperation(const TnFieldBooleanOperation& AOperacao, bool AValor, const QString& ACampos,
                                 bool AInverter) {
    H::ExecFieldBooleanOperation(*this, AOperacao, AValor, ACampos, AInverter);
  }
  void SetEnableAllFields(bool AValor) { H::SetEnableAllFields(*this, AValor); }
  void SetEnableAllFieldsSelfAndDetails(bool AValor) { H::SetEnableAllFieldsSelfAndDetails(*this, AValor); }
  void SetEnableButtonNew(bool AValor) { H::SetEnableButtonNew(*this, AValor); }
  void SetEnableButtonDelete(bool AValor) { H::SetEnableButtonDelete(*this, AValor); }
  void SetEnableControls(bool AValor) { H::SetEnableControls(*this, AValor); }
  void SetEnableControlsSelfAndDetails(bool AValor) { H::SetEnableControlsSelfAndDetails(*this, AValor); }
  void SetEnabledGeral(bool AValor) { H::SetEnabledGeral(*this, AValor); }
  bool IsDisabled() { return H::IsDisabled(*this); }
  void SetEnableApplyUpdates(bool AValor) { H::SetEnableApplyUpdates(*this, AValor); }
  void SetEnableApplyUpdatesSelfAndDetails(bool AValor) { H::SetEnableApplyUpdatesSelfAndDetails(*this, AValor); }
  void SetEnableConfirmDelete(bool AValor) { H::SetEnableConfirmDelete(*this, AValor); }
  bool IsEnabledConfirmDelete() { return H::IsEnabledConfirmDelete(*this); }
  void CancelUpdatesSelfAndDetails() { H::CancelUpdatesSelfAndDetails(*this); }
  // A live instance only; the caller frees one it owns.
  void DestroyDMAndDetails() { H::DestroyDMAndDetails(*this); }
  void CallSave() { H::CallSave(*this); }
  void CallSaveSelfAndDetails() { H::CallSaveSelfAndDetails(*this); }
  void ChamarBtnNovo() { H::ChamarBtnNovo(*this); }
  void ChamarBtnCancelar() { H::ChamarBtnCancelar(*this); }
  void ChamarBtnSalvar() { H::ChamarBtnSalvar(*this); }
  bool IsApplyUpdatesOn() { return H::IsApplyUpdatesOn(*this); }

private:
  using H = TnDMClientDataSetHelper;
};

// The mixins reach their module through this.
class TnKivMixinCatalogo {
protected:
  virtual ~TnKivMixinCatalogo() = default;
  virtual TnKivDMCatalogoBase& ModuloCatalogo() = 0;
};

// Company-copy editing: the module in "config" on the one row.
class TnKivConfiguracaoCatalogo : public InKivCadastroDeConfiguracaoDeEmpresa, protected virtual TnKivMixinCatalogo {
public:
  void EditarRegistro(qint64 AId) override { ModuloCatalogo().EditarRegistroConfiguracao(AId); }
};

// Disabled as a whole: fields stay as the batch alteration or the master left them until enabled again, when the
// module's own rules (AplicarRegrasHabilitacao) run last.
class TnKivHabilitacaoCatalogo : public InKivControleHabilitacaoCampos, protected virtual TnKivMixinCatalogo {
public:
  void SetDisabled(bool AValor) override { FDesabilitado = AValor; }
  bool GetDisabled() const override { return FDesabilitado; }
  void RestoreEnabledFields() override { AplicarRegrasHabilitacao(); }

protected:
  virtual void AplicarRegrasHabilitacao() {}

private:
  bool FDesabilitado = false;
};

// Batch alteration: the mode is set before the module is set up; the module names its alterable data and builds
// the model of the change.
class TnKivAlteracaoLoteCatalogo : public InKivCadastroAlteracaoLote, protected virtual TnKivMixinCatalogo {
public:
  void SetSufixo(const QString& ASufixo) override { ModuloCatalogo().DefinirSufixo(ASufixo); }
  void SetEnableDado(const QString& ADado, bool AHabilitar) override { (void)ADado, (void)AHabilitar; }
};

template <class... TMixins>
class TnKivDMCatalogo : public TnKivDMCatalogoBase, public TMixins..., protected virtual TnKivMixinCatalogo {
protected:
  TnKivDMCatalogoBase& ModuloCatalogo() final { return *this; }
};

// A catalogue table is declared twice over one statement: its registration (a DM) declares its TnDefModulo as it
// is, and its consultation (a DC) gives the same statement, caption, paired registration (CadCons) and indexes to
// ModuloConsulta, which shows them in a read-only grid that keeps no change log.
inline TnDefModulo ModuloConsulta(TnDefModulo AModulo) {
  AModulo.TipoForm = TnTipoForm::ntfConGrid;
  AModulo.LogChanges = false;
  return AModulo;
}

// A consultation filled by a filter its caller chooses; Refresh reads that filter again (none while it is empty).
class TnKivDCLookUpFiltro : public TnDMClientDataSet {
public:
  int PegarTipoObjeto() const override { return 2; }
  void DataModuleCreate() override;
  void Refresh() override;
  // The SELECT of the last filter; empty before the first.
  const QString& SqlAtual() const { return FSqlAtual; }

protected:
  // Reads the rows of that SELECT and keeps it for Refresh.
  void Filtrar(const QString& ASql);

private:
  QString FSqlAtual;
};
