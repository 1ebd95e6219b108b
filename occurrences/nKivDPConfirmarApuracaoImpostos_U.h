#pragma once
// "Confirmar baixas de ocorrências de apuração de impostos": what another module's routine asks for when it ends,
// through the write-off callbacks that this library installs in the framework's control record while it is loaded
// (TConfirmarApuracaoImpostosSingleton) and clears when it unloads.
//
// A request first writes the notes on the matching occurrences of other responsible users (see
// nKivUtilitariosApuracaoImpostos_U.h), in a transaction of their own. Then, for a user who moves the matching
// occurrences himself (write-off option 0), the occurrences are listed in a grid with their company, establishment
// and competence, each ticked: "Sim", except a concluded one in write-off mode, which comes "Não". Unticking leaves
// a row alone, "Editar Detalhes da Ocorrência" (F11) sets its conclusion, note and checklist, OK moves the ticked
// rows in one transaction (finished in write-off mode, reopened in reopen mode). With the office setting
// CONFERIRATIVSBAIXASAUTOMATICAS 0 everything is moved at once, without a window. Closing the window asks
// "Nenhuma ocorrência do kivo será movimentada. Deseja realmente sair?".
//
// A written-off occurrence takes the concluded status by date (on time or late), as any finish on that day does.
// Finished work is never finished again: a concluded row set to "Sim" keeps its finishing date and status and gets
// only its checklist and note. The history note of a "Sim" row keeps the automatic text ("Atividade baixada
// automaticamente...") whole within the 4000 characters of NOTA, the user's part shortened to make room; a row set
// to "Não" gets only the user's note and its checklist marks (nothing at all when neither changed).
//
// The rows move as the movement dialogs move theirs: locked in id order, and an occurrence that someone else moved
// after the grid was loaded is left out and named in a warning (in the log in silent mode).
#include "app/Nkivtipos_U.h"
#include "app/nDMPowerParam_U.h"
#include "model/nKivModels_U.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class QWidget;
class TnClientDataSet;
class TnKivGerenciadorSelecionador;

class TnKivDPConfirmarApuracaoImpostos : public TnDMPowerParamcxGrid {
public:
  static inline const QString NomeClasse = QStringLiteral("TnKivDPConfirmarApuracaoImpostos");
  static inline const QString CaptionEditarDetalhes = QStringLiteral("Editar Detalhes da Ocorrência");
  static inline const QString MensagemSemSelecao = QStringLiteral("Selecione pelo menos uma ocorrência");
  static inline const QString PerguntaSair =
      QStringLiteral("Nenhuma ocorrência do kivo será movimentada. Deseja realmente sair?");
  static constexpr int TamanhoNota = 4000;

  TnKivDPConfirmarApuracaoImpostos();
  ~TnKivDPConfirmarApuracaoImpostos() override;

  void SetAcao(TnKivBaixasAutomaticaAcao AAcao) { FAcao = AAcao; }
  void SetParentControl(QWidget* AParentControl) { FParentControl = AParentControl; }
  // Keeps the filter only when the running suite has its main action "act" + NomeInterno; drops it silently.
  void AddFiltro(const TFiltroBaixaAutomatica& AFiltro);
  const TnListaFiltrosBaixaAutomatica& Filtros() const { return FImpostoApurarList; }
  // Write-off mode / reopen mode, then the notes and the grid (or the silent movement).
  void ChamarIntegrarApuracao();
  void ChamarLimparApuracao();

  // The OK of the window: moves the ticked rows and closes.
  void Executar() override;
  // F11: the details of the ticked rows in "Editar detalhes da ocorrência".
  void EditarDetalhes();
  bool PodeFechar() override;

  // The grid's rows (tests, the window).
  TnClientDataSet& Ocorrencias() const { return *FCds; }
  bool ModoLimpar() const { return FModoLimpar; }
  bool SilentMode() const { return FSilentMode; }
  // The occurrences the last OK left out because someone else moved them after the grid was loaded.
  const QList<qint64>& OcorrenciasDeixadas() const { return FOcorrenciasDeixadas; }
  // The note of a history row: the user's note (cut to leave room), two line breaks, the automatic text.
  static QString MontarNota(const QString& ANotaUsuario, const QString& ATextoAutomatico);
  // The user's note alone, within NOTA's 4000 characters.
  static QString NotaUsuario(const QString& ANotaUsuario);
  // "Atividade baixada automaticamente na execução da rotina: "..." (módulo ..., menu ...)".
  QString TextoAutomatico(const QString& ANomeInterno) const;

protected:
  void ConfigurarCxGrid() override;

private:
  void InicializarIntegracao();
  void CarregarOcorrencias();
  QList<qint64> IdsSelecionados();
  void CarregarChecklists(const QList<qint64>& AIds);
  void EfetuarMovimentacaoOcorrencias(const QList<qint64>& AIds);
  bool Posicionar(qint64 AId);

  std::unique_ptr<TnClientDataSet> FCds;
  std::unique_ptr<TnKivGerenciadorSelecionador> FGerenciadorSelecionador;
  TnListaFiltrosBaixaAutomatica FImpostoApurarList;
  QHash<qint64, TnKivEstadoOcorrencia> FEstadosExibidos;  // what the grid showed of each occurrence
  QList<qint64> FOcorrenciasDeixadas;
  TnKivBaixasAutomaticaAcao FAcao = TnKivBaixasAutomaticaAcao::baExecutar;
  QWidget* FParentControl = nullptr;
  bool FModoLimpar = false;
  bool FPermitirFechar = true;
  bool FSilentMode = true;
};

// The two callbacks of the framework's control record. Stateless; one instance serves the process.
class TConfirmarApuracaoImpostosSingleton {
public:
  void OnBaixarOcorrencias(const TnListaFiltrosBaixaAutomatica& AListaFiltros, TnKivBaixasAutomaticaAcao AAcao);
  void OnReabrirOcorrencias(const TnListaFiltrosBaixaAutomatica& AListaFiltros, TnKivBaixasAutomaticaAcao AAcao);
};

TConfirmarApuracaoImpostosSingleton& ConfirmarApuracaoImpostosSingleton();

namespace NkivBaixasAutomaticas {
// What the library does when it loads and when it unloads: fills the control record's two callbacks / clears them
// (the singleton they call goes with the library), so that a caller then carries on without write-offs.
void InstalarCallbacks();
void DesinstalarCallbacks();
}  // namespace NkivBaixasAutomaticas
