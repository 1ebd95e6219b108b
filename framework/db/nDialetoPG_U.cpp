// The office server: PostgreSQL through Qt's driver.
#include "db/nDialeto_U.h"

#include "core/nConfiguracoes_U.h"
#include "core/nException_U.h"

#include <QLibrary>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <vector>

namespace {

// The few calls of the PostgreSQL client library that Qt's driver does not offer, found at run time in the library
// the driver itself loaded (libpq.so.5): whether the server asked for a password.
class TnLibPQ {
public:
  static const TnLibPQ& Instancia() {
    static const TnLibPQ l;
    return l;
  }
  bool Disponivel() const { return FConectar && FStatus && FPrecisaSenha && FUsouSenha && FTerminar; }
  // Connects with AParametros (keyword, value) and tells: 0 connected, 1 needs a password it was not given,
  // 2 failed after the server asked for a password, 3 failed otherwise.
  int Tentar(const QList<std::pair<QByteArray, QByteArray>>& AParametros) const {
    std::vector<const char*> chaves, valores;
    for (const auto& [chave, valor] : AParametros) {
      chaves.push_back(chave.constData());
      valores.push_back(valor.constData());
    }
    chaves.push_back(nullptr);
    valores.push_back(nullptr);
    void* con = FConectar(chaves.data(), valores.data(), 0);
    if (!con) return 3;
    constexpr int kConexaoOk = 0;
    const int r = FStatus(con) == kConexaoOk ? 0 : FPrecisaSenha(con) ? 1 : FUsouSenha(con) ? 2 : 3;
    FTerminar(con);
    return r;
  }

private:
  TnLibPQ() {
    QLibrary lib(QStringLiteral("pq"), 5);
    if (!lib.load()) return;
    FConectar = reinterpret_cast<void* (*)(const char* const*, const char* const*, int)>(lib.resolve("PQconnectdbParams"));
    FStatus = reinterpret_cast<int (*)(const void*)>(lib.resolve("PQstatus"));
    FPrecisaSenha = reinterpret_cast<int (*)(const void*)>(lib.resolve("PQconnectionNeedsPassword"));
    FUsouSenha = reinterpret_cast<int (*)(const void*)>(lib.resolve("PQconnectionUsedPassword"));
    FTerminar = reinterpret_cast<void (*)(void*)>(lib.resolve("PQfinish"));
  }
  void* (*FConectar)(const char* const*, const char* const*, int) = nullptr;
  int (*FStatus)(const void*) = nullptr;
  int (*FPrecisaSenha)(const void*) = nullptr;
  int (*FUsouSenha)(const void*) = nullptr;
  void (*FTerminar)(void*) = nullptr;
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
    if (!q.exec(QStringLiteral("SET jit = off")) && q.lastError().nativeErrorCode() != QLatin1String("42704"))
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
    if (nome == QLatin1String("EXTRACT")) {
      if (AArgs.size() != 2) throw Exception(QStringLiteral("A função EXTRACT espera a parte e a data."));
      static const QRegularExpression parte(QStringLiteral("^(YEAR|MONTH|DAY|HOUR|MINUTE|SECOND|DOW|DOY)$"));
      const QString p = AArgs[0].trimmed().toUpper();
      if (!parte.match(p).hasMatch()) throw Exception(QStringLiteral("Parte de data desconhecida: %1").arg(AArgs[0]));
      return QStringLiteral("CAST(EXTRACT(") + p + QStringLiteral(" FROM ") + AArgs[1] + QStringLiteral(") AS INTEGER)");
    }
    if (nome == QLatin1String("LENGTH")) {
      // length() of PostgreSQL does not accept every type SQLite does (numbers): measure their text.
      if (AArgs.size() != 1) throw Exception(QStringLiteral("A função LENGTH espera um argumento."));
      return QStringLiteral("length(CAST(") + AArgs[0] + QStringLiteral(" AS TEXT))");
    }
    return TnDialeto::TraduzirEscape(ANome, AArgs);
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

  QList<qint64> ProximosValores(QSqlDatabase& ABanco, const QString& ASequence, int AQuantidade) const override {
    // The values come back as one text in one row: a row per value costs the driver a result of its own each.
    QSqlQuery q(ABanco);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT string_agg(CAST(V AS TEXT), ',' ORDER BY V) FROM (SELECT ") +
                ComandoProximoValor(ASequence) +
                QStringLiteral(" AS V FROM generate_series(1, %1)) S").arg(AQuantidade)))
      throw Exception(QStringLiteral("Erro ao obter a sequência %1: %2").arg(ASequence, q.lastError().databaseText()));
    QList<qint64> r;
    if (!q.next() || q.isNull(0)) return r;
    const QString valores = q.value(0).toString();
    r.reserve(AQuantidade);
    for (const QStringView v : QStringView(valores).split(u',')) {
      bool ok = false;
      r << v.toLongLong(&ok);
      if (!ok) throw Exception(QStringLiteral("A sequência %1 devolveu um valor inválido: %2").arg(ASequence, v.toString()));
    }
    return r;
  }

  TnTipoErroBanco ClassificarErro(const QSqlError& AErro) const override {
    const QString estado = AErro.nativeErrorCode();
    if (estado == QLatin1String("23505")) return TnTipoErroBanco::ViolacaoChave;
    if (estado == QLatin1String("23503")) return TnTipoErroBanco::ViolacaoChaveEstrangeira;
    if (estado == QLatin1String("23502")) return TnTipoErroBanco::NaoNulo;
    if (estado.startsWith(QLatin1String("08")) || AErro.type() == QSqlError::ConnectionError)
      return TnTipoErroBanco::Conexao;
    return TnTipoErroBanco::Outro;
  }

  bool ErroAbortaTransacao() const override { return true; }

  bool ConexaoViva(QSqlDatabase& ABanco) const override {
    QSqlQuery q(ABanco);
    if (q.exec(QStringLiteral("SELECT 1"))) return true;
    // a transaction that a failure aborted refuses every statement, over a connection that is there
    return q.lastError().nativeErrorCode() == QLatin1String("25P02");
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
    const TnLibPQ& pq = TnLibPQ::Instancia();
    if (!pq.Disponivel()) return TnPedidoSenha::Nenhum;
    QList<std::pair<QByteArray, QByteArray>> p{{"host", AConfiguracao.Host.toUtf8()},
                                               {"port", QByteArray::number(AConfiguracao.Porta)},
                                               {"dbname", AConfiguracao.Nome.toUtf8()},
                                               {"user", AConfiguracao.Usuario.toUtf8()},
                                               {"connect_timeout", "10"}};
    if (!ASenha.isEmpty()) p.append({"password", ASenha.toUtf8()});
    switch (pq.Tentar(p)) {
      case 1: return TnPedidoSenha::Ausente;
      case 2: return TnPedidoSenha::Recusada;
      default: return TnPedidoSenha::Nenhum;
    }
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

  QSqlError ExecutarLote(QSqlDatabase& ABanco, const QString& ATexto) const override {
    // The whole batch in one call (not forward-only: that mode reads a single result).
    QSqlQuery q(ABanco);
    if (!q.exec(ATexto)) return q.lastError();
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
