#pragma once
// TnComandoPreparado: one statement prepared once on a connection and run many times with bound values, for the
// paths that write many rows of the same shape (the calendar's occurrences, a movement's chunks). Values are bound
// as the framework binds parameters (dates as the wall-clock text, booleans as '1'/'0'); a failure raises the
// connection's classified error, inside the caller's transaction. On SQLite the statement is prepared and bound
// through SQLite's own interface: Qt's driver renames every "?" to a named parameter, which SQLite looks up one by
// one (a statement of a thousand parameters costs more to prepare than to run), and copies each value through a
// name lookup of its own when binding.
//
// A SELECT is read forward only through the same object: Proxima runs it with the values defined and steps through
// its rows, and the typed reads give each column as the client dataset converts the driver's value (on SQLite read
// straight from SQLite, without a QVariant per value).
#include <QString>
#include <QVariant>
#include <memory>

class TnDMConexao;
class QDate;
class QDateTime;
class QSqlQuery;

class TnComandoPreparado {
public:
  // Prepares ASql (positional "?" placeholders) on ACon, the process connection when null. Raises when the
  // database refuses the statement.
  explicit TnComandoPreparado(const QString& ASql, TnDMConexao* ACon = nullptr);
  ~TnComandoPreparado();
  TnComandoPreparado(const TnComandoPreparado&) = delete;
  TnComandoPreparado& operator=(const TnComandoPreparado&) = delete;

  // Whether values reach the database of ACon (the process connection when null) through its own binding, one
  // call a value (SQLite): there, many placeholders cost less than one long text the statement has to take apart.
  static bool VinculoDireto(TnDMConexao* ACon = nullptr);

  // The value of the placeholder at AIndice (0-based) for the next run.
  void Definir(int AIndice, const QVariant& AValor);
  // An integer, or null, for it: the ids a batch binds by the hundred, without a QVariant each.
  void DefinirInteiro(int AIndice, qint64 AValor);
  void DefinirNulo(int AIndice);
  // Runs the statement with the values defined; returns the rows it affected.
  int Executar();

  // The next row of the statement's result; the first call runs it with the values defined. After the last row it
  // returns false and lets go of the result: the next call runs the statement again. Raises what the database
  // raises. On PostgreSQL the rows come one by one: another statement run on the connection meanwhile ends the
  // result.
  bool Proxima();
  // Lets go of a result not read to its end (Definir, Executar and the destructor do it too).
  void Encerrar();
  // The column AColuna (0-based) of the current row. Null reads as 0, false, a null text and an invalid date-time.
  bool Nulo(int AColuna) const;
  qint64 Inteiro(int AColuna) const;
  bool Logico(int AColuna) const;   // '1'/'0' and the other yes/no texts the client dataset takes
  QString Texto(int AColuna) const;
  QDateTime DataHora(int AColuna) const;  // the stored wall-clock time, as a local date-time
  QDate Data(int AColuna) const;          // its day, without the local date-time (cheaper)
  QVariant Valor(int AColuna) const;      // the driver's own value

private:
  void ExigirLinha(int AColuna) const;

  TnDMConexao& FCon;
  QString FSql;
  std::unique_ptr<QSqlQuery> FQuery;  // null on SQLite
  struct TnSqlite;
  std::unique_ptr<TnSqlite> FSqlite;
  bool FLendo = false;  // a result is open
  int FColunas = 0;     // of the result
};
