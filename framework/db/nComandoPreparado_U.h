#pragma once
// TnComandoPreparado: one statement prepared once on a connection and run many times with bound values, for the
// paths that write many rows of the same shape (the calendar's occurrences, a movement's chunks). Values are bound
// as the framework binds parameters (dates as the wall-clock text, booleans as '1'/'0'); a failure raises the
// connection's classified error, inside the caller's transaction. On SQLite the statement is prepared and bound
// through SQLite's own interface: Qt's driver renames every "?" to a named parameter, which SQLite looks up one by
// one (a statement of a thousand parameters costs more to prepare than to run), and copies each value through a
// name lookup of its own when binding.
#include <QString>
#include <QVariant>
#include <memory>

class TnDMConexao;
class QSqlQuery;

class TnComandoPreparado {
public:
  // Prepares ASql (positional "?" placeholders) on ACon, the process connection when null. Raises when the
  // database refuses the statement.
  explicit TnComandoPreparado(const QString& ASql, TnDMConexao* ACon = nullptr);
  ~TnComandoPreparado();
  TnComandoPreparado(const TnComandoPreparado&) = delete;
  TnComandoPreparado& operator=(const TnComandoPreparado&) = delete;

  // The value of the placeholder at AIndice (0-based) for the next run.
  void Definir(int AIndice, const QVariant& AValor);
  // Runs the statement with the values defined; returns the rows it affected.
  int Executar();

private:
  TnDMConexao& FCon;
  QString FSql;
  std::unique_ptr<QSqlQuery> FQuery;  // null on SQLite
  struct TnSqlite;
  std::unique_ptr<TnSqlite> FSqlite;
};
