#pragma once
// One dialect class per database: every difference between the databases is answered here.
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;
class QSqlError;
class QSqlQuery;
struct TnConfiguracaoBanco;

class TnDialeto {
public:
  virtual ~TnDialeto() = default;

  virtual int TipoCon() const = 0;          // 1 PostgreSQL, 3 SQLite
  virtual QString NomeDriver() const = 0;   // Qt driver name
  virtual QString Nome() const = 0;         // "PostgreSQL", "SQLite"

  // After the driver opened the database: pragmas, session settings, functions registered on the connection.
  virtual void Configurar(QSqlDatabase& ABanco) const = 0;

  // Literals
  QString LiteralTexto(const QString& AValor) const;  // quotes doubled
  // Date-times to the second; the text form is always "yyyy-MM-dd HH:mm:ss".
  virtual QString LiteralDataHora(const QDate& AData, const QTime& AHora) const = 0;
  QString LiteralDataHora(const QDateTime& AValor) const { return LiteralDataHora(AValor.date(), AValor.time()); }
  QString LiteralData(const QDate& AValor) const;                       // whole day
  QString LiteralBooleano(bool AValor) const;                           // '1' / '0'
  virtual QString LiteralBlob(const QByteArray& AValor) const = 0;

  // ODBC escape {NAME(args)} to the connection's own expression; empty when the name is unknown.
  virtual QString TraduzirEscape(const QString& ANome, const QStringList& AArgs) const;

  // Neutral DDL to the connection's DDL (one statement in, one or more out).
  virtual QStringList TraduzirDDL(const QString& AComando) const = 0;

  // Sequences
  virtual QString ComandoProximoValor(const QString& ASequence) const;  // expression usable inside a statement
  // The next AQuantidade values into AValores, ascending; the statement's error (invalid when none), which the
  // connection raises as any other (a lost connection said the same way). A sequence that is not there, or a value
  // that is no number, raises.
  virtual QSqlError ProximosValores(QSqlDatabase& ABanco, const QString& ASequence, int AQuantidade,
                                    QList<qint64>& AValores) const = 0;

  // INSERT ... or update on conflict of the key columns (the column lists hold names; the values are literals)
  virtual QString Upsert(const QString& ATabela, const QStringList& AChaves, const QStringList& AColunas,
                         const QStringList& AValores) const;

  // Errors
  virtual TnTipoErroBanco ClassificarErro(const QSqlError& AErro) const = 0;

  // Field type of a result column (SQLite needs the declared type, Qt only reports the storage class).
  virtual TnFieldType TipoCampo(const QSqlQuery& AQuery, int AColuna) const;

  // What ends a SELECT so that the rows it reads stay locked until the transaction ends: a second writer of the
  // same rows waits there and then reads what the first wrote. Empty where a writing transaction already holds the
  // whole database from its begin (SQLite).
  virtual QString ClausulaTravarRegistros() const { return QStringLiteral(" FOR UPDATE"); }
  // Whether a writing transaction locks the rows it reads one by one (ClausulaTravarRegistros), rather than holding
  // the whole database: a condition read before the lock must then be read again under it.
  bool TravaRegistros() const { return !ClausulaTravarRegistros().isEmpty(); }

  // A list of ids as a table of the session (TnTabelaIds, db/nTabelaIds_U.h).
  // The id column of such a table: the row's own key where the database has one (SQLite's INTEGER PRIMARY KEY: no
  // index beside the rows, to fill and to look up), or a plain column keyed once the table is filled.
  virtual QString ColunaIdTabelaIds() const = 0;
  // The statements that key such a table once it is filled (a key built from the sorted ids costs half of one kept up
  // row by row); none where the id is the row's key from the start.
  virtual QStringList ComandosChavearTabelaIds(const QString& ATabela) const {
    (void)ATabela;
    return {};
  }
  // A SELECT of the ids held by one placeholder bound to a flat JSON array of integers ("[1,2]"), as column C0.
  virtual QString SelectIdsJson() const = 0;
  // The same over runs of consecutive ids as [first,last] pairs ("[[1,200],[401,600]]"), each run made rows by the
  // database; empty where a run costs no less than its ids in the flat array.
  virtual QString SelectFaixasIdsJson() const { return {}; }
  // A statement that reads the ids of ASelect (its column ID) as one text, ascending and separated by commas (null
  // when there is none); empty where reading them row by row costs no more (a server's driver makes a result of each
  // row).
  virtual QString SelectIdsEmTexto(const QString& ASelect) const {
    (void)ASelect;
    return {};
  }
  // Whether a statement that joins a column to a range of a table of ids reads best with the range bounding that
  // column too: a server merges the ranges of the two indexes; SQLite would go through the ids again for each row.
  virtual bool LimitarColunaPelaFaixaDeIds() const { return false; }
  // How a statement of totals names the rows it groups (a WITH query, "WITH LINHAS AS <this> (SELECT ...)"): gathered
  // first into a work table ("MATERIALIZED") where grouping them as they are read sends the database over its file in
  // the grouping's order (SQLite); nothing where the planner groups best what it reads and knows nothing of the
  // groups of a gathered table (PostgreSQL: it would take a year's rows for many groups and sort them on disk).
  virtual QString ReunirLinhasParaAgrupar() const { return QStringLiteral("MATERIALIZED"); }

  // Savepoint / begin statements
  virtual QString ComandoBegin() const { return QStringLiteral("BEGIN"); }
  // Whether a failed statement aborts the whole open transaction (PostgreSQL) or only itself (SQLite).
  virtual bool ErroAbortaTransacao() const { return false; }
  virtual bool TabelaExiste(QSqlDatabase& ABanco, const QString& ATabela) const = 0;

  // Opening: where the database is and how to reach it, set on the driver before it opens (raises with the reason
  // when the settings cannot name this database), and the session's statements right after it opened.
  virtual void PrepararConexao(QSqlDatabase& ABanco, const TnConfiguracaoBanco& AConfiguracao) const = 0;
  virtual QStringList ComandosSessao(const TnConfiguracaoBanco& AConfiguracao) const;
  // Before them: what the settings name inside the database is there (raises EnDatabaseError with a message that
  // names it when not).
  virtual void ConferirSessao(QSqlDatabase& ABanco, const TnConfiguracaoBanco& AConfiguracao) const {
    (void)ABanco;
    (void)AConfiguracao;
  }
  // Runs a batch of statements, in order, all of them; the error of the one that failed, invalid when none.
  virtual QSqlError ExecutarLote(QSqlDatabase& ABanco, const QStringList& AComandos) const = 0;
  // The neutral statement that creates a sequence (TraduzirDDL turns it into the database's).
  virtual QString ComandoCriarSequence(const QString& ASequence) const;
  // The statement that reads the session's database login (column LOGIN), where the database authenticates its
  // users itself; empty where it does not (the embedded database).
  virtual QString ComandoLoginAtual() const { return {}; }
  bool AutenticaUsuarios() const { return !ComandoLoginAtual().isEmpty(); }
  // The statement that sets ASequence so that the next value it hands out is AValor + 1.
  virtual QString ComandoDefinirSequence(const QString& ASequence, qint64 AValor) const = 0;
  // The statement that shows how the database would run ASql, and the column of its rows that describes each step.
  virtual QString ComandoPlano(const QString& ASql) const = 0;
  virtual int ColunaPlano() const = 0;
  // A placeholder whose value stands where the database cannot tell its type from the statement (a SELECT list):
  // typed where the database needs it (ATipoSQL a neutral column type), plain where every value keeps its own.
  virtual QString MarcadorTipado(const QString& ATipoSQL) const {
    (void)ATipoSQL;
    return QStringLiteral("?");
  }
  // A SELECT of the rows held by one placeholder bound to a JSON array of rows, each an array of integers or nulls
  // ("[[7,1],[8,null]]"); column k is named Ck and typed ATipos[k] (a neutral integer type: BIGINT, INTEGER). Many
  // rows reach the database as one bound text instead of one placeholder per value, which the drivers bind slowly.
  virtual QString SelectLinhasJson(const QStringList& ATipos) const = 0;
  // The statements, run in order inside one transaction, that refresh the planner's figures of tables that have
  // just grown a lot, so that the next statements over them use their indexes; none where the planner does without
  // (SQLite). Each entry is a table followed by the columns whose figures are wanted (none: every column); names
  // are checked.
  virtual QStringList ComandosAtualizarEstatisticas(const QList<QStringList>& ATabelas) const {
    (void)ATabelas;
    return {};
  }

  // Connection
  // Why the connection could not open, as far as a password goes: the server asked for one and none was at hand
  // (Ausente), or it did not take the one given (ASenha; empty: what the client library finds itself, such as
  // ~/.pgpass) (Recusada). Nenhum where the database asks for no password or the failure had another cause. Asks
  // the server once more to tell.
  enum class TnPedidoSenha : quint8 { Nenhum, Ausente, Recusada };
  virtual TnPedidoSenha PedidoSenha(const TnConfiguracaoBanco& AConfiguracao, const QString& ASenha) const {
    (void)AConfiguracao;
    (void)ASenha;
    return TnPedidoSenha::Nenhum;
  }
  // A statement that reads the server's code of this session (column 0), and one that stops, from another session,
  // the statement that session runs; empty where a statement cannot be stopped from outside (the embedded file).
  virtual QString ComandoCodigoSessao() const { return {}; }
  virtual QString ComandoCancelarSessao(qint64 ASessao) const {
    (void)ASessao;
    return {};
  }
  // Whether the connection is still there after a statement failed: a server may drop it (restart, administrator);
  // an embedded file never does.
  virtual bool ConexaoViva(QSqlDatabase& ABanco) const {
    (void)ABanco;
    return true;
  }
  // Hears the statements of this connection while the object returned lives: AOuvir is called about every
  // AIntervaloMs while one runs, before its first row too (a sort over a large table reads everything first), and
  // a false answer interrupts the statement, which then fails. AOuvir must not raise. Null where the database has
  // no such hook: a server's statement is stopped from another session (ComandoCancelarSessao).
  class TnEscutaComandos {
  public:
    virtual ~TnEscutaComandos() = default;
  };
  virtual std::unique_ptr<TnEscutaComandos> EscutarComandos(QSqlDatabase& ABanco, std::function<bool()> AOuvir,
                                                            int AIntervaloMs) const {
    (void)ABanco;
    (void)AOuvir;
    (void)AIntervaloMs;
    return nullptr;
  }
  // The rows of an executed SELECT after the one the query stands on, read straight from the database's own
  // interface where that costs less than the driver's copy of each row (SQLite: each text as stored, without the
  // driver's UTF-16 copy and its row cache). The query must stay alive, and unmoved, while the reading lives. Null
  // where the driver reads best, or when the query does not stand on a row.
  class TnLeituraNativa {
  public:
    virtual ~TnLeituraNativa() = default;
    // Moves to the next row; false after the last one, or on a failure, which Erro then holds.
    virtual bool Proxima() = 0;
    // The column's value in the current row, as the driver gives it (null, a 64-bit integer, a real, a text or
    // bytes).
    virtual QVariant Valor(int AColuna) const = 0;
    // The same value as it is held, before a QVariant is made of it (a loader stores most cells as they come);
    // Outra where only Valor gives it.
    virtual TnCelulaLida Celula(int AColuna) const {
      (void)AColuna;
      return {};
    }
    virtual QSqlError Erro() const = 0;
  };
  virtual std::unique_ptr<TnLeituraNativa> LerNativo(QSqlQuery& AQuery) const {
    (void)AQuery;
    return nullptr;
  }
  // A statement that makes concurrent schema conversions wait for each other until the transaction ends; empty
  // where the transaction itself does (SQLite's BEGIN IMMEDIATE).
  virtual QString ComandoTravaConversao() const { return {}; }

  // A statement that makes the writers giving new rows of ATabela the highest number plus one take turns until their
  // transactions end, so that the second reads what the first wrote; empty where a writing transaction already
  // holds the whole database (SQLite's BEGIN IMMEDIATE).
  virtual QString ComandoTravaNumeracao(const QString& ATabela) const {
    (void)ATabela;
    return {};
  }

  // Large values (stored files), in pieces of PedacoBlob bytes on the program's side: Qt's drivers hold a bound or
  // read value several times over, which a file of some hundred megabytes does not survive. Table and column names
  // come checked (Nutildb::InserirComArquivo, LerBlob).
  static constexpr qint64 PedacoBlob = 256 * 1024;
  // The largest value these take into one column of this database.
  virtual qint64 TamanhoMaximoBlob() const = 0;
  // Inserts one row: AColunas with AValores (null, integers, yes/no, texts, dates, date-times, bytes) and AColunaBlob
  // with the ATamanho bytes read from AOrigem. The database's error, invalid when none; raises Exception when AOrigem
  // does not give exactly ATamanho bytes (the row is then left to the caller's rollback).
  virtual QSqlError InserirComBlob(QSqlDatabase& ABanco, const QString& ATabela, const QStringList& AColunas,
                                   const QVariantList& AValores, const QString& AColunaBlob, QIODevice& AOrigem,
                                   qint64 ATamanho) const = 0;
  // Writes the value of AColunaBlob in the row whose AColunaChave is AChave into ADestino (nothing for null);
  // AEncontrou tells whether there is such a row. The database's error, invalid when none; raises Exception when
  // ADestino refuses the bytes.
  virtual QSqlError LerBlob(QSqlDatabase& ABanco, const QString& ATabela, const QString& AColunaBlob,
                            const QString& AColunaChave, qint64 AChave, QIODevice& ADestino, bool& AEncontrou) const = 0;

protected:
  // Reads exactly ATamanho bytes of AOrigem in pieces of PedacoBlob, handing each to AEnviar; raises naming the
  // device when it gives fewer or more.
  static void LerPedacos(QIODevice& AOrigem, qint64 ATamanho, const std::function<void(const QByteArray&)>& AEnviar);
  // Writes APedaco into ADestino; raises when the device takes less.
  static void GravarPedaco(QIODevice& ADestino, const char* APedaco, qint64 ATamanho);
};

std::unique_ptr<TnDialeto> CriarDialeto(int ATipoCon);

// "yyyy-MM-dd HH:mm:ss" without going through QDateTime's locale-aware formatter (hot in batch inserts). Raises for
// a date outside the years 1 to 9999, which the databases do not keep alike.
QString FormatarDataHoraSQL(const QDate& AData, const QTime& AHora);
