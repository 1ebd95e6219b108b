#pragma once
// "Adicionar Atividade Esporádica": the process dialog in which a user creates occurrences of sporadic activities
// (date, company configuration, one of its flows and some of the flow's sporadic activities, competence, responsible
// users, information and attachments). The help-desk call dialog (TnKivDPAdicionarAtividadeVexta) is this dialog
// turned into a ticket form.
//
// This data module declares the parameters, the attachment grid (the parameter "pArquivoOzi": one row per local file
// picked, its path in NomeArquivo) and its buttons, and forwards the parameters' events to its view model
// (TnKivAdicionarAtividadeEsporadicaViewModel), which holds every decision. Its form is the framework's generated
// parameter form. Registered by class name; the tax-calendar window opens it with "Adicionar atividade esporádica",
// and its menu action sits in "Utilitários".
#include "app/nDMPowerParam_U.h"
#include "occurrences/nKivAdicionarAtividadeEsporadicaViewModel_U.h"
#include "occurrences/nKivCriarAtividadeEsporadica_U.h"
#include "occurrences/nKivGerenciadorArquivos_U.h"

#include <QString>
#include <QStringList>
#include <memory>

class TnClientDataSet;
class TnGerentecxGrid;

class TnKivDPAdicionarAtividadeEsporadica : public TnDMPowerParam,
                                            public InKivArquivosView,
                                            public InKivCriarAtividadeEsporadica {
public:
  // The attachment buttons (captions and hints), with the shortcuts of the movement dialog's.
  static constexpr const char* BotaoAdicionarAnexo = "Adicionar Anexo";
  static constexpr const char* BotaoRemoverAnexo = "Remover Anexo";
  static constexpr const char* BotaoSalvarAnexo = "Salvar Anexo";

  TnKivDPAdicionarAtividadeEsporadica();
  ~TnKivDPAdicionarAtividadeEsporadica() override;

  // The view model's checks of date, configuration, flow and activities come first, then the framework's; then the
  // view model runs (and closes the dialog when it succeeded).
  void Executar() override;
  bool EhCriacaoChamado() override { return false; }

  TnKivAdicionarAtividadeEsporadicaViewModel* ViewModel() const;
  // The attachment grid's rows (NomeArquivo; the order number of the attachment record beside it).
  TnClientDataSet& CdsAnexos() const { return *FCdsAnexos; }
  TnGerentecxGrid& GradeAnexos() const { return *FGradeAnexos; }
  TnKivGerenciadorArquivos* GerenciadorArquivos() const { return FGerenciadorArquivos.get(); }
  // The paths of the grid's rows, in grid order.
  QStringList PathsAnexos() const;

  // ---- InKivArquivosView -------------------------------------------------------------------------------------------
  void AddArquivoNaLista(const TnKivArquivo& AArq, bool AEhNovo) override;
  void RemoverArquivoPorOrdem(int AOrdem) override;
  void AtualizarArquivo(const TnKivArquivo& AArquivo) override;
  int GetObjectArquivoSelecionado() override;

protected:
  // "pArquivoOzi" shows as "Anexos da Atividade".
  void AntesConfigurar() override;
  // The look-ups, the view model, the attachment manager and buttons.
  void DepoisConfigurar() override;
  // The date's exit action again: a configuration, flow or activity the date no longer allows is cleared.
  void ValidarDado() override;
  void npqPowerParamParamChange(TnParam& AParam) override;
  void npqPowerParamParamEnter(TnParam& AParam) override;
  void npqPowerParamParamExit(TnParam& AParam) override;

  // The attachment buttons' work: through the attachment manager here, straight on the grid in the call dialog.
  virtual void AdicionarAnexos();
  virtual void RemoverAnexo();
  // Before the view model runs.
  virtual void PrepararExecucao() {}
  // Whether the view model may already run (the form asks for look-ups before any execution).
  bool TemViewModel() const { return ViewModel() != nullptr; }
  // Appends a grid row for the path unless the grid holds it; false when it did.
  bool AdicionarLinhaAnexo(const QString& APath, int AOrdem);
  void AtualizarBotoesAnexos();

  TnToolButton* FBotaoAdicionar = nullptr;
  TnToolButton* FBotaoRemover = nullptr;
  TnToolButton* FBotaoSalvar = nullptr;

private:
  std::unique_ptr<TnClientDataSet> FCdsAnexos;
  std::unique_ptr<TnGerentecxGrid> FGradeAnexos;
  std::unique_ptr<TnKivGerenciadorArquivos> FGerenciadorArquivos;
  // Last: the view model goes first, before what it uses.
  TnKivVinculoViewModel FVinculo;
};
