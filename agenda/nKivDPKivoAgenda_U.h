#pragma once
// "Agenda Tributária": the tax calendar as a grid of occurrences under a panel of nineteen filter parameters, with
// the traffic light of the logged user's counts, calendar date edits that colour the days, saved filters, two
// charts, a "Movimentar" button per row, the write-off documents of each row and the tool buttons that move the
// ticked occurrences or add a sporadic activity or a help-desk call.
//
// A grid parameter dialog registered by class name: the data module holds the parameters, the grid's dataset and
// state and every decision (through its view model); the widgets (traffic-light frame, calendars, charts, menus)
// are made only when a form is, by the agenda's widget part (agenda/ui/nKivFrmAgenda_U.h), which joins every form
// of this class. The program's toolbar button, its menu entry and the notice click open it.
#include "agenda/nKivAgendaTributariaView_U.h"
#include "agenda/nKivPopupConfiguracoesAgenda_U.h"
#include "app/nDMPowerParam_U.h"

#include <QHash>
#include <QList>
#include <QVariant>
#include <QVector>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TnClientDataSet;
struct TnCampoCarga;
class TnKivAgendaTributariaViewModel;
class TnKivGerenciadorConfiguracaoAgenda;
class TnKivViewGridPadraoCx;

// A published write-off document of an occurrence (a button of its "StatusDocumentos" cell).
struct TnKivDocumentoAgenda {
  QString NomePesquisa;
  QString IdOzi;
  int Botoes = 0;  // the document's state, which picks the button's image
  QString Hint;
};

class TnKivDPKivoAgenda : public TnDMPowerParamcxGrid, public InKivAgendaTributariaView {
public:
  // At most this many document buttons per row.
  static constexpr int kMaxDocumentos = 10;
  // Rows between two reports of a long query to its progress frame (and two looks at its cancel button).
  static constexpr int kLinhasAcompanhamento = 200;
  // Of those reports, at most one per this many milliseconds reaches the frame.
  static constexpr int kIntervaloAcompanhamentoMs = 100;

  TnKivDPKivoAgenda();
  ~TnKivDPKivoAgenda() override;

  // The framework's checks, then the refresh; the filter panel hides afterwards in the unread-tickets mode, also
  // when the refresh failed.
  void Executar() override;

  TnKivAgendaTributariaViewModel* ViewModel() const { return FViewModel.get(); }
  TnClientDataSet& DataSetGrid() const { return *FDataSet; }
  TnClientDataSet& DataSetBaixas() const { return *FBaixas; }

  // ---- InKivAgendaTributariaView -----------------------------------------------------------------------------------
  void MarcarResponsaveis(const QList<int>& ACodigos) override;
  void CarregarOcorrencias(std::unique_ptr<TnClientDataSet> AOcorrencias,
                           std::unique_ptr<TnClientDataSet> ABaixasAutomaticas) override;
  QList<qint64> GetOcorrenciasSelecionadas() override;
  qint64 GetOcorrenciaAtual() override;
  bool TemOcorrencias() override;
  void RecarregarPopupConfiguracoes() override;
  void PosicionarOcorrencia(qint64 AId) override;

  // ---- parameters and filter panel ---------------------------------------------------------------------------------
  // The date parameters that the chosen date option uses are enabled and required, the others not.
  void GerenciarEnabledParametrosDatas();
  void OcultarFiltros();
  // Showing the filters leaves the unread-tickets mode.
  void ExibirFiltros();
  void MostrarOcultarFiltros();
  bool FiltrosVisiveis() const { return FFiltrosVisiveis; }
  // The form hides or shows its parameter rows when told.
  std::function<void(bool AVisiveis)> OnFiltrosVisiveis;

  // ---- look-ups of the link filters ----------------------------------------------------------------------------------
  // Fill the look-up a link filter opens, before it shows: the flows, the template flows (of the chosen procedure
  // when there is one); the activities, those of the chosen flows or procedure, or the templates when neither is
  // chosen. A look-up of another class is left as it came.
  void FiltrarConsultaFluxos(TnDataModule& ALookUp);
  void FiltrarConsultaAtividades(TnDataModule& ALookUp);

  // ---- selection ---------------------------------------------------------------------------------------------------
  // The header of the tick column: every row ticked (and the header checked), or every row unticked.
  void AlternarSelecaoTodos();
  void MarcarTodos(bool AValor);
  // Ticks or unticks the current row (the Space key on the grid).
  void AlternarSelecaoAtual();
  void SetPinSelecionado(bool AValor);
  bool PinSelecionado() const { return FPinSelecionado; }

  // ---- saved filters -----------------------------------------------------------------------------------------------
  TnKivGerenciadorConfiguracaoAgenda& GetGerenciadorConfigAgenda();
  // The "Filtros" menu as it stands (built on first use, again after each change), the save entry enabled as the
  // user may change the current filter.
  const std::vector<TnKivItemMenuConfiguracao>& MenuConfiguracoes();
  // What a click on an entry does: create, save, load, rename the folder (asking the new name), delete (asking
  // first).
  void ExecutarItemMenu(const TnKivItemMenuConfiguracao& AItem);

  // ---- documents ---------------------------------------------------------------------------------------------------
  // The write-off documents of an occurrence, at most kMaxDocumentos, in the rows' order.
  QList<TnKivDocumentoAgenda> DocumentosOcorrencia(qint64 AOcorrenciaId) const;
  // Opens document AIndice (from 0) of the occurrence through OnAbrirUrl; a document without its portal id raises
  // EnField naming the search and its state.
  void AbrirDocumentoBaixaAutomatica(qint64 AOcorrenciaId, int AIndice);
  // How a document address is opened (the form sets the desktop's); the address carries the portal key and is
  // never logged.
  std::function<void(const QString& AUrl)> OnAbrirUrl;
  // The document's address for a portal id (set by the library that knows the portal; empty: none).
  static void DefinirUrlDocumento(std::function<QString(const QString& AIdOzi)> AUrl);

  // The chart templates the window loads ({"Graficos":[...]}), without spaces.
  static QString ModelosGraficos();

protected:
  void AntesConfigurar() override;
  void DepoisConfigurar() override;
  void ConfigurarCxGrid() override;
  void npqPowerParamParamChange(TnParam& AParam) override;

private:
  // How the grid's fields are filled from the rows of the agenda statement.
  std::vector<TnCampoCarga> CamposGrid(TnClientDataSet& AOcorrencias);
  void AoPostarLinha();
  qint64 IdDoBookmark(qint64 ABookmark) const;
  void ConfigurarLinksFiltros();

  std::unique_ptr<TnClientDataSet> FDataSet;
  std::unique_ptr<TnClientDataSet> FBaixas;
  std::shared_ptr<TnKivViewGridPadraoCx> FViewGridPadraoCx;
  std::unique_ptr<TnKivAgendaTributariaViewModel> FViewModel;
  std::unique_ptr<TnKivGerenciadorConfiguracaoAgenda> FGerenciadorConfigAgenda;
  std::vector<TnKivItemMenuConfiguracao> FMenuConfigs;
  bool FCarregouPopupMenuConfigs = false;
  bool FEhPreenchimentoAutomatico = false;
  bool FPinSelecionado = false;
  bool FFiltrosVisiveis = true;
  bool FIsAdmin = false;
  // While Executar runs with a window: reports the fill of the grid and raises EAbort when the user cancelled.
  std::function<void(const QString& ATexto)> FAcompanharCarga;
  // While the grid is filled: the names shown for each list of responsible users met so far.
  QHash<QString, QString> FColaboradores;
  struct TnConexoesAgenda;
  std::unique_ptr<TnConexoesAgenda> FConexoes;
};
