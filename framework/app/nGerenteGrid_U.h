#pragma once
// TnGerentecxGrid: the state of the grid of a client dataset, without any widget. It shows the dataset's item model
// through a sorting proxy and a grouping proxy (the grid never holds data of its own) and keeps the column state by
// field name, so that the layout survives the model's resets and can be saved per user: columns, visibility, order,
// widths, sort keys, grouping levels and collapsed groups, the check-box selection column, the current row (a
// selection model every bound view shares) and the grid's options. Data modules own it and drive it under a bare
// QCoreApplication; the grid widget (ui/nVisaoGrid_U.h) is a view bound to it, made only by a form.
#include "app/nDicionarioDados_U.h"
#include "core/nEvento_U.h"

#include <QColor>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractItemModel;
class QItemSelectionModel;
class QModelIndex;
class TnClientDataSet;
class TnClientDataSetModel;
class TnGerentecxGrid;
class TnProxyGrupoGrid;
class TnProxyOrdenacaoGrid;

using TnBookmark = qint64;  // as in db/nClientDataSet_U.h

enum class TnOrdemColuna : quint8 { Nenhuma, Ascendente, Descendente };

// One button of a column's cells: its caption (empty: the cell's own text, and a cell without text shows none), the
// hint shown while the mouse rests on it, and what a click does with the row.
struct TnBotaoColunaGrid {
  QString Caption;
  QString Hint;
  std::function<void(TnBookmark)> OnClique;
};

// One column of the grid, known by its field name. The object lives as long as the manager, also while its field
// is not shown by the model (Existe() false); setters apply at once.
class TnGerenteColuna {
public:
  TnGerenteColuna(TnGerentecxGrid* AGerente, QString AFieldName);
  TnGerenteColuna(const TnGerenteColuna&) = delete;
  TnGerenteColuna& operator=(const TnGerenteColuna&) = delete;

  const QString& FieldName() const { return FFieldName; }
  bool Existe() const { return FLogica >= 0; }
  int ColunaModelo() const { return FLogica >= 0 ? FLogica + 1 : -1; }  // in the view's model; -1 when absent

  QString GetCaption() const;  // the field's label unless set here
  void SetCaption(const QString& ACaption);
  bool GetVisivel() const { return FVisivel; }
  void SetVisivel(bool AValor);
  // Place among the grid's columns, hidden ones included (0 = first); a place past the end puts it last.
  int GetIndex() const;
  void SetIndex(int AIndex);
  int GetLargura() const;  // pixels; the views' default until set or resized
  void SetLargura(int ALargura);
  int LarguraDefinida() const { return FLargura; }  // 0 while nobody set or resized it
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool AValor);
  bool GetEnabled() const { return !FReadOnly; }
  void SetEnabled(bool AValor) { SetReadOnly(!AValor); }
  // A yes/no field drawn as a check box; a click writes and posts the row at once.
  bool GetCheckBox() const { return FCheckBox; }
  void SetCheckBox(bool AValor);
  int GetGroupIndex() const;  // -1: not grouped; 0 the outermost level
  void SetGroupIndex(int AIndex);
  TnOrdemColuna GetOrdem() const;
  void SetOrdem(TnOrdemColuna AOrdem);  // a new sorted column becomes the last sort key

  // The editor a cell of the column opens (a combo, a check list, yes/no...), with its options; none: the grid's
  // plain editor of the value.
  void SetEditor(TnTipoEditor ATipo, const QList<TnOpcaoParametro>& AOpcoes = {});
  const std::optional<TnTipoEditor>& TipoEditor() const { return FTipoEditor; }
  const QList<TnOpcaoParametro>& Opcoes() const { return FOpcoes; }

  // Buttons side by side in every cell, in this order; an empty list leaves plain cells. A button without a click
  // handler is left out.
  void SetBotoes(std::vector<TnBotaoColunaGrid> ABotoes);
  const std::vector<TnBotaoColunaGrid>& Botoes() const { return FBotoes; }
  // One button (SetBotoes with it alone); an empty handler takes the buttons off.
  void SetBotao(const QString& ACaption, std::function<void(TnBookmark)> AOnClique);
  bool TemBotao() const { return !FBotoes.empty(); }
  QString BotaoCaption() const { return FBotoes.empty() ? QString() : FBotoes.front().Caption; }
  // Runs button AIndice (0 the first) of that row as a click would: nothing on a row whose cell shows no button, or
  // for an index the column does not have.
  void ClicarBotao(TnBookmark ABookmark, int AIndice = 0) const;

  // Replaces sorting on a click of this column's header.
  std::function<void()> OnCliqueCabecalho;

private:
  friend class TnGerentecxGrid;
  TnGerentecxGrid* FGerente;
  QString FFieldName;
  int FLogica = -1;  // column of the shown model (the view's model puts its fixed column before)
  QString FCaption;
  bool FVisivel = true;
  int FLargura = 0;  // 0: the views' default
  bool FReadOnly = false;
  bool FCheckBox = false;
  std::vector<TnBotaoColunaGrid> FBotoes;
  std::optional<TnTipoEditor> FTipoEditor;
  QList<TnOpcaoParametro> FOpcoes;
};

// Where grid layouts are kept: read gives an empty text when nothing was saved under the key.
struct TnArmazenamentoLayoutGrid {
  std::function<QString(const QString& AChave)> Ler;
  std::function<void(const QString& AChave, const QString& AJson)> Gravar;
  bool Definido() const { return Ler && Gravar; }
};

class TnGerentecxGrid : public QObject {
  Q_OBJECT
public:
  explicit TnGerentecxGrid(QObject* AParent = nullptr);
  TnGerentecxGrid(TnClientDataSet* ADataSet, QObject* AParent = nullptr, const QString& ANomeGrid = {});
  ~TnGerentecxGrid() override;

  void SetDataSet(TnClientDataSet* ADataSet);
  TnClientDataSet* DataSet() const { return FDataSet; }
  // Any other table model (not owned): columns named by its FieldNameRole header, else by its header text; rows
  // known by BookmarkRole, else by row number. No dataset cursor follows the grid then.
  void SetModelo(QAbstractItemModel* AModelo);
  // The grid's table view as its views show it: the grouping proxy, with the group rows and the fixed first column
  // (tree, group text, selection check) before the fields.
  TnProxyGrupoGrid* ActiveView() const { return FProxyGrupo; }
  QAbstractItemModel* Modelo() const;  // the same model, for views
  // The current row and the selected rows, shared by every view bound to the grid.
  QItemSelectionModel* SelectionModel() const { return FSelecao; }

  // Columns, looked up by field name without regard to case.
  TnGerenteColuna* GetColuna(const QString& ANome) const;
  std::vector<TnGerenteColuna*> Colunas() const;  // the fields shown by the model, in the dataset's field order
  std::vector<TnGerenteColuna*> ColunasNaOrdem() const;  // the same, in the grid's order (left to right)
  void BeginUpdate();  // batches column changes; EndUpdate applies them once
  void EndUpdate();

  // Options (the views follow them)
  bool PodeSelecionarCelula() const { return FPodeSelecionarCelula; }
  void SetPodeSelecionarCelula(bool AValor);  // false: whole rows are selected
  bool PodeOrdenarCampos() const { return FPodeOrdenarCampos; }
  void SetPodeOrdenarCampos(bool AValor);  // header clicks sort (shift adds a key, ctrl removes it)
  bool GridReadOnly() const { return FGridReadOnly; }
  void SetGridReadOnly(bool AValor);
  bool ExibirNavigator() const { return FExibirNavigator; }
  void SetExibirNavigator(bool AValor);
  bool GridAutoInsert() const { return FGridAutoInsert; }
  void SetGridAutoInsert(bool AValor);  // the navigator offers insertion
  bool GridDeletar() const { return FGridDeletar; }
  void SetGridDeletar(bool AValor);  // the navigator and Ctrl+Del delete the current row, after confirmation
  bool MostrarOcultarAgrupamento() const { return FMostrarAgrupamento; }
  void SetMostrarOcultarAgrupamento(bool AValor);  // the group-by box
  // What the views show in the grid's place when a read gave no rows ("Nenhuma ocorrência para os filtros
  // informados"); empty: nothing. Not before the first read of a dataset.
  const QString& TextoVazio() const { return FTextoVazio; }
  void SetTextoVazio(const QString& ATexto);

  // Sorting: keys by field name, first key first.
  using TnChaves = QVector<QPair<QString, Qt::SortOrder>>;
  void SetOrdenacao(const TnChaves& AChaves);
  TnChaves Ordenacao() const;
  void LimparOrdenacao();
  // What a click on the header of a model column does: the column's own handler, else sorting by it (alone; shift
  // adds or inverts a key, ctrl removes it). On the fixed column it checks or clears every row.
  void ClicarCabecalho(int AColunaModelo, Qt::KeyboardModifiers AModificadores = Qt::NoModifier);

  // The search of a look-up: only the rows showing this text in some column (without regard to case or accents);
  // empty shows every row. A search makes its first row shown current (the dataset's cursor follows), or none when
  // it shows no row; clearing it keeps the dataset's row.
  void SetTextoPesquisa(const QString& ATexto);
  QString TextoPesquisa() const;

  // Grouping: field names, outermost level first. Group rows read "Caption: value (TOTAL: n)".
  void SetAgrupamento(const QStringList& ACampos);
  QStringList Agrupamento() const;
  void SetFormatoTotalGrupo(const QString& AFormato);  // "TOTAL: %1"
  // Collapsed groups, kept by the path of their values so that they stay collapsed across the model's rebuilds.
  void ExpandirGrupos(bool AExpandir);
  bool GrupoRecolhido(const QModelIndex& AGrupo) const;
  void SetGrupoRecolhido(const QModelIndex& AGrupo, bool ARecolhido);

  // The check-box selection column: a virtual first column, with a select-all check in its header.
  void SetColunaSelecao(bool AAtiva);
  bool ColunaSelecao() const;
  void SelecionarTodos(bool AValor);
  bool Selecionado(TnBookmark ABookmark) const;
  void SetSelecionado(TnBookmark ABookmark, bool AValor);
  QVector<TnBookmark> BookmarksSelecionados() const;  // in the dataset's order
  Qt::CheckState EstadoSelecaoTodos() const;

  // Rows of the view's model
  TnBookmark BookmarkDoIndice(const QModelIndex& AIndice) const;  // -1 for group rows
  QModelIndex IndiceDoBookmark(TnBookmark ABookmark, const QString& ACampo = {}) const;
  TnBookmark BookmarkAtual() const;
  // Makes the row current, as a click on it does (the dataset's cursor follows).
  void SetBookmarkAtual(TnBookmark ABookmark);
  // Puts the current row on the dataset's cursor (after a view reset its own state).
  void SeguirCursor();
  // The rows as the views show them (sorted, searched, grouped): how many, the current one's place among them from 1
  // (0 when none is current), and the navigator's moves through them.
  int LinhasNaVista() const;
  int PosicaoNaVista() const;
  enum class TnMovimentoVista : quint8 { Primeira, Anterior, Proxima, Ultima };
  void MoverNaVista(TnMovimentoVista AMovimento);
  // Makes the row current, alone selected, and asks the views to put the keyboard focus on its cell of that field
  // (a value to mend, say); nothing for a row the grid does not show.
  void FocarCelula(TnBookmark ABookmark, const QString& ACampo);
  // Deletes the dataset's current row after the user confirms, when the grid allows deleting.
  void ExcluirAtual();
  // Why the dataset refused the last value typed into a cell; empty when it took it.
  QString UltimoErroEdicao() const;

  // Per-row colours; an invalid colour keeps the default.
  void SetCoresLinha(std::function<QColor(TnBookmark)> AFundo, std::function<QColor(TnBookmark)> AFonte = {});
  void AtualizarCores();

  // What a user's drag of a column header does: the column goes to that place (hidden columns counted), then
  // the OnColunaMovida handlers run, in the order connected, each failure shown as a message.
  void MoverColuna(TnGerenteColuna& AColuna, int AIndex);
  TnEvento<TnGerenteColuna&> OnColunaMovida;
  // Widths the user gave in a view (no re-apply: the view shows them already).
  void RegistrarLargura(TnGerenteColuna& AColuna, int ALargura);
  // The width of a column nobody sized; the views set their own.
  int LarguraPadrao() const { return FLarguraPadrao; }
  void SetLarguraPadrao(int ALargura) { FLarguraPadrao = ALargura > 0 ? ALargura : FLarguraPadrao; }

  // Layout per user: visible columns, order, widths, sort and grouping, as a JSON text.
  void SetNomeGrid(const QString& ANome) { FNomeGrid = ANome; }
  const QString& NomeGrid() const { return FNomeGrid; }
  QString ChaveLayout() const;  // grid name and the logged user's code
  QString LayoutJson() const;
  void AplicarLayoutJson(const QString& AJson);  // raises Exception on a malformed text
  void SetArmazenamentoLayout(TnArmazenamentoLayoutGrid AArmazenamento);
  // For every grid without its own storage; undefined: a QSettings file (grids.ini) in the configuration folder.
  static void DefinirArmazenamentoLayoutPadrao(TnArmazenamentoLayoutGrid AArmazenamento);
  void SalvarLayout();
  // False when nothing was saved for this grid and user. A saved text that cannot be read is logged and skipped.
  bool RestaurarLayout();
  bool RestoreCFGFromIni() { return RestaurarLayout(); }
  // On (default): a grid whose layout was restored saves it again when destroyed, as it was while its columns were
  // last there (a window's dataset may go before the grid does).
  void SetGravarCfgGrid(bool AValor) { FGravarCfgGrid = AValor; }
  bool GravarCfgGrid() const { return FGravarCfgGrid; }

  // Column operations the module relies on (names as GetColuna knows them; unknown names are ignored).
  bool ColumnExists(const QString& ANome) const;
  bool ColumnIsVisible(const QString& ANome) const;
  void SetVisibleColumn(const QString& ANome, bool AVisible);
  void SetVisibleAllColumns(bool AVisible);
  void SetColumnPosition(const QString& ANome, int AIndex);
  void SetGroupColumn(const QString& ANome, bool AGrouped);  // grouped: becomes the innermost level
  void RemoveAllGroups();
  void SetSortDirectionColumn(const QString& ANome, const QString& ADirecao);  // "asc", "desc", else none
  QString GetSortDirectionColumn(const QString& ANome) const;
  QStringList GetNomesColunas() const;    // upper case, in the manager's order
  QStringList GetGroupColumns() const;    // in the manager's order
  QStringList GetVisibleColumns() const;  // left to right
  // Hides every column, then shows the listed ones ("A;B;C"), each moved to its place in the list.
  void SetVisibleColumns(const QString& ALista);
  // Keeps that column last whenever the user moves a column, for the life of the manager.
  void GarantirColunaSempreNoFinal(const QString& ANome);

Q_SIGNALS:
  // For the views: the columns' state (order, visibility, widths, captions, buttons) to show again; sorting and
  // grouping (indicators, tree, group-by box); the options; the collapsed groups; the row colours.
  void ColunasAlteradas();
  void OrdenacaoAlterada();
  void OpcoesAlteradas();
  void ExpansaoAlterada();
  void CoresAlteradas();
  // The rows and the dataset's state changed (the navigator follows).
  void EstadoDadosAlterado();
  // FocarCelula: the views focus that cell.
  void FocoCelulaPedido(TnBookmark ABookmark, const QString& ACampo);

private:
  friend class TnGerenteColuna;
  void Montar();
  void SincronizarColunas();
  QString NomeColunaModelo(int AColuna) const;
  void LigarModelo(QAbstractItemModel* AModelo);
  void AplicarColunas();
  void AplicarOrdenacao();
  void Aplicar(bool AOrdenacao);
  void AoResetarModelo();
  void AoMudarAtual(const QModelIndex& AAtual);
  TnGerenteColuna* ColunaDaLogica(int ALogica) const;
  void ExecutarProtegido(const std::function<void()>& AAcao);

  TnClientDataSet* FDataSet = nullptr;
  QAbstractItemModel* FModelo = nullptr;
  TnClientDataSetModel* FModeloDados = nullptr;  // FModelo when it is a dataset's
  TnProxyOrdenacaoGrid* FProxyOrdenacao;
  TnProxyGrupoGrid* FProxyGrupo;
  QItemSelectionModel* FSelecao;
  std::vector<QMetaObject::Connection> FConexoesDataSet;

  std::vector<std::unique_ptr<TnGerenteColuna>> FColunas;  // every column ever known, stable addresses
  std::vector<TnGerenteColuna*> FOrdem;                    // the present ones, in grid order
  QVector<QPair<TnGerenteColuna*, Qt::SortOrder>> FChavesOrdem;
  QVector<TnGerenteColuna*> FGrupos;
  QStringList FGruposRecolhidos;
  TnConexoes FConexoesProprias;  // the manager's own handlers on its events

  bool FPodeSelecionarCelula = false;
  bool FPodeOrdenarCampos = true;
  bool FGridReadOnly = false;
  bool FExibirNavigator = false;
  bool FGridAutoInsert = false;
  bool FGridDeletar = false;
  bool FMostrarAgrupamento = true;
  QString FTextoVazio;
  bool FGravarCfgGrid = true;
  bool FLayoutRestaurado = false;
  int FAtualizando = 0;
  bool FPendente = false;
  bool FSincronizando = false;
  int FLarguraPadrao = 100;
  QString FNomeGrid;
  QString FLayoutGuardado;  // the layout as it was when the last model with columns left
  TnArmazenamentoLayoutGrid FArmazenamento;
};

// The column helpers by their module names, over a grid manager.
namespace TnKivCXGridHelpers {
inline void SetVisibleColumns(TnGerentecxGrid& AGerente, const QString& ALista) { AGerente.SetVisibleColumns(ALista); }
inline void GarantirColunaSempreNoFinal(TnGerentecxGrid& AGerente, const QString& ANome) {
  AGerente.GarantirColunaSempreNoFinal(ANome);
}
}  // namespace TnKivCXGridHelpers
