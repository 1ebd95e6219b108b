// The office server: PostgreSQL through Qt's driver.
#include "db/nDialeto_U.h"

#include "core/nConfiguracoes_U.h"
#include "core/nException_U.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>
#include <QSqlResult>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <libpq-fe.h>

#include <vector>

namespace {

// The driver's own connection: large values go through libpq directly, in pieces.
PGconn* Conexao(QSqlDatabase& ABanco) {
  const QVariant v = ABanco.driver()->handle();
  // Qt names the type as it is declared (PGconn*) or by its struct (pg_conn*), by version
  if (!v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0)) return nullptr;
  return *static_cast<PGconn* const*>(v.constData());
}

QSqlError ErroPG(PGconn* AConexao, const PGresult* AResultado = nullptr) {
  QString texto = QString::fromUtf8(AResultado ? PQresultErrorMessage(AResultado) : PQerrorMessage(AConexao)).trimmed();
  if (texto.isEmpty()) texto = QString::fromUtf8(PQerrorMessage(AConexao)).trimmed();
  const char* estado = AResultado ? PQresultErrorField(AResultado, PG_DIAG_SQLSTATE) : nullptr;
  const bool perdida = PQstatus(AConexao) != CONNECTION_OK;
  return QSqlError(QString(), texto, perdida ? QSqlError::ConnectionError : QSqlError::StatementError,
                   QString::fromLatin1(estado ? estado : ""));
}

struct TnResultadoPG {
  PGresult* R = nullptr;
  ~TnResultadoPG() { PQclear(R); }
};

// Whatever a query of Qt's driver left unread: a new query can only be sent once it is gone (the driver itself
// discards it before each query).
void DescartarResultados(PGconn* AConexao) {
  while (PGresult* r = PQgetResult(AConexao)) PQclear(r);
}

// One field of a row of COPY's text format: "\N" for null, the escapes of the format in texts.
QByteArray CampoCopia(const QVariant& AValor) {
  if (!AValor.isValid() || AValor.isNull()) return QByteArrayLiteral("\\N");
  switch (AValor.typeId()) {
    case QMetaType::Bool: return AValor.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return QByteArray::number(AValor.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return QByteArray::number(AValor.toDouble(), 'g', 17);
    case QMetaType::QDate: return FormatarDataHoraSQL(AValor.toDate(), QTime(0, 0)).toLatin1();
    case QMetaType::QDateTime: {
      const QDateTime d = AValor.toDateTime();
      return FormatarDataHoraSQL(d.date(), d.time()).toLatin1();
    }
    case QMetaType::QByteArray: return QByteArrayLiteral("\\\\x") + AValor.toByteArray().toHex();
    default: break;
  }
  const QByteArray utf8 = AValor.toString().toUtf8();
  QByteArray r;
  r.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      case '\\': r += "\\\\"; break;
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      case '\t': r += "\\t"; break;
      default: r += c;
    }
  }
  return r;
}

// A cell of the current row of the driver's result (libpq's text form) as it is held: integers, reals, texts,
// dates and dates with a time without zone, each as the driver reads it; anything else (and a text these do not
// read back) is Outra, left to the driver.
TnCelulaLida CelulaPG(const PGresult* AResultado, int ALinha, int AColuna) {
  using T = TnCelulaLida::TnTipo;
  if (PQgetisnull(AResultado, ALinha, AColuna)) return {.Tipo = T::Nula};
  const char* v = PQgetvalue(AResultado, ALinha, AColuna);
  const int n = PQgetlength(AResultado, ALinha, AColuna);
  switch (PQftype(AResultado, AColuna)) {
  case 20:  // int8
  case 21:  // int2
  case 23: {  // int4
    qint64 i = 0;
    const auto [fim, erro] = std::from_chars(v, v + n, i);
    if (erro != std::errc() || fim != v + n) return {};
    return {.Tipo = T::Inteiro, .Driver = PQftype(AResultado, AColuna) == 20 ? QMetaType::LongLong : QMetaType::Int,
            .Inteiro = i};
  }
  case 700:  // float4
  case 701: {  // float8
    double d = 0;
    const auto [fim, erro] = std::from_chars(v, v + n, d);
    if (erro != std::errc() || fim != v + n) return {};
    return {.Tipo = T::Real, .Driver = QMetaType::Double, .Real = d};
  }
  case 25:    // text
  case 1042:  // char(n)
  case 1043:  // varchar
    return {.Tipo = T::Texto, .Driver = QMetaType::QString, .Utf8 = v, .Bytes = n};
  case 1082:    // date
  case 1114: {  // timestamp without time zone
    // finer than milliseconds: the driver's own reading says how it rounds
    const char* ponto = static_cast<const char*>(memchr(v, '.', size_t(n)));
    if (ponto && (v + n) - ponto > 4) return {};
    return {.Tipo = T::Data,
            .Driver = PQftype(AResultado, AColuna) == 1082 ? QMetaType::QDate : QMetaType::QDateTime,
            .Utf8 = v,
            .Bytes = n};
  }
  default: return {};
  }
}

// The driver's result of the query's current row.
const PGresult* ResultadoPG(const QSqlQuery& AQuery) {
  const QVariant h = AQuery.result() ? AQuery.result()->handle() : QVariant();
  if (!h.isValid() || (qstrcmp(h.typeName(), "PGresult*") != 0 && qstrcmp(h.typeName(), "pg_result*") != 0))
    return nullptr;
  return *static_cast<const PGresult* const*>(h.constData());
}

// A forward-only read of the driver's: the driver moves from row to row (one result a row), the cells are read
// from its result as they came.
class TnLeituraPG final : public TnDialeto::TnLeituraNativa {
public:
  explicit TnLeituraPG(QSqlQuery& AQuery) : FQuery(AQuery), FResultado(ResultadoPG(AQuery)) {}
  bool Proxima() override {
    if (!FQuery.next()) return false;
    FResultado = ResultadoPG(FQuery);
    return true;
  }
  QVariant Valor(int AColuna) const override { return FQuery.value(AColuna); }
  TnCelulaLida Celula(int AColuna) const override {
    // the driver's forward-only result holds the current row alone
    if (!FResultado || PQntuples(FResultado) != 1 || AColuna >= PQnfields(FResultado)) return {};
    return CelulaPG(FResultado, 0, AColuna);
  }
  QSqlError Erro() const override { return FQuery.lastError(); }

private:
  QSqlQuery& FQuery;
  const PGresult* FResultado;
};

class TnDialetoPG final : public TnDialeto {
public:
  int TipoCon() const override { return 1; }
  QString NomeDriver() const override { return QStringLiteral("QPSQL"); }
  QString Nome() const override { return QStringLiteral("PostgreSQL"); }

  void Configurar(QSqlDatabase& ABanco) const override {
    QSqlQuery q(ABanco);
    for (const char* cmd : {"SET standard_conforming_strings = on", "SET client_encoding = 'UTF8'",
                            "SET DateStyle = 'ISO, YMD'", "SET client_min_messages = warning"}) {
      if (!q.exec(QString::fromLatin1(cmd)))
        throw Exception(QStringLiteral("Não foi possível preparar a sessão PostgreSQL: ") + q.lastError().text());
    }
    // The program's statements are short and many: compiling them costs more than it saves (over a second on
    // every load of a large agenda). Servers older than JIT do not know the setting, which is fine.
    if (!q.exec(QStringLiteral("SET jit = off")) && q.lastError().nativeErrorCode() != QStringLiteral("42704"))
      throw Exception(QStringLiteral("Não foi possível preparar a sessão PostgreSQL: ") + q.lastError().text());
  }

  using TnDialeto::LiteralDataHora;
  QString LiteralDataHora(const QDate& AData, const QTime& AHora) const override {
    return QStringLiteral("CAST('") + FormatarDataHoraSQL(AData, AHora) + QStringLiteral("' AS TIMESTAMP)");
  }

  QString LiteralBlob(const QByteArray& AValor) const override {
    return QStringLiteral("decode('") + QString::fromLatin1(AValor.toHex()) + QStringLiteral("', 'hex')");
  }

  QString TraduzirEscape(const QString& ANome, const QStringList& AArgs) const override {
    const QString nome = ANome.toUpper();
    if (nome == QStringLiteral("EXTRACT")) {
      if (AArgs.size() != 2) throw Exception(QStringLiteral("A função EXTRACT espera a parte e a data."));
      static const QRegularExpression parte(QStringLiteral("^(YEAR|MONTH|DAY|HOUR|MINUTE|SECOND|DOW|DOY)$"));
      const QString p = AArgs[0].trimmed().toUpper();
      if (!parte.match(p).hasMatch()) throw Exception(QStringLiteral("Parte de data desconhecida: %1").arg(AArgs[0]));
      return QStringLiteral("CAST(EXTRACT(") + p + QStringLiteral(" FROM ") + AArgs[1] + QStringLiteral(") AS INTEGER)");
    }
    if (nome == QStringLiteral("LENGTH")) {
      // length() of PostgreSQL does not accept every type SQLite does (numbers): measure their text.
      if (AArgs.size() != 1) throw Exception(QStringLiteral("A função LENGTH espera um argumento."));
      return QStringLiteral("length(CAST(") + AArgs[0] + QStringLiteral(" AS TEXT))");
    }
    return TnDialeto::TraduzirEscape(ANome, AArgs);
  }

  std::unique_ptr<TnLeituraNativa> LerNativo(QSqlQuery& AQuery) const override {
    if (!AQuery.isActive() || !AQuery.isValid() || !AQuery.isForwardOnly() || !ResultadoPG(AQuery)) return nullptr;
    return std::make_unique<TnLeituraPG>(AQuery);
  }

  QStringList TraduzirDDL(const QString& AComando) const override {
    static const QRegularExpression blob(QStringLiteral(R"(\bBLOB\b)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dbl(QStringLiteral(R"(\bDOUBLE\b(?!\s+PRECISION))"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString r = AComando;
    r.replace(blob, QStringLiteral("BYTEA"));
    r.replace(dbl, QStringLiteral("DOUBLE PRECISION"));
    return {r};
  }

  QSqlError ProximosValores(QSqlDatabase& ABanco, const QString& ASequence, int AQuantidade,
                            QList<qint64>& AValores) const override {
    // The values come back as one text in one row: a row per value costs the driver a result of its own each.
    QSqlQuery q(ABanco);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT string_agg(CAST(V AS TEXT), ',' ORDER BY V) FROM (SELECT ") +
                ComandoProximoValor(ASequence) +
                QStringLiteral(" AS V FROM generate_series(1, %1)) S").arg(AQuantidade)))
      return q.lastError();
    AValores.clear();
    if (!q.next() || q.isNull(0)) return q.lastError();
    const QString valores = q.value(0).toString();
    AValores.reserve(AQuantidade);
    for (const QStringView v : QStringView(valores).split(u',')) {
      bool ok = false;
      AValores << v.toLongLong(&ok);
      if (!ok) throw Exception(QStringLiteral("A sequência %1 devolveu um valor inválido: %2").arg(ASequence, v.toString()));
    }
    return {};
  }

  TnTipoErroBanco ClassificarErro(const QSqlError& AErro) const override {
    const QString estado = AErro.nativeErrorCode();
    if (estado == QStringLiteral("23505")) return TnTipoErroBanco::ViolacaoChave;
    if (estado == QStringLiteral("23503")) return TnTipoErroBanco::ViolacaoChaveEstrangeira;
    if (estado == QStringLiteral("23502")) return TnTipoErroBanco::NaoNulo;
    // deadlock detected, could not serialize access, lock not available
    if (estado == QStringLiteral("40P01") || estado == QStringLiteral("40001") || estado == QStringLiteral("55P03"))
      return TnTipoErroBanco::Conflito;
    if (estado.startsWith(QStringLiteral("08")) || AErro.type() == QSqlError::ConnectionError)
      return TnTipoErroBanco::Conexao;
    return TnTipoErroBanco::Outro;
  }

  bool ErroAbortaTransacao() const override { return true; }

  bool ConexaoViva(QSqlDatabase& ABanco) const override {
    QSqlQuery q(ABanco);
    if (q.exec(QStringLiteral("SELECT 1"))) return true;
    // a transaction that a failure aborted refuses every statement, over a connection that is there
    return q.lastError().nativeErrorCode() == QStringLiteral("25P02");
  }

  // A value of one COPY row is read whole by the server, at most 1 GiB of text: the bytes go as hexadecimal, two
  // characters each.
  qint64 TamanhoMaximoBlob() const override { return 500'000'000; }

  // COPY FROM STDIN: the row's other fields, then the bytes as hexadecimal, sent as they are read.
  QSqlError InserirComBlob(QSqlDatabase& ABanco, const QString& ATabela, const QStringList& AColunas,
                           const QVariantList& AValores, const QString& AColunaBlob, QIODevice& AOrigem,
                           qint64 ATamanho) const override {
    PGconn* c = Conexao(ABanco);
    if (!c) return QSqlError(QString(), QStringLiteral("Driver PostgreSQL sem acesso à conexão nativa."), QSqlError::ConnectionError);
    if (ATamanho > TamanhoMaximoBlob())
      return QSqlError(QString(), QStringLiteral("o valor de %1 bytes passa do limite do banco de dados").arg(ATamanho),
                       QSqlError::StatementError, QStringLiteral("54000"));
    DescartarResultados(c);
    QStringList colunas = AColunas;
    colunas << AColunaBlob;
    {
      TnResultadoPG inicio{PQexec(
          c, (QStringLiteral("COPY ") + ATabela + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
              QStringLiteral(") FROM STDIN"))
                 .toUtf8()
                 .constData())};
      if (PQresultStatus(inicio.R) != PGRES_COPY_IN) return ErroPG(c, inicio.R);
    }
    QByteArray linha;
    for (const QVariant& v : AValores) linha += CampoCopia(v) + '\t';
    linha += "\\\\x";
    bool enviou = PQputCopyData(c, linha.constData(), int(linha.size())) == 1;
    try {
      LerPedacos(AOrigem, ATamanho, [&](const QByteArray& APedaco) {
        if (!enviou) return;
        const QByteArray hexa = APedaco.toHex();
        enviou = PQputCopyData(c, hexa.constData(), int(hexa.size())) == 1;
      });
    } catch (...) {
      // the server drops the rows of the COPY and fails it: the connection is ready for the caller's rollback
      PQputCopyEnd(c, "arquivo ilegível");
      DescartarResultados(c);
      throw;
    }
    enviou = enviou && PQputCopyData(c, "\n", 1) == 1;
    if (!enviou || PQputCopyEnd(c, nullptr) != 1) {
      const QSqlError erro = ErroPG(c);
      DescartarResultados(c);
      return erro;
    }
    QSqlError erro;
    while (PGresult* r = PQgetResult(c)) {
      if (PQresultStatus(r) != PGRES_COMMAND_OK && !erro.isValid()) erro = ErroPG(c, r);
      PQclear(r);
    }
    return erro;
  }

  // One statement hands out the value in slices, a row each, read one row at a time: the program holds one slice,
  // and the statement's one snapshot keeps the slices of one version of the row. Slices of an eighth of the value
  // (between 4 and 16 MiB): a compressed value is decompressed from its start for every slice.
  QSqlError LerBlob(QSqlDatabase& ABanco, const QString& ATabela, const QString& AColunaBlob,
                    const QString& AColunaChave, qint64 AChave, QIODevice& ADestino, bool& AEncontrou) const override {
    AEncontrou = false;
    PGconn* c = Conexao(ABanco);
    if (!c) return QSqlError(QString(), QStringLiteral("Driver PostgreSQL sem acesso à conexão nativa."), QSqlError::ConnectionError);
    DescartarResultados(c);
    const QByteArray chave = QByteArray::number(AChave);
    const char* valoresTamanho[] = {chave.constData()};
    TnResultadoPG tamanho{PQexecParams(c,
                                       (QStringLiteral("SELECT octet_length(") + AColunaBlob + QStringLiteral(") FROM ") +
                                        ATabela + QStringLiteral(" WHERE ") + AColunaChave + QStringLiteral(" = $1::bigint"))
                                           .toUtf8()
                                           .constData(),
                                       1, nullptr, valoresTamanho, nullptr, nullptr, 0)};
    if (PQresultStatus(tamanho.R) != PGRES_TUPLES_OK) return ErroPG(c, tamanho.R);
    if (PQntuples(tamanho.R) == 0) return {};
    AEncontrou = true;
    if (PQgetisnull(tamanho.R, 0, 0)) return {};
    const qint64 bytes = QByteArray(PQgetvalue(tamanho.R, 0, 0)).toLongLong();
    const QByteArray fatia = QByteArray::number(std::clamp<qint64>(bytes / 8 + 1, 4 << 20, 16 << 20));
    const char* valores[] = {chave.constData(), fatia.constData()};
    const QByteArray sql = (QStringLiteral("SELECT S, substring(B.") + AColunaBlob + QStringLiteral(" from S for $2::integer) FROM ") +
                            ATabela + QStringLiteral(" B, generate_series(1, greatest(octet_length(B.") + AColunaBlob +
                            QStringLiteral("), 1), $2::integer) S WHERE B.") + AColunaChave + QStringLiteral(" = $1::bigint"))
                               .toUtf8();
    if (PQsendQueryParams(c, sql.constData(), 2, nullptr, valores, nullptr, nullptr, 1) != 1 || PQsetSingleRowMode(c) != 1) {
      const QSqlError erro = ErroPG(c);
      DescartarResultados(c);
      return erro;
    }
    QSqlError erro;
    qint64 esperado = 1;  // the slices come in order, each right after the one before
    try {
      while (PGresult* r = PQgetResult(c)) {
        TnResultadoPG resultado{r};
        const ExecStatusType estado = PQresultStatus(r);
        if (estado == PGRES_SINGLE_TUPLE) {
          if (erro.isValid()) continue;
          quint32 inicio = 0;
          if (PQgetlength(r, 0, 0) == 4) inicio = qFromBigEndian<quint32>(PQgetvalue(r, 0, 0));
          if (inicio != esperado) {
            erro = QSqlError(QString(), QStringLiteral("o servidor devolveu o conteúdo fora de ordem"),
                             QSqlError::StatementError);
            continue;
          }
          const int n = PQgetisnull(r, 0, 1) ? 0 : PQgetlength(r, 0, 1);
          GravarPedaco(ADestino, PQgetvalue(r, 0, 1), n);
          esperado += n;
        } else if (estado != PGRES_TUPLES_OK && !erro.isValid()) {
          erro = ErroPG(c, r);
        }
      }
    } catch (...) {
      DescartarResultados(c);
      throw;
    }
    return erro;
  }

  // One key per table: a fixed class and the FNV-1a hash of the table's name (the same in every program).
  QString ComandoTravaNumeracao(const QString& ATabela) const override {
    quint32 h = 2166136261u;
    for (const QChar c : ATabela.trimmed().toUpper()) {
      h ^= c.unicode();
      h *= 16777619u;
    }
    return QStringLiteral("SELECT pg_advisory_xact_lock(4934999, %1)").arg(static_cast<qint32>(h));
  }

  // One key for every program of the suite that converts this database.
  QString ComandoTravaConversao() const override { return QStringLiteral("SELECT pg_advisory_xact_lock(4934998)"); }

  bool TabelaExiste(QSqlDatabase& ABanco, const QString& ATabela) const override {
    QSqlQuery q(ABanco);
    q.prepare(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                             "AND upper(table_name) = ?"));
    q.addBindValue(ATabela.toUpper());
    return q.exec() && q.next();
  }

  void PrepararConexao(QSqlDatabase& ABanco, const TnConfiguracaoBanco& AConfiguracao) const override {
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!AConfiguracao.Esquema.isEmpty() && !ident.match(AConfiguracao.Esquema).hasMatch())
      throw Exception(QStringLiteral("nome de esquema inválido."));
    ABanco.setHostName(AConfiguracao.Host);
    ABanco.setPort(AConfiguracao.Porta);
    ABanco.setDatabaseName(AConfiguracao.Nome);
    ABanco.setUserName(AConfiguracao.Usuario);
    const QString senha = AConfiguracao.Senha();
    if (!senha.isEmpty()) ABanco.setPassword(senha);
    ABanco.setConnectOptions(QStringLiteral("connect_timeout=10"));
  }

  TnPedidoSenha PedidoSenha(const TnConfiguracaoBanco& AConfiguracao, const QString& ASenha) const override {
    const QByteArray host = AConfiguracao.Host.toUtf8(), porta = QByteArray::number(AConfiguracao.Porta),
                     banco = AConfiguracao.Nome.toUtf8(), usuario = AConfiguracao.Usuario.toUtf8(),
                     senha = ASenha.toUtf8();
    std::vector<const char*> chaves{"host", "port", "dbname", "user", "connect_timeout"};
    std::vector<const char*> valores{host.constData(), porta.constData(), banco.constData(), usuario.constData(), "10"};
    if (!ASenha.isEmpty()) {
      chaves.push_back("password");
      valores.push_back(senha.constData());
    }
    chaves.push_back(nullptr);
    valores.push_back(nullptr);
    PGconn* con = PQconnectdbParams(chaves.data(), valores.data(), 0);
    if (!con) return TnPedidoSenha::Nenhum;
    TnPedidoSenha r = TnPedidoSenha::Nenhum;
    if (PQstatus(con) != CONNECTION_OK)
      r = PQconnectionNeedsPassword(con) ? TnPedidoSenha::Ausente
          : PQconnectionUsedPassword(con) ? TnPedidoSenha::Recusada
                                          : TnPedidoSenha::Nenhum;
    PQfinish(con);
    return r;
  }

  QString ComandoCodigoSessao() const override { return QStringLiteral("SELECT pg_backend_pid()"); }
  QString ComandoCancelarSessao(qint64 ASessao) const override {
    return QStringLiteral("SELECT pg_cancel_backend(%1)").arg(ASessao);
  }

  void ConferirSessao(QSqlDatabase& ABanco, const TnConfiguracaoBanco& AConfiguracao) const override {
    if (AConfiguracao.Esquema.isEmpty()) return;
    // The server accepts a search path through a schema that is not there and would then have nowhere to create
    // the tables: a schema named in the settings must exist. Unquoted, the name is taken in lower case, as SET
    // takes it.
    QSqlQuery q(ABanco);
    q.prepare(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = lower(?)"));
    q.addBindValue(AConfiguracao.Esquema);
    if (!q.exec()) {
      const QString texto = q.lastError().text().trimmed();
      throw EnDatabaseError(
          QStringLiteral("Não foi possível abrir o banco de dados (%1): ").arg(AConfiguracao.Descricao()) + texto,
          TnTipoErroBanco::Conexao, texto);
    }
    if (!q.next())
      throw EnDatabaseError(
          QStringLiteral("O esquema '%1' não existe no banco '%2'.").arg(AConfiguracao.Esquema, AConfiguracao.Nome),
          TnTipoErroBanco::Conexao);
  }

  QStringList ComandosSessao(const TnConfiguracaoBanco& AConfiguracao) const override {
    if (AConfiguracao.Esquema.isEmpty()) return {};
    return {QStringLiteral("SET search_path TO ") + AConfiguracao.Esquema};  // a checked identifier
  }

  QSqlError ExecutarLote(QSqlDatabase& ABanco, const QStringList& AComandos) const override {
    // The whole batch in one call (not forward-only: that mode reads a single result).
    QSqlQuery q(ABanco);
    if (!q.exec(AComandos.join(QStringLiteral(";\n")))) return q.lastError();
    // The driver reports only the first statement's result: walk the others, or a failure further on would pass
    // unnoticed while the server aborts the transaction (and the next COMMIT silently rolls everything back).
    while (q.nextResult()) {
    }
    return q.lastError();
  }

  QString ComandoCriarSequence(const QString& ASequence) const override {
    return QStringLiteral("CREATE SEQUENCE IF NOT EXISTS ") + ASequence.toUpper();
  }

  QString ComandoLoginAtual() const override { return QStringLiteral("SELECT CURRENT_USER AS LOGIN"); }
  QString ComandoDefinirSequence(const QString& ASequence, qint64 AValor) const override {
    return QStringLiteral("SELECT setval(%1, %2)").arg(LiteralTexto(ASequence.toUpper())).arg(AValor);
  }
  QString ComandoPlano(const QString& ASql) const override { return QStringLiteral("EXPLAIN ") + ASql; }
  int ColunaPlano() const override { return 0; }

  QString ColunaIdTabelaIds() const override { return QStringLiteral("ID BIGINT NOT NULL"); }
  QStringList ComandosChavearTabelaIds(const QString& ATabela) const override {
    return {QStringLiteral("ALTER TABLE ") + ATabela + QStringLiteral(" ADD PRIMARY KEY (ID)")};
  }
  // The array's elements read as text: several times quicker than rows of one-column arrays.
  QString SelectIdsJson() const override {
    return QStringLiteral("SELECT CAST(value AS BIGINT) AS C0 FROM json_array_elements_text(CAST(? AS json))");
  }
  // A run costs the server what one id of the flat array does.
  QString SelectFaixasIdsJson() const override {
    return QStringLiteral("SELECT generate_series(CAST(value->>0 AS BIGINT), CAST(value->>1 AS BIGINT)) AS C0 "
                          "FROM json_array_elements(CAST(? AS json))");
  }
  QString SelectIdsEmTexto(const QString& ASelect) const override {
    return QStringLiteral("SELECT string_agg(CAST(S.ID AS TEXT), ',' ORDER BY S.ID) FROM (") + ASelect +
           QStringLiteral(") S");
  }
  bool LimitarColunaPelaFaixaDeIds() const override { return true; }
  QString ReunirLinhasParaAgrupar() const override { return {}; }

  QString MarcadorTipado(const QString& ATipoSQL) const override {
    return QStringLiteral("CAST(? AS ") + ATipoSQL + u')';
  }

  QString SelectLinhasJson(const QStringList& ATipos) const override {
    QString r = QStringLiteral("SELECT ");
    for (int k = 0; k < ATipos.size(); ++k)
      r += (k ? QStringLiteral(", CAST(J.value->>") : QStringLiteral("CAST(J.value->>")) + QString::number(k) +
           QStringLiteral(" AS ") + ATipos[k] + QStringLiteral(") AS C") + QString::number(k);
    return r + QStringLiteral(" FROM json_array_elements(CAST(? AS json)) J");
  }

  // With a column list, ANALYZE only computes those columns' figures (the costly part on a wide table) and leaves
  // the table's change counter alone: autovacuum still refreshes every column later, with the server's sample.
  // Until then a sample of 3,000 rows instead of 30,000 (the server's default) is plenty for what the refresh is
  // for, the row counts and how many rows a key value has, and costs a tenth of the reading.
  QStringList ComandosAtualizarEstatisticas(const QList<QStringList>& ATabelas) const override {
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QStringList itens;
    for (const QStringList& t : ATabelas) {
      if (t.isEmpty()) continue;
      for (const QString& nome : t)
        if (!ident.match(nome).hasMatch()) throw Exception(QStringLiteral("Nome de tabela ou coluna inválido: %1").arg(nome));
      itens << (t.size() == 1 ? t[0] : t[0] + QStringLiteral(" (") + t.mid(1).join(QStringLiteral(", ")) + u')');
    }
    if (itens.isEmpty()) return {};
    return {QStringLiteral("SET LOCAL default_statistics_target = 10"),
            QStringLiteral("ANALYZE ") + itens.join(QStringLiteral(", "))};
  }
};

}  // namespace

std::unique_ptr<TnDialeto> CriarDialetoPG() { return std::make_unique<TnDialetoPG>(); }

std::unique_ptr<TnDialeto> CriarDialetoSQLite();

std::unique_ptr<TnDialeto> CriarDialeto(int ATipoCon) {
  switch (ATipoCon) {
    case 1: return CriarDialetoPG();
    case 3: return CriarDialetoSQLite();
    default: throw Exception(QStringLiteral("Tipo de conexão não suportado: %1").arg(ATipoCon));
  }
}
