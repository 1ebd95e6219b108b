#pragma once
// The operations shared by every registration data module of the catalogue, applied to any TnDMClientDataSet
// (TnDMClientDataSetHelper): switching fields, buttons, controls and saving of a module and of all its details at
// once. TnKivErrorHandler answers a duplicate key with the module's own message. TnKivGerenciadorSelecionador is
// the check-box column whose header selects or clears every row.
#include "app/nDMClientDataSet_U.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TnGerentecxGrid;
class TnGerenteColuna;

// A framework field operation: enable, show or require a field.
using TnFieldBooleanOperation = std::function<void(TnDMClientDataSet& ADM, TnField& AField, bool AValor)>;

class TnDMClientDataSetHelper {
public:
  static TnDMClientDataSet* FindDMDetail(TnDMClientDataSet& ADM, const QString& ADMName);
  static void SetEnabledFields(TnDMClientDataSet& ADM, bool AVisible, const QString& AFields, bool AInvertOthers);
  static void EdEnabledFieldVerificarInterface(TnDMClientDataSet& ADM, TnField& AField, bool AValue);
  static void EdEnabledFieldVerificarInterface(TnDMClientDataSet& ADM, const QString& AFieldName, bool AValue);
  static void SetRequiredFields(TnDMClientDataSet& ADM, bool AVisible, const QString& AFields, bool AInvertOthers);
  static void SetVisibleFields(TnDMClientDataSet& ADM, bool AVisible, const QString& AFields, bool AInvertOthers);
  static void ExecFieldBooleanOperation(TnDMClientDataSet& ADM, const TnFieldBooleanOperation& AOperation, bool AValue,
                                        const QString& AFields, bool AInvertOthers);
  static void SetEnableAllFields(TnDMClientDataSet& ADM, bool AEnable);
  static void SetEnableAllFieldsSelfAndDetails(TnDMClientDataSet& ADM, bool AEnable);
  static std::vector<TnDMClientDataSet*> GetDetails(TnDMClientDataSet& ADM);
  static void SetEnableButtonNew(TnDMClientDataSet& ADM, bool AEnable);
  static void SetEnableButtonDelete(TnDMClientDataSet& ADM, bool AEnable);
  static void SetEnableControls(TnDMClientDataSet& ADM, bool AEnable);
  static void SetEnableControlsSelfAndDetails(TnDMClientDataSet& ADM, bool AEnable);
  static bool IsDisabled(TnDMClientDataSet& ADM);
  static void SetEnableApplyUpdates(TnDMClientDataSet& ADM, bool AEnable);
  static void SetEnableApplyUpdatesSelfAndDetails(TnDMClientDataSet& ADM, bool AEnable);
  static void CancelUpdatesSelfAndDetails(TnDMClientDataSet& ADM);
  // Cancels and destroys the module with its details; the module must be a live instance of the registry.
  static void DestroyDMAndDetails(TnDMClientDataSet& ADM);
  static void SetEnabledGeral(TnDMClientDataSet& ADM, bool AEnabled);
  static void CallSave(TnDMClientDataSet& ADM);
  static void CallSaveSelfAndDetails(TnDMClientDataSet& ADM);
  static void ChamarBtnNovo(TnDMClientDataSet& ADM);
  static void ChamarBtnCancelar(TnDMClientDataSet& ADM);
  static void ChamarBtnSalvar(TnDMClientDataSet& ADM);
  static bool IsApplyUpdatesOn(TnDMClientDataSet& ADM);
  static void SetEnableConfirmDelete(TnDMClientDataSet& ADM, bool AEnable);
  static bool IsEnabledConfirmDelete(TnDMClientDataSet& ADM);
  static TnDMClientDataSet* GetDMMaster(TnDMClientDataSet& ADM);
  static bool CanInsertDetails(TnDMClientDataSet& ADM);
};

// Installs on the module a reconcile handler that answers a duplicate key (unique or primary key) with AMensagemErro
// in an error dialog and reverts the row; every other refusal takes the module's previous path.
class TnKivErrorHandler {
public:
  TnKivErrorHandler(TnDMClientDataSet& ADM, QString AMensagemErro);
  const QString& MensagemErro() const { return FMensagemErro; }

private:
  QString FMensagemErro;
};

// The select-all header of a 1/0 selection column of a client dataset shown in a grid.
class TnKivGerenciadorSelecionador {
public:
  TnKivGerenciadorSelecionador() = default;
  ~TnKivGerenciadorSelecionador();
  // ADsMaster/AMasterKey: while filling, only the master's current rows are visited.
  void Configurar(TnGerentecxGrid* AGerentecxGrid, TnClientDataSet* ACds, const QString& ANomeColuna,
                  TnClientDataSet* ADsMaster = nullptr, const QString& AMasterKey = {});
  void SelecionarTodos();
  void DesselecionarTodos();
  void Toggle();
  // What a header click does: OnChangePin when set, else Toggle.
  void ClicarCabecalho();
  bool PinSelecionado() const { return FPinSelecionado; }
  std::function<void()> OnChangePin;

private:
  void Preencher(bool AValor);
  TnGerentecxGrid* FGerentecxGrid = nullptr;
  TnClientDataSet* FCds = nullptr;
  QString FNomeColuna;
  TnClientDataSet* FDsMaster = nullptr;
  QString FMasterKey;
  bool FEhPreenchimentoAutomatico = false;
  bool FPinSelecionado = false;
  TnConexao FConexaoCampo;
};
