#pragma once
// "Movimentar Ocorrência": the modal process dialog in which a user finishes, reopens or edits one occurrence
// (status, help-desk situation, responsible users, due dates, checklist, a note and attachments), with the
// occurrence's header above the parameters, its movement history on the tab "Histórico" and, for an occurrence that
// concludes automatically, the tab "Baixas Automáticas" with its document searches.
//
// This data module holds everything the window shows, without a window: the twelve parameters, the attachment list
// (cdsArquivos, one row per attachment, keyed by the record's order number), the header (Cabecalho), the history
// (Historicos), the document searches (cdsPesquisas) and the four attachment buttons with their states. Every
// decision is its view model's (TnKivMovimentarOcorrenciaViewModel); the window draws and forwards.
//
// The tax-calendar window opens it through the framework's opener by the registered name
// "TnKivDPMovimentarOcorrencia" (InKivDPMovimentarOcorrencia): the movement data with SetDados before the set-up, a
// modal show, FOk read afterwards. Opened from its menu it asks for the occurrence's code first and loads that
// occurrence, under the same rights as the agenda (a user without the right to move others' occurrences only gets
// his own or one without responsible users). Its window (the header above the tabs, the history and the
// document-search panels) is the widget part's (occurrences/ui/nKivFrmMovimentarOcorrencia_U.h).
#include "model/nKivDialogosMovimentacao_U.h"
#include "model/nKivViewPadrao_U.h"
#include "occurrences/nKivMovimentarOcorrenciaViewModel_U.h"
#include "app/nDMPowerParam_U.h"

#include <QString>
#include <QStringList>
#include <memory>

class TnClientDataSet;
class TnGerentecxGrid;
class TnKivMovimentacaoHistoricos;
class TnKivMovimentacaoOcorrenciaDados;
class TnKivMovimentarOcorrenciaHeader;

namespace NkivMovimentarOcorrencia {
// The options of a responsible-users check list: full name (NOMEUSUARIOCOMPL) = code (CODIGOUSUARIO) in name order,
// built whole so that a name holding "=" or ";" keeps its own code. The dataset's order is left as it was.
QList<TnOpcaoParametro> OpcoesResponsaveis(TnClientDataSet& ACds);
// The occurrences typed to be moved from the menu, by the rules of the agenda: one code (AVarias false) or a list
// ("7;9;12..15"). Refuses with a Portuguese message a text that is no code, codes of no occurrence, occurrences
// outside the user's permission groups, and others' occurrences without the right to move them; the ids otherwise,
// ascending.
QList<qint64> OcorrenciasInformadas(const QString& ATexto, bool AVarias);
}  // namespace NkivMovimentarOcorrencia

class TnKivDPMovimentarOcorrencia : public TnDMPowerParamTab,
                                    public InKivMovimentarOcorrenciaView,
                                    public InKivDPMovimentarOcorrencia {
public:
  // Captions of the attachment buttons (also their hints), with their images and shortcuts.
  static constexpr const char* BotaoAnexar = "Anexar Arquivos...";
  static constexpr const char* BotaoRemover = "Remover Arquivo Selecionado";
  static constexpr const char* BotaoDesfazer = "Desfazer Exclusão de Arquivo";
  static constexpr const char* BotaoSalvar = "Salvar Arquivo Selecionado";
  // The two reports that list an occurrence's movements, by the names they are registered under.
  static constexpr const char* RelatorioMovimentacoes = "nKivRRMovimentacoesOcorrencias";
  static constexpr const char* RelatorioAtendimentos = "nKivRRAtendimentosVexta";
  // Tabs.
  static constexpr const char* TabMovimentar = "Movimentar";
  static constexpr const char* TabHistorico = "Histórico";
  static constexpr const char* TabBaixasAutomaticas = "Baixas Automáticas";

  TnKivDPMovimentarOcorrencia();
  ~TnKivDPMovimentarOcorrencia() override;

  // The movement data of the occurrence (not owned; the opener frees it after the dialog). Before the set-up.
  void SetDados(TnKivMovimentacaoOcorrenciaDados* ADados) override { FDados = ADados; }
  // The framework's checks, then the view model's execution.
  void Executar() override;
  bool PegarEhShowModal() const override { return true; }
  // From the menu, without data: asks for the occurrence's code and loads it; nullptr (nothing opens) when the user
  // cancels. A code that is not a number, an occurrence that does not exist or that the user may not move raises.
  QWidget* FormMenu(QWidget* AParent) override;

  TnKivMovimentarOcorrenciaViewModel* ViewModel() const;
  // True once the occurrence was moved.
  bool FOk() const override;

  // ---- what the window shows -------------------------------------------------------------------------------------
  TnClientDataSet& CdsArquivos() const { return *FCdsArquivos; }
  TnClientDataSet& CdsPesquisas() const { return *FCdsPesquisas; }
  // The grids' state: the attachment list (the parameter "pArquivos": whole rows, new rows in a blue font, rows
  // marked for removal in a red one, its current row the list's) and the document searches of "Baixas Automáticas".
  TnGerentecxGrid& GradeArquivos() const { return *FGradeArquivos; }
  TnGerentecxGrid& GradePesquisas() const { return *FGradePesquisas; }
  // Made by the first header call of the view model; nullptr before.
  TnKivMovimentarOcorrenciaHeader* Cabecalho() const { return FCabecalho.get(); }
  TnKivMovimentacaoHistoricos& Historicos() const { return *FHistoricos; }
  // Moves the attachment list to the row of that order number (the grid's selection); false when none has it.
  bool SelecionarArquivo(int AOrdem);
  // Add always; save with any row; remove and undo by the current row (removal allowed, marked for removal).
  void AtualizarBotoesArquivos();

  // ---- reports -----------------------------------------------------------------------------------------------------
  QStringList PegarRelatorios() const;
  // "name=value" entries for either report; empty for another name.
  QStringList PegarParamRelatorios(const QString& ARelatorio) const;
  // The report of that name with its parameters, when the report runner can open it (a class of that name, or a
  // report known by it, is registered); nullptr (and nothing done) otherwise.
  std::unique_ptr<TnDataModule> AbrirRelatorio(const QString& ARelatorio) const;

  // ---- InKivArquivosView -------------------------------------------------------------------------------------------
  void AddArquivoNaLista(const TnKivArquivo& AArq, bool AEhNovo) override;
  void RemoverArquivoPorOrdem(int AOrdem) override;
  void AtualizarArquivo(const TnKivArquivo& AArquivo) override;
  int GetObjectArquivoSelecionado() override;

  // ---- InKivMovimentarOcorrenciaView -------------------------------------------------------------------------------
  TnAcaoProgresso GetAcaoProgresso() override;
  void AtivarBaixaAutomatica(bool AExibirAviso) override;
  void CarregarChecklist(const std::vector<TnKivCheckListItem>& AItens) override;
  void CarregarHistoricos(TnKivMovimentacaoOcorrenciaDados& ADados) override;
  void CarregarResponsaveis(TnClientDataSet& ACds) override;
  void ConfigStatusAtendimento(const QStringList& ANomesValores) override;
  void MarcarResponsaveis(TnClientDataSet& ACds) override;
  void InitHeader() override;
  void SetHeaderAssunto(const QString& AValor) override;
  void SetHeaderAtividade(const QString& AValor) override;
  void SetHeaderColaboradores(const QString& AValor) override;
  void SetHeaderCompetencia(const QDateTime& AValor) override;
  void SetHeaderConcluidoPor(const QString& AValor) override;
  void SetHeaderDataAbertura(const QString& AValor) override;
  void SetHeaderFluxo(const QString& AValor) override;
  void SetHeaderHoraConclusao(const QString& AValor) override;
  void SetHeaderInformacoes(const QString& AValor) override;
  void SetHeaderNumeroChamado(const QString& AValor) override;
  void SetHeaderRazaoSocial(const QString& AValor) override;
  void SetHeaderStatus(const QString& AValor) override;
  void SetHeaderStatusAtend(const QString& AValor) override;
  void SetHeaderTempoEstimado(const QString& AValor) override;
  void SetHeaderUsuarioAbertura(const QString& AValor) override;
  void SetHeaderVencimentoInterno(const QDateTime& AValor) override;
  void SetHeaderVencimentoLegal(const QDateTime& AValor) override;

protected:
  void DepoisConfigurar() override;
  void npqPowerParamParamChange(TnParam& AParam) override;

private:
  TnKivMovimentarOcorrenciaHeader& Header();
  void CriarBotoesArquivos();
  void CarregarPesquisas();

  TnKivMovimentacaoOcorrenciaDados* FDados = nullptr;
  // the data loaded for an opening from the menu (the agenda hands its own); goes after everything that shows it
  std::unique_ptr<TnKivMovimentacaoOcorrenciaDados> FDadosMenu;
  std::unique_ptr<TnClientDataSet> FCdsArquivos;
  std::unique_ptr<TnClientDataSet> FCdsPesquisas;
  std::unique_ptr<TnKivMovimentarOcorrenciaHeader> FCabecalho;
  std::unique_ptr<TnKivMovimentacaoHistoricos> FHistoricos;
  // after the datasets they show: they go first
  std::unique_ptr<TnGerentecxGrid> FGradeArquivos;
  std::unique_ptr<TnGerentecxGrid> FGradePesquisas;
  TnToolButton* FToolButtonAddArquivo = nullptr;
  TnToolButton* FToolButtonRemoverArquivo = nullptr;
  TnToolButton* FToolButtonReverterRemocaoArquivo = nullptr;
  TnToolButton* FToolButtonSalvarArquivo = nullptr;
  // Last: the view model goes first, before what it shows.
  TnKivVinculoViewModel FVinculo;
};
