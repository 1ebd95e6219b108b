#pragma once
// TnVisaoGrid: the grid widget, a view bound to a grid manager (app/nGerenteGrid_U.h) that holds all the grid's
// state. It shows the manager's model in a tree view (sharing its current row and selection), with an optional
// group-by box above and a navigator below, and hands every user gesture (moving, sizing or clicking a column
// header, collapsing a group, the header menu, a button cell) back to the manager. Only forms make it; the manager
// must outlive it or the view goes blank when the manager goes.
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

class QLabel;
class QMenu;
class QTreeView;
class TnDelegateBotaoGrid;
class TnDMClientDataSet;
class TnGerenteColuna;
class TnGerentecxGrid;
class TnVisaoGrid;
using TnBookmark = qint64;  // as in db/nClientDataSet_U.h

// The grid's header: a sort indicator on every sorted column (the plain header shows one), the select-all check on
// the selection column, and a drag of a section out of the header (to the group-by box).
class TnCabecalhoGrid : public QHeaderView {
  Q_OBJECT
public:
  static constexpr const char* MimeColuna = "application/x-kiv-coluna-grid";

  explicit TnCabecalhoGrid(QWidget* AParent = nullptr);
  void SetOrdens(const QHash<int, Qt::SortOrder>& AOrdens);
  void SetSecaoSelecao(int ASecao) { FSecaoSelecao = ASecao; }
  void SetPermitirArrastarParaFora(bool AValor) { FArrastarParaFora = AValor; }

protected:
  void initStyleOptionForIndex(QStyleOptionHeader* AOpcao, int ALogica) const override;
  void paintSection(QPainter* APintor, const QRect& ARet, int ALogica) const override;
  void mousePressEvent(QMouseEvent* AEvento) override;
  void mouseMoveEvent(QMouseEvent* AEvento) override;

private:
  QHash<int, Qt::SortOrder> FOrdens;
  int FSecaoSelecao = -1;
  bool FArrastarParaFora = false;
  int FSecaoPressionada = -1;
  QPoint FPontoPressao;
};

// Push buttons drawn side by side in every data cell of a column, each taking an equal share of the cell; a click
// calls back with the cell and the button's index. A caption is fixed, or the cell's own text when empty (a cell
// without text has no button then); each button has its hint.
class TnDelegateBotaoGrid : public QStyledItemDelegate {
  Q_OBJECT
public:
  TnDelegateBotaoGrid(QStringList ACaptions, QStringList ADicas,
                      std::function<void(const QModelIndex&, int ABotao)> AOnClique, QObject* AParent);
  void paint(QPainter* APintor, const QStyleOptionViewItem& AOpcao, const QModelIndex& AIndice) const override;
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
  // Runs the click as if the user pressed that button of the cell (keyboard, tests).
  void Clicar(const QModelIndex& AIndice, int ABotao = 0) const;
  const QStringList& Captions() const { return FCaptions; }
  QString Caption() const { return FCaptions.value(0); }
  // The button under APonto of a cell drawn in ACelula; -1 outside them.
  int BotaoEm(const QRect& ACelula, const QPoint& APonto) const;
  QRect RetanguloBotao(const QRect& ACelula, int ABotao) const;
  // The hint of that button; empty when it has none.
  QString Dica(int ABotao) const { return FDicas.value(ABotao); }
  const QStringList& Dicas() const { return FDicas; }

protected:
  bool editorEvent(QEvent* AEvento, QAbstractItemModel* AModelo, const QStyleOptionViewItem& AOpcao,
                   const QModelIndex& AIndice) override;

private:
  QString Texto(const QModelIndex& AIndice, int ABotao) const;
  bool TemBotoes(const QModelIndex& AIndice) const;
  QStringList FCaptions;
  QStringList FDicas;
  std::function<void(const QModelIndex&, int)> FOnClique;
};

// The editor of a cell: the column's own kind (a combo, a check list, yes/no: TnGerenteColuna::SetEditor) from the
// editor factory, else the plain editor of the value. A value the dataset refuses is not lost: the cell opens again
// with what the user typed, and the reason shows on the cell and in a message, as the record panel does.
class TnDelegateEdicaoGrid : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TnDelegateEdicaoGrid(TnVisaoGrid* AVisao);
  QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOpcao, const QModelIndex& AIndice) const override;
  void setEditorData(QWidget* AEditor, const QModelIndex& AIndice) const override;
  void setModelData(QWidget* AEditor, QAbstractItemModel* AModelo, const QModelIndex& AIndice) const override;
  void updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOpcao,
                            const QModelIndex& AIndice) const override;
  // The reason of the last refusal; empty once a value was taken.
  const QString& UltimoErro() const { return FErro; }

private:
  // The refused cell, by its row and field: the model is rebuilt when the dataset cancels the row's edit.
  bool EhRecusada(const QModelIndex& AIndice) const;
  TnVisaoGrid* FVisao;
  mutable qint64 FLinhaRecusada = -1;
  mutable QString FCampoRecusado;
  mutable QVariant FValorRecusado;
  mutable QString FErro;
};

class TnVisaoGrid : public QWidget {
  Q_OBJECT
public:
  TnVisaoGrid(TnGerentecxGrid& AGerente, QWidget* AParent = nullptr);
  ~TnVisaoGrid() override;

  TnGerentecxGrid* Gerente() const;
  QTreeView* View() const { return FView; }
  TnCabecalhoGrid* Cabecalho() const { return FCabecalho; }
  QWidget* CaixaAgrupamento() const { return FCaixaGrupo; }
  QWidget* Navegador() const { return FNavegador; }
  // Over the rows' place, when a read gave none: the manager's TextoVazio.
  QLabel* AvisoVazio() const { return FAvisoVazio; }
  // The delegate of a column's buttons, nullptr when it has none.
  TnDelegateBotaoGrid* DelegateBotao(const TnGerenteColuna& AColuna) const;

  // The hint of a cell: its whole text when the column is too narrow to show it (empty otherwise), or, in a column
  // of buttons, the hint of the button under APonto (viewport coordinates); the view shows it when the mouse rests
  // on the cell.
  QString DicaCelula(const QModelIndex& AIndice, const QPoint& APonto = {}) const;

  // The header's context menu for a model column ("Agrupar por esta coluna", sorting, hiding, the column list).
  QMenu* CriarMenuCabecalho(int AColunaModelo, QWidget* AParent);
  // The manager's column of a cell; nullptr for the fixed column.
  TnGerenteColuna* ColunaDoIndice(const QModelIndex& AIndice) const { return ColunaDaSecao(AIndice.column()); }
  TnDelegateEdicaoGrid* DelegateEdicao() const { return FDelegateEdicao; }

  // What a form does before it shows a module's grid: the text columns nobody sized get room for their names.
  static void LargurasIniciais(TnDMClientDataSet& ADM);

protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;

private:
  void Montar();
  void AplicarColunas();
  void AplicarOrdenacao();
  void AplicarOpcoes();
  void AoResetarModelo();
  void AoMoverSecao(int ALogica);
  void AoRedimensionarSecao(int ALogica, int ANovo);
  void AtualizarCaixaGrupo();
  void AtualizarNavegador();
  void AtualizarAvisoVazio();
  void RestaurarExpansao();
  void AoDestruirGerente();
  void FocarCelula(TnBookmark ABookmark, const QString& ACampo);
  TnGerenteColuna* ColunaDaSecao(int ALogica) const;

  QPointer<TnGerentecxGrid> FGerente;
  QTreeView* FView;
  TnCabecalhoGrid* FCabecalho;
  QWidget* FCaixaGrupo;
  QWidget* FNavegador;
  QLabel* FAvisoVazio = nullptr;
  bool FLeu = false;  // a read gave the grid its rows (the notice of none is for after a read)
  QHash<const TnGerenteColuna*, TnDelegateBotaoGrid*> FDelegates;  // children of this widget
  TnDelegateEdicaoGrid* FDelegateEdicao = nullptr;
  int FAplicando = 0;
};
