#pragma once
// TnTabelaIds: a list of ids as a table of the session, for the statements of one job that go over thousands of them
// ("... where ID in (select ID from <table>)"): each statement stays short, prepared and planned once, where a list of
// literals would be taken apart again by every statement. The connection's dialect says how the table is made, keyed
// and filled: SQLite holds the id as the row's own key; PostgreSQL keys the table once it is filled (from the sorted
// ids: half the cost of a key kept up row by row) and reads its figures for the planner. The ids reach the database
// as one bound JSON text a statement: a flat array, or on a server runs of consecutive ids as [first,last] pairs
// where most of them run (occurrences are generated a company at a time). A row may carry integer columns after its
// id; a table whose ids repeat (pairs of an id and a value) is made without a key.
//
// The table is the session's and the job's that fills it: Criar makes it anew (dropping one of the same name, whose
// dead rows PostgreSQL would go through again), in the caller's transaction when one is open, so that on PostgreSQL
// it goes with the job's rollback. A job that fills it again and again through statements prepared over it empties it
// instead (Esvaziar): a table made again would leave those statements on the old one. Such a table is keyed from the
// start: figures read from its first chunk mislead the planner for the next ones (a batch movement of 10,000
// occurrences took 1.6 times as long), and a key built after each fill would cost more than the rows.
//
// The other way, Selecionar reads the ids of a SELECT into a list: on a server as one text, a row per id costing its
// driver a result of its own each.
//
//   TnTabelaIds contadas(QStringLiteral("KIVTMPCONTADAS"));
//   contadas.Criar();
//   contadas.Incluir(ids, [&] { progresso.AvancarTotal(); });  // ascending, each once
//   contadas.Chavear();
//   TnComandoPreparado(QStringLiteral("delete from T where ID in (") + contadas.Ids() + u')').Executar();
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <span>

class TnComandoPreparado;
class TnDMConexao;

class TnTabelaIds {
public:
  // An integer column after the id: its name and neutral type (INTEGER, BIGINT).
  struct TnColuna {
    QString Nome;
    QString Tipo;
  };
  enum class TnChave : quint8 { Unica, Nenhuma };

  // ANome a checked identifier; ACon the process connection when null. Nothing is made yet.
  explicit TnTabelaIds(const QString& ANome, const QList<TnColuna>& AColunas = {}, TnChave AChave = TnChave::Unica,
                       TnDMConexao* ACon = nullptr);
  ~TnTabelaIds();
  TnTabelaIds(const TnTabelaIds&) = delete;
  TnTabelaIds& operator=(const TnTabelaIds&) = delete;

  const QString& Nome() const { return FNome; }
  // "select ID from <table>": the subquery that stands for the ids.
  QString Ids() const;

  // The table made anew, empty. AChaveJa: keyed from the start (the key kept up as the rows come), for a table that
  // takes a few thousand ids or is emptied and filled again chunk after chunk; else Chavear keys it once it is filled.
  void Criar(bool AChaveJa = false);
  // Its rows gone, the table kept.
  void Esvaziar();
  // AIds (ascending, each once; ids taken from a list are put so by IdsOrdenados) into the table, ATamanhoLote a
  // statement; AAposLote after each statement (a progress step; it may raise to stop the job).
  void Incluir(std::span<const qint64> AIds, const std::function<void()>& AAposLote = {},
               qsizetype ATamanhoLote = TamanhoLote);
  // Rows as one JSON text of arrays, the id and then the columns in their order ("[[7,1],[8,null]]").
  void IncluirLinhas(const QString& AJson);
  // The ids ASelect reads (its first column), by one statement: the locks of a locking SELECT are taken by it.
  void IncluirConsulta(const QString& ASelect);
  // After the fill: the key, where the dialect makes it then and Criar did not, and the planner's figures.
  void Chavear();

  // AIds ascending and each once, copied only when they are not.
  static QList<qint64> IdsOrdenados(const QList<qint64>& AIds);
  // The ids ASelect reads in its column ID, ascending (ASelect orders them so). AAcompanhar is called every few
  // thousand ids read row by row (it may raise to stop the read).
  static QList<qint64> Selecionar(const QString& ASelect, const std::function<void()>& AAcompanhar = {},
                                  TnDMConexao* ACon = nullptr);

  static constexpr qsizetype TamanhoLote = 10000;

private:
  TnDMConexao& FCon;
  QString FNome;
  QList<TnColuna> FColunas;
  TnChave FChave;
  bool FChaveada = false;
  // the statements that fill it, prepared once the table is there: flat ids, runs of ids, rows
  std::unique_ptr<TnComandoPreparado> FIncluirIds, FIncluirFaixas, FIncluirLinhas;
};
