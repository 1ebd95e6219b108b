#pragma once
// The models behind the grid manager: a proxy that sorts on several columns and a proxy that groups the sorted rows
// into a tree and adds the check-box selection column. The grid manager (nGerenteGrid_U.h) wires them and its views
// show them; nothing here knows the dataset, only the item model's roles, and nothing here is a widget.
#include <QAbstractItemModel>
#include <QColor>
#include <QHash>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class QCollator;

// Roles the grouping proxy answers besides the item model's own (BookmarkRole = UserRole + 1, FieldNameRole + 2).
namespace TnPapelGrid {
inline constexpr int EhGrupo = Qt::UserRole + 50;      // true on group rows
inline constexpr int TotalGrupo = Qt::UserRole + 51;   // data rows under a group row
inline constexpr int ValorGrupo = Qt::UserRole + 52;   // the grouped value (edit value)
inline constexpr int NivelGrupo = Qt::UserRole + 53;   // 0 for the outermost grouping level
inline constexpr int MarcadoTodos = Qt::UserRole + 54; // header of the selection column: Qt::CheckState
}  // namespace TnPapelGrid

namespace Nutilgrid {
// The text as the grid sorts it: accents removed and case folded ("Álvaro" and "alvaro" give one key).
QString ChaveTexto(const QString& ATexto);
// Orders two cell values: null first; texts by the folded key under a Portuguese collator; numbers and dates by
// value. 0 when equal under these rules.
int CompararValores(const QVariant& A, const QVariant& B);
}  // namespace Nutilgrid

// One sort key of the sorting proxy: a source column and its direction. Exata: equal folded texts are then ordered
// by their exact text, so that rows of one exact value stay together (grouped columns).
struct TnChaveOrdenacaoGrid {
  int Coluna = -1;
  Qt::SortOrder Ordem = Qt::AscendingOrder;
  bool Exata = false;
};

// Sorts the dataset's rows by a list of keys; without keys the rows keep the dataset's own order. The dataset itself
// compares texts by code, which puts "Álvaro" after "Bruno"; the grid sorts for people.
class TnProxyOrdenacaoGrid : public QSortFilterProxyModel {
  Q_OBJECT
public:
  explicit TnProxyOrdenacaoGrid(QObject* AParent = nullptr);
  ~TnProxyOrdenacaoGrid() override;

  void SetChaves(const QVector<TnChaveOrdenacaoGrid>& AChaves);
  const QVector<TnChaveOrdenacaoGrid>& Chaves() const { return FChaves; }
  void setSourceModel(QAbstractItemModel* AModelo) override;
  // Only the rows that show this text in some column (without regard to case or accents); empty: every row.
  void SetTextoPesquisa(const QString& ATexto);
  const QString& TextoPesquisa() const { return FPesquisa; }

protected:
  bool lessThan(const QModelIndex& AEsquerda, const QModelIndex& ADireita) const override;
  bool filterAcceptsRow(int ALinha, const QModelIndex& APai) const override;

private:
  void AoAlterarDados(const QModelIndex& AInicio, const QModelIndex& AFim);
  QVariant ValorChave(int ALinha, const TnChaveOrdenacaoGrid& AChave) const;
  // Orders two source rows by the keys (0 when they tie), as lessThan without the places below.
  int CompararLinhas(int AEsquerda, int ADireita) const;
  // Every row's place under the keys, found by one sort of the rows over their keys read once (each distinct text
  // collated once): the proxy's own sort then compares two numbers, not two collated texts read through the model.
  void CalcularPosicoes() const;
  void DescartarPosicoes() { FPosicoes.clear(); }
  QVector<TnChaveOrdenacaoGrid> FChaves;
  QString FPesquisa;  // folded: lower case, without accents
  QMetaObject::Connection FConexaoDados;
  std::vector<QMetaObject::Connection> FConexoesFonte;
  mutable QVector<int> FPosicoes;  // per source row; empty until a sort needs it, after any change of the rows
};

// Builds the grid's tree over the sorted rows: with grouping columns, group rows are parents (one level per column)
// and data rows their children; without, a flat list. Column 0 is its own fixed column, source column n is column
// n + 1: the fixed column carries the tree, the group rows' text (spanning the row) and the virtual selection check
// (kept by bookmark). It also answers per-row colours, check-box data columns and read-only columns on behalf of the
// grid manager; those are given by source column.
class TnProxyGrupoGrid : public QAbstractItemModel {
  Q_OBJECT
public:
  explicit TnProxyGrupoGrid(QObject* AParent = nullptr);
  ~TnProxyGrupoGrid() override;

  void SetSourceModel(QAbstractItemModel* AModelo);
  QAbstractItemModel* SourceModel() const { return FFonte; }

  // Grouping columns of the source, outermost first. The source must be sorted with them as its first keys.
  void SetColunasGrupo(const QVector<int>& AColunas);
  const QVector<int>& ColunasGrupo() const { return FColunasGrupo; }
  // Changes between the two (the source's new order, the grouping columns) are shown by one reset and one
  // rebuild at the end, not one each.
  void IniciarAlteracao() { Iniciar(); }
  void TerminarAlteracao() { Terminar(); }
  // "TOTAL: %1" by default; %1 is the number of data rows of the group.
  void SetFormatoTotal(const QString& AFormato);

  void SetColunaSelecao(bool AAtiva);
  bool ColunaSelecaoAtiva() const { return FSelecao; }
  int ColunaSelecao() const;  // 0, the fixed column; -1 when off
  bool Selecionado(qint64 ABookmark) const { return FSelecionados.contains(ABookmark); }
  void SetSelecionado(qint64 ABookmark, bool AValor);
  // Every data row shown (true) or none at all (false).
  void SelecionarTodos(bool AValor);
  // The selected rows among those shown, in the source's order.
  QVector<qint64> BookmarksSelecionados() const;
  Qt::CheckState EstadoSelecaoTodos() const;

  void SetColunasSomenteLeitura(const QSet<int>& AColunas) { FSomenteLeitura = AColunas; }
  void SetSomenteLeituraGeral(bool AValor) { FSomenteLeituraGeral = AValor; }
  void SetColunasCheckBox(const QSet<int>& AColunas);
  void SetCaptions(const QHash<int, QString>& ACaptions);  // header texts that replace the source's
  std::function<QColor(qint64 ABookmark)> CorFundo;
  std::function<QColor(qint64 ABookmark)> CorFonte;

  // The row's bookmark (BookmarkRole); a model without bookmarks gives the row of the model under the proxies.
  qint64 BookmarkDaLinhaFonte(int ALinhaFonte) const;
  // Source row (in the sorting proxy) of a data row; -1 for group rows and the root.
  int LinhaFonte(const QModelIndex& AIndice) const;
  QModelIndex IndiceDaLinhaFonte(int ALinhaFonte, int AColuna = 0) const;  // AColuna: of this model
  // The path of group values down to a group row, as text (keeps collapsed groups across rebuilds).
  QString CaminhoGrupo(const QModelIndex& AIndice) const;

  QModelIndex index(int ALinha, int AColuna, const QModelIndex& APai = {}) const override;
  QModelIndex parent(const QModelIndex& AIndice) const override;
  int rowCount(const QModelIndex& APai = {}) const override;
  int columnCount(const QModelIndex& APai = {}) const override;
  bool hasChildren(const QModelIndex& APai = {}) const override;
  QVariant data(const QModelIndex& AIndice, int APapel = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& AIndice, const QVariant& AValor, int APapel = Qt::EditRole) override;
  QVariant headerData(int ASecao, Qt::Orientation AOrientacao, int APapel = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndice) const override;

Q_SIGNALS:
  void SelecaoAlterada();
  // After a reset has reached every view of the model (modelReset is heard by each in turn): a current row set
  // here is set on views that show the new rows already, and lays each out once.
  void ResetConcluido();

private:
  struct TnNo;
  TnNo* NoPai(const QModelIndex& AIndice) const;
  TnNo* NoGrupo(const QModelIndex& AIndice) const;  // the group node of a group row
  void Reconstruir();
  void Iniciar();
  void Terminar();
  void TerminarReset();
  void AoAlterarDados(const QModelIndex& AInicio, const QModelIndex& AFim, const QList<int>& APapeis);
  void NotificarSelecao();

  QAbstractItemModel* FFonte = nullptr;
  std::vector<QMetaObject::Connection> FConexoes;
  std::unique_ptr<TnNo> FRaiz;
  QVector<QPair<TnNo*, int>> FPosicaoLinha;  // per source row: its parent node and place
  // the source's columns at the last rebuild (every change of them rebuilds): the tree view asks for an index of
  // every row, and each asks the column count
  int FColunasFonte = 0;
  QVector<int> FColunasGrupo;
  QString FFormatoTotal;
  bool FSelecao = false;
  QSet<qint64> FSelecionados;
  QSet<int> FSomenteLeitura;
  QSet<int> FCheckBox;
  QHash<int, QString> FCaptions;
  bool FSomenteLeituraGeral = false;
  int FResetando = 0;
};
