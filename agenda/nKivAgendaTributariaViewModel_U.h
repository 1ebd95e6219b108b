#pragma once
// The view model of the "Agenda Tributária" window: turns its nineteen parameters into the agenda filter, runs the
// occurrence and write-off queries and hands the rows to the window; decides who may move which occurrence and
// opens the movement dialogs of the other subsystem by registered name, through the framework's opener
// (Nutildialogo::AbrirDialogo); keeps the logged user's saved filters, the traffic light and the calendar days. It
// reads and writes the window only through InKivAgendaTributariaView and the grid view (parameters and columns),
// so it runs without widgets.
#include "agenda/nKivAgendaConfiguracaoDAO_U.h"
#include "agenda/nKivCalendarioAgenda_U.h"
#include "agenda/nKivFarolAgenda_U.h"
#include "model/nKivViewPadrao_U.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class InKivAgendaTributariaView;
class InKivViewGridPadrao;
class TnClientDataSet;
class TnKivMovimentacaoOcorrenciaDados;

namespace NkivAgendaTributaria {
inline constexpr const char* kClasseAtividadeEsporadica = "TnKivDPAdicionarAtividadeEsporadica";
inline constexpr const char* kClasseAtividadeVexta = "TnKivDPAdicionarAtividadeVexta";
inline constexpr const char* kClasseCriarEditarConfiguracao = "TnKivDPCriarEditarAgendaConfiguracao";
inline constexpr const char* kMsgSelecione = "Selecione pelo menos uma ocorrência";
inline constexpr const char* kMsgSemPermissaoSelecionadas =
    "Você não tem permissão para editar as ocorrências selecionadas";
inline constexpr const char* kMsgSemPermissaoTerceiros = "Você não tem permissão para editar atividades de terceiros.";
inline constexpr const char* kMsgRemovida = "Não é possível alterar esta ocorrência pois ela já foi removida.";
inline constexpr const char* kMsgTelaIndisponivel = "A tela \"%1\" ainda não está disponível neste sistema.";
// Ids per permission query.
inline constexpr int kLotePermissao = 100;
}  // namespace NkivAgendaTributaria

class TnKivAgendaTributariaViewModel : public TnKivViewModelPadrao {
public:
  using TnExecutorSql = std::function<std::unique_ptr<TnClientDataSet>(const QString& ASql)>;

  explicit TnKivAgendaTributariaViewModel(InKivAgendaTributariaView& AView);
  ~TnKivAgendaTributariaViewModel() override;

  // Keeps the view; it must also be the grid view (InKivViewGridPadrao).
  void SetViewPadrao(std::shared_ptr<InKivViewPadrao> AViewPadrao) override;
  // The logged user checked as responsible; the default columns.
  void Iniciar() override;
  // One refresh: the filter of the parameters as they stand (a malformed code or interval text raises here, before
  // any query, and the grid keeps its rows), the two queries, the rows to the window.
  void NotifExecutar() override;

  TnKivAgendaFiltroServiceModel CriarAgendaFiltro();
  void DefinirColunasDefault();

  // ---- movement ----------------------------------------------------------------------------------------------------
  void NotifDblClickGrid();
  void MovimentarOcorrencias();
  void MovimentarOcorrenciaIndividual(qint64 AOcorrenciaId);
  void MovimentarOcorrenciaLote(const QList<qint64>& AOcorrenciaIdList);
  // Raises "Você não tem permissão para editar atividades de terceiros." when the logged user may not move it.
  static void ValidarMovimentacao(const TnKivMovimentacaoOcorrenciaDados& ADados);
  // The ids the logged user may move, in id order; deleted ones dropped. Asks the database kLotePermissao ids at a
  // time (through ASql when given).
  QList<qint64> FiltrarOcorrenciasPermitidas(const QList<qint64>& AIds, const TnExecutorSql& ASql = {}) const;
  void AddAtivEsporadica();
  void AddAtivVexta();

  // ---- saved configurations ----------------------------------------------------------------------------------------
  TnKivAgendaConfiguracaoList& GetAgendaConfiguracaoDic();
  TnKivAgendaConfiguracao* GetAgendaConfiguracaoAtualCompleta(const TnKivAgendaConfiguracao& AResumo);
  TnKivAgendaConfiguracao* GetAgendaConfiguracaoAtual() const { return FAgendaConfiguracaoAtual.get(); }
  // The create and save events of the menu: each opens the create / edit dialog; nothing changes unless it saved.
  void CriarAgendaConfiguracao(std::unique_ptr<TnKivAgendaConfiguracao> AConf);
  void SalvarAgendaConfiguracao(std::unique_ptr<TnKivAgendaConfiguracao> AConf);
  void ExcluirAgendaConfiguracao(qint64 AId);
  void EditarPasta(const QString& ANomeAntigo, const QString& ANomeNovo);
  void AddOuAtualizarAgendaConfNaLista(std::unique_ptr<TnKivAgendaConfiguracao> AConf);
  void RemoverAgendaConfNaLista(qint64 AId);
  bool GetPermitirAlterarFiltros() const;
  bool GetPermitirExcluirFiltrosTerceiros() const;

  // Every user, active or not, by code.
  TnClientDataSet& GetCdsUsuarios();

  // ---- traffic light and calendar ---------------------------------------------------------------------------------
  TnKivFarolAgenda& Farol() { return *FFarol; }
  // The counter's selection into the parameters, then a refresh (the framework's checks are not run).
  void NotifClickFarol(TnKivContadorFarol AContador);
  TnKivDiasCalendario GetDicDatas(const QDate& ADataIni, const QDate& ADataFim);
  void RefreshDadosCalendario();
  TnKivDiasCalendarioAgenda& Calendario() { return *FCalendario; }

private:
  void AbrirDialogoAtividade(const QString& ANome, int AAltura);
  bool AbrirCriarEditarAgendaConfiguracao(TnKivAgendaConfiguracao& AConf);

  InKivAgendaTributariaView& FView;
  std::shared_ptr<InKivViewGridPadrao> FViewGrid;
  std::unique_ptr<TnKivAgendaConfiguracao> FAgendaConfiguracaoAtual;
  std::unique_ptr<TnKivAgendaConfiguracaoList> FAgendaConfiguracaoDic;
  std::unique_ptr<TnClientDataSet> FCdsUsuarios;
  std::unique_ptr<TnKivFarolAgenda> FFarol;
  std::unique_ptr<TnKivDiasCalendarioAgenda> FCalendario;
};
