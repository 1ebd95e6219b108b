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
// Within a level the rows of a table are locked by ascending key across the whole transaction, not only within one
// call: a row below one already locked, and not held itself, is refused as the inverted order is. A row a writer
// changes (UPDATE, DELETE) is locked by that statement: in a process that checks its writers (VerificarEscritas
// below) it counts as a lock of its table's level.
// A writer that locks through a statement of its own (a prepared one, a join) ends it with Clausula, which keeps
// the same order.
// Where a writing transaction holds the whole database from its begin (SQLite's BEGIN IMMEDIATE) nothing is locked
// row by row, but the reads are the same: made inside the transaction, they see every write the other desks
// committed, and nothing changes under them until the commit.
//
// Every writer is an entry of one registry (TnEscritor): its name, what it locks in this order and the tables it
// writes. Its job opens its transaction through the entry, so that the suite knows every writer: the race table
// races each two that write a common table or take a common lock, the eight-desk soak runs each, and a test process
// finds a write to a guarded table outside every writer, or one its entry does not name.
//
//   kEscritorDesativacao.EmTransacao([&] {
//     TnTravasEscrita travas;
//     const auto conf = travas.TravarCabeca(QStringLiteral("KIVOCONFIGURACAO"), QStringLiteral("ID"), id,
//                                           QStringLiteral("DATADESATIVACAO"), mensagemSeNaoExiste);
//     const QList<qint64> presas = travas.TravarRegistros(QStringLiteral("KIVOATIVIDADEOCORRENCIAS"),
//                                                         QStringLiteral("ID"), ids, QStringLiteral("EDITADA = 0"));
//     ... decide by conf and presas, write ...
//   });
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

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
  // The rows of ATabela that meet ACondicao, locked at ANivel by ascending AColunaId; those locked, ascending.
  QList<qint64> TravarOnde(TnNivelTrava ANivel, const QString& ATabela, const QString& AColunaId,
                           const QString& ACondicao);
  // What ends a SELECT that locks rows of ATabela (empty for a statement that joins the rows of several) at level
  // ANivel: " order by <AOrdem>" and the database's lock clause. Raises when the transaction already locked at a
  // deeper level.
  QString Clausula(TnNivelTrava ANivel, const QString& ATabela, const QString& AOrdem);

  // The deepest level locked so far in the open transaction of the connection.
  static TnNivelTrava NivelAtual(const TnDMConexao& AConexao);
  // A lock taken by a statement that changes rows (AIds those it names; empty when its condition names none), in
  // the same order: raises as a lock asked for out of order does.
  static void TravadosPorEscrita(TnDMConexao& AConexao, TnNivelTrava ANivel, const QString& ATabela,
                                 const QList<qint64>& AIds);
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
  QList<qint64> TravarLista(TnNivelTrava ANivel, const QString& ATabela, const QString& AColuna, QList<qint64> AIds,
                            const QString& ACondicao);

  TnDMConexao& FCon;
};

// ---- the registry of writers ---------------------------------------------------------------------------------------

// A lock a writer takes: the level and the table whose rows it locks there; at level Nenhum, the turn it takes to
// number new rows of the table (TnDialeto::ComandoTravaNumeracao), outside the order of the rows.
struct TnTravaEscritor {
  TnNivelTrava Nivel = TnNivelTrava::Nenhum;
  QString Tabela;
};

// What a writer is: the race table and the soak know it by Nome, the user by Descricao.
struct TnDeclaracaoEscritor {
  QString Nome;                   // "gerar-agenda"
  QString Descricao;              // "Gerar Agenda"
  QList<TnTravaEscritor> Travas;  // in the order it takes them
  QStringList Tabelas;            // every table it writes; "*" any (only a writer no other desk can meet)
  // The registration screens (their data modules' class names) whose saving is this writer: their "Gravar" and
  // "Excluir" write through it.
  QStringList Cadastros;
  // Why no other desk can meet it at the same time, when none can (the sample office, written while its database
  // is being created): it is raced with nobody. Empty for every writer of a running office.
  QString SemOutraMesa;
};

// One writer of the program, declared once for the whole program (a static object): registered while it lives.
class TnEscritor {
public:
  explicit TnEscritor(TnDeclaracaoEscritor ADeclaracao);
  ~TnEscritor();
  TnEscritor(const TnEscritor&) = delete;
  TnEscritor& operator=(const TnEscritor&) = delete;

  const TnDeclaracaoEscritor& Declaracao() const { return FDeclaracao; }
  const QString& Nome() const { return FDeclaracao.Nome; }
  bool Escreve(const QString& ATabela) const;
  bool Trava(TnNivelTrava ANivel, const QString& ATabela) const;

  // AJob in a transaction level of its own as TnDMConexao::EmTransacao runs it, as this writer's.
  template <class F>
  void EmTransacao(F&& AJob, TnDMConexao* AConexao = nullptr) const;
  // The same, run again on a clash with another desk as TnDMConexao::EmTransacaoRepetindo runs it.
  template <class F>
  void EmTransacaoRepetindo(F&& AJob, TnDMConexao* AConexao = nullptr,
                            int ATentativas = TnDMConexao::TentativasConflito) const;

private:
  TnDeclaracaoEscritor FDeclaracao;
};

// While one lives, the transactions of the connection are those of AEscritor (inside another writer's: of both),
// for a job that begins and ends its own transaction.
class TnEscritorEscopo {
public:
  explicit TnEscritorEscopo(const TnEscritor& AEscritor, TnDMConexao* AConexao = nullptr);
  ~TnEscritorEscopo();
  TnEscritorEscopo(const TnEscritorEscopo&) = delete;
  TnEscritorEscopo& operator=(const TnEscritorEscopo&) = delete;

private:
  TnDMConexao& FCon;
};

template <class F>
void TnEscritor::EmTransacao(F&& AJob, TnDMConexao* AConexao) const {
  TnDMConexao& con = AConexao ? *AConexao : nDMConexao();
  const TnEscritorEscopo escopo(*this, &con);
  con.EmTransacao(std::forward<F>(AJob));
}

template <class F>
void TnEscritor::EmTransacaoRepetindo(F&& AJob, TnDMConexao* AConexao, int ATentativas) const {
  TnDMConexao& con = AConexao ? *AConexao : nDMConexao();
  const TnEscritorEscopo escopo(*this, &con);
  con.EmTransacaoRepetindo(std::forward<F>(AJob), ATentativas);
}

namespace Nescritores {
// The writers whose jobs the connection runs now, the outermost first (TnEscritorEscopo).
QList<const TnEscritor*> Ativos(const TnDMConexao& AConexao);
// Told of every statement before it runs on a connection (the text as the caller gave it; a statement of a batch
// or a prepared one each time it runs): in a test process the check of the writers (VerificarEscritas); nothing in
// the program.
void ObservarComando(TnDMConexao& AConexao, const QString& ASql);

// Every writer registered, by name.
QList<const TnEscritor*> Todos();
const TnEscritor* PorNome(const QString& ANome);
// The writer of a registration screen's saving (TnDeclaracaoEscritor::Cadastros); null when none is declared.
const TnEscritor* DoCadastro(const QString& AClasse);
// Where two writers meet: the tables both write, and the locks both take (the same table at the same level, or the
// same turn to number). Two writers that meet are raced against each other (tests/corridas).
struct TnEncontro {
  QStringList Tabelas;
  QList<TnTravaEscritor> Travas;
  bool Vazio() const { return Tabelas.isEmpty() && Travas.isEmpty(); }
};
TnEncontro Encontro(const TnEscritor& AUm, const TnEscritor& AOutro);
// A table two writers never meet on, whatever both write of it, and why (rows each writer makes anew and keys
// itself, say): Encontro leaves it out. The registry writes down its reason.
void TabelaSemEncontro(const QString& ATabela, const QString& AMotivo);
// Those tables, each with its reason.
QList<QPair<QString, QString>> TabelasSemEncontro();
// The entry as README's table of writers writes it: "locks 1 `KIVOCONFIGURACAO`, 2 `KIVOATIVIDADEOCORRENCIAS`;
// writes `KIVOATIVIDADEOCORRENCIAS`, `KIVOOCORRENCIACHECKLIST`" (the tables in the registry's order).
QString TextoDaEntrada(const TnEscritor& AEscritor);

// The tables whose names begin with APrefixo are written only by registered writers (the module's own rows).
void GuardarTabelas(const QString& APrefixo);
bool Guardada(const QString& ATabela);
// The level a table's rows are locked at, as the writers that lock them declare it (Nenhum when none locks them).
TnNivelTrava NivelDaTabela(const QString& ATabela);

// A statement's writes: the tables it inserts into, updates or deletes from, and for an UPDATE or a DELETE the ids
// its condition names ("ID = 5", "ID in (5, 7)"; none when it names them otherwise).
struct TnEscritaComando {
  enum class TnTipo : quint8 { Insercao, Alteracao, Exclusao } Tipo = TnTipo::Insercao;
  QString Tabela;  // upper case
  QList<qint64> Ids;
};
QList<TnEscritaComando> EscritasDoComando(const QString& ASql);

// In a test process: from here on every statement of every connection is held to the registry, and each fault found
// is handed to AFalha, once: a write to a guarded table outside every writer's transaction, or to a table the
// writers running it do not name; a lock of a table they do not name; a row changed out of the lock order.
void VerificarEscritas(std::function<void(const QString& AFalha)> AFalha);
// The writes seen so far while checking, "<writer>|<table>" (the innermost writer running), sorted: what the suite
// found each writer to write, beside what its entry says.
QStringList UsosObservados();
// While one lives, the writes of the connection are not held to the registry: for a test's own set-up, which plays
// what another program or an older version of this one wrote. Scopes nest.
class TnEscritaLivreEscopo {
public:
  explicit TnEscritaLivreEscopo(TnDMConexao* AConexao = nullptr);
  ~TnEscritaLivreEscopo();
  TnEscritaLivreEscopo(const TnEscritaLivreEscopo&) = delete;
  TnEscritaLivreEscopo& operator=(const TnEscritaLivreEscopo&) = delete;

private:
  TnDMConexao& FCon;
};
}  // namespace Nescritores
