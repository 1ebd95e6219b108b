/*
 * Builds the SQL text and blob streaming that the dialects share, leaving what differs to virtual
 * methods of the derived classes. Values become literals that are pasted straight into statements,
 * so quoting and range checks happen here, before the text reaches the database. Escape
 * translation, sequence commands and upserts are plain string assembly with no connection
 * involved. Blob copying runs through two helpers that raise on any size mismatch, and field
 * typing reads what the driver reports for a result. The methods keep no state between calls.
 */
#include "db/nDialeto_U.h"

#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"

#include <QDir>
#include <QFileDevice>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

// Inner quotes are doubled before the outer pair goes on, so D'Ouro becomes 'D''Ouro'; the other
// order would double the delimiters too. A null string comes out as '', not as NULL.
QString TnDialeto::LiteralTexto(const QString& AValor) const {
  QString r = AValor;
  r.replace('\'', QStringLiteral("''"));
  return '\'' + r + '\'';
}

QString TnDialeto::LiteralData(const QDate& AValor) const { return LiteralDataHora(AValor, QTime(0, 0)); }

QString FormatarDataHoraSQL(const QDate& AData, const QTime& AHora) {
  // getDate leaves zeros for an invalid date, so year 0 fails the range check below and the
  // message says "inválida".
  int a = 0, m = 0, d = 0;
  AData.getDate(&a, &m, &d);
  // Both databases agree only on the years 1 to 9999: SQLite would keep a text no later read understands, and
  // PostgreSQL hands such a date back empty. Every date on its way in passes here.
  if (a < 1 || a > 9999)
    throw Exception(QStringLiteral("Data fora do intervalo aceito (anos 1 a 9999): %1.")
                        .arg(AData.isValid() ? AData.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("inválida")));
  // An invalid time counts as midnight, and milliseconds are dropped, not rounded: 10:20:30.900 is
  // written as 10:20:30.
  const int h = AHora.isValid() ? AHora.hour() : 0, mi = AHora.isValid() ? AHora.minute() : 0,
            se = AHora.isValid() ? AHora.second() : 0;
  // Written digit by digit: the batches write a date into every statement, and a formatted print costs more than
  // the rest of the literal.
  char16_t r[19];
  // Fills from the right and pads with zeros: digitos(5, 7, 2) puts '7' at 6, then '0' at 5.
  // Higher digits that do not fit would be lost, which the year check rules out.
  const auto digitos = [&r](int APosicao, int AValor, int ADigitos) {
    for (int i = APosicao + ADigitos - 1; i >= APosicao; --i, AValor /= 10) r[i] = char16_t(u'0' + AValor % 10);
  };
  digitos(0, a, 4);
  r[4] = u'-';
  digitos(5, m, 2);
  r[7] = u'-';
  digitos(8, d, 2);
  r[10] = u' ';
  digitos(11, h, 2);
  r[13] = u':';
  digitos(14, mi, 2);
  r[16] = u':';
  digitos(17, se, 2);
  return QString(reinterpret_cast<const QChar*>(r), 19);
}

QString TnDialeto::LiteralBooleano(bool AValor) const { return AValor ? QStringLiteral("'1'") : QStringLiteral("'0'"); }

// The arguments are SQL expressions already and are joined unquoted. An unknown name returns an
// empty string, while a known one with a wrong count checked here raises.
QString TnDialeto::TraduzirEscape(const QString& ANome, const QStringList& AArgs) const {
  const QString nome = ANome.toUpper();
  auto um = [&](const char* AFuncao) -> QString {
    if (AArgs.size() != 1) throw Exception(QStringLiteral("A função %1 espera um argumento.").arg(nome));
    return QString::fromLatin1(AFuncao) + '(' + AArgs.first() + ')';
  };
  if (nome == QStringLiteral("UCASE") || nome == QStringLiteral("UPPER")) return um("upper");
  if (nome == QStringLiteral("LCASE") || nome == QStringLiteral("LOWER")) return um("lower");
  if (nome == QStringLiteral("LTRIM")) return um("ltrim");
  if (nome == QStringLiteral("RTRIM")) return um("rtrim");
  if (nome == QStringLiteral("TRIM")) return um("trim");
  if (nome == QStringLiteral("LENGTH")) return um("length");
  if (nome == QStringLiteral("CONCAT")) {
    if (AArgs.size() < 2) throw Exception(QStringLiteral("A função CONCAT espera dois ou mais argumentos."));
    return '(' + AArgs.join(QStringLiteral(" || ")) + ')';
  }
  if (nome == QStringLiteral("SUBSTRING") || nome == QStringLiteral("SUBSTR"))
    return QStringLiteral("substr(") + AArgs.join(QStringLiteral(", ")) + ')';
  if (nome == QStringLiteral("CURRENT_DATE") || nome == QStringLiteral("CURDATE"))
    return LiteralData(Nutil::DataAtual());  // the framework clock, so that tests can fix "today"
  // The clock is read while translating, so the moment is fixed in the statement's text and
  // running that text again later repeats it.
  if (nome == QStringLiteral("NOW") || nome == QStringLiteral("CURRENT_TIMESTAMP"))
    return LiteralDataHora(Nutil::Now());
  return {};
}

QString TnDialeto::ComandoProximoValor(const QString& ASequence) const {
  // The name is pasted inside a quoted literal, so only letters, digits and underscores pass; a
  // name with a schema, such as A.B, raises.
  static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!valido.match(ASequence).hasMatch()) throw Exception(QStringLiteral("Nome de sequência inválido: %1").arg(ASequence));
  return QStringLiteral("nextval('") + ASequence.toUpper() + QStringLiteral("')");
}

namespace {
QString NomeDispositivo(const QIODevice& ADispositivo) {
  if (const auto* f = qobject_cast<const QFileDevice*>(&ADispositivo)) return QDir::toNativeSeparators(f->fileName());
  return QStringLiteral("de origem");
}
}  // namespace

void TnDialeto::LerPedacos(QIODevice& AOrigem, qint64 ATamanho,
                           const std::function<void(const QByteArray&)>& AEnviar) {
  qint64 lidos = 0;
  // One buffer serves every piece, so AEnviar must not keep a raw pointer into it after returning.
  QByteArray pedaco;
  while (lidos < ATamanho) {
    // With 600000 bytes the requests are 262144, 262144 and 75712. A size of zero skips the loop
    // and sends nothing, but the check for extra bytes still runs.
    pedaco.resize(qsizetype(std::min(PedacoBlob, ATamanho - lidos)));
    const qint64 n = AOrigem.read(pedaco.data(), pedaco.size());
    // Zero must stop the loop as well as a negative result, or a source that shrank would keep it
    // turning forever.
    if (n <= 0)
      throw Exception(QStringLiteral("Não foi possível ler o arquivo %1 inteiro (%2 de %3 bytes): %4")
                          .arg(NomeDispositivo(AOrigem))
                          .arg(lidos)
                          .arg(ATamanho)
                          .arg(n < 0 ? AOrigem.errorString() : QStringLiteral("ele diminuiu durante a leitura")));
    // A read may give less than asked; the cut keeps stale buffer bytes from being sent, and the
    // next turn asks for the rest.
    pedaco.truncate(qsizetype(n));
    AEnviar(pedaco);
    lidos += n;
  }
  char resto;
  // By now every piece has gone to AEnviar, so the caller has to discard them when this raises.
  if (AOrigem.read(&resto, 1) > 0)
    throw Exception(QStringLiteral("O arquivo %1 aumentou durante a leitura; nada foi gravado.").arg(NomeDispositivo(AOrigem)));
}

void TnDialeto::GravarPedaco(QIODevice& ADestino, const char* APedaco, qint64 ATamanho) {
  if (ADestino.write(APedaco, ATamanho) != ATamanho)
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(NomeDispositivo(ADestino), ADestino.errorString()));
}

QStringList TnDialeto::ComandosSessao(const TnConfiguracaoBanco& AConfiguracao) const {
  (void)AConfiguracao;
  return {};
}

QString TnDialeto::ComandoCriarSequence(const QString& ASequence) const {
  return QStringLiteral("CREATE SEQUENCE ") + ASequence.toUpper();
}

// Names and values pair by position. Key ID with columns ID, NOME gives ON CONFLICT (ID) DO UPDATE
// SET NOME = excluded.NOME, where excluded is the row that could not be inserted.
QString TnDialeto::Upsert(const QString& ATabela, const QStringList& AChaves, const QStringList& AColunas,
                          const QStringList& AValores) const {
  // Both databases know ON CONFLICT over a unique key.
  QStringList sets;
  for (const QString& c : AColunas)
    if (!AChaves.contains(c, Qt::CaseInsensitive)) sets << c + QStringLiteral(" = excluded.") + c;
  QString sql = QStringLiteral("INSERT INTO ") + ATabela + QStringLiteral(" (") + AColunas.join(QStringLiteral(", ")) +
                QStringLiteral(") VALUES (") + AValores.join(QStringLiteral(", ")) + QStringLiteral(") ON CONFLICT (") +
                AChaves.join(QStringLiteral(", ")) + ')';
  // When every column is a key there is nothing to set, and an empty SET would be a syntax error;
  // the existing row then stays as it is.
  sql += sets.isEmpty() ? QStringLiteral(" DO NOTHING") : QStringLiteral(" DO UPDATE SET ") + sets.join(QStringLiteral(", "));
  return sql;
}

TnFieldType TnDialeto::TipoCampo(const QSqlQuery& AQuery, int AColuna) const {
  // A column outside the record yields a field without a type, which ends as ftString like any
  // type not listed.
  const QSqlField f = AQuery.record().field(AColuna);
  switch (f.metaType().id()) {
    case QMetaType::Bool: return TnFieldType::ftBoolean;
    case QMetaType::Short:
    case QMetaType::UShort: return TnFieldType::ftSmallint;
    case QMetaType::Int:
    case QMetaType::UInt: return TnFieldType::ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return TnFieldType::ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float: return TnFieldType::ftFloat;
    case QMetaType::QDate: return TnFieldType::ftDate;
    case QMetaType::QDateTime:
    case QMetaType::QTime: return TnFieldType::ftDateTime;
    case QMetaType::QByteArray: return TnFieldType::ftBlob;
    default: return TnFieldType::ftString;
  }
}
