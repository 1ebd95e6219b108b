// The embedded database: SQLite through Qt's driver, with the functions the module's SQL needs registered on the
// connection (Unicode upper/lower, nextval over the sequence table).
#include "db/nDialeto_U.h"

#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <memory>
#include <sqlite3.h>

namespace {

sqlite3* Handle(QSqlDatabase& ABanco) {
  const QVariant v = ABanco.driver()->handle();
  if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(v.constData());
}

void FuncaoCaixa(sqlite3_context* ACtx, int AArgc, sqlite3_value** AArgv, bool AAlta) {
  if (AArgc != 1 || sqlite3_value_type(AArgv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ACtx);
    return;
  }
  const auto* txt = reinterpret_cast<const char*>(sqlite3_value_text(AArgv[0]));
  const int n = sqlite3_value_bytes(AArgv[0]);
  const QString s = QString::fromUtf8(txt, n);
  const QByteArray r = (AAlta ? s.toUpper() : s.toLower()).toUtf8();
  sqlite3_result_text(ACtx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

// The rows of a statement Qt's driver executed, read from SQLite's own statement. The driver owns it (and finalizes it
// with its query); it stepped it to the row the query stands on, and never steps it again, as only this reads on.
class TnLeituraSqlite final : public TnDialeto::TnLeituraNativa {
public:
  explicit TnLeituraSqlite(sqlite3_stmt* AComando) : FComando(AComando) {}
  ~TnLeituraSqlite() override {
    // a read left before its end lets go of the database now, not when the query goes
    if (!FFim) sqlite3_reset(FComando);
  }
  TnLeituraSqlite(const TnLeituraSqlite&) = delete;
  TnLeituraSqlite& operator=(const TnLeituraSqlite&) = delete;

  bool Proxima() override {
    if (FFim) return false;
    const int rc = sqlite3_step(FComando);
    if (rc == SQLITE_ROW) return true;
    FFim = true;
    if (rc != SQLITE_DONE) {
      // the extended code as the native code, as the driver reports it, for the dialect to classify
      sqlite3* banco = sqlite3_db_handle(FComando);
      FErro = QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(banco)),
                        QSqlError::StatementError, QString::number(sqlite3_extended_errcode(banco)));
    }
    sqlite3_reset(FComando);
    return false;
  }

  QVariant Valor(int AColuna) const override {
    switch (sqlite3_column_type(FComando, AColuna)) {
      case SQLITE_NULL: return {};
      case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(FComando, AColuna)));
      case SQLITE_FLOAT: return QVariant(sqlite3_column_double(FComando, AColuna));
      case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(FComando, AColuna);
        return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(FComando, AColuna));
      }
      default: {
        // stored as UTF-8; an empty text stays apart from null
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(FComando, AColuna));
        const int n = sqlite3_column_bytes(FComando, AColuna);
        return n ? QString::fromUtf8(p, n) : QStringLiteral("");
      }
    }
  }

  TnCelulaLida Celula(int AColuna) const override {
    using T = TnCelulaLida::TnTipo;
    switch (sqlite3_column_type(FComando, AColuna)) {
      case SQLITE_NULL: return {.Tipo = T::Nula};
      case SQLITE_INTEGER:
        return {.Tipo = T::Inteiro, .Driver = QMetaType::LongLong, .Inteiro = sqlite3_column_int64(FComando, AColuna)};
      case SQLITE_FLOAT:
        return {.Tipo = T::Real, .Driver = QMetaType::Double, .Real = sqlite3_column_double(FComando, AColuna)};
      case SQLITE_BLOB: return {.Tipo = T::Outra};
      default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(FComando, AColuna));
        return {.Tipo = T::Texto, .Driver = QMetaType::QString, .Utf8 = p, .Bytes = sqlite3_column_bytes(FComando, AColuna)};
      }
    }
  }

  QSqlError Erro() const override { return FErro; }

private:
  sqlite3_stmt* FComando;
  QSqlError FErro;
  bool FFim = false;
};

// SQLite's progress handler over one connection: every few thousand steps of the running statement it looks at the
// clock, and at each interval asks its listener whether to go on.
class TnEscutaSqlite final : public TnDialeto::TnEscutaComandos {
public:
  TnEscutaSqlite(sqlite3* ABanco, std::function<bool()> AOuvir, int AIntervaloMs)
      : FBanco(ABanco), FOuvir(std::move(AOuvir)), FIntervaloMs(AIntervaloMs) {
    FDesde.start();
    sqlite3_progress_handler(FBanco, kPassos, &TnEscutaSqlite::Progresso, this);
  }
  ~TnEscutaSqlite() override { sqlite3_progress_handler(FBanco, 0, nullptr, nullptr); }
  TnEscutaSqlite(const TnEscutaSqlite&) = delete;
  TnEscutaSqlite& operator=(const TnEscutaSqlite&) = delete;

private:
  static constexpr int kPassos = 4000;  // steps of SQLite's machine between looks at the clock (well under 1 ms)

  static int Progresso(void* AEscuta) {
    auto* e = static_cast<TnEscutaSqlite*>(AEscuta);
    if (e->FOuvindo || e->FDesde.elapsed() < e->FIntervaloMs) return 0;
    e->FOuvindo = true;
    const bool continuar = e->FOuvir();
    e->FOuvindo = false;
    e->FDesde.restart();
    return continuar ? 0 : 1;  // non-zero: SQLITE_INTERRUPT
  }

  sqlite3* FBanco;
  std::function<bool()> FOuvir;
  int FIntervaloMs;
  QElapsedTimer FDesde;
  bool FOuvindo = false;
};

void FuncaoUpper(sqlite3_context* c, int n, sqlite3_value** v) { FuncaoCaixa(c, n, v, true); }
void FuncaoLower(sqlite3_context* c, int n, sqlite3_value** v) { FuncaoCaixa(c, n, v, false); }

// nextval('NAME'): one increment of the sequence row, inside whatever statement calls it.
void FuncaoNextval(sqlite3_context* ACtx, int AArgc, sqlite3_value** AArgv) {
  if (AArgc != 1 || sqlite3_value_type(AArgv[0]) == SQLITE_NULL) {
    sqlite3_result_error(ACtx, "nextval: nome da sequência ausente", -1);
    return;
  }
  sqlite3* db = sqlite3_context_db_handle(ACtx);
  const QByteArray nome =
      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(AArgv[0]))).trimmed().toUpper().toUtf8();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(db, "UPDATE NSEQUENCES SET VALOR = VALOR + 1 WHERE NOME = ?1 RETURNING VALOR", -1,
                         SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    sqlite3_result_error(ACtx, sqlite3_errmsg(db), -1);
    return;
  }
  sqlite3_bind_text(st, 1, nome.constData(), int(nome.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    sqlite3_result_int64(ACtx, sqlite3_column_int64(st, 0));
    sqlite3_step(st);
  } else if (rc == SQLITE_DONE) {
    const QByteArray msg = "Sequência " + nome + " não existe.";
    sqlite3_result_error(ACtx, msg.constData(), int(msg.size()));
  } else {
    sqlite3_result_error(ACtx, sqlite3_errmsg(db), -1);
  }
  sqlite3_finalize(st);
}

QSqlError ErroSQLite(sqlite3* AHandle) {
  return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(AHandle)), QSqlError::StatementError,
                   QString::number(sqlite3_extended_errcode(AHandle)));
}

// A statement of SQLite's own, finalized with its holder.
struct TnComandoSQLite {
  sqlite3_stmt* St = nullptr;
  ~TnComandoSQLite() { sqlite3_finalize(St); }
};

struct TnBlobSQLite {
  sqlite3_blob* Blob = nullptr;
  ~TnBlobSQLite() { sqlite3_blob_close(Blob); }
};

// A value bound as the program's other statements store it: yes/no as '1'/'0', dates as "yyyy-MM-dd HH:mm:ss".
int Vincular(sqlite3_stmt* ASt, int AIndice, const QVariant& AValor) {
  if (!AValor.isValid() || AValor.isNull()) return sqlite3_bind_null(ASt, AIndice);
  const auto texto = [&](const QString& ATexto) {
    const QByteArray utf8 = ATexto.toUtf8();
    return sqlite3_bind_text64(ASt, AIndice, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
  };
  switch (AValor.typeId()) {
    case QMetaType::Bool: return texto(AValor.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return sqlite3_bind_int64(ASt, AIndice, AValor.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return sqlite3_bind_double(ASt, AIndice, AValor.toDouble());
    case QMetaType::QDate: return texto(FormatarDataHoraSQL(AValor.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime: {
      const QDateTime d = AValor.toDateTime();
      return texto(FormatarDataHoraSQL(d.date(), d.time()));
    }
    case QMetaType::QByteArray: {
      const QByteArray b = AValor.toByteArray();
      return sqlite3_bind_blob64(ASt, AIndice, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    default: return texto(AValor.toString());
  }
}

class TnDialetoSQLite final : public TnDialeto {
  mutable std::unique_ptr<QSqlQuery> FSequencia;  // the sequence statement, on the connection of this dialect

  // The sequence statement's own SQLite statement, prepared on ABanco when there is none (the driver finalized it
  // when the connection closed, or the query belongs to another connection); null when it cannot be prepared.
  sqlite3_stmt* SequenciaPreparada(QSqlDatabase& ABanco) const {
    const auto nativo = [this]() -> sqlite3_stmt* {
      const QVariant h = FSequencia->result()->handle();
      if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return nullptr;
      return *static_cast<sqlite3_stmt* const*>(h.constData());
    };
    if (FSequencia && FSequencia->driver() == ABanco.driver() && ABanco.isOpen())
      if (sqlite3_stmt* st = nativo()) return st;
    FSequencia = std::make_unique<QSqlQuery>(ABanco);
    FSequencia->setForwardOnly(true);
    if (!FSequencia->prepare(QStringLiteral("UPDATE NSEQUENCES SET VALOR = VALOR + ? WHERE NOME = ? RETURNING VALOR")))
      return nullptr;
    return nativo();
  }

public:
  int TipoCon() const override { return 3; }
  QString NomeDriver() const override { return QStringLiteral("QSQLITE"); }
  QString Nome() const override { return QStringLiteral("SQLite"); }

  void Configurar(QSqlDatabase& ABanco) const override {
    sqlite3* h = Handle(ABanco);
    if (!h) throw Exception(QStringLiteral("Driver SQLite sem acesso à conexão nativa."));
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(h, "upper", 1, flags, nullptr, FuncaoUpper, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "lower", 1, flags, nullptr, FuncaoLower, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "nextval", 1, SQLITE_UTF8, nullptr, FuncaoNextval, nullptr, nullptr, nullptr);
    QSqlQuery q(ABanco);
    // synchronous=FULL: in WAL mode every commit is synced to disk before it returns, so what the program said it
    // saved survives a power cut or a crash of the operating system, as on the office's server. NORMAL would sync
    // only at checkpoints and could lose the last commits.
    for (const char* cmd : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON",
                            "PRAGMA temp_store=MEMORY", "PRAGMA cache_size=-32000", "PRAGMA wal_autocheckpoint=16384",
                            "CREATE TABLE IF NOT EXISTS NSEQUENCES (NOME VARCHAR(60) NOT NULL PRIMARY KEY, "
                            "VALOR BIGINT NOT NULL DEFAULT 0)"}) {
      if (!q.exec(QString::fromLatin1(cmd)))
        throw Exception(QStringLiteral("Não foi possível preparar o banco SQLite: ") + q.lastError().text());
    }
  }

  using TnDialeto::LiteralDataHora;
  QString LiteralDataHora(const QDate& AData, const QTime& AHora) const override {
    return '\'' + FormatarDataHoraSQL(AData, AHora) + '\'';
  }

  QString LiteralBlob(const QByteArray& AValor) const override {
    return QStringLiteral("X'") + QString::fromLatin1(AValor.toHex()) + '\'';
  }

  QString TraduzirEscape(const QString& ANome, const QStringList& AArgs) const override {
    if (ANome.compare(QStringLiteral("EXTRACT"), Qt::CaseInsensitive) == 0) {
      if (AArgs.size() != 2) throw Exception(QStringLiteral("A função EXTRACT espera a parte e a data."));
      static const QHash<QString, QString> partes{{"YEAR", "%Y"},   {"MONTH", "%m"},  {"DAY", "%d"},
                                                  {"HOUR", "%H"},   {"MINUTE", "%M"}, {"SECOND", "%S"},
                                                  {"DOW", "%w"},    {"DOY", "%j"}};
      const QString fmt = partes.value(AArgs[0].trimmed().toUpper());
      if (fmt.isEmpty()) throw Exception(QStringLiteral("Parte de data desconhecida: %1").arg(AArgs[0]));
      return QStringLiteral("CAST(strftime('") + fmt + QStringLiteral("', ") + AArgs[1] + QStringLiteral(") AS INTEGER)");
    }
    return TnDialeto::TraduzirEscape(ANome, AArgs);
  }

  QStringList TraduzirDDL(const QString& AComando) const override {
    static const QRegularExpression seq(QStringLiteral(R"(^\s*CREATE\s+SEQUENCE\s+([A-Za-z_][A-Za-z0-9_]*)\s*$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dropSeq(QStringLiteral(R"(^\s*DROP\s+SEQUENCE\s+([A-Za-z_][A-Za-z0-9_]*)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (auto m = seq.match(AComando); m.hasMatch())
      return {QStringLiteral("INSERT INTO NSEQUENCES (NOME, VALOR) VALUES ('") + m.captured(1).toUpper() +
              QStringLiteral("', 0) ON CONFLICT (NOME) DO NOTHING")};
    if (auto m = dropSeq.match(AComando); m.hasMatch())
      return {QStringLiteral("DELETE FROM NSEQUENCES WHERE NOME = '") + m.captured(1).toUpper() + '\''};
    return {AComando};
  }

  std::unique_ptr<TnLeituraNativa> LerNativo(QSqlQuery& AQuery) const override {
    const QVariant h = AQuery.result() ? AQuery.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return nullptr;
    sqlite3_stmt* st = *static_cast<sqlite3_stmt* const*>(h.constData());
    // only a statement standing on the row the query gave, with every column of it
    if (!st || !AQuery.isActive() || !AQuery.isValid() || !sqlite3_stmt_busy(st) ||
        sqlite3_data_count(st) != sqlite3_column_count(st) || sqlite3_column_count(st) != AQuery.record().count())
      return nullptr;
    return std::make_unique<TnLeituraSqlite>(st);
  }

  std::unique_ptr<TnEscutaComandos> EscutarComandos(QSqlDatabase& ABanco, std::function<bool()> AOuvir,
                                                    int AIntervaloMs) const override {
    sqlite3* banco = Handle(ABanco);
    if (!banco) return nullptr;
    return std::make_unique<TnEscutaSqlite>(banco, std::move(AOuvir), AIntervaloMs);
  }

  QSqlError ProximosValores(QSqlDatabase& ABanco, const QString& ASequence, int AQuantidade,
                            QList<qint64>& AValores) const override {
    // Prepared once per connection and run on SQLite's own statement: a batch fetches ids once per chunk, and
    // parsing the statement, or Qt's binding, cost more than running it. Qt's query owns the statement, so the
    // driver finalizes it when the connection closes; it is prepared again on the next call.
    sqlite3_stmt* st = SequenciaPreparada(ABanco);
    if (!st) return FSequencia ? FSequencia->lastError() : QSqlError(QStringLiteral("Sequência não preparada"));
    const QByteArray nome = ASequence.trimmed().toUpper().toUtf8();
    sqlite3_bind_int64(st, 1, AQuantidade);
    sqlite3_bind_text(st, 2, nome.constData(), int(nome.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    const bool achou = rc == SQLITE_ROW;
    const qint64 ultimo = achou ? sqlite3_column_int64(st, 0) : 0;
    if (achou) rc = sqlite3_step(st);
    // Reset at once: nothing stays open on the connection.
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
      sqlite3* banco = sqlite3_db_handle(st);
      return QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(banco)),
                       QSqlError::StatementError, QString::number(sqlite3_extended_errcode(banco)));
    }
    if (!achou) throw Exception(QStringLiteral("Sequência %1 não existe.").arg(QString::fromUtf8(nome)));
    AValores.clear();
    AValores.reserve(AQuantidade);
    for (qint64 v = ultimo - AQuantidade + 1; v <= ultimo; ++v) AValores << v;
    return {};
  }

  TnTipoErroBanco ClassificarErro(const QSqlError& AErro) const override {
    const int codigo = AErro.nativeErrorCode().toInt();
    const QString texto = AErro.databaseText() + ' ' + AErro.driverText();
    if (codigo == SQLITE_CONSTRAINT_UNIQUE || codigo == SQLITE_CONSTRAINT_PRIMARYKEY ||
        texto.contains(QStringLiteral("UNIQUE constraint failed")))
      return TnTipoErroBanco::ViolacaoChave;
    if (codigo == SQLITE_CONSTRAINT_FOREIGNKEY || texto.contains(QStringLiteral("FOREIGN KEY constraint failed")))
      return TnTipoErroBanco::ViolacaoChaveEstrangeira;
    if (codigo == SQLITE_CONSTRAINT_NOTNULL || texto.contains(QStringLiteral("NOT NULL constraint failed")))
      return TnTipoErroBanco::NaoNulo;
    if (codigo == SQLITE_CANTOPEN || codigo == SQLITE_NOTADB) return TnTipoErroBanco::Conexao;
    // Another connection kept the database's write lock past the busy timeout (any of the extended codes).
    if ((codigo & 0xff) == SQLITE_BUSY || texto.contains(QStringLiteral("database is locked")))
      return TnTipoErroBanco::Conflito;
    return TnTipoErroBanco::Outro;
  }

  TnFieldType TipoCampo(const QSqlQuery& AQuery, int AColuna) const override {
    // Qt reports only SQLite's storage class; the declared type tells dates and flags apart.
    const QVariant h = AQuery.result()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0) {
      sqlite3_stmt* st = *static_cast<sqlite3_stmt* const*>(h.constData());
      if (st) {
        if (const char* decl = sqlite3_column_decltype(st, AColuna)) {
          const QByteArray d = QByteArray(decl).toUpper();
          if (d.startsWith("TIMESTAMP") || d.startsWith("DATETIME")) return TnFieldType::ftDateTime;
          if (d == "DATE") return TnFieldType::ftDate;
          if (d.startsWith("BIGINT")) return TnFieldType::ftLargeint;
          if (d.startsWith("SMALLINT")) return TnFieldType::ftSmallint;
          if (d.startsWith("INT")) return TnFieldType::ftInteger;
          if (d.startsWith("DOUBLE") || d.startsWith("NUMERIC") || d.startsWith("REAL") || d.startsWith("FLOAT") ||
              d.startsWith("DECIMAL"))
            return TnFieldType::ftFloat;
          if (d.startsWith("BLOB")) return TnFieldType::ftBlob;
          if (d.startsWith("TEXT")) return TnFieldType::ftMemo;
          if (d.startsWith("VARCHAR") || d.startsWith("CHAR")) return TnFieldType::ftString;
        }
      }
    }
    // An expression has no declared type and every SQLite integer is 64-bit: never narrow it.
    const TnFieldType t = TnDialeto::TipoCampo(AQuery, AColuna);
    return (t == TnFieldType::ftInteger || t == TnFieldType::ftSmallint) ? TnFieldType::ftLargeint : t;
  }

  // BEGIN IMMEDIATE takes the database's write lock for the whole transaction: there is nothing left to lock.
  QString ClausulaTravarRegistros() const override { return {}; }

  QString ColunaIdTabelaIds() const override { return QStringLiteral("ID INTEGER PRIMARY KEY"); }
  QString SelectIdsJson() const override { return QStringLiteral("SELECT value AS C0 FROM json_each(?)"); }
  QString ComandoDefinirSequence(const QString& ASequence, qint64 AValor) const override {
    return QStringLiteral("UPDATE NSEQUENCES SET VALOR = %1 WHERE NOME = %2").arg(AValor).arg(LiteralTexto(ASequence.toUpper()));
  }
  QString ComandoPlano(const QString& ASql) const override { return QStringLiteral("EXPLAIN QUERY PLAN ") + ASql; }
  int ColunaPlano() const override { return 3; }
  QString ComandoBegin() const override { return QStringLiteral("BEGIN IMMEDIATE"); }

  bool TabelaExiste(QSqlDatabase& ABanco, const QString& ATabela) const override {
    QSqlQuery q(ABanco);
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND upper(name) = ?"));
    q.addBindValue(ATabela.toUpper());
    return q.exec() && q.next();
  }

  void PrepararConexao(QSqlDatabase& ABanco, const TnConfiguracaoBanco& AConfiguracao) const override {
    const QString arquivo = AConfiguracao.ArquivoSQLite();
    // ":memory:" names no file (and QFileInfo would read it as a resource path, making a folder ":").
    if (arquivo != QStringLiteral(":memory:")) QDir().mkpath(QFileInfo(arquivo).absolutePath());
    ABanco.setDatabaseName(arquivo);
    ABanco.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
  }

  // SQLite's limit on a value, and on a row, is 10^9 bytes unless built otherwise: a little room for the other
  // columns.
  qint64 TamanhoMaximoBlob() const override { return 999'000'000; }

  // The row goes in holding zeros of the right length, then the bytes are written in place through SQLite's
  // incremental blob I/O, in the caller's transaction.
  QSqlError InserirComBlob(QSqlDatabase& ABanco, const QString& ATabela, const QStringList& AColunas,
                           const QVariantList& AValores, const QString& AColunaBlob, QIODevice& AOrigem,
                           qint64 ATamanho) const override {
    sqlite3* h = Handle(ABanco);
    if (!h) return QSqlError(QString(), QStringLiteral("Driver SQLite sem acesso à conexão nativa."), QSqlError::ConnectionError);
    if (ATamanho > sqlite3_limit(h, SQLITE_LIMIT_LENGTH, -1))
      return QSqlError(QString(), QStringLiteral("o valor de %1 bytes passa do limite do banco de dados").arg(ATamanho),
                       QSqlError::StatementError, QString::number(SQLITE_TOOBIG));
    QString marcadores;
    for (int i = 1; i <= AColunas.size(); ++i) marcadores += QStringLiteral("?%1, ").arg(i);
    const QByteArray sql = (QStringLiteral("INSERT INTO ") + ATabela + QStringLiteral(" (") +
                            (AColunas.isEmpty() ? QString() : AColunas.join(QStringLiteral(", ")) + QStringLiteral(", ")) +
                            AColunaBlob + QStringLiteral(") VALUES (") + marcadores +
                            QStringLiteral("zeroblob(?%1))").arg(AColunas.size() + 1))
                               .toUtf8();
    {
      TnComandoSQLite ins;
      if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &ins.St, nullptr) != SQLITE_OK) return ErroSQLite(h);
      for (int i = 0; i < AValores.size(); ++i)
        if (Vincular(ins.St, i + 1, AValores[i]) != SQLITE_OK) return ErroSQLite(h);
      if (sqlite3_bind_int64(ins.St, int(AColunas.size()) + 1, ATamanho) != SQLITE_OK) return ErroSQLite(h);
      if (sqlite3_step(ins.St) != SQLITE_DONE) return ErroSQLite(h);
    }
    TnBlobSQLite blob;
    if (sqlite3_blob_open(h, "main", ATabela.toUtf8().constData(), AColunaBlob.toUtf8().constData(),
                          sqlite3_last_insert_rowid(h), 1, &blob.Blob) != SQLITE_OK)
      return ErroSQLite(h);
    int posicao = 0;
    QSqlError erro;
    LerPedacos(AOrigem, ATamanho, [&](const QByteArray& APedaco) {
      if (erro.isValid()) return;
      if (sqlite3_blob_write(blob.Blob, APedaco.constData(), int(APedaco.size()), posicao) != SQLITE_OK)
        erro = ErroSQLite(h);
      posicao += int(APedaco.size());
    });
    return erro;
  }

  QSqlError LerBlob(QSqlDatabase& ABanco, const QString& ATabela, const QString& AColunaBlob,
                    const QString& AColunaChave, qint64 AChave, QIODevice& ADestino, bool& AEncontrou) const override {
    AEncontrou = false;
    sqlite3* h = Handle(ABanco);
    if (!h) return QSqlError(QString(), QStringLiteral("Driver SQLite sem acesso à conexão nativa."), QSqlError::ConnectionError);
    const QByteArray sql = (QStringLiteral("SELECT rowid, ") + AColunaBlob + QStringLiteral(" IS NULL FROM ") + ATabela +
                            QStringLiteral(" WHERE ") + AColunaChave + QStringLiteral(" = ?1"))
                               .toUtf8();
    sqlite3_int64 rowid = 0;
    {
      TnComandoSQLite sel;
      if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &sel.St, nullptr) != SQLITE_OK) return ErroSQLite(h);
      sqlite3_bind_int64(sel.St, 1, AChave);
      const int rc = sqlite3_step(sel.St);
      if (rc == SQLITE_DONE) return {};
      if (rc != SQLITE_ROW) return ErroSQLite(h);
      AEncontrou = true;
      if (sqlite3_column_int(sel.St, 1)) return {};
      rowid = sqlite3_column_int64(sel.St, 0);
    }
    TnBlobSQLite blob;
    if (sqlite3_blob_open(h, "main", ATabela.toUtf8().constData(), AColunaBlob.toUtf8().constData(), rowid, 0,
                          &blob.Blob) != SQLITE_OK)
      return ErroSQLite(h);
    const int tamanho = sqlite3_blob_bytes(blob.Blob);
    QByteArray pedaco;
    for (int posicao = 0; posicao < tamanho;) {
      const int n = int(std::min<qint64>(PedacoBlob, tamanho - posicao));
      pedaco.resize(n);
      if (sqlite3_blob_read(blob.Blob, pedaco.data(), n, posicao) != SQLITE_OK) return ErroSQLite(h);
      GravarPedaco(ADestino, pedaco.constData(), n);
      posicao += n;
    }
    return {};
  }

  QString SelectLinhasJson(const QStringList& ATipos) const override {
    // JSON integers come back as SQLite integers and JSON nulls as NULL: the types need no cast.
    QString r = QStringLiteral("SELECT ");
    for (int k = 0; k < ATipos.size(); ++k)
      r += (k ? QStringLiteral(", json_extract(J.value, '$[") : QStringLiteral("json_extract(J.value, '$[")) +
           QString::number(k) + QStringLiteral("]') AS C") + QString::number(k);
    return r + QStringLiteral(" FROM json_each(?) J");
  }

  QSqlError ExecutarLote(QSqlDatabase& ABanco, const QStringList& AComandos) const override {
    // Qt's SQLite driver runs only the first statement of a text: the statements go to SQLite itself, one by one
    // (a statement may still hold several).
    sqlite3* h = Handle(ABanco);
    if (!h) return QSqlError(QString(), QStringLiteral("Driver SQLite sem acesso à conexão nativa."), QSqlError::ConnectionError);
    for (const QString& comando : AComandos) {
      const QByteArray utf8 = comando.toUtf8();
      char* erro = nullptr;
      if (sqlite3_exec(h, utf8.constData(), nullptr, nullptr, &erro) == SQLITE_OK) continue;
      const QString msg = QString::fromUtf8(erro ? erro : sqlite3_errmsg(h));
      const int codigo = sqlite3_extended_errcode(h);
      sqlite3_free(erro);
      return QSqlError(QString(), msg, QSqlError::StatementError, QString::number(codigo));
    }
    return {};
  }
};

}  // namespace

std::unique_ptr<TnDialeto> CriarDialetoSQLite() { return std::make_unique<TnDialetoSQLite>(); }
