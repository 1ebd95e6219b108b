/*
 * Prepares one SQL statement, runs it with changing values and reads its rows, calling SQLite's C
 * interface directly when the connection's driver exposes an sqlite3 handle and going through
 * QSqlQuery otherwise. The constructor makes that choice, and from then on a non-null FSqlite
 * selects the direct path. Callers set values by 0-based index, then either call Executar, which
 * runs to the end, or call Proxima until it returns false, reading the current row between calls.
 * FLendo records that a row is current: the readers require it, while setting a value or executing
 * first ends the reading. Database failures are raised through the connection, so both paths
 * report them alike.
 */
#include "db/nComandoPreparado_U.h"

#include "db/nClientDataSet_U.h"
#include "db/nDataHoraTexto_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nTravasEscrita_U.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>
#include <sqlite3.h>

namespace {

// The connection's own SQLite handle; null on another database.
sqlite3* HandleSqlite(QSqlDatabase& ABanco) {
  if (!ABanco.driver()) return nullptr;
  const QVariant v = ABanco.driver()->handle();
  // The handle comes as a variant holding the pointer itself, so the type name is checked before
  // constData is cast to a pointer to that pointer.
  if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(v.constData());
}

// A value as the framework binds it: dates as the wall-clock text, booleans as '1'/'0'; others as they come.
QVariant ValorParaVincular(const QVariant& AValor) {
  switch (AValor.metaType().id()) {
    case QMetaType::Bool: return AValor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // The wall-clock text on both databases: a QDateTime would reach PostgreSQL as UTC with a zone.
    case QMetaType::QDate: {
      const QDate d = AValor.toDate();
      // An invalid date becomes a null text, which Vincular detects again and binds as NULL.
      return d.isValid() ? QVariant(FormatarDataHoraSQL(d, QTime(0, 0))) : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::QDateTime: {
      const QDateTime dt = AValor.toDateTime();
      return dt.date().isValid() ? QVariant(FormatarDataHoraSQL(dt.date(), dt.time()))
                                 : QVariant(QMetaType::fromType<QString>());
    }
    default: return AValor;
  }
}

// Null as Qt's drivers take it: no value, or a null text or byte array.
bool NuloVinculo(const QVariant& AValor) {
  // isNull on a variant does not look inside a QString or QByteArray it holds, hence the separate
  // tests below. An empty but non-null text is not null here and is bound as ''.
  if (!AValor.isValid() || AValor.isNull()) return true;
  switch (AValor.metaType().id()) {
    case QMetaType::QString: return static_cast<const QString*>(AValor.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(AValor.constData())->isNull();
    default: return false;
  }
}

}  // namespace

// The state of the direct path: a borrowed connection handle, the compiled statement that this
// struct owns, and a cache of converted date-times. The bind helpers return SQLite's code, which
// ConferirVinculo turns into an error.
struct TnComandoPreparado::TnSqlite {
  sqlite3* Banco = nullptr;
  sqlite3_stmt* Comando = nullptr;
  int Parametros = 0;
  // Stored date-times already turned into local date-times (by day and millisecond): the conversion to local time
  // costs more than the read, and a chunk's rows share few dates.
  QHash<qint64, QDateTime> Datas;
  // Finalizing a null statement does nothing, so this also holds when preparation failed and
  // Comando was never filled.
  ~TnSqlite() { sqlite3_finalize(Comando); }

  // The error as Qt's driver reports it (the extended code as the native code), for the dialect to classify.
  QSqlError Erro(const QString& ADescricao, int ACodigo) const {
    return QSqlError(ADescricao, QString::fromUtf8(sqlite3_errmsg(Banco)), QSqlError::StatementError,
                     QString::number(ACodigo));
  }

  // Ends a run (ARc the last step's code): the statement lets go of the database, the values stay bound for the
  // next run; a step that failed raises the connection's classified error.
  void Terminar(TnDMConexao& ACon, int ARc, const QString& ASql) {
    // The reset comes before the check so that the statement is released even when an error is
    // about to be raised. Reset repeats the failure of the last step, whose extended code is then
    // read from the connection; if reset reports none, ARc itself is used.
    const int rcReset = sqlite3_reset(Comando);
    if (ARc == SQLITE_DONE) return;
    const int codigo = rcReset != SQLITE_OK ? sqlite3_extended_errcode(Banco) : ARc;
    ACon.LevantarErro(Erro(QStringLiteral("Unable to fetch row"), codigo), ASql);
  }

  // The statement, ready for the value of the placeholder at AIndice (0-based); raises for one it lacks.
  sqlite3_stmt* Para(int AIndice, const QString& ASql) const {
    // With 3 placeholders, indexes 0 to 2 pass. SQLite numbers its parameters from 1, so callers
    // bind index 2 at position 3.
    if (AIndice < 0 || AIndice >= Parametros)
      throw Exception(QStringLiteral("Parâmetro %1 inexistente no comando: %2").arg(AIndice).arg(ASql));
    return Comando;
  }

  void ConferirVinculo(TnDMConexao& ACon, int ARc, const QString& ASql) const {
    if (ARc != SQLITE_OK)
      ACon.LevantarErro(Erro(QStringLiteral("Unable to bind parameters"), sqlite3_extended_errcode(Banco)), ASql);
  }

  // Takes a 1-based position and a value that already went through ValorParaVincular. A boolean or
  // a date passed unconverted would reach the toString at the end and be stored in another format.
  int Vincular(int APosicao, const QVariant& AValor) {
    if (NuloVinculo(AValor)) return sqlite3_bind_null(Comando, APosicao);
    switch (AValor.metaType().id()) {
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::Long:
      case QMetaType::Short:
      case QMetaType::UShort:
      case QMetaType::ULong:
      case QMetaType::Char:
      case QMetaType::SChar:
      case QMetaType::UChar: return sqlite3_bind_int64(Comando, APosicao, AValor.toLongLong());
      case QMetaType::ULongLong:
        // 9223372036854775807 still binds as an integer; 9223372036854775808 does not fit and goes
        // on as text.
        if (AValor.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
          return sqlite3_bind_int64(Comando, APosicao, AValor.toLongLong());
        break;  // beyond a 64-bit integer: as its text, as Qt's driver binds it
      case QMetaType::Double:
      case QMetaType::Float: return sqlite3_bind_double(Comando, APosicao, AValor.toDouble());
      case QMetaType::QByteArray: {
        const QByteArray b = AValor.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the local array is gone
        // when this returns while the binding lasts across runs.
        return sqlite3_bind_blob64(Comando, APosicao, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                                   SQLITE_TRANSIENT);
      }
      case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(AValor.constData());
        // The length is in bytes, not characters: "abc" passes 6.
        return sqlite3_bind_text16(Comando, APosicao, s.utf16(), static_cast<int>(s.size() * sizeof(char16_t)),
                                   SQLITE_TRANSIENT);
      }
      default: break;
    }
    const QString s = AValor.toString();
    return sqlite3_bind_text16(Comando, APosicao, s.utf16(), static_cast<int>(s.size() * sizeof(char16_t)),
                               SQLITE_TRANSIENT);
  }
};

TnComandoPreparado::TnComandoPreparado(const QString& ASql, TnDMConexao* ACon)
    : FCon(ACon ? *ACon : nDMConexao()), FSql(ASql) {
  if (sqlite3* banco = HandleSqlite(FCon.Banco())) {
    FSqlite = std::make_unique<TnSqlite>();
    FSqlite->Banco = banco;
    const QByteArray utf8 = FSql.toUtf8();
    // The persistent flag tells SQLite that the statement will be kept and reused, so it allocates
    // it accordingly.
    const int rc = sqlite3_prepare_v3(banco, utf8.constData(), static_cast<int>(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &FSqlite->Comando, nullptr);
    if (rc != SQLITE_OK)
      FCon.LevantarErro(FSqlite->Erro(QStringLiteral("Unable to execute statement"), sqlite3_extended_errcode(banco)),
                        FSql);
    // Zero for a statement that returns no rows, so ExigirLinha refuses any column of it. On the
    // QSqlQuery path the count is only taken after the first exec, in Proxima.
    FColunas = sqlite3_column_count(FSqlite->Comando);
    FSqlite->Parametros = sqlite3_bind_parameter_count(FSqlite->Comando);
    return;
  }
  FQuery = std::make_unique<QSqlQuery>(FCon.Banco());
  // Set before prepare and exec so that the driver need not keep rows already read; Proxima only
  // moves forward.
  FQuery->setForwardOnly(true);
  if (!FQuery->prepare(FSql)) FCon.LevantarErro(FQuery->lastError(), FSql);
}

// Defined here because the unique_ptr needs the complete TnSqlite to delete it, and that type is
// defined in this unit.
TnComandoPreparado::~TnComandoPreparado() = default;

// Makes the same test as the constructor without preparing anything, so a caller can know
// beforehand which path a statement would take.
bool TnComandoPreparado::VinculoDireto(TnDMConexao* ACon) {
  return HandleSqlite((ACon ? *ACon : nDMConexao()).Banco()) != nullptr;
}

void TnComandoPreparado::Definir(int AIndice, const QVariant& AValor) {
  // SQLite refuses to bind while a statement is in the middle of a run, so a reading still open is
  // ended first.
  Encerrar();
  if (!FSqlite) {
    FQuery->bindValue(AIndice, NuloVinculo(AValor) ? AValor : ValorParaVincular(AValor));
    return;
  }
  sqlite3_stmt* st = FSqlite->Para(AIndice, FSql);
  const int posicao = AIndice + 1;
  int rc;
  // Ids and codes, the bulk of what a batch binds, go straight in.
  switch (AValor.metaType().id()) {
    // The case has already proved the held type, so the value is read in place without a variant
    // conversion.
    case QMetaType::LongLong: rc = sqlite3_bind_int64(st, posicao, *static_cast<const qlonglong*>(AValor.constData())); break;
    case QMetaType::Int: rc = sqlite3_bind_int64(st, posicao, *static_cast<const int*>(AValor.constData())); break;
    case QMetaType::UnknownType: rc = sqlite3_bind_null(st, posicao); break;
    default: rc = FSqlite->Vincular(posicao, NuloVinculo(AValor) ? AValor : ValorParaVincular(AValor));
  }
  FSqlite->ConferirVinculo(FCon, rc, FSql);
}

void TnComandoPreparado::DefinirInteiro(int AIndice, qint64 AValor) {
  Encerrar();
  if (!FSqlite) {
    FQuery->bindValue(AIndice, AValor);
    return;
  }
  FSqlite->ConferirVinculo(FCon, sqlite3_bind_int64(FSqlite->Para(AIndice, FSql), AIndice + 1, AValor), FSql);
}

// Values stay bound from one run to the next, so a placeholder that had a value must be set to
// null explicitly.
void TnComandoPreparado::DefinirNulo(int AIndice) {
  Encerrar();
  if (!FSqlite) {
    FQuery->bindValue(AIndice, QVariant());
    return;
  }
  FSqlite->ConferirVinculo(FCon, sqlite3_bind_null(FSqlite->Para(AIndice, FSql), AIndice + 1), FSql);
}

int TnComandoPreparado::Executar() {
  Encerrar();
  Nescritores::ObservarComando(FCon, FSql);
  if (!FSqlite) {
    if (!FQuery->exec()) FCon.LevantarErro(FQuery->lastError(), FSql);
    return FQuery->numRowsAffected();
  }
  int rc;
  // Rows the statement may return are discarded; stepping on to the end is what completes its
  // work.
  do rc = sqlite3_step(FSqlite->Comando);
  while (rc == SQLITE_ROW);
  // The count belongs to the connection, so it is taken before anything else runs there. If the
  // run failed, Terminar raises and the count is not returned.
  const int alteradas = sqlite3_changes(FSqlite->Banco);
  FSqlite->Terminar(FCon, rc, FSql);
  return alteradas;
}

// ---- reading -----------------------------------------------------------------------------------------------------

bool TnComandoPreparado::Proxima() {
  // Only the call that starts a run announces the command; later calls continue the same run.
  // After false is returned, another call runs the statement again with the same values.
  if (!FLendo) Nescritores::ObservarComando(FCon, FSql);
  if (!FSqlite) {
    if (!FLendo) {
      if (!FQuery->exec()) FCon.LevantarErro(FQuery->lastError(), FSql);
      FLendo = true;
      FColunas = FQuery->record().count();
    }
    if (FQuery->next()) return true;
    // PostgreSQL hands the rows over one at a time: a failure after the first rows is the statement's failure.
    const QSqlError erro = FQuery->lastError();
    // The error is copied before this call because finishing the query clears it.
    Encerrar();
    if (erro.isValid()) FCon.LevantarErro(erro, FSql);
    return false;
  }
  const int rc = sqlite3_step(FSqlite->Comando);
  if (rc == SQLITE_ROW) {
    FLendo = true;
    return true;
  }
  // Cleared before Terminar, which may raise: the object must not go on claiming a current row.
  FLendo = false;
  FSqlite->Terminar(FCon, rc, FSql);
  return false;
}

// Abandons a reading before its last row, freeing the statement for new values or a new run. Bound
// values survive it, and with no row current it does nothing.
void TnComandoPreparado::Encerrar() {
  if (!FLendo) return;
  FLendo = false;
  if (FSqlite) sqlite3_reset(FSqlite->Comando);
  else FQuery->finish();
}

void TnComandoPreparado::ExigirLinha(int AColuna) const {
  if (!FLendo) throw Exception(QStringLiteral("Nenhuma linha lida do comando: %1").arg(FSql));
  if (AColuna < 0 || AColuna >= FColunas)
    throw Exception(QStringLiteral("Coluna %1 inexistente no comando: %2").arg(AColuna).arg(FSql));
}

// On SQLite the result type follows what the cell holds, not the column's declaration, so one
// column may yield different types from row to row.
QVariant TnComandoPreparado::Valor(int AColuna) const {
  ExigirLinha(AColuna);
  if (!FSqlite) return FQuery->value(AColuna);
  sqlite3_stmt* st = FSqlite->Comando;
  switch (sqlite3_column_type(st, AColuna)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, AColuna)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, AColuna));
    case SQLITE_BLOB: {
      const void* p = sqlite3_column_blob(st, AColuna);
      return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(st, AColuna));
    }
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, AColuna));
      // Asked after sqlite3_column_text, so it is the length of the UTF-8 form.
      const int n = sqlite3_column_bytes(st, AColuna);
      return n ? QString::fromUtf8(p, n) : QStringLiteral("");
    }
  }
}

bool TnComandoPreparado::Nulo(int AColuna) const {
  ExigirLinha(AColuna);
  if (!FSqlite) return FQuery->value(AColuna).isNull();
  return sqlite3_column_type(FSqlite->Comando, AColuna) == SQLITE_NULL;
}

qint64 TnComandoPreparado::Inteiro(int AColuna) const {
  ExigirLinha(AColuna);
  if (FSqlite) {
    sqlite3_stmt* st = FSqlite->Comando;
    switch (sqlite3_column_type(st, AColuna)) {
      // Null reads as 0; Nulo tells it apart from a stored zero.
      case SQLITE_NULL: return 0;
      case SQLITE_INTEGER: return sqlite3_column_int64(st, AColuna);
      default: break;
    }
  }
  const QVariant v = Valor(AColuna);
  if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) return v.toLongLong();
  return nConverterValor(TnFieldType::ftLargeint, v).toLongLong();
}

bool TnComandoPreparado::Logico(int AColuna) const {
  ExigirLinha(AColuna);
  if (FSqlite) {
    sqlite3_stmt* st = FSqlite->Comando;
    switch (sqlite3_column_type(st, AColuna)) {
      case SQLITE_NULL: return false;
      case SQLITE_INTEGER: return sqlite3_column_int64(st, AColuna) != 0;
      case SQLITE_TEXT:
        // The one-character yes/no columns.
        if (sqlite3_column_bytes(st, AColuna) == 1) {
          // Matches the '1' and '0' that ValorParaVincular writes for booleans. Any other
          // character, and longer texts, go through nConverterValor.
          const unsigned char c = *sqlite3_column_text(st, AColuna);
          if (c == '1') return true;
          if (c == '0') return false;
        }
        break;
      default: break;
    }
  }
  return nConverterValor(TnFieldType::ftBoolean, Valor(AColuna)).toBool();
}

QString TnComandoPreparado::Texto(int AColuna) const {
  ExigirLinha(AColuna);
  if (FSqlite) {
    sqlite3_stmt* st = FSqlite->Comando;
    switch (sqlite3_column_type(st, AColuna)) {
      case SQLITE_NULL: return {};
      case SQLITE_INTEGER: return QString::number(sqlite3_column_int64(st, AColuna));
      case SQLITE_TEXT:
      case SQLITE_BLOB: {
        // Texts are stored as UTF-8: read as they are, not through SQLite's UTF-16 copy. An empty text stays
        // apart from null.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, AColuna));
        const int n = sqlite3_column_bytes(st, AColuna);
        return n ? QString::fromUtf8(p, n) : QStringLiteral("");
      }
      default: break;
    }
  }
  const QVariant v = Valor(AColuna);
  if (v.typeId() == QMetaType::QString) return v.toString();
  return nConverterValor(TnFieldType::ftString, v).toString();
}

QDateTime TnComandoPreparado::DataHora(int AColuna) const {
  ExigirLinha(AColuna);
  if (FSqlite) {
    sqlite3_stmt* st = FSqlite->Comando;
    switch (sqlite3_column_type(st, AColuna)) {
      case SQLITE_NULL: return {};
      case SQLITE_TEXT: {
        QDate d;
        QTime t;
        if (!Ndatahoratexto::Ler(sqlite3_column_text(st, AColuna), sqlite3_column_bytes(st, AColuna), d, t)) break;
        // Day and millisecond share one number without collisions, as the time stays below
        // 86400000: one second past midnight on 2000-01-01, Julian day 2451545, gives
        // 211813488001000.
        const qint64 chave = d.toJulianDay() * 86400000 + t.msecsSinceStartOfDay();
        auto it = FSqlite->Datas.constFind(chave);
        if (it != FSqlite->Datas.constEnd()) return *it;
        // Bounds the cache, which is shared by the statement's columns and outlives a run: at 4096
        // entries it is emptied whole and refills from the next reads.
        if (FSqlite->Datas.size() >= 4096) FSqlite->Datas.clear();
        return *FSqlite->Datas.insert(chave, QDateTime(d, t));
      }
      default: break;
    }
  }
  const QVariant v = Valor(AColuna);
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
  return nConverterValor(TnFieldType::ftDateTime, v).toDateTime();
}

// Takes the day straight from the parsed text, avoiding the local date-time that DataHora would
// build. Nulls, other cell types and unparsed texts go through DataHora, so a null gives an
// invalid date.
QDate TnComandoPreparado::Data(int AColuna) const {
  ExigirLinha(AColuna);
  if (FSqlite) {
    sqlite3_stmt* st = FSqlite->Comando;
    QDate d;
    QTime t;
    if (sqlite3_column_type(st, AColuna) == SQLITE_TEXT &&
        Ndatahoratexto::Ler(sqlite3_column_text(st, AColuna), sqlite3_column_bytes(st, AColuna), d, t))
      return d;
  }
  return DataHora(AColuna).date();
}
