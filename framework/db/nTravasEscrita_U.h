#pragma once
// A writer beside the other desks. Every job that changes rows another desk may change at the same time keeps one
// rule, written down here once:
//  - inside its transaction, before it reads what it decides by, it locks what it will change and the parent row
//    the other writers of those rows lock first (the head of the family: for the calendar, the company
//    configuration);
//  - it reads again, under the lock, everything it decides by: a check made before the transaction ("exists", "has
//    occurrences", "is active") is a hint for the screen, never the decision;
//  - what is gone or changed meanwhile is refused in Portuguese, naming it, and nothing of the job is written;
//    success is said only for what was written.
// And one lock order for the whole program, so that two writers never wait on each other in a circle:
//    1. Cabeca     the heads (the configuration rows), several in ascending key order;
//    2. Registros  the main rows under them (the occurrences), by ascending id;
//    3. Filhas     the rows that hang on those (checklists, history, responsible users, files).
// A writer may start at any level and skip one, but within its transaction it never locks at a level above the
// deepest it has already locked (a head it holds already it may lock again: that cannot wait): TnTravasEscrita
// refuses that as a fault of the program, before the statement runs.
// A writer that locks through a statement of its own (a prepared one, a join) ends it with Clausula, which keeps
// the same order.
// Where a writing transaction holds the whole database from its begin (SQLite's BEGIN IMMEDIATE) nothing is locked
// row by row, but the reads are the same: made inside the transaction, they see every write the other desks
// committed, and nothing changes under them until the commit.
//
//   nDMConexao().EmTransacao([&] {
//     TnTravasEscrita travas;
//     const auto conf = travas.TravarCabeca(QStringLiteral("KIVOCONFIGURACAO"), QStringLiteral("ID"), id,
//                                           QStringLiteral("DATADESATIVACAO"), mensagemSeNaoExiste);
//     const QList<qint64> presas = travas.TravarRegistros(QStringLiteral("KIVOATIVIDADEOCORRENCIAS"),
//                                                         QStringLiteral("ID"), ids, QStringLiteral("EDITADA = 0"));
//     ... decide by conf and presas, write ...
//   });
#include "db/nClientDataSet_U.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>

class TnDMConexao;

enum class TnNivelTrava : quint8 { Nenhum = 0, Cabeca = 1, Registros = 2, Filhas = 3 };

class TnTravasEscrita {
public:
  // On the open transaction of AConexao (the process connection when null); raises outside a transaction, where a
  // lock would end at once.
  explicit TnTravasEscrita(TnDMConexao* AConexao = nullptr);

  // The row of ATabela whose AColunaChave is AChave, locked, and its AColunas read under the lock (one row). Raises
  // Exception with AMsgAusente when there is no such row any more.
  std::unique_ptr<TnClientDataSet> TravarCabeca(const QString& ATabela, const QString& AColunaChave, qint64 AChave,
                                                const QString& AColunas, const QString& AMsgAusente);
  // The rows of ATabela whose AColunaChave is among AChaves, locked in ascending key order; those there, ascending.
  QList<qint64> TravarCabecas(const QString& ATabela, const QString& AColunaChave, const QList<qint64>& AChaves);
  // The rows of ATabela whose AColunaId is among AIds and that meet ACondicao (none when empty), locked by ascending
  // id; those locked, ascending. An id gone or no longer meeting the condition is left out: the caller names it.
  QList<qint64> TravarRegistros(const QString& ATabela, const QString& AColunaId, const QList<qint64>& AIds,
                                const QString& ACondicao = {});
  // What ends a SELECT that locks rows of level ANivel: " order by <AOrdem>" and the database's lock clause. Raises
  // when the transaction already locked at a deeper level.
  QString Clausula(TnNivelTrava ANivel, const QString& AOrdem);

  // The deepest level locked so far in the open transaction of the connection.
  static TnNivelTrava NivelAtual(const TnDMConexao& AConexao);
  // While one lives, this connection's locks are taken in any order: for a job no other desk can meet (the sample
  // office, written while its database is being created). Scopes nest.
  class TnOrdemLivreEscopo {
  public:
    explicit TnOrdemLivreEscopo(TnDMConexao& AConexao);
    ~TnOrdemLivreEscopo();
    TnOrdemLivreEscopo(const TnOrdemLivreEscopo&) = delete;
    TnOrdemLivreEscopo& operator=(const TnOrdemLivreEscopo&) = delete;

  private:
    TnDMConexao& FCon;
  };

  // Keys per statement when locking a list.
  static constexpr int ChavesPorComando = 500;

private:
  // Raises when ANivel comes after a deeper level, unless every one of ACabecas (rows of ATabela, for heads) is held
  // already; records it.
  void Avancar(TnNivelTrava ANivel, const QString& ATabela, const QList<qint64>& ACabecas);
  QList<qint64> TravarLista(TnNivelTrava ANivel, const QString& ATabela, const QString& AColuna, QList<qint64> AIds,
                            const QString& ACondicao);

  TnDMConexao& FCon;
};
