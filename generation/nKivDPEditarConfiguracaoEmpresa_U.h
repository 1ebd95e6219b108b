#pragma once
// "Manutenção Configurações da Empresa" (the dialog "Editar configurações de empresas"): one company configuration
// chosen (directly, or proposed from the company and establishment typed), its procedure copy shown as two linked
// grids, the flow copies above and the activity copies of the flow the user is on below. By the user's
// company-configuration rights (TnDireitoEmpresa, ticked per user in "Usuários e Direitos"): each row's buttons edit
// or delete the copy, add template activities to a flow (copied) and change the order; the toolbar adds template
// flows, deactivates, reactivates and deletes the configuration, and opens "Criar Configurações de Empresas" and
// "Gerar Agenda".
//
// The dialog writes only the order numbers itself; everything else goes through the data access, the duplication
// and the catalogue's screens of a company copy (EditarRegistro). Without a configuration loaded (before the first,
// after a failed load, after a deletion) every configuration button is disabled and nothing acts on id 0.
//
// Everything runs without a window: the grids' state lives in grid managers the dialog owns, and the widget part
// of this folder (generation/ui) only lays the grids out and puts the test-automation shortcuts on the form.
#include "app/nDMPowerParam_U.h"
#include "core/nEvento_U.h"
#include "generation/nKivAtalhosTeste_U.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <vector>

class TnClientDataSet;
class TnGerentecxGrid;
class TnKivGerenciadorClassificacaoMenu;
class TnToolButton;

class TnKivDPEditarConfiguracaoEmpresa : public TnDMPowerParam {
public:
  static inline const QString NomeClasse = QStringLiteral("TnKivDPEditarConfiguracaoEmpresa");
  static constexpr const char* pCodigoEmpresa = "pCodigoEmpresa";
  static constexpr const char* pCodigoEstab = "pCodigoEstab";
  static constexpr const char* pConfiguracaoEmpresa = "pConfiguracaoEmpresa";

  // The refusals of the rights flags.
  static inline const QString MsgSemDireitoEditar =
      QStringLiteral("Você não tem permissão para editar configurações de empresas.");
  static inline const QString MsgSemDireitoAdicionar =
      QStringLiteral("Você não tem permissão para adicionar fluxos e atividades.");
  static inline const QString MsgSemDireitoEditarFluxoAtividade =
      QStringLiteral("Você não tem permissão para editar fluxos e atividades.");
  static inline const QString MsgSemDireitoExcluirFluxoAtividade =
      QStringLiteral("Você não tem permissão para excluir fluxos e atividades.");
  static inline const QString MsgSemConfiguracao =
      QStringLiteral("Nenhuma configuração de empresa carregada: informe a configuração primeiro.");

  // The toolbar's captions.
  static inline const QString CaptionAdicionarFluxos = QStringLiteral("Adicionar Fluxos");
  static inline const QString CaptionDesativar = QStringLiteral("Desativar configuração");
  static inline const QString CaptionReativar = QStringLiteral("Reativar configuração");
  static inline const QString CaptionExcluir = QStringLiteral("Excluir configuração");
  static inline const QString CaptionConfigurarEmpresas = QStringLiteral("Configurar Empresas");
  static inline const QString CaptionGerarAgenda = QStringLiteral("Gerar Agenda");

  // The buttons of a row, by index.
  enum TnBotaoAtividade { baEditar = 0, baRemover = 1, baClassificacao = 2 };
  enum TnBotaoFluxo { bfEditar = 0, bfRemover = 1, bfAdicionarAtividade = 2, bfClassificacao = 3 };

  TnKivDPEditarConfiguracaoEmpresa();
  ~TnKivDPEditarConfiguracaoEmpresa() override;

  // The framework's checks, then the configuration of "pConfiguracaoEmpresa" loaded.
  void Executar() override;

  // ---- what the form shows ---------------------------------------------------------------------------------------
  TnClientDataSet& Fluxos() const { return *FCdsFluxos; }
  TnClientDataSet& Atividades() const { return *FCdsAtividades; }
  TnGerentecxGrid& GerenteFluxos() const { return *FGerFluxos; }
  TnGerentecxGrid& GerenteAtividades() const { return *FGerAtividades; }
  qint64 ConfiguracaoId() const { return FConfiguracaoId; }
  qint64 ProcedimentoId() const { return FProcedimentoId; }
  TnToolButton* BotaoAdicionarFluxos() const { return FBtnAddFluxos; }
  TnToolButton* BotaoDesativar() const { return FBtnDesativarConfiguracao; }
  TnToolButton* BotaoReativar() const { return FBtnReativarConfiguracao; }
  TnToolButton* BotaoExcluir() const { return FBtnExcluirConfiguracao; }
  TnToolButton* BotaoConfigurarEmpresas() const { return FBtnConfigurarEmpresas; }
  TnToolButton* BotaoGerarAgenda() const { return FBtnGerarAgenda; }
  // The flows grid's focus, asked after the look-up is refreshed (the form puts the keyboard there).
  TnEvento<> OnFocarFluxos;
  // What the loaded configuration is, in words (company, establishment, procedure, since when, until when); empty
  // while none is loaded. OnDescricaoAlterada after each change.
  const QString& Descricao() const { return FDescricao; }
  TnEvento<> OnDescricaoAlterada;

  // ---- loading -----------------------------------------------------------------------------------------------------
  // The configuration with its copies; a configuration that does not exist leaves nothing loaded (id 0).
  void Carregar(qint64 AConfiguracaoId);
  // When both fields hold a single code: that establishment's configuration written into "pConfiguracaoEmpresa"
  // (cleared when it has none); anything else leaves the field as it is.
  void ProporConfiguracao();
  // The condition of the configuration look-up: the typed companies and establishments, in place of AFiltro.
  void DoDepoisCriarFiltroEmpresaEstab(TnParam& ASender, QString& AFiltro);

  // ---- the rows' actions (the buttons of the "Ações" columns, by row and index) ------------------------------------
  void ClicarBotaoAtividade(qint64 AAtividadeId, int ABotao);
  void ClicarBotaoFluxo(qint64 AFluxoId, int ABotao);
  void EditarAtividade(qint64 AAtividadeId);
  void EditarFluxo(qint64 AFluxoId);
  void ExcluirAtividade(qint64 AAtividadeId);
  void ExcluirFluxo(qint64 AFluxoId);
  void AdicionarAtividadesFluxo(qint64 AFluxoId);
  // The order menu of the activities or the flows over the current row: the item chosen is run.
  void MenuClassificacaoAtividades();
  void MenuClassificacaoFluxos();
  TnKivGerenciadorClassificacaoMenu& ClassificacaoAtividades() const { return *FGerClassifAtiv; }
  TnKivGerenciadorClassificacaoMenu& ClassificacaoFluxos() const { return *FGerClassifFluxo; }

  // ---- the toolbar -------------------------------------------------------------------------------------------------
  void AdicionarFluxos();
  void DesativarConfiguracao();
  void ReativarConfiguracao();
  void ExcluirConfiguracao();
  void AbrirCriarConfiguracoes();
  void AbrirGerarAgenda();
  // The buttons' states from the loaded configuration.
  void AtualizarBotoes();

  // The hidden shortcuts of test automation: the rows' actions over the current rows, without the check of flag 1.
  std::vector<TnKivAtalhoTeste> AtalhosTeste();

protected:
  void DepoisConfigurar() override;
  void npqPowerParamParamExit(TnParam& AParam) override;

private:
  void CriarDataSets();
  void CriarBotoesToolbar();
  void Esvaziar();
  void Descarregar();
  // After a change written: the open windows over the configurations and their copies read them again.
  static void AvisarAlteracao();
  // The tree query with its condition slot filled; the caller walks it.
  std::unique_ptr<TnClientDataSet> ConsultarArvore(const QString& ACondicao) const;
  void PreencherFluxo(TnClientDataSet& AQuery);
  // Fills the current row of the activities from the query's row and the rows of its other responsible users; the
  // query ends on the first row of the next activity.
  void PreencherAtividade(TnClientDataSet& AQuery);
  void AdicionarAtividadesDaQuery(TnClientDataSet& AQuery, qint64 AFluxoId);
  void AtualizarAtividade(qint64 AAtividadeId);
  void AtualizarFluxo(qint64 AFluxoId);
  void ExigirDireito(quint8 AFlag, const QString& AMensagem) const;
  void ExigirConfiguracao() const;
  qint64 FluxoAtual() const;
  void GravarClassificacoes(const QString& ATabela, const QString& AChave, const QList<QPair<qint64, qint64>>& ALista);
  void AtualizarLookUp();
  void AtualizarDescricao();
  void MenuClassificacao(TnKivGerenciadorClassificacaoMenu& AGerenciador);

  std::unique_ptr<TnClientDataSet> FCdsFluxos, FCdsAtividades;
  std::unique_ptr<TnGerentecxGrid> FGerFluxos, FGerAtividades;
  std::unique_ptr<TnKivGerenciadorClassificacaoMenu> FGerClassifAtiv, FGerClassifFluxo;
  TnToolButton* FBtnExcluirConfiguracao = nullptr;
  TnToolButton* FBtnAddFluxos = nullptr;
  TnToolButton* FBtnConfigurarEmpresas = nullptr;
  TnToolButton* FBtnDesativarConfiguracao = nullptr;
  TnToolButton* FBtnReativarConfiguracao = nullptr;
  // What the reactivation button last said of the loaded configuration: a refusal names another desktop only for a
  // change made since.
  bool FPodiaReativar = false;
  TnToolButton* FBtnGerarAgenda = nullptr;
  qint64 FProcedimentoId = 0;
  qint64 FConfiguracaoId = 0;
  QString FDescricao;
};
