#pragma once
// What the frame of a batch alteration does, without widgets: it embeds the template's registration module in
// "lote" (a new instance of its own, which never writes, nor do its details), read-only except for the data ticked in
// the check list of its alterable data, and hands the module's model of the change with the ticked data to an
// alterer and to the filter dialog "Aplicar Alterações em lote". The frame's widgets (tools/batch/ui) show the check list
// and the module's form and follow what this says (Aberto, Fechando, the check list's Alterado).
//
// The procedure frame differs: it switches the activities grid of the procedure's flows with that detail, and
// refuses a flow batch without flows before it opens the filter dialog.
#include "core/nEvento_U.h"
#include "model/nKivInterfaces_U.h"
#include "tools/batch/nKivMarcacaoDadosLote_U.h"

#include <QString>
#include <memory>

class TnAction;
class TnKivAlteradorLoteAbstract;
class TnKivDMCatalogoBase;

class TnKivAlterarEmLoteModelo : public InKivAlvoMarcacaoLote {
public:
  static inline const QString MsgSemCampo = QStringLiteral("Selecione pelo menos um campo para alteração em lote");
  static inline const QString MsgSemFluxo = QStringLiteral("Informe pelo menos um fluxo para alteração em lote");
  static inline const QString MsgRegistroNaoEncontrado = QStringLiteral("Registro não encontrado");

  // AProcedimento: the procedure frame.
  explicit TnKivAlterarEmLoteModelo(bool AProcedimento = false);
  ~TnKivAlterarEmLoteModelo() override;
  TnKivAlterarEmLoteModelo(const TnKivAlterarEmLoteModelo&) = delete;
  TnKivAlterarEmLoteModelo& operator=(const TnKivAlterarEmLoteModelo&) = delete;

  // The registered class name of the module to embed, and the action it is worked under (the batch dialog's: its
  // detail buttons follow the user's rights on the batch, not on the catalogue's screen); none: the module's own.
  void Init(const QString& ANomeDM, TnAction* AAction = nullptr) {
    FNomeDM = ANomeDM;
    FAction = AAction;
  }
  const QString& NomeDM() const { return FNomeDM; }
  bool Procedimento() const { return FProcedimento; }

  // A fresh module on the record AId (the one before goes, with its details and unsaved edits): raises
  // MsgRegistroNaoEncontrado, leaving no module, when the record is not there.
  void AbrirRegistro(qint64 AId);
  qint64 IdAtual() const { return FIdAtual; }
  // The embedded module; nullptr before the first record and after a refusal.
  TnKivDMCatalogoBase* DM() const { return FDM.get(); }

  TnKivMarcacaoDadosLote& Marcacao() { return FMarcacao; }
  // The user's click on an entry of the check list, with its new state.
  void ClicarDado(int AIndice, bool AMarcado) { FMarcacao.Clicar(AIndice, AMarcado); }
  void SetarMarcacaoChecks(bool AMarcado) { FMarcacao.SetarMarcacaoChecks(AMarcado); }

  // Posts the module's pending edits (kept in memory), hands the model of the change and the ticked data to the
  // alterer and opens the filter dialog with it and AParametrosFiltro; true when the dialog applied the batch.
  // Nothing ticked, or a procedure batch of flows without flows: the alert, false, no dialog.
  bool ChamarAlteracaoEmLote(TnKivAlteradorLoteAbstract& AAlteradorLote, const QString& AParametrosFiltro);

  // The module is embedded (the form may show it now) / about to go (the form must let go of it).
  TnEvento<> Aberto;
  TnEvento<> Fechando;

  // InKivAlvoMarcacaoLote: the ticked datum's field or detail, then the module's own rule.
  void AplicarMarcacao(const TnKivDescritorDado& ADado, bool AMarcado) override;

private:
  void DestruirModulo();
  void PreencherListaDados();
  void DesabilitarTudo();

  QString FNomeDM;
  TnAction* FAction = nullptr;
  bool FProcedimento = false;
  qint64 FIdAtual = 0;
  std::unique_ptr<TnKivDMCatalogoBase> FDM;
  InKivCadastroAlteracaoLote* FCadastroAlteracaoLote = nullptr;
  TnKivMarcacaoDadosLote FMarcacao;
  TnKivObjetoAlteracao FObjeto;  // the model of the change, while the filter dialog works on it
};
