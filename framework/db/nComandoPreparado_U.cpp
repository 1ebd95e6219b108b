#include "db/nComandoPreparado_U.h"

#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <limits>
#include <sqlite3.h>

namespace {

// The connection's own SQLite handle; null on another database.
sqlite3* HandleSqlite(QSqlDatabase& ABanco) {
  if (!ABanco.driver()) return nullptr;
  const QVariant v = ABanco.driver()->handle();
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
bool Nulo(const QVariant& AValor) {
  if (!AValor.isValid() || AValor.isNull()) return true;
  switch (AValor.metaType().id()) {
    case QMetaType::QString: return static_cast<const QString*>(AValor.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(AValor.constData())->isNull();
    default: return false;
  }
}

}  // namespace

struct TnComandoPreparado::TnSqlite {
  sqlite3* Banco = nullptr;
  sqlite3_stmt* Comando = nullptr;
  ~TnSqlite() { sqlite3_finalize(Comando); }

  // The error as Qt's driver reports it (the extended code as the native code), for the dialect to classify.
  QSqlError Erro(const QString& ADescricao, int ACodigo) const {
    return QSqlError(ADescricao, QString::fromUtf8(sqlite3_errmsg(Banco)), QSqlError::StatementError,
                     QString::number(ACodigo));
  }

  int Vincular(int APosicao, const QVariant& AValor) {
    if (Nulo(AValor)) return sqlite3_bind_null(Comando, APosicao);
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
        if (AValor.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
          return sqlite3_bind_int64(Comando, APosicao, AValor.toLongLong());
        break;  // beyond a 64-bit integer: as its text, as Qt's driver binds it
      case QMetaType::Double:
      case QMetaType::Float: return sqlite3_bind_double(Comando, APosicao, AValor.toDouble());
      case QMetaType::QByteArray: {
        const QByteArray b = AValor.toByteArray();
        return sqlite3_bind_blob64(Comando, APosicao, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                                   SQLITE_TRANSIENT);
      }
      case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(AValor.constData());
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
    const int rc = sqlite3_prepare_v3(banco, utf8.constData(), static_cast<int>(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &FSqlite->Comando, nullptr);
    if (rc != SQLITE_OK)
      FCon.LevantarErro(FSqlite->Erro(QStringLiteral("Unable to execute statement"), sqlite3_extended_errcode(banco)),
                        FSql);
    return;
  }
  FQuery = std::make_unique<QSqlQuery>(FCon.Banco());
  FQuery->setForwardOnly(true);
  if (!FQuery->prepare(FSql)) FCon.LevantarErro(FQuery->lastError(), FSql);
}

TnComandoPreparado::~TnComandoPreparado() = default;

void TnComandoPreparado::Definir(int AIndice, const QVariant& AValor) {
  const QVariant valor = Nulo(AValor) ? AValor : ValorParaVincular(AValor);
  if (!FSqlite) {
    FQuery->bindValue(AIndice, valor);
    return;
  }
  if (AIndice < 0 || AIndice >= sqlite3_bind_parameter_count(FSqlite->Comando))
    throw Exception(QStringLiteral("Parâmetro %1 inexistente no comando: %2").arg(AIndice).arg(FSql));
  const int rc = FSqlite->Vincular(AIndice + 1, valor);
  if (rc != SQLITE_OK)
    FCon.LevantarErro(FSqlite->Erro(QStringLiteral("Unable to bind parameters"), sqlite3_extended_errcode(FSqlite->Banco)),
                      FSql);
}

int TnComandoPreparado::Executar() {
  if (!FSqlite) {
    if (!FQuery->exec()) FCon.LevantarErro(FQuery->lastError(), FSql);
    return FQuery->numRowsAffected();
  }
  int rc;
  do rc = sqlite3_step(FSqlite->Comando);
  while (rc == SQLITE_ROW);
  const int alteradas = sqlite3_changes(FSqlite->Banco);
  // The statement lets go of the database now; the values stay bound for the next run.
  const int rcReset = sqlite3_reset(FSqlite->Comando);
  if (rc != SQLITE_DONE) {
    const int codigo = rcReset != SQLITE_OK ? sqlite3_extended_errcode(FSqlite->Banco) : rc;
    FCon.LevantarErro(FSqlite->Erro(QStringLiteral("Unable to fetch row"), codigo), FSql);
  }
  return alteradas;
}
