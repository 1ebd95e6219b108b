#pragma once
// "Aplicar Alterações em lote": between the edited template and the database. The user narrows the copies with the
// filters the batch uses (companies, establishments, template procedures, template flows; every other one disabled
// and never read), runs the preview (OK) and reads one grid row per copy with its verdict ("OK" or "Falha" and the
// reason); saving ("Gravar") applies the batch under the progress frame and closes the dialog. A preview with
// failures keeps saving off and says how many; one without lists the number of copies in the message list. The
// preview and the save both show the progress frame with its bar and stop at its cancel button, the save writing
// nothing then. Copies another desktop changed after the preview are asked about (see the alterer); left out, they
// are named when the batch is applied, and with the answer "Não" nothing is written and saving waits for a new
// preview.
//
// Opened by the batch alteration frames through the framework's opener (InKivDPAlterarEmLoteFiltro), which hand it
// the alterer. Opened through its own action, without an alterer, it says where batch alterations start and
// changes nothing.
#include "app/nDMPowerParam_U.h"
#include "model/nKivModels_U.h"
#include "tools/batch/nKivInterfacesAlteracaoLote_U.h"

#include <memory>

class InProgresso;
class TnClientDataSet;
class TnKivViewPadraoPowerParam;

class TnKivDPAlterarEmLoteFiltro : public TnDMPowerParamcxGrid, public InKivDPAlterarEmLoteFiltro {
public:
  static inline const QString MsgSemAlteracao = QStringLiteral(
      "Não há alteração em lote para aplicar. Abra \"Alterar Atividades em Lote\", \"Alterar Fluxos em Lote\" ou "
      "\"Alterar Procedimentos em Lote\" (menu Utilitários).");
  static inline const QString MsgAplicando = QStringLiteral("Aguarde, aplicando alterações...");
  static inline const QString MsgValidacaoCancelada =
      QStringLiteral("Validação cancelada pelo usuário. Execute a validação novamente para aplicar a alteração em lote.");
  static inline const QString MsgAplicacaoCancelada =
      QStringLiteral("Alteração em lote cancelada pelo usuário: nada foi gravado.");
  static inline const QString MsgNaoAplicada = QStringLiteral(
      "A alteração em lote não foi aplicada: nada foi gravado. Execute a validação novamente para ver as cópias como "
      "estão agora.");

  TnKivDPAlterarEmLoteFiltro();
  ~TnKivDPAlterarEmLoteFiltro() override;

  void DataModuleCreate() override;
  void SetarDadosAlteracaoLote(TnKivAlteradorLoteAbstract* AAlteradorLote, const QString& AParametrosExibir) override;
  bool OK() const override { return FOK; }

  // The preview.
  void Executar() override;
  // The filters as the batch reads them: only the parameters it uses.
  TnKivAlteracaoLoteFiltros GetFiltros();
  TnClientDataSet& Validacoes() const { return *FCds; }

protected:
  // The progress frame over the dialog's window (none without a window).
  virtual std::unique_ptr<InProgresso> CriarProgresso() const;
  void DepoisConfigurar() override;
  void ConfigurarCxGrid() override;
  void actGravarExecute() override;

private:
  void PreencherValidacoes(const QList<TnKivAlteracaoValidacao>& AValidacoes);

  std::unique_ptr<TnClientDataSet> FCds;
  std::unique_ptr<TnKivViewPadraoPowerParam> AView;
  TnKivAlteradorLoteAbstract* FAlteradorLote = nullptr;
  QString FParametrosExibir;
  bool FOK = false;
};
