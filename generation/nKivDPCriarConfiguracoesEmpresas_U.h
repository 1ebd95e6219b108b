#pragma once
// "Criar Configurações de Empresas": many establishments put on the calendar at once. On the first tab the filters
// (companies, establishments, whether to list those whose activity ended); OK lists, on the tab "Empresas", the
// establishments without an active configuration that the user reaches. There the user loads a template procedure
// (its flows with department and activities, all ticked), unticks what the copies are not to hold, ticks
// establishments and gives each an activation date (typing a date ticks the row; F11 gives one date to every ticked
// row) and saves: after a confirmation the configuration creator copies the procedure once per establishment in one
// transaction, and the configured establishments leave the list.
//
// Everything here runs without a window: the three grids' state lives in grid managers the dialog owns, and the
// widget part of this folder (generation/ui) only lays them out on the tab and moves the procedure's field there.
#include "app/nDMPowerParam_U.h"
#include "core/nEvento_U.h"
#include "generation/nKivAtalhosTeste_U.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class InProgresso;
class TnClientDataSet;
class TnGerentecxGrid;
class TnKivGerenciadorSelecionador;
class TnToolButton;

class TnKivDPCriarConfiguracoesEmpresas : public TnDMPowerParamTab {
public:
  static inline const QString NomeClasse = QStringLiteral("TnKivDPCriarConfiguracoesEmpresas");
  static constexpr const char* pProcedimento = "pProcedimento";
  static constexpr const char* pCodigoEmpresa = "pCodigoEmpresa";
  static constexpr const char* pCodigoEstab = "pCodigoEstab";
  static constexpr const char* pEmpresasInativas = "pEmpresasInativas";
  static inline const QString CaptionDefinirData =
      QStringLiteral("Definir data de ativação das empresas selecionadas");
  static inline const QString PerguntaConfirmar =
      QStringLiteral("Confirmar a configuração para as empresas selecionadas?");
  static inline const QString MsgProcedimentoObrigatorio = QStringLiteral("Procedimento obrigatório");
  static inline const QString MsgProcedimentoInvalido = QStringLiteral("Procedimento Inválido");
  static inline const QString MsgProcedimentoSemAtividades =
      QStringLiteral("Procedimento não possui atividades associadas");
  static inline const QString MsgNenhumaEmpresa = QStringLiteral("Nenhuma empresa foi selecionada");
  static inline const QString MsgDataNaoInformada = QStringLiteral("Data de Ativação não informada");
  static inline const QString MsgDataAnteriorDesativacao =
      QStringLiteral("Data de Ativação deve ser posterior a data da última desativação");

  TnKivDPCriarConfiguracoesEmpresas();
  ~TnKivDPCriarConfiguracoesEmpresas() override;

  // The framework's, then the save and cancel actions and the message list after a save.
  void DataModuleCreate() override;
  // OK on the filters: the establishments listed anew, the procedure cleared, the tab "Empresas" shown.
  void Executar() override;
  bool TemTrabalhoNaoGravado() const override { return GetTemAlteracao(); }

  // ---- what the form shows ---------------------------------------------------------------------------------------
  int TabEmpresas() const { return FTabEmpresas; }
  TnClientDataSet& Empresas() const { return *FCdsEmpresas; }
  TnClientDataSet& Fluxos() const { return *FCdsFluxos; }
  TnClientDataSet& Atividades() const { return *FCdsAtividades; }
  TnGerentecxGrid& GerenteEmpresas() const { return *FGerenteEmpresas; }
  TnGerentecxGrid& GerenteFluxos() const { return *FGerenteFluxos; }
  TnGerentecxGrid& GerenteAtividades() const { return *FGerenteAtividades; }
  TnToolButton* BotaoDefinirData() const { return FToolButtonDefinirData; }
  qint64 ProcedimentoAtual() const { return FProcedimentoAtual; }
  // The loaded procedure's name (empty while none is loaded), shown beside its code.
  const QString& NomeProcedimento() const { return FNomeProcedimento; }
  // After each load or clearing of the procedure.
  TnEvento<> OnProcedimentoAlterado;

  // ---- the user's actions ----------------------------------------------------------------------------------------
  // The load button and the leaving of the procedure's field: loads the procedure typed when it changed.
  void AtualizarProcedimento();
  // The date to every ticked establishment.
  void DefinirDatasEmpresasSelecionadas(const QDate& AData);
  // The date button (F11): asks the date, then DefinirDatasEmpresasSelecionadas.
  void PedirDataAtivacao();
  // The header of the establishments' selection column.
  void InverterSelecaoTodasEmpresas();
  // Test automation: the current row of a grid ticked or unticked; the current establishment's date asked.
  void InverterSelecao(TnClientDataSet& ACds);
  void InformarDataAtivacaoAtual();
  std::vector<TnKivAtalhoTeste> AtalhosTeste();

  // The statement of the establishments listed, after the filters and the logged user's groups.
  QString GetSqlEmpresas() const;
  // The activity ids ticked under that flow, ascending.
  QList<qint64> GetAtividadesSelecionadas(qint64 AFluxo);

protected:
  void AntesConfigurar() override;
  void DepoisConfigurar() override;
  void actGravarExecute() override;
  void actCancelarExecute() override;
  void npqPowerParamParamExit(TnParam& AParam) override;
  void MudouTab(int AIndice) override;

private:
  void CriarDataSets();
  void CarregarEmpresas();
  void CarregarDadosProcedimento(qint64 AProcedimento);
  void LimparProcedimento();
  // False, after showing why and putting the focus on it, when a ticked establishment's date may not be saved.
  bool Validar();
  // Empty when the current establishment's date may be saved, else why not.
  QString ValidarDataAtivacao() const;
  void CriarConfiguracoesSelecionadas();
  void RemoverEmpresasSelecionadas();
  bool AlgumaEmpresaSelecionada() const;
  void AtualizarBotaoDefinirData();
  void AtualizarTemAlteracao();
  void AposAlterarEmpresa();
  void SetEnabledColumnsEmpresa(bool AValor);

  std::unique_ptr<TnClientDataSet> FCdsEmpresas, FCdsFluxos, FCdsAtividades;
  std::unique_ptr<TnGerentecxGrid> FGerenteEmpresas, FGerenteFluxos, FGerenteAtividades;
  std::unique_ptr<TnKivGerenciadorSelecionador> FGerSelecEmpresas, FGerSelecFluxos, FGerSelecAtividades;
  TnToolButton* FToolButtonDefinirData = nullptr;
  TnConexoes FConexoes;
  int FTabEmpresas = 1;
  bool FDeveGerenciarEnabledBotaoDefinirDatas = true;
  bool FHabilitarChangeProcedimento = false;
  qint64 FProcedimentoAtual = 0;
  QString FNomeProcedimento;
};
