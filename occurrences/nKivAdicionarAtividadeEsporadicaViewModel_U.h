#pragma once
// The logic of the dialogs "Adicionar Atividade Esporádica" and "Adicionar chamado Vexta": which company
// configurations, flows and activities the user may pick (and when a typed code is still valid), the four checks of
// an execution, and its two roads:
//  - sporadic occurrences: one per chosen activity on the chosen date, through the sporadic generator; activities
//    that already have an occurrence on that date are listed first ("Ignorar", "Gerar todas", "Cancelar");
//  - a help-desk call: flow and activity follow from the chosen service type (the category's template activity and
//    the company copies are found or made in a transaction of their own), the attachments are checked and zipped in
//    a private temporary folder, the ticket is opened on the client portal ("criarchamado", its number the id the
//    occurrence will get), and then the occurrence is generated; the zip is deleted afterwards.
// A failed execution leaves the dialog open with its parameters as they were; a successful one closes it.
#include "model/nKivViewPadrao_U.h"
#include "occurrences/nKivDCTipoAtendimentoOZI_U.h"
#include "occurrences/nKivDCUSUARIOOZI_U.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

class InKivCriarAtividadeEsporadica;
class TnDataModule;
class TnKivDCAtividade;
class TnKivDCEmpresaConfiguracao;
class TnKivDCFluxo;
class TnKivGeradorOcorrenciasEsporadicas;
class TnKivGerenciadorArquivos;
struct TnKivGeradorOcorrenciasEsporadicasRequest;

namespace NkivAtividadeEsporadica {
// Parameters of the dialogs.
inline constexpr const char* pDataAtividade = "pDataAtividade";
inline constexpr const char* pCodigoEmpresa = "pCodigoEmpresa";
inline constexpr const char* pCodigoEstab = "pCodigoEstab";
inline constexpr const char* pCodigoEmpresaConfiguracao = "pCodigoEmpresaConfiguracao";
inline constexpr const char* pFluxo = "pFluxo";
inline constexpr const char* pAtividades = "pAtividades";
inline constexpr const char* pTipoAtendimentoOzi = "pTipoAtendimentoOzi";
inline constexpr const char* pCompetencia = "pCompetencia";
inline constexpr const char* pCodigoUsuario = "pCodigoUsuario";
inline constexpr const char* pAssunto = "pAssunto";
inline constexpr const char* pInformacoes = "pInformacoes";
inline constexpr const char* pUsuarioOZI = "pUsuarioOZI";
inline constexpr const char* pArquivoOzi = "pArquivoOzi";

// The largest attachment, and the largest zip of a call's attachments, in bytes.
inline constexpr qint64 kTamanhoMaximoAnexo = 20971520;

inline constexpr const char* kMsgDataNaoInformada = "Data da Atividade não informada";
inline constexpr const char* kMsgConfiguracaoNaoInformada = "Configuração de Empresa não informada";
inline constexpr const char* kMsgFluxoNaoInformado = "Fluxo não informado";
inline constexpr const char* kMsgAtividadesNaoInformadas = "Atividades não informadas";
inline constexpr const char* kMsgSucessoEsporadicas = "Atividades esporádicas criadas com sucesso.";
// "Ignorar" over activities that all have an occurrence on the date: nothing is created; the list follows.
inline constexpr const char* kMsgNenhumaEsporadicaCriada =
    "Nenhuma atividade esporádica foi criada: todas as atividades escolhidas já existem na data informada:\r\n\r\n";
// After the success message, the activities "Ignorar" left out.
inline constexpr const char* kMsgEsporadicasIgnoradas = "Não foram criadas (já existem na data informada):\r\n";
inline constexpr const char* kMsgSucessoChamado = "Chamado criado com sucesso.";
inline constexpr const char* kMsgErroChamadoOzi = "Ocorreu um erro ao tentar criar o chamado no OZI";
inline constexpr const char* kMsgChamadoMesmaData =
    "Já existe um chamado da mesma atividade na data informada. Deseja criá-lo mesmo assim?";
inline constexpr const char* kMsgInformeConfiguracao = "Informe uma configuração de empresa antes de continuar";
inline constexpr const char* kMsgEscolhaTipoAtendimento = "Escolha um Tipo de Atendimento antes de continuar";
// A portal user typed rather than picked: his account is unknown.
inline constexpr const char* kMsgEscolhaUsuarioOzi = "Escolha o Usuário OZI na pesquisa antes de continuar";
}  // namespace NkivAtividadeEsporadica

class TnKivAdicionarAtividadeEsporadicaViewModel : public TnKivViewModelPadrao {
public:
  // ACriacao: which road the dialog takes; it must outlive the view model. The attachments come through the
  // dialog's attachment manager (SetGerenciadorArquivos).
  explicit TnKivAdicionarAtividadeEsporadicaViewModel(InKivCriarAtividadeEsporadica& ACriacao);
  ~TnKivAdicionarAtividadeEsporadicaViewModel() override;

  // Empties every visible parameter.
  void Iniciar() override;
  // A new configuration clears the flow, the activities and the portal user; a new flow the activities; a new
  // service type or portal user takes the row the user picked.
  void NotifChange(const QString& ANomeCampo) override;
  void NotifExecutar() override;
  // Entering a parameter that needs others first raises EnParam on the one missing (the form focuses it).
  void NotifEnter(const QString& ANomeCampo);
  // Leaving the date, the configuration, the flow, the company or the establishment: the dependent look-ups are
  // refilled and codes they no longer hold are cleared.
  void NotifExit(const QString& ANomeCampo);
  // The checks an execution starts with, in order: date, configuration, and (not for a call) flow and activities.
  void ValidarParametros();

  // The configurations the user may pick on the date: all, with the all-rights flag; else only those of the
  // establishments of his permission groups, each once.
  QString GetSqlEmpresaConfiguracao();
  // The help-desk category (IDTIPODOCUMENTOVEXTA) of the template of the first chosen activity.
  QString GetCategoria();
  // The federal registration, digits only, of the establishment of the chosen configuration.
  QString GetInscricaoFederal();

  // Fill a look-up the user opens as the dialog's own checks see it.
  void FiltrarConfiguracoes(TnKivDCEmpresaConfiguracao& ADC, bool AComEmpresaEstab);
  void FiltrarFluxos(TnKivDCFluxo& ADC);
  void FiltrarAtividades(TnKivDCAtividade& ADC);

  // ---- what the dialog hands over ----------------------------------------------------------------------------------
  void SetGerenciadorArquivos(TnKivGerenciadorArquivos* AGerenciador) { FGerenciadorArquivos = AGerenciador; }
  void SetArquivosEnviar(const QStringList& AArquivos) { FArquivosEnviar = AArquivos; }
  // The rows of the portal look-ups as the user saw them, and the row under the look-up's cursor: the look-up
  // modules are gone once the user picked, so the choice is taken from these when the parameter changes (the row
  // under the cursor first, else the first row of that key).
  void SetTiposAtendimento(const QList<TnKivTipoAtendimentoOzi>& ALinhas) { FTiposCarregados = ALinhas; }
  void SetTipoAtendimentoAtual(const TnKivTipoAtendimentoOzi& ALinha) { FTipoAtual = ALinha; }
  void SetUsuariosOzi(const QList<TnKivUsuarioOzi>& ALinhas) { FUsuariosCarregados = ALinhas; }
  void SetUsuarioOziAtual(const TnKivUsuarioOzi& ALinha) { FUsuarioAtual = ALinha; }
  const TnKivTipoAtendimentoOzi& TipoAtendimento() const { return FTipoAtendimento; }
  const TnKivUsuarioOzi& UsuarioOzi() const { return FUsuarioOzi; }

  bool Carregou() const { return FCarregou; }
  bool EncontrouErroAoExecutarProcesso() const { return FEncontrouErroAoExecutarProcesso; }
  // The ids of the occurrences the last successful execution created.
  const QList<qint64>& OcorrenciasCriadas() const { return FOcorrenciasCriadas; }

private:
  InKivViewPadrao& View() const;
  bool EhCriacaoChamado() const;
  QString Texto(const char* ANome) const;
  bool Vazio(const char* ANome) const;

  TnKivDCEmpresaConfiguracao& DCConfiguracao();
  TnKivDCFluxo& DCFluxo();
  TnKivDCAtividade& DCAtividade();
  bool ConfiguracaoValida();
  bool FluxoValido();
  void CarregarDCFluxo();
  void CarregarDCAtividade();
  void SairData();
  void ExigirData();
  void ExigirConfiguracaoValida();

  void GerarEsporadicas(TnKivGeradorOcorrenciasEsporadicasRequest& ARequest);
  void DerivarFluxoAtividade();
  void PrepararAnexos();
  void CriarChamado(TnKivGeradorOcorrenciasEsporadicasRequest& ARequest);

  InKivCriarAtividadeEsporadica& FCriacao;
  TnKivGerenciadorArquivos* FGerenciadorArquivos = nullptr;
  bool FCarregou = false;
  bool FEncontrouErroAoExecutarProcesso = false;
  std::unique_ptr<TnKivGeradorOcorrenciasEsporadicas> FGer;
  QStringList FArquivosEnviar;
  QList<qint64> FOcorrenciasCriadas;

  // The look-ups the validity checks ask (the user's own look-ups are fresh instances, filled the same way).
  std::unique_ptr<TnDataModule> FDCConfiguracao;
  std::unique_ptr<TnDataModule> FDCFluxo;
  std::unique_ptr<TnDataModule> FDCAtividade;
  QDate FDataConfiguracoes;     // the date FDCConfiguracao was filled for
  QString FConfiguracaoFluxos;  // the configuration FDCFluxo was filled for

  QList<TnKivTipoAtendimentoOzi> FTiposCarregados;
  TnKivTipoAtendimentoOzi FTipoAtual;  // the look-up's row when it closed
  TnKivTipoAtendimentoOzi FTipoAtendimento;
  QList<TnKivUsuarioOzi> FUsuariosCarregados;
  TnKivUsuarioOzi FUsuarioAtual;
  TnKivUsuarioOzi FUsuarioOzi;

  // The zip of a call's attachments, in a private folder that goes when the execution ends.
  struct TnAnexosChamado;
  std::unique_ptr<TnAnexosChamado> FAnexos;
};
