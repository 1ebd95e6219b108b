// The values of a field type: a value converted to the type's own, two values ordered, a value's shown text.
#include "db/nValoresCampo_U.h"

#include "db/nDataHoraTexto_U.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <optional>

using namespace Nclientdataset;

namespace {

// The char types count as integers here, so a character code converts and compares as a number.
// Bool is left out: the converters handle it in a branch of their own.
bool EhNumeroInteiro(int AId) {
  switch (AId) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar: return true;
  default: return false;
  }
}

bool EhNumeroReal(int AId) { return AId == QMetaType::Double || AId == QMetaType::Float; }

// ATipo carries its own article ("um número", "uma data") because it lands in the middle of the
// sentence. [[noreturn]] lets a converter end on this call without a return value.
[[noreturn]] void ErroValor(const QString& ATexto, const char* ATipo) {
  throw Exception(QStringLiteral("Valor '%1' não é %2 válido.").arg(ATexto, QString::fromUtf8(ATipo)));
}

// A decimal text with '.' or ',' (pt-BR "1.234,56" too).
std::optional<double> LerReal(QString S) {
  S = S.trimmed();
  // Blank text is no value rather than an error: the empty optional travels up to nConverterValor,
  // which answers with a null QVariant.
  if (S.isEmpty()) return std::nullopt;
  bool ok = false;
  // The plain reading comes first, so a lone dot is a decimal point: "1.234" is 1.234, not one
  // thousand two hundred and thirty-four.
  double v = S.toDouble(&ok);
  if (ok) return v;
  if (S.contains(u',')) {
    // Dots count as grouping only when a comma is there too: "1.234,56" becomes "1234,56" and then
    // "1234.56".
    if (S.contains(u'.')) S.remove(u'.');
    S.replace(u',', u'.');
    v = S.toDouble(&ok);
    if (ok) return v;
  }
  ErroValor(S, "um número");
}

// Gives an empty optional for blank text alone and raises for a value that is no whole number.
// Null must be ruled out by the caller, as nConverterValor does, because Ref reads the stored
// value directly.
std::optional<qlonglong> ParaInt64(const QVariant& V) {
  const int id = V.typeId();
  if (id == QMetaType::LongLong) return Ref<qlonglong>(V);
  if (id == QMetaType::Int) return Ref<int>(V);
  if (id == QMetaType::ULongLong) {
    const qulonglong u = Ref<qulonglong>(V);
    // Past 9223372036854775807 the cast below would turn the value negative, so it is refused
    // first.
    if (u > qulonglong(std::numeric_limits<qlonglong>::max()))
      throw Exception(QStringLiteral("Valor %1 fora do intervalo de um inteiro de 64 bits.").arg(u));
    return qlonglong(u);
  }
  if (EhNumeroInteiro(id)) return V.toLongLong();
  if (id == QMetaType::Bool) return Ref<bool>(V) ? 1 : 0;
  if (EhNumeroReal(id)) {
    const double d = V.toDouble();
    // 9.2e18 sits just under the 64-bit limit (about 9.223e18), so the rounding below cannot
    // overflow. NaN and the infinities are caught by isfinite.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) ErroValor(QString::number(d), "um número inteiro");
    // A real number is rounded, so 2.6 gives 3, while the text "2.6" is refused further down.
    return qRound64(d);
  }
  if (id == QMetaType::QString || id == QMetaType::QByteArray) {
    const QString s = TextoDe(V).trimmed();
    if (s.isEmpty()) return std::nullopt;
    bool ok = false;
    // Reading the digits directly keeps all 64 bits; a double would lose the last ones above 2^53.
    const qlonglong v = s.toLongLong(&ok);
    if (ok) return v;
    // "12.0" from a numeric column read as text is still a whole number
    std::optional<double> d;
    // LerReal would complain of "um número"; the error is raised again with the integer wording
    // and the text as it came.
    try {
      d = LerReal(s);
    } catch (const Exception&) {
      ErroValor(s, "um número inteiro");
    }
    // "12,0" reads as 12.0 and passes, "12.5" differs from its floor and fails. The size test also
    // stops the infinities, which equal their own floor.
    if (!d || std::floor(*d) != *d || std::fabs(*d) > 9.2e18) ErroValor(s, "um número inteiro");
    return qlonglong(*d);
  }
  bool ok = false;
  const qlonglong v = V.toLongLong(&ok);
  if (!ok) ErroValor(V.toString(), "um número inteiro");
  return v;
}

// Same contract as ParaInt64: only blank text gives an empty optional. Text goes through LerReal,
// so a decimal comma is accepted.
std::optional<double> ParaReal(const QVariant& V) {
  const int id = V.typeId();
  if (id == QMetaType::Double) return Ref<double>(V);
  if (EhNumeroInteiro(id) || id == QMetaType::Float) return V.toDouble();
  if (id == QMetaType::Bool) return Ref<bool>(V) ? 1.0 : 0.0;
  if (id == QMetaType::QString || id == QMetaType::QByteArray) return LerReal(TextoDe(V));
  bool ok = false;
  const double v = V.toDouble(&ok);
  if (!ok) ErroValor(V.toString(), "um número");
  return v;
}

// Numbers are true when not zero, but text must be one of the listed words: the number 2 is true,
// the text "2" raises.
std::optional<bool> ParaLogico(const QVariant& V) {
  const int id = V.typeId();
  if (id == QMetaType::Bool) return Ref<bool>(V);
  if (EhNumeroInteiro(id)) return V.toLongLong() != 0;
  if (EhNumeroReal(id)) return V.toDouble() != 0.0;
  // Upper-casing here is what lets the two lists hold capitals only: " sim " is looked up as
  // "SIM".
  const QString s = TextoDe(V).trimmed().toUpper();
  if (s.isEmpty()) return std::nullopt;
  static const QStringList verdadeiros = {"1", "S", "SIM", "T", "TRUE", "Y", "YES", "V", "VERDADEIRO"};
  static const QStringList falsos = {"0", "N", "NAO", "NÃO", "F", "FALSE", "NO", "FALSO"};
  if (verdadeiros.contains(s)) return true;
  if (falsos.contains(s)) return false;
  ErroValor(TextoDe(V), "um valor lógico");
}

// The project's own reader has the first say; Qt's ISO parser sees only what that one turned down.
// Blank text is not treated apart here, so nConverterValor filters it out before coming this way.
QDateTime LerDataHora(const QString& ATexto) {
  const QString s = ATexto.trimmed();
  QDate d;
  QTime t;
  if (Ndatahoratexto::Ler(s, d, t)) return QDateTime(d, t);
  // ISO with a zone ("...Z", "...-03:00"): the instant in local time
  QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
  // On a machine at -03:00, "2024-03-10T12:00:00Z" becomes 09:00 of the same day. A text without a
  // zone is already local and stays as read.
  if (dt.isValid()) return dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
  ErroValor(ATexto, "uma data");
}

QDateTime ParaDataHora(const QVariant& V) {
  switch (V.typeId()) {
  case QMetaType::QDateTime: return Ref<QDateTime>(V);
  // A bare date becomes midnight, which TextoData later shows without a time.
  case QMetaType::QDate: return QDateTime(Ref<QDate>(V), QTime(0, 0));
  case QMetaType::QString:
  case QMetaType::QByteArray: return LerDataHora(TextoDe(V));
  default: break;
  }
  ErroValor(V.toString(), "uma data");
}

const QLocale& LocaleBR() {
  static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
  return l;
}

// Number display formats in the "#,##0.00" style: ',' asks for grouping, the zeros after '.' for decimals.
QString FormatarNumero(double AValor, const QString& AFormato, bool AInteiro) {
  // With no format there is no grouping and only the decimals the value has: 1234.5 shows as
  // "1234,5".
  if (AFormato.isEmpty()) {
    if (AInteiro) return QString::number(qlonglong(AValor));
    QString s = TextoReal(AValor);
    return s.replace(u'.', u',');
  }
  // In "#,##0.00" the point is followed by two digit marks, so two decimals; a format without a
  // point gives none. Counting stops at the first character that is neither '0' nor '#'.
  const int ponto = AFormato.indexOf(u'.');
  int decimais = 0;
  if (ponto >= 0)
    for (int i = ponto + 1; i < AFormato.size() && (AFormato[i] == u'0' || AFormato[i] == u'#'); ++i) ++decimais;
  // A copy, because setNumberOptions below would otherwise change the locale shared by later
  // calls.
  QLocale l = LocaleBR();
  // 1234.5 comes out as "1.234,50" with "#,##0.00" and as "1234,50" with "0.00".
  if (!AFormato.contains(u',')) l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l.toString(AValor, 'f', decimais);
}

}  // namespace

// Null goes in and null comes out, whatever the type. A value that does not fit raises Exception,
// and the callers decide whether that is an error, a failed match or a reason to show the raw
// text.
QVariant nConverterValor(TnFieldType AType, const QVariant& AValue) {
  if (EhNulo(AValue)) return {};
  const int id = AValue.typeId();
  // A value already of the held type passes untouched, so text in a text field is neither trimmed
  // nor turned into null when empty.
  if (AType == TnFieldType::ftUnknown || id == TipoCanonico(AType)) return AValue;
  switch (AType) {
  case TnFieldType::ftString:
  case TnFieldType::ftMemo:
    switch (id) {
    case QMetaType::QByteArray: return QString::fromUtf8(Ref<QByteArray>(AValue));
    // "1" and "0" are words that ParaLogico reads back, so a logical value survives a trip through
    // text.
    case QMetaType::Bool: return QString(Ref<bool>(AValue) ? u'1' : u'0');
    case QMetaType::QDate: return Ref<QDate>(AValue).toString(QStringLiteral("yyyy-MM-dd"));
    // Written year first, so that comparing the texts also orders them by time; milliseconds are
    // dropped.
    case QMetaType::QDateTime: return Ref<QDateTime>(AValue).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
    // Fifteen significant digits hide the binary tail of a double: 0.1 + 0.2 gives "0.3".
    case QMetaType::Float: return TextoReal(AValue.toDouble());
    default: return AValue.toString();
    }
  case TnFieldType::ftSmallint:
  case TnFieldType::ftInteger: {
    const auto v = ParaInt64(AValue);
    if (!v) return {};
    // Both types are held as int, so the limits are those of 32 bits for either one; 2147483648
    // raises instead of wrapping round.
    if (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
      throw Exception(QStringLiteral("Valor %1 fora do intervalo de um inteiro de 32 bits.").arg(*v));
    return int(*v);
  }
  case TnFieldType::ftLargeint: {
    const auto v = ParaInt64(AValue);
    return v ? QVariant(*v) : QVariant();
  }
  case TnFieldType::ftFloat: {
    const auto v = ParaReal(AValue);
    return v ? QVariant(*v) : QVariant();
  }
  case TnFieldType::ftBoolean: {
    const auto v = ParaLogico(AValue);
    return v ? QVariant(*v) : QVariant();
  }
  case TnFieldType::ftDate:
  case TnFieldType::ftDateTime: {
    // Blank text means no date. Without this test LerDataHora would raise on it.
    if ((id == QMetaType::QString || id == QMetaType::QByteArray) && TextoDe(AValue).trimmed().isEmpty()) return {};
    const QDateTime dt = ParaDataHora(AValue);
    // The day is taken after a text with a zone was brought to local time, so it can differ from
    // the day written in the text.
    if (AType == TnFieldType::ftDate) return dt.date();
    return dt;
  }
  case TnFieldType::ftBlob:
    // Text is stored as its UTF-8 bytes, the encoding TextoDe uses to read bytes back.
    if (id == QMetaType::QString) return Ref<QString>(AValue).toUtf8();
    return AValue.toByteArray();
  case TnFieldType::ftUnknown: break;
  }
  return AValue;
}

// Nulls sort before everything and equal each other. The values are not passed through
// nConverterValor, so the caller should hand over values of the field's type. ACaseInsensitive
// matters only to text and to the text fallback of untyped values.
int nCompararValores(TnFieldType AType, const QVariant& A, const QVariant& B, bool ACaseInsensitive) {
  const bool na = EhNulo(A), nb = EhNulo(B);
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  const auto ordem = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
  const int ia = A.typeId(), ib = B.typeId();
  switch (AType) {
  case TnFieldType::ftString:
  case TnFieldType::ftMemo: {
    const Qt::CaseSensitivity cs = ACaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The usual case compares the stored strings in place; the line below it serves values held as
    // something else.
    if (ia == QMetaType::QString && ib == QMetaType::QString)
      return QString::compare(Ref<QString>(A), Ref<QString>(B), cs);
    return QString::compare(TextoDe(A), TextoDe(B), cs);
  }
  case TnFieldType::ftSmallint:
  case TnFieldType::ftInteger:
  case TnFieldType::ftLargeint: {
    const auto inteiro = [](const QVariant& V, int AId) -> qlonglong {
      if (AId == QMetaType::LongLong) return Ref<qlonglong>(V);
      if (AId == QMetaType::Int) return Ref<int>(V);
      return V.toLongLong();
    };
    return ordem(inteiro(A, ia), inteiro(B, ib));
  }
  case TnFieldType::ftFloat: {
    const double x = ia == QMetaType::Double ? Ref<double>(A) : A.toDouble();
    const double y = ib == QMetaType::Double ? Ref<double>(B) : B.toDouble();
    return ordem(x, y);
  }
  case TnFieldType::ftBoolean: return ordem(A.toBool(), B.toBool());
  case TnFieldType::ftDate:
    if (ia == QMetaType::QDate && ib == QMetaType::QDate) return ordem(Ref<QDate>(A), Ref<QDate>(B));
    return ordem(A.toDate(), B.toDate());
  case TnFieldType::ftDateTime:
    if (ia == QMetaType::QDateTime && ib == QMetaType::QDateTime)
      return ordem(Ref<QDateTime>(A), Ref<QDateTime>(B));
    return ordem(A.toDateTime(), B.toDateTime());
  case TnFieldType::ftBlob: return ordem(A.toByteArray(), B.toByteArray());
  case TnFieldType::ftUnknown: break;
  }
  // Untyped values: numbers as numbers, the rest by Qt's ordering or, failing that, as text.
  if ((EhNumeroInteiro(ia) || EhNumeroReal(ia)) && (EhNumeroInteiro(ib) || EhNumeroReal(ib))) {
    // Two integers stay integers: as doubles, 9007199254740993 and 9007199254740992 would come out
    // equal.
    if (EhNumeroInteiro(ia) && EhNumeroInteiro(ib)) return ordem(A.toLongLong(), B.toLongLong());
    return ordem(A.toDouble(), B.toDouble());
  }
  // Types that Qt cannot order give Unordered, which matches none of the three tests and falls
  // through to the text comparison.
  const QPartialOrdering o = QVariant::compare(A, B);
  if (o == QPartialOrdering::Less) return -1;
  if (o == QPartialOrdering::Greater) return 1;
  if (o == QPartialOrdering::Equivalent) return 0;
  return QString::compare(A.toString(), B.toString(), ACaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// Converts to the field's type first, so a value held as text is formatted like a native one. A
// conversion that raises is swallowed here and the raw text shown instead.
QString nTextoExibicao(TnFieldType AType, const QVariant& AValue, const QString& ADisplayFormat) {
  if (EhNulo(AValue)) return {};
  try {
    switch (AType) {
    case TnFieldType::ftDate: {
      const QDate d = nConverterValor(TnFieldType::ftDate, AValue).toDate();
      return d.toString(ADisplayFormat.isEmpty() ? QStringLiteral("dd/MM/yyyy") : ADisplayFormat);
    }
    case TnFieldType::ftDateTime: {
      const QDateTime dt = nConverterValor(TnFieldType::ftDateTime, AValue).toDateTime();
      // Without a format the time is left out at midnight and otherwise shown to the second.
      return ADisplayFormat.isEmpty() ? TextoData(dt) : dt.toString(ADisplayFormat);
    }
    case TnFieldType::ftBoolean:
      return nConverterValor(TnFieldType::ftBoolean, AValue).toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case TnFieldType::ftFloat:
      return FormatarNumero(nConverterValor(TnFieldType::ftFloat, AValue).toDouble(), ADisplayFormat, false);
    case TnFieldType::ftSmallint:
    case TnFieldType::ftInteger:
    case TnFieldType::ftLargeint: {
      // The widest integer type is used for all three, so a number beyond 32 bits is still shown
      // rather than rejected.
      const qlonglong v = nConverterValor(TnFieldType::ftLargeint, AValue).toLongLong();
      if (ADisplayFormat.isEmpty()) return QString::number(v);
      return FormatarNumero(double(v), ADisplayFormat, true);
    }
    case TnFieldType::ftBlob: return QStringLiteral("(BLOB)");
    default: break;
    }
  } catch (const Exception&) {
    // a value that does not fit its field still shows as it is
  }
  // Text and untyped fields come straight here, along with values whose conversion raised above.
  return TextoDe(AValue);
}
