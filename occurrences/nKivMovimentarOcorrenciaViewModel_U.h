#pragma once
// The logic of "Movimentar Ocorrência" (TnKivDPMovimentarOcorrencia), where a user finishes, reopens or edits one
// occurrence. From the occurrence's movement data and the logged user's rights it fills the dialog's header,
// checklist, responsible users, history and attachments, decides which parameters are visible, enabled and required,
// keeps the help-desk status options in step with finishing and reopening, and on execution builds one movement
// request and runs the movement engine.
//
// Two notions of ticket live side by side: an occurrence IS a ticket when its IDCHAMADO is set (status, complement
// and private note are shown; the movement is posted to the client portal), and it CAME FROM the help desk when its
// ORIGEMOCORRENCIA is 2 (EhOrigemVexta; read fresh from the database), which decides the status options and the
// status maintenance.
//
// The dialog talks to it through NotifChange / NotifExecutar (TnKivViewModelPadrao) and the attachment
// notifications; it talks back through the parameter view (InKivViewPadrao) and InKivMovimentarOcorrenciaView.
#include "model/nKivModels_U.h"
#include "model/nKivViewPadrao_U.h"
#include "occurrences/nKivGerenciadorArquivos_U.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TnClientDataSet;
class TnKivMovimentacaoOcorrenciaDados;
struct TnConfiguracaoUsuario;

// The parameters of the dialog that the view model reads or drives.
namespace NkivMovimentarOcorrencia {
inline const QString pReabrirAtividade = QStringLiteral("pReabrirAtividade");
inline const QString pConcluirAtividade = QStringLiteral("pConcluirAtividade");
inline const QString pStatusAtendimento = QStringLiteral("pStatusAtendimento");
inline const QString pComplementoStatus = QStringLiteral("pComplementoStatus");
inline const QString pManutencaoStatus = QStringLiteral("pManutencaoStatus");
inline const QString pResponsaveis = QStringLiteral("pResponsaveis");
inline const QString pDataVenctoLegal = QStringLiteral("pDataVenctoLegal");
inline const QString pDataVenctoInterno = QStringLiteral("pDataVenctoInterno");
inline const QString pCheckList = QStringLiteral("pCheckList");
inline const QString pNotaPrivada = QStringLiteral("pNotaPrivada");
inline const QString pNotas = QStringLiteral("pNotas");
inline const QString pArquivos = QStringLiteral("pArquivos");
// What a dialog opened without an occurrence, or left with nothing to move, says.
inline const QString MsgNenhumaOcorrenciaMovimentada = QStringLiteral("Nenhuma ocorrência foi movimentada.");
}  // namespace NkivMovimentarOcorrencia

// The dialog's own operations, besides its parameters.
class InKivMovimentarOcorrenciaView : public InKivArquivosView {
public:
  // Runs a job under a progress text shown over the dialog (at once without a window).
  virtual TnAcaoProgresso GetAcaoProgresso() = 0;
  // The occurrence concludes automatically: the tab "Baixas Automáticas" is added and, with AExibirAviso, the
  // header's banner shown (the view model locks finishing, reopening and status maintenance itself).
  virtual void AtivarBaixaAutomatica(bool AExibirAviso) = 0;
  // The checklist as options name = SEQ, the ticked ones checked; none hides the parameter.
  virtual void CarregarChecklist(const std::vector<TnKivCheckListItem>& AItens) = 0;
  virtual void CarregarHistoricos(TnKivMovimentacaoOcorrenciaDados& ADados) = 0;
  // The users (CODIGOUSUARIO, NOMEUSUARIOCOMPL) as options full name = code, nothing checked; the dataset's order is
  // left as it was.
  virtual void CarregarResponsaveis(TnClientDataSet& ACds) = 0;
  // The options of "pStatusAtendimento", "text=value" each, in order.
  virtual void ConfigStatusAtendimento(const QStringList& ANomesValores) = 0;
  // Checks the CODIGOUSUARIO of every row in "pResponsaveis".
  virtual void MarcarResponsaveis(TnClientDataSet& ACds) = 0;
  virtual void InitHeader() = 0;
  virtual void SetHeaderAssunto(const QString& AValor) = 0;
  virtual void SetHeaderAtividade(const QString& AValor) = 0;
  virtual void SetHeaderColaboradores(const QString& AValor) = 0;
  virtual void SetHeaderCompetencia(const QDateTime& AValor) = 0;
  virtual void SetHeaderConcluidoPor(const QString& AValor) = 0;
  virtual void SetHeaderDataAbertura(const QString& AValor) = 0;
  virtual void SetHeaderFluxo(const QString& AValor) = 0;
  virtual void SetHeaderHoraConclusao(const QString& AValor) = 0;
  virtual void SetHeaderInformacoes(const QString& AValor) = 0;
  virtual void SetHeaderNumeroChamado(const QString& AValor) = 0;
  virtual void SetHeaderRazaoSocial(const QString& AValor) = 0;
  virtual void SetHeaderStatus(const QString& AValor) = 0;
  virtual void SetHeaderStatusAtend(const QString& AValor) = 0;
  virtual void SetHeaderTempoEstimado(const QString& AValor) = 0;
  virtual void SetHeaderUsuarioAbertura(const QString& AValor) = 0;
  virtual void SetHeaderVencimentoInterno(const QDateTime& AValor) = 0;
  virtual void SetHeaderVencimentoLegal(const QDateTime& AValor) = 0;
};

// The rights of a user over one occurrence, from the 16-bit movement rights and the all-rights flag (which stands in
// for bits 7 to 11 only).
struct TnKivDireitosMovimentarOcorrencia {
  bool AlterarChecklist = false;      // bit 7
  bool AlterarResponsaveis = false;   // bit 8
  bool Concluir = false;              // bit 9, or 10 for a ticket; only while not finished
  bool Reabrir = false;               // bit 11; only once finished
  bool AlterarVencimentoLegal = false;  // bit 14, sporadic occurrences only
  bool AlterarVencimentoInterno = false;  // bit 15
  bool Notas = false;                 // bit 2
  bool ManutencaoStatus = false;      // bit 5

  static TnKivDireitosMovimentarOcorrencia Calcular(const TnConfiguracaoUsuario& AUsuario, bool AEhChamado,
                                                    bool AFinalizada, bool AEsporadica);
};

// What the status options of a ticket depend on, and what they decide.
struct TnKivEstadoOpcoesStatus {
  bool ConcluirVisivel = false;
  QString Concluir;  // "0" / "1"
  bool ReabrirVisivel = false;
  QString Reabrir;
  bool OrigemVexta = false;  // EhOrigemVexta
  bool SugerirFechamento = false;
  int StatusBanco = 0;  // the computed situation: 2 and 3 are concluded
  bool PodeReabrir = false;
};

struct TnKivDecisaoOpcoesStatus {
  QStringList Opcoes;  // the open list or the closing list
  std::optional<bool> HabilitarReabrir;
  bool HabilitarStatus = false;  // enable "pStatusAtendimento" and "pComplementoStatus"
  std::optional<bool> HabilitarManutencaoStatus;
  std::optional<int> ManutencaoStatus;

  static TnKivDecisaoOpcoesStatus Decidir(const TnKivEstadoOpcoesStatus& AEstado);
};

class TnKivMovimentarOcorrenciaViewModel : public TnKivViewModelPadrao {
public:
  // The status lists of a ticket ("Em Analise" as the help desk writes it).
  static QStringList OpcoesStatusAbertas();     // "Novo=0", "Em Analise=1", "Respondido=4", "Feedback=5"
  static QStringList OpcoesStatusFechamento();  // "Concluir Atendimento=2", "Cancelar Atendimento=3"
  // The value "pStatusAtendimento" takes once its options are AOpcoes: finishing keeps a closing value already
  // chosen and otherwise proposes "2"; otherwise the stored status, else the value held before, as far as the
  // options offer it; else none (the user chooses).
  static QString ValorStatusAtendimento(bool AConcluindo, const QString& AAnterior, const QString& AArmazenado,
                                        const QStringList& AOpcoes);

  // The view (the dialog) must outlive the view model.
  explicit TnKivMovimentarOcorrenciaViewModel(InKivMovimentarOcorrenciaView& AView);
  ~TnKivMovimentarOcorrenciaViewModel() override;

  // The movement data (not owned); before Iniciar. Without data, or with data of an occurrence that no longer
  // exists, the dialog shows nothing and moves nothing.
  void SetDados(TnKivMovimentacaoOcorrenciaDados* ADados);
  void Iniciar() override;
  void NotifChange(const QString& ANomeCampo) override;
  // Validates, builds the request, moves, and closes the dialog. A missing occurrence moves nothing and says so; one
  // that someone else moved after the dialog opened is refused with MsgOcorrenciaMovimentadaPorOutro (the dialog
  // stays open, nothing written).
  void NotifExecutar() override;

  void NotifAddArquivo();
  void NotifRemoverArquivo();
  void NotifReverterExclusaoArquivo();
  void NotifSalvarArquivo();

  // True once a movement was applied; read by whoever opened the dialog.
  bool FOk() const { return FMovimentou; }
  bool TemOcorrencia() const;
  TnKivGerenciadorArquivos* GerenciadorArquivos() const { return FGerenciadorArquivos.get(); }
  const std::vector<TnKivCheckListItem>& CheckListItems() const { return FCheckListItems; }

  // ---- rights and state of the occurrence (fresh at every call) --------------------------------------------------
  TnKivDireitosMovimentarOcorrencia Direitos() const;
  bool PodeAlterarChecklist() const { return Direitos().AlterarChecklist; }
  bool PodeAlterarResponsaveis() const { return Direitos().AlterarResponsaveis; }
  bool PodeConcluir() const { return Direitos().Concluir; }
  bool PodeReabrir() const { return Direitos().Reabrir; }
  bool PodeAlterarVencimentoLegal() const { return Direitos().AlterarVencimentoLegal; }
  bool PodeAlterarVencimentoInterno() const { return Direitos().AlterarVencimentoInterno; }
  bool EhChamado() const;     // IDCHAMADO set
  bool EhOrigemVexta() const;  // ORIGEMOCORRENCIA = 2, read from the database
  bool Finalizada() const;
  // The occurrence concludes automatically and the user may not move it by hand (write-off option 2 missing).
  bool BloqueadaPorBaixaAutomatica() const { return FBloqueioBaixaAutomatica; }

  // The options of "pStatusAtendimento" for the present parameters; adjusts reopening, status and maintenance.
  QStringList GetOpcoesStatusAtendimento(bool ASugerirFechamento);
  // The request the dialog's parameters ask for (kept by the view model until the next call).
  TnKivMovOcorrenciasRequest& MontarRequest();

private:
  InKivViewPadrao& View() const;
  qint64 IdOcorrencia() const;
  QString StatusAtendArmazenado() const;
  TnClientDataSet& GetCdsFuncionarios();
  void CarregarHeader();
  void ConfigurarManutencaoStatus();
  void AtualizarStatusAtendimento();
  // Finishing, reopening and status maintenance stay disabled while the automatic write-off lock holds.
  void Habilitar(const QString& ANome, bool AValor);
  void ValidarDataVencimentoLegal(const TnKivMovOcorrenciasRequest& ARequest) const;

  InKivMovimentarOcorrenciaView& FView;
  TnKivMovimentacaoOcorrenciaDados* FDados = nullptr;
  std::unique_ptr<TnClientDataSet> FCdsFuncionarios;
  bool FCarregou = false;
  std::vector<TnKivCheckListItem> FCheckListItems;
  std::unique_ptr<TnKivGerenciadorArquivos> FGerenciadorArquivos;
  std::unique_ptr<TnKivMovOcorrenciasRequest> FRequest;
  bool FBloqueioBaixaAutomatica = false;
  bool FMovimentou = false;
  // What the dialog showed of the occurrence; a movement of an occurrence found otherwise is refused.
  TnKivEstadoOcorrencia FEstadoExibido;
};
