#include "db/nClientDataSet_U.h"

#include "core/nVetorBlocos_U.h"
#include "db/nClientDataSetModel_U.h"
#include "db/nDataHoraTexto_U.h"
#include "db/nDataSetFiltro_U.h"
#include "db/nProvider_U.h"

#include <QHash>
#include <QLocale>
#include <QScopeGuard>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

// ---------------------------------------------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------------------------------------------
namespace {

bool EhNulo(const QVariant& V) { return !V.isValid() || V.isNull(); }

template <class T>
const T& Ref(const QVariant& V) {
  return *static_cast<const T*>(V.constData());
}

int TipoCanonico(TnFieldType ATipo) {
  switch (ATipo) {
  case TnFieldType::ftString:
  case TnFieldType::ftMemo: return QMetaType::QString;
  case TnFieldType::ftSmallint:
  case TnFieldType::ftInteger: return QMetaType::Int;
  case TnFieldType::ftLargeint: return QMetaType::LongLong;
  case TnFieldType::ftFloat: return QMetaType::Double;
  case TnFieldType::ftBoolean: return QMetaType::Bool;
  case TnFieldType::ftDate: return QMetaType::QDate;
  case TnFieldType::ftDateTime: return QMetaType::QDateTime;
  case TnFieldType::ftBlob: return QMetaType::QByteArray;
  case TnFieldType::ftUnknown: break;
  }
  return QMetaType::UnknownType;
}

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

QString TextoDe(const QVariant& V) {
  if (V.typeId() == QMetaType::QString) return Ref<QString>(V);
  if (V.typeId() == QMetaType::QByteArray) return QString::fromUtf8(Ref<QByteArray>(V));
  return V.toString();
}

[[noreturn]] void ErroValor(const QString& ATexto, const char* ATipo) {
  throw Exception(QStringLiteral("Valor '%1' não é %2 válido.").arg(ATexto, QString::fromUtf8(ATipo)));
}

// A decimal text with '.' or ',' (pt-BR "1.234,56" too).
std::optional<double> LerReal(QString S) {
  S = S.trimmed();
  if (S.isEmpty()) return std::nullopt;
  bool ok = false;
  double v = S.toDouble(&ok);
  if (ok) return v;
  if (S.contains(u',')) {
    if (S.contains(u'.')) S.remove(u'.');
    S.replace(u',', u'.');
    v = S.toDouble(&ok);
    if (ok) return v;
  }
  ErroValor(S, "um número");
}

std::optional<qlonglong> ParaInt64(const QVariant& V) {
  const int id = V.typeId();
  if (id == QMetaType::LongLong) return Ref<qlonglong>(V);
  if (id == QMetaType::Int) return Ref<int>(V);
  if (id == QMetaType::ULongLong) {
    const qulonglong u = Ref<qulonglong>(V);
    if (u > qulonglong(std::numeric_limits<qlonglong>::max()))
      throw Exception(QStringLiteral("Valor %1 fora do intervalo de um inteiro de 64 bits.").arg(u));
    return qlonglong(u);
  }
  if (EhNumeroInteiro(id)) return V.toLongLong();
  if (id == QMetaType::Bool) return Ref<bool>(V) ? 1 : 0;
  if (EhNumeroReal(id)) {
    const double d = V.toDouble();
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) ErroValor(QString::number(d), "um número inteiro");
    return qRound64(d);
  }
  if (id == QMetaType::QString || id == QMetaType::QByteArray) {
    const QString s = TextoDe(V).trimmed();
    if (s.isEmpty()) return std::nullopt;
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok);
    if (ok) return v;
    // "12.0" from a numeric column read as text is still a whole number
    std::optional<double> d;
    try {
      d = LerReal(s);
    } catch (const Exception&) {
      ErroValor(s, "um número inteiro");
    }
    if (!d || std::floor(*d) != *d || std::fabs(*d) > 9.2e18) ErroValor(s, "um número inteiro");
    return qlonglong(*d);
  }
  bool ok = false;
  const qlonglong v = V.toLongLong(&ok);
  if (!ok) ErroValor(V.toString(), "um número inteiro");
  return v;
}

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

std::optional<bool> ParaLogico(const QVariant& V) {
  const int id = V.typeId();
  if (id == QMetaType::Bool) return Ref<bool>(V);
  if (EhNumeroInteiro(id)) return V.toLongLong() != 0;
  if (EhNumeroReal(id)) return V.toDouble() != 0.0;
  const QString s = TextoDe(V).trimmed().toUpper();
  if (s.isEmpty()) return std::nullopt;
  static const QStringList verdadeiros = {"1", "S", "SIM", "T", "TRUE", "Y", "YES", "V", "VERDADEIRO"};
  static const QStringList falsos = {"0", "N", "NAO", "NÃO", "F", "FALSE", "NO", "FALSO"};
  if (verdadeiros.contains(s)) return true;
  if (falsos.contains(s)) return false;
  ErroValor(TextoDe(V), "um valor lógico");
}

QDateTime LerDataHora(const QString& ATexto) {
  const QString s = ATexto.trimmed();
  QDate d;
  QTime t;
  if (Ndatahoratexto::Ler(s, d, t)) return QDateTime(d, t);
  // ISO with a zone ("...Z", "...-03:00"): the instant in local time
  QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
  if (dt.isValid()) return dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
  ErroValor(ATexto, "uma data");
}

QDateTime ParaDataHora(const QVariant& V) {
  switch (V.typeId()) {
  case QMetaType::QDateTime: return Ref<QDateTime>(V);
  case QMetaType::QDate: return QDateTime(Ref<QDate>(V), QTime(0, 0));
  case QMetaType::QString:
  case QMetaType::QByteArray: return LerDataHora(TextoDe(V));
  default: break;
  }
  ErroValor(V.toString(), "uma data");
}

QString TextoData(const QDateTime& ADt) {
  if (ADt.time() == QTime(0, 0)) return ADt.date().toString(QStringLiteral("dd/MM/yyyy"));
  return ADt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString TextoReal(double ADouble) { return QString::number(ADouble, 'g', 15); }

const QLocale& LocaleBR() {
  static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
  return l;
}

// Number display formats in the "#,##0.00" style: ',' asks for grouping, the zeros after '.' for decimals.
QString FormatarNumero(double AValor, const QString& AFormato, bool AInteiro) {
  if (AFormato.isEmpty()) {
    if (AInteiro) return QString::number(qlonglong(AValor));
    QString s = TextoReal(AValor);
    return s.replace(u'.', u',');
  }
  const int ponto = AFormato.indexOf(u'.');
  int decimais = 0;
  if (ponto >= 0)
    for (int i = ponto + 1; i < AFormato.size() && (AFormato[i] == u'0' || AFormato[i] == u'#'); ++i) ++decimais;
  QLocale l = LocaleBR();
  if (!AFormato.contains(u',')) l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l.toString(AValor, 'f', decimais);
}

}  // namespace

QVariant nConverterValor(TnFieldType AType, const QVariant& AValue) {
  if (EhNulo(AValue)) return {};
  const int id = AValue.typeId();
  if (AType == TnFieldType::ftUnknown || id == TipoCanonico(AType)) return AValue;
  switch (AType) {
  case TnFieldType::ftString:
  case TnFieldType::ftMemo:
    switch (id) {
    case QMetaType::QByteArray: return QString::fromUtf8(Ref<QByteArray>(AValue));
    case QMetaType::Bool: return QString(Ref<bool>(AValue) ? u'1' : u'0');
    case QMetaType::QDate: return Ref<QDate>(AValue).toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: return Ref<QDateTime>(AValue).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float: return TextoReal(AValue.toDouble());
    default: return AValue.toString();
    }
  case TnFieldType::ftSmallint:
  case TnFieldType::ftInteger: {
    const auto v = ParaInt64(AValue);
    if (!v) return {};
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
    if ((id == QMetaType::QString || id == QMetaType::QByteArray) && TextoDe(AValue).trimmed().isEmpty()) return {};
    const QDateTime dt = ParaDataHora(AValue);
    if (AType == TnFieldType::ftDate) return dt.date();
    return dt;
  }
  case TnFieldType::ftBlob:
    if (id == QMetaType::QString) return Ref<QString>(AValue).toUtf8();
    return AValue.toByteArray();
  case TnFieldType::ftUnknown: break;
  }
  return AValue;
}

int nCompararValores(TnFieldType AType, const QVariant& A, const QVariant& B, bool ACaseInsensitive) {
  const bool na = EhNulo(A), nb = EhNulo(B);
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  const auto ordem = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
  const int ia = A.typeId(), ib = B.typeId();
  switch (AType) {
  case TnFieldType::ftString:
  case TnFieldType::ftMemo: {
    const Qt::CaseSensitivity cs = ACaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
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
    if (EhNumeroInteiro(ia) && EhNumeroInteiro(ib)) return ordem(A.toLongLong(), B.toLongLong());
    return ordem(A.toDouble(), B.toDouble());
  }
  const QPartialOrdering o = QVariant::compare(A, B);
  if (o == QPartialOrdering::Less) return -1;
  if (o == QPartialOrdering::Greater) return 1;
  if (o == QPartialOrdering::Equivalent) return 0;
  return QString::compare(A.toString(), B.toString(), ACaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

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
      return ADisplayFormat.isEmpty() ? TextoData(dt) : dt.toString(ADisplayFormat);
    }
    case TnFieldType::ftBoolean:
      return nConverterValor(TnFieldType::ftBoolean, AValue).toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case TnFieldType::ftFloat:
      return FormatarNumero(nConverterValor(TnFieldType::ftFloat, AValue).toDouble(), ADisplayFormat, false);
    case TnFieldType::ftSmallint:
    case TnFieldType::ftInteger:
    case TnFieldType::ftLargeint: {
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
  return TextoDe(AValue);
}

// ---------------------------------------------------------------------------------------------------------------
// Dataset internals
// ---------------------------------------------------------------------------------------------------------------
namespace {

// Rows are stored by column: one 64-bit word per cell (integers, booleans, doubles, dates as a packed day and
// time, texts as an index into the column's pool of texts) and one flag byte per cell. A value that does not fit
// its column (an invalid date, a date-time in another zone, a type the field does not convert to) goes to the
// column's list of loose values; blob and untyped columns keep one QVariant per row.
constexpr quint8 kCelulaNula = 1;
constexpr quint8 kCelulaSolta = 2;  // the word is an index into TnColuna::Soltos

enum class TnArmazem : quint8 { Inteiro, Real, Logico, Data, DataHora, Texto, Variante };

TnArmazem ArmazemDe(TnFieldType ATipo) {
  switch (ATipo) {
  case TnFieldType::ftString:
  case TnFieldType::ftMemo: return TnArmazem::Texto;
  case TnFieldType::ftSmallint:
  case TnFieldType::ftInteger:
  case TnFieldType::ftLargeint: return TnArmazem::Inteiro;
  case TnFieldType::ftFloat: return TnArmazem::Real;
  case TnFieldType::ftBoolean: return TnArmazem::Logico;
  case TnFieldType::ftDate: return TnArmazem::Data;
  case TnFieldType::ftDateTime: return TnArmazem::DataHora;
  case TnFieldType::ftBlob:
  case TnFieldType::ftUnknown: break;
  }
  return TnArmazem::Variante;
}

constexpr qint64 kMsDia = 86400000;
constexpr qint64 kDiaJulianoMaximo = 100000000000;  // far beyond any date a row holds; x kMsDia fits 63 bits

// A wall-clock moment as day number and milliseconds of the day: ordered as the moments, turned into a local
// QDateTime only when read.
bool EmpacotarDataHora(const QDate& AData, const QTime& AHora, qint64& AValor) {
  const qint64 jd = AData.toJulianDay();
  if (jd <= -kDiaJulianoMaximo || jd >= kDiaJulianoMaximo || !AHora.isValid()) return false;
  AValor = jd * kMsDia + AHora.msecsSinceStartOfDay();
  return true;
}

// A local date-time as its packed value; false for any other (invalid, UTC, with an offset or a zone), which stays
// as it is.
bool EmpacotarLocal(const QDateTime& ADataHora, qint64& AValor) {
  return ADataHora.isValid() && ADataHora.timeSpec() == Qt::LocalTime &&
         EmpacotarDataHora(ADataHora.date(), ADataHora.time(), AValor);
}

QDateTime DesempacotarDataHora(qint64 AValor) {
  qint64 jd = AValor / kMsDia;
  qint64 ms = AValor % kMsDia;
  if (ms < 0) {
    ms += kMsDia;
    --jd;
  }
  return QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// The last local date-times built from packed values, by value: building one asks the system for the local
// time zone (microseconds each), and agenda dates repeat. Like the cursor, not for reads from several threads.
struct TnCacheDataHora {
  static constexpr size_t N = 256;
  std::array<qint64, N> Chaves;
  std::array<QDateTime, N> Valores;
  TnCacheDataHora() { Chaves.fill(std::numeric_limits<qint64>::min()); }  // never a packed value

  QDateTime Ler(qint64 AValor) {
    const size_t h = size_t((quint64(AValor) * 0x9E3779B97F4A7C15ULL) >> 56);
    if (Chaves[h] != AValor) {
      Valores[h] = DesempacotarDataHora(AValor);
      Chaves[h] = AValor;
    }
    return Valores[h];
  }
};

template <class T>
int Ordem(const T& x, const T& y) {
  return x < y ? -1 : (y < x ? 1 : 0);
}

struct TnColuna {
  TnFieldType Campo = TnFieldType::ftUnknown;
  TnArmazem Armazem = TnArmazem::Variante;

  // In blocks: a load of any size adds rows without moving the ones it holds.
  TnVetorBlocos<qint64> Dados;        // typed columns
  TnVetorBlocos<quint8> Marcas;       // typed columns: kCelulaNula / kCelulaSolta
  TnVetorBlocos<QVariant> Variantes;  // Variante columns
  std::vector<QVariant> Soltos;     // values of typed cells that do not fit the column
  std::vector<qint64> SoltosLivres;

  // Pool of texts: index 0 is the null text. Texts repeat (companies, titles, flows): each distinct one is kept
  // once while the column keeps finding repeats; a column of mostly distinct texts stops looking them up.
  QVector<QString> Textos;
  QHash<QString, qint64> IndiceTextos;
  bool Internar = true;

  mutable std::unique_ptr<TnCacheDataHora> Datas;  // DataHora columns, made on the first read

  explicit TnColuna(TnFieldType ATipo) : Campo(ATipo), Armazem(ArmazemDe(ATipo)) {
    if (Armazem == TnArmazem::Texto) Textos.push_back(QString());
  }

  size_t Tamanho() const { return Armazem == TnArmazem::Variante ? Variantes.size() : Dados.size(); }

  void Reservar(size_t N) {
    if (Armazem == TnArmazem::Variante) {
      Variantes.reserve(N);
    } else {
      Dados.reserve(N);
      Marcas.reserve(N);
    }
  }

  void Acrescentar() {
    if (Armazem == TnArmazem::Variante) {
      Variantes.emplace_back();
    } else {
      Dados.push_back(0);
      Marcas.push_back(kCelulaNula);
    }
  }

  // Room for N cells in all, the new ones null (a load by columns writes them in place).
  void Redimensionar(size_t N) {
    if (Armazem == TnArmazem::Variante) {
      Variantes.resize(N);
    } else {
      Dados.resize(N, 0);
      Marcas.resize(N, kCelulaNula);
    }
  }

  // Back to the first N cells.
  void Truncar(size_t N) {
    if (Armazem == TnArmazem::Variante) {
      if (Variantes.size() > N) Variantes.resize(N);
      return;
    }
    for (size_t s = N; s < Dados.size(); ++s) LiberarSolto(s);
    if (Dados.size() > N) {
      Dados.resize(N);
      Marcas.resize(N);
    }
  }

  void RemoverUltima() {
    if (Armazem == TnArmazem::Variante) {
      Variantes.pop_back();
    } else {
      LiberarSolto(Dados.size() - 1);
      Dados.pop_back();
      Marcas.pop_back();
    }
  }

  bool Nula(size_t S) const {
    if (Armazem == TnArmazem::Variante) return EhNulo(Variantes[S]);
    if (Marcas[S] & kCelulaNula) return true;
    return (Marcas[S] & kCelulaSolta) && EhNulo(Soltos[size_t(Dados[S])]);
  }

  // A typed word can be read directly (not null, not loose).
  bool Direta(size_t S) const { return Armazem != TnArmazem::Variante && Marcas[S] == 0; }

  qint64 Internado(const QString& ATexto) {
    if (ATexto.isNull()) return 0;
    if (Internar) {
      const auto it = IndiceTextos.constFind(ATexto);
      if (it != IndiceTextos.cend()) return it.value();
    }
    const qint64 i = Textos.size();
    Textos.push_back(ATexto);
    if (Internar) {
      IndiceTextos.insert(ATexto, i);
      // Mostly distinct texts: looking them up costs more than it saves.
      if ((i & 4095) == 0 && i > 4096 && size_t(i) * 2 > Dados.size()) {
        Internar = false;
        IndiceTextos = {};
      }
    }
    return i;
  }

  void LiberarSolto(size_t S) {
    if (!(Marcas[S] & kCelulaSolta)) return;
    Soltos[size_t(Dados[S])] = QVariant();
    SoltosLivres.push_back(Dados[S]);
    Marcas[S] = kCelulaNula;
  }

  void GravarSolto(size_t S, const QVariant& AValor) {
    if (Marcas[S] & kCelulaSolta) {
      Soltos[size_t(Dados[S])] = AValor;
      return;
    }
    qint64 i;
    if (!SoltosLivres.empty()) {
      i = SoltosLivres.back();
      SoltosLivres.pop_back();
      Soltos[size_t(i)] = AValor;
    } else {
      i = qint64(Soltos.size());
      Soltos.push_back(AValor);
    }
    Dados[S] = i;
    Marcas[S] = kCelulaSolta;
  }

  void GravarPalavra(size_t S, qint64 AValor) {
    LiberarSolto(S);
    Dados[S] = AValor;
    Marcas[S] = 0;
  }

  void GravarNulo(size_t S) {
    if (Armazem == TnArmazem::Variante) {
      Variantes[S] = QVariant();
      return;
    }
    LiberarSolto(S);
    Marcas[S] = kCelulaNula;
  }

  // Stores a value already in the field's type (nConverterValor); anything else is kept as it is, loose.
  void Gravar(size_t S, const QVariant& AValor) {
    if (Armazem == TnArmazem::Variante) {
      Variantes[S] = AValor;
      return;
    }
    if (EhNulo(AValor)) {
      GravarNulo(S);
      return;
    }
    const int id = AValor.typeId();
    switch (Armazem) {
    case TnArmazem::Inteiro:
      if (Campo == TnFieldType::ftLargeint ? id == QMetaType::LongLong : id == QMetaType::Int)
        return GravarPalavra(S, Campo == TnFieldType::ftLargeint ? Ref<qlonglong>(AValor) : Ref<int>(AValor));
      break;
    case TnArmazem::Real:
      if (id == QMetaType::Double) return GravarPalavra(S, std::bit_cast<qint64>(Ref<double>(AValor)));
      break;
    case TnArmazem::Logico:
      if (id == QMetaType::Bool) return GravarPalavra(S, Ref<bool>(AValor) ? 1 : 0);
      break;
    case TnArmazem::Data:
      if (id == QMetaType::QDate) {
        const QDate& d = Ref<QDate>(AValor);
        qint64 p;
        if (d.isValid() && EmpacotarDataHora(d, QTime(0, 0), p)) return GravarPalavra(S, d.toJulianDay());
      }
      break;
    case TnArmazem::DataHora:
      if (id == QMetaType::QDateTime) {
        qint64 p;
        if (EmpacotarLocal(Ref<QDateTime>(AValor), p)) return GravarPalavra(S, p);
      }
      break;
    case TnArmazem::Texto:
      if (id == QMetaType::QString) return GravarPalavra(S, Internado(Ref<QString>(AValor)));
      break;
    case TnArmazem::Variante: break;
    }
    GravarSolto(S, AValor);
  }

  QVariant Ler(size_t S) const {
    if (Armazem == TnArmazem::Variante) return Variantes[S];
    const quint8 m = Marcas[S];
    if (m & kCelulaNula) return {};
    if (m & kCelulaSolta) return Soltos[size_t(Dados[S])];
    const qint64 v = Dados[S];
    switch (Armazem) {
    case TnArmazem::Inteiro:
      if (Campo == TnFieldType::ftLargeint) return QVariant(qlonglong(v));
      return QVariant(int(v));
    case TnArmazem::Real: return QVariant(std::bit_cast<double>(v));
    case TnArmazem::Logico: return QVariant(v != 0);
    case TnArmazem::Data: return QVariant(QDate::fromJulianDay(v));
    case TnArmazem::DataHora:
      if (!Datas) Datas = std::make_unique<TnCacheDataHora>();
      return QVariant(Datas->Ler(v));
    case TnArmazem::Texto: return QVariant(Textos[v]);
    case TnArmazem::Variante: break;
    }
    return {};
  }

  // The text of a direct text cell (no copy); null for any other cell.
  const QString* Texto(size_t S) const {
    if (Armazem != TnArmazem::Texto || Marcas[S] != 0) return nullptr;
    return &Textos[Dados[S]];
  }

  // Orders two cells as nCompararValores orders their values.
  int Comparar(size_t A, size_t B) const {
    if (Armazem == TnArmazem::Variante || ((Marcas[A] | Marcas[B]) & kCelulaSolta))
      return nCompararValores(Campo, Ler(A), Ler(B));
    const bool na = Marcas[A] & kCelulaNula, nb = Marcas[B] & kCelulaNula;
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    const qint64 x = Dados[A], y = Dados[B];
    switch (Armazem) {
    case TnArmazem::Real: return Ordem(std::bit_cast<double>(x), std::bit_cast<double>(y));
    case TnArmazem::Texto: return x == y ? 0 : QString::compare(Textos[x], Textos[y], Qt::CaseSensitive);
    default: return Ordem(x, y);
    }
  }

  // Orders a cell against a value already in the field's type (a search key).
  int Comparar(size_t S, const QVariant& AValor) const {
    if (Direta(S) && !EhNulo(AValor)) {
      const qint64 x = Dados[S];
      const int id = AValor.typeId();
      switch (Armazem) {
      case TnArmazem::Inteiro:
        if (id == QMetaType::LongLong) return Ordem(x, qint64(Ref<qlonglong>(AValor)));
        if (id == QMetaType::Int) return Ordem(x, qint64(Ref<int>(AValor)));
        break;
      case TnArmazem::Real:
        if (id == QMetaType::Double) return Ordem(std::bit_cast<double>(x), Ref<double>(AValor));
        break;
      case TnArmazem::Logico:
        if (id == QMetaType::Bool) return Ordem(x != 0, Ref<bool>(AValor));
        break;
      case TnArmazem::Data:
        if (id == QMetaType::QDate && Ref<QDate>(AValor).isValid())
          return Ordem(x, Ref<QDate>(AValor).toJulianDay());
        break;
      case TnArmazem::DataHora:
        if (id == QMetaType::QDateTime) {
          qint64 p;
          if (EmpacotarLocal(Ref<QDateTime>(AValor), p)) return Ordem(x, p);
        }
        break;
      case TnArmazem::Texto:
        if (id == QMetaType::QString) return QString::compare(Textos[x], Ref<QString>(AValor), Qt::CaseSensitive);
        break;
      default: break;
      }
    }
    return nCompararValores(Campo, Ler(S), AValor);
  }

  // Moves the cell S of AOrigem to the end of this column (same field type).
  void AcrescentarDe(const TnColuna& AOrigem, size_t S) {
    Acrescentar();
    const size_t n = Tamanho() - 1;
    if (Armazem == TnArmazem::Variante) {
      Variantes[n] = AOrigem.Variantes[S];
    } else if (AOrigem.Marcas[S] == 0) {
      Dados[n] = AOrigem.Dados[S];
      Marcas[n] = 0;
    } else if (AOrigem.Marcas[S] & kCelulaSolta) {
      GravarSolto(n, AOrigem.Soltos[size_t(AOrigem.Dados[S])]);
    }
  }
};

// Per row: its state in the change log; what a pending change needs besides (order and former values) is kept
// aside, for the few rows that have one.
struct TnLinha {
  TnStatusLinha Status = TnStatusLinha::usUnmodified;
  bool Excluida = false;  // gone from the data: deleted (pending) or discarded
};

struct TnPendencia {
  qint64 Seq = 0;               // order of the first pending change
  QVector<QVariant> Originais;  // values before the first pending change (modified or deleted rows)
};

}  // namespace

struct TnClientDataSet::Impl {
  explicit Impl(TnClientDataSet* AQ) : Q(AQ) {}

  TnClientDataSet* Q;
  std::vector<std::unique_ptr<TnField>> Campos;

  bool Ativo = false;
  bool AbertoNotificado = false;
  TnDataSetState Estado = TnDataSetState::dsInactive;

  // Rows by slot; the slot is the bookmark and is never reused until Close. Values by column, one per field.
  std::vector<TnLinha> Linhas;
  std::vector<TnColuna> Colunas;
  std::unordered_map<int, TnPendencia> Pendencias;  // slot -> its pending change
  QVector<int> Natural;  // slots in load/insert order (deleted ones too, until merged)
  QVector<int> Ordem;    // slots in index order, when an index is set
  QVector<int> Visiveis; // what the cursor walks: base order, minus deleted, master link and filter
  mutable QVector<int> PosVisivel;  // slot -> visible position, built on demand
  mutable bool PosVisivelValida = false;
  int Cursor = -1;
  bool FBof = true, FEof = true;

  // Edit buffer
  QVector<QVariant> Buffer;
  int SlotEdicao = -1;
  int PosInsercao = 0;
  bool InsercaoNoFim = true;

  int SlotFixo = -1;    // FixarLinha
  bool DetalhesAposSoltar = false;  // a fixed row's link values changed (EscreverValorLinha)
  int SlotFiltro = -1;  // row under OnFilterRecord

  qint64 ProxSeq = 1;
  int Alteracoes = 0;

  QString IndiceTexto;
  QVector<int> IndiceCampos;

  QString FiltroTexto;
  std::unique_ptr<TnFiltroDataSet> Filtro;
  bool Filtrado = false;

  TnClientDataSet* Mestre = nullptr;
  QStringList CamposMestre, CamposDetalhe;
  QVector<int> IndicesDetalhe;
  QVector<TnClientDataSet*> Detalhes;
  QVector<QVariant> ValoresLigacao;
  bool LigacaoValida = false;

  int DisableCount = 0;
  bool DadosPendentes = false;
  bool CursorPendente = false;

  TnDataSetProvider* Provedor = nullptr;
  TnClientDataSetModel* Modelo = nullptr;

  // ---- helpers
  void Disparar(const TnEvento<TnClientDataSet&>& AEvento) { AEvento(*Q); }

  void ExigirAtivo() const {
    if (!Ativo) throw Exception(QStringLiteral("Operação não permitida: o conjunto de dados está fechado."));
  }

  bool Editando() const { return Estado == TnDataSetState::dsEdit || Estado == TnDataSetState::dsInsert; }

  int SlotCursor() const { return Cursor >= 0 && Cursor < Visiveis.size() ? Visiveis[Cursor] : -1; }

  int SlotAtual() const {
    if (SlotFiltro >= 0) return SlotFiltro;
    if (SlotFixo >= 0) return SlotFixo;
    return SlotCursor();
  }

  // ---- storage
  // One column per field, made when rows first come (fields added since get null cells).
  void GarantirColunas() {
    if (Colunas.size() == Campos.size()) return;
    if (Colunas.size() > Campos.size()) Colunas.clear();
    for (size_t c = Colunas.size(); c < Campos.size(); ++c) {
      Colunas.emplace_back(Campos[c]->DataType());
      Colunas.back().Reservar(Linhas.size());
      for (size_t s = 0; s < Linhas.size(); ++s) Colunas.back().Acrescentar();
    }
  }

  void LimparDados() {
    std::vector<TnLinha>().swap(Linhas);
    std::vector<TnColuna>().swap(Colunas);
    Pendencias.clear();
  }

  int NovaLinha() {
    GarantirColunas();
    for (auto& c : Colunas) c.Acrescentar();
    Linhas.emplace_back();
    return int(Linhas.size()) - 1;
  }

  // After a load: the spare room of the growing arrays goes back (up to half of what the rows hold).
  void AjustarCapacidade() {
    for (auto& c : Colunas) {
      c.Dados.shrink_to_fit();
      c.Marcas.shrink_to_fit();
      c.Variantes.shrink_to_fit();
      c.Textos.squeeze();
    }
    Linhas.shrink_to_fit();
    Natural.squeeze();
  }

  // The dataset opened over the rows loaded (the indexes and the filter over them), on the row AManter or else the
  // first one; AAjustar: the load has ended, the spare room of its arrays goes back.
  void AbrirCarga(bool AAjustar, int AManter) {
    if (Campos.empty()) throw Exception(QStringLiteral("Nenhum campo definido para carregar linhas."));
    GarantirColunas();
    if (AAjustar) AjustarCapacidade();
    ResolverIndice();
    VincularFiltro();
    Ativo = true;
    Estado = TnDataSetState::dsBrowse;
    Ordenar();
    Reconstruir(AManter, AManter < 0);
    if (!AbertoNotificado) {
      AbertoNotificado = true;
      Disparar(Q->AfterOpen);
    }
    NotificarDados();
    Rolou();
  }

  // Rows loaded at the end of an open dataset that shows every row in load order (no index, filter or master link,
  // nothing pending): they follow the visible ones. False where the rows are to be laid out again.
  bool AcrescentarVisiveis() {
    if (TemIndice() || Mestre || FiltroAtivo() || Editando() || Alteracoes > 0) return false;
    const qsizetype n = Visiveis.size();
    // the visible rows are the first ones loaded, all of them
    if (n > Natural.size() || (n > 0 && Visiveis.back() != Natural[n - 1])) return false;
    GarantirColunas();
    Visiveis.reserve(Natural.size());
    for (qsizetype i = n; i < Natural.size(); ++i)
      if (!Linhas[size_t(Natural[i])].Excluida) Visiveis.push_back(Natural[i]);
    return true;
  }

  void DescartarUltimaLinha() {
    for (auto& c : Colunas) c.RemoverUltima();
    Linhas.pop_back();
  }

  QVariant Valor(int ASlot, int ACampo) const {
    if (ACampo < 0 || size_t(ACampo) >= Colunas.size()) return {};
    return Colunas[size_t(ACampo)].Ler(size_t(ASlot));
  }

  QVector<QVariant> LerLinha(int ASlot) const {
    QVector<QVariant> r(qsizetype(Campos.size()));
    for (size_t c = 0; c < Colunas.size(); ++c) r[qsizetype(c)] = Colunas[c].Ler(size_t(ASlot));
    return r;
  }

  void GravarLinha(int ASlot, const QVector<QVariant>& AValores) {
    for (size_t c = 0; c < Colunas.size(); ++c)
      Colunas[c].Gravar(size_t(ASlot), qsizetype(c) < AValores.size() ? AValores[qsizetype(c)] : QVariant());
  }

  void AnularLinha(int ASlot) {
    for (auto& c : Colunas) c.GravarNulo(size_t(ASlot));
  }

  // A cell as the database's reading gives it, where the column stores it as it comes: what CarregarCelula does with
  // the driver's QVariant of it, without the QVariant. False: nothing written, the cell goes through CarregarCelula.
  bool CarregarCelulaLida(int ASlot, int ACampo, const TnCelulaLida& ACelula) {
    using T = TnCelulaLida::TnTipo;
    TnColuna& col = Colunas[size_t(ACampo)];
    const size_t s = size_t(ASlot);
    // the cell's text as a date of a date column; false when it reads as none
    const auto gravarData = [&] {
      QDate d;
      QTime t;
      qint64 p;
      if (!Ndatahoratexto::Ler(ACelula.Utf8, ACelula.Bytes, d, t) || !EmpacotarDataHora(d, t, p)) return false;
      col.GravarPalavra(s, col.Armazem == TnArmazem::Data ? d.toJulianDay() : p);
      return true;
    };
    switch (ACelula.Tipo) {
    case T::Nula: col.GravarNulo(s); return true;
    case T::Inteiro: {
      const qint64 v = ACelula.Inteiro;
      if (col.Armazem == TnArmazem::Inteiro &&
          (col.Campo == TnFieldType::ftLargeint ||
           (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()))) {
        col.GravarPalavra(s, v);
        return true;
      }
      if (col.Armazem == TnArmazem::Real) {
        col.GravarPalavra(s, std::bit_cast<qint64>(double(v)));
        return true;
      }
      return false;
    }
    case T::Real:
      if (col.Armazem != TnArmazem::Real) return false;
      col.GravarPalavra(s, std::bit_cast<qint64>(ACelula.Real));
      return true;
    case T::Texto:
      switch (col.Armazem) {
      case TnArmazem::Texto:
        // an empty text stays apart from null
        col.GravarPalavra(s, col.Internado(ACelula.Bytes ? QString::fromUtf8(ACelula.Utf8, ACelula.Bytes)
                                                         : QStringLiteral("")));
        return true;
      case TnArmazem::Data:
      case TnArmazem::DataHora: return gravarData();
      case TnArmazem::Logico:
        if (ACelula.Bytes != 1 || (ACelula.Utf8[0] != '0' && ACelula.Utf8[0] != '1')) return false;
        col.GravarPalavra(s, ACelula.Utf8[0] == '1' ? 1 : 0);
        return true;
      default: return false;
      }
    case T::Data:
      // a date column's value into a date field; into any other, as the driver's date converts
      return (col.Armazem == TnArmazem::Data || col.Armazem == TnArmazem::DataHora) && gravarData();
    case T::Outra: return false;
    }
    return false;
  }

  // A loaded value: converted to the field's type, the texts the databases give for dates read directly.
  void CarregarCelula(int ASlot, int ACampo, const QVariant& AValor) {
    TnColuna& col = Colunas[size_t(ACampo)];
    const size_t s = size_t(ASlot);
    if (!AValor.isValid() || AValor.isNull()) {
      col.GravarNulo(s);
      return;
    }
    const int id = AValor.typeId();
    switch (col.Armazem) {
    case TnArmazem::Inteiro:
      if (id == QMetaType::LongLong || id == QMetaType::Int) {
        const qint64 v = id == QMetaType::Int ? Ref<int>(AValor) : Ref<qlonglong>(AValor);
        if (col.Campo == TnFieldType::ftLargeint ||
            (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()))
          return col.GravarPalavra(s, v);
      }
      break;
    case TnArmazem::Real:
      if (id == QMetaType::Double) return col.GravarPalavra(s, std::bit_cast<qint64>(Ref<double>(AValor)));
      // SQLite gives whole numbers of a real column as integers
      if (id == QMetaType::LongLong) return col.GravarPalavra(s, std::bit_cast<qint64>(double(Ref<qlonglong>(AValor))));
      if (id == QMetaType::Int) return col.GravarPalavra(s, std::bit_cast<qint64>(double(Ref<int>(AValor))));
      break;
    case TnArmazem::Texto:
      if (id == QMetaType::QString) return col.GravarPalavra(s, col.Internado(Ref<QString>(AValor)));
      break;
    case TnArmazem::Data:
    case TnArmazem::DataHora:
      if (id == QMetaType::QString) {
        QDate d;
        QTime t;
        qint64 p;
        if (Ndatahoratexto::Ler(Ref<QString>(AValor), d, t) && EmpacotarDataHora(d, t, p))
          return col.GravarPalavra(s, col.Armazem == TnArmazem::Data ? d.toJulianDay() : p);
      }
      break;
    case TnArmazem::Logico:
      if (id == QMetaType::QString && Ref<QString>(AValor).size() == 1) {
        const QChar ch = Ref<QString>(AValor)[0];
        if (ch == u'1' || ch == u'0') return col.GravarPalavra(s, ch == u'1' ? 1 : 0);
      }
      break;
    case TnArmazem::Variante: break;
    }
    if (col.Campo == TnFieldType::ftUnknown || id == TipoCanonico(col.Campo)) col.Gravar(s, AValor);
    else col.Gravar(s, nConverterValor(col.Campo, AValor));
  }

  QVariant ValorCampo(int ACampo) const {
    if (SlotFiltro < 0 && Editando()) return ACampo < Buffer.size() ? Buffer[ACampo] : QVariant();
    const int s = SlotAtual();
    if (s < 0) return {};
    return Valor(s, ACampo);
  }

  bool CampoNulo(int ACampo) const {
    if (SlotFiltro < 0 && Editando()) return ACampo >= Buffer.size() || EhNulo(Buffer[ACampo]);
    const int s = SlotAtual();
    if (s < 0 || size_t(ACampo) >= Colunas.size()) return true;
    return Colunas[size_t(ACampo)].Nula(size_t(s));
  }

  QVariant ValorAntigo(int ACampo) const {
    if (SlotFiltro < 0 && Estado == TnDataSetState::dsInsert) return {};
    const int s = (SlotFiltro < 0 && Estado == TnDataSetState::dsEdit) ? SlotEdicao : SlotAtual();
    if (s < 0) return {};
    const TnLinha& l = Linhas[size_t(s)];
    switch (l.Status) {
    case TnStatusLinha::usInserted: return {};
    case TnStatusLinha::usModified:
    case TnStatusLinha::usDeleted: {
      const auto it = Pendencias.find(s);
      if (it == Pendencias.end()) return {};
      const auto& o = it->second.Originais;
      return ACampo < o.size() ? o[ACampo] : QVariant();
    }
    default: return Valor(s, ACampo);
    }
  }

  int AcharCampo(QStringView ANome) const {
    for (size_t i = 0; i < Campos.size(); ++i) {
      const QString& n = Campos[i]->FieldName();
      if (n.size() == ANome.size() && QStringView(n).compare(ANome, Qt::CaseInsensitive) == 0) return int(i);
    }
    return -1;
  }

  int CampoObrigatorio(const QString& ANome) const {
    const int i = AcharCampo(ANome);
    if (i < 0) throw Exception(QStringLiteral("Campo '%1' não encontrado.").arg(ANome));
    return i;
  }

  QVector<int> ListaCampos(const QString& ANomes) const {
    QVector<int> r;
    for (const QString& n : ANomes.split(u';', Qt::SkipEmptyParts)) {
      const QString t = n.trimmed();
      if (!t.isEmpty()) r.push_back(CampoObrigatorio(t));
    }
    return r;
  }

  TnFieldType Tipo(int ACampo) const { return Campos[size_t(ACampo)]->DataType(); }

  // ---- notifications
  void NotificarDados() {
    PosVisivelValida = false;
    if (DisableCount > 0) {
      DadosPendentes = true;
      return;
    }
    Q_EMIT Q->DadosAlterados();
  }
  void NotificarLinha(int APos) {
    if (DisableCount > 0) {
      DadosPendentes = true;
      return;
    }
    Q_EMIT Q->LinhaAlterada(APos);
  }
  void Rolou() {
    AtualizarDetalhes();
    if (DisableCount > 0) {
      CursorPendente = true;
      return;
    }
    Disparar(Q->AfterScroll);
    Q_EMIT Q->CursorMovido();
  }
  void AtualizarDetalhes() {
    if (Detalhes.isEmpty()) return;
    const auto copia = Detalhes;
    for (TnClientDataSet* d : copia) d->D().AoMoverMestre();
  }

  // ---- ordering
  int CompararLinhas(int A, int B) const {
    for (int c : IndiceCampos) {
      const int r = Colunas[size_t(c)].Comparar(size_t(A), size_t(B));
      if (r) return r;
    }
    return 0;
  }
  bool TemIndice() const { return !IndiceCampos.isEmpty(); }

  // At open: the index and the master link by name (the fields may have been defined after they were set).
  void ResolverIndice() {
    IndiceCampos = ListaCampos(IndiceTexto);
    if (Mestre) IndicesDetalhe = ListaCampos(CamposDetalhe.join(u';'));
  }

  void Ordenar() {
    if (!TemIndice()) {
      Ordem.clear();
      return;
    }
    Ordem.clear();
    Ordem.reserve(Natural.size());
    for (int s : Natural)
      if (!Linhas[size_t(s)].Excluida) Ordem.push_back(s);
    std::stable_sort(Ordem.begin(), Ordem.end(), [this](int a, int b) { return CompararLinhas(a, b) < 0; });
  }

  int PosicaoOrdenada(const QVector<int>& AVetor, int ASlot) const {
    return int(std::upper_bound(AVetor.begin(), AVetor.end(), ASlot,
                                [this](int a, int b) { return CompararLinhas(a, b) < 0; }) -
               AVetor.begin());
  }

  // ---- visibility
  bool FiltroAtivo() const { return Filtrado && ((Filtro && !Filtro->Vazio()) || Q->OnFilterRecord); }

  void VincularFiltro() {
    if (!Filtro) return;
    Filtro->Vincular([this](const QString& n) { return AcharCampo(n); }, [this](int c) { return Tipo(c); });
  }

  bool CalcularLigacao(QVector<QVariant>& AValores) const {
    AValores.clear();
    if (!Mestre || !Mestre->Active() || IndicesDetalhe.size() != CamposMestre.size()) return false;
    const auto& dm = Mestre->D();
    if (!dm.Editando() && dm.SlotAtual() < 0) return false;
    for (int k = 0; k < CamposMestre.size(); ++k) {
      const TnField* f = Mestre->FindField(CamposMestre[k]);
      if (!f) return false;
      try {
        AValores.push_back(nConverterValor(Tipo(IndicesDetalhe[k]), f->Value()));
      } catch (const Exception&) {
        return false;
      }
    }
    return true;
  }

  bool CasaLigacao(int ASlot) const {
    if (!LigacaoValida) return false;
    for (int k = 0; k < IndicesDetalhe.size(); ++k) {
      const TnColuna& col = Colunas[size_t(IndicesDetalhe[k])];
      if (col.Nula(size_t(ASlot)) || EhNulo(ValoresLigacao[k])) return false;
      if (col.Comparar(size_t(ASlot), ValoresLigacao[k]) != 0) return false;
    }
    return true;
  }

  bool PassaLinha(int ASlot) {
    const TnLinha& l = Linhas[size_t(ASlot)];
    if (l.Excluida) return false;
    if (Mestre && !CasaLigacao(ASlot)) return false;
    if (Filtrado) {
      if (Filtro && !Filtro->Avaliar([this, ASlot](int c) { return Valor(ASlot, c); })) return false;
      if (Q->OnFilterRecord) {
        const int antes = SlotFiltro;
        SlotFiltro = ASlot;
        bool ok = false;
        try {
          ok = Q->OnFilterRecord(*Q);
        } catch (...) {
          SlotFiltro = antes;
          throw;
        }
        SlotFiltro = antes;
        if (!ok) return false;
      }
    }
    return true;
  }

  // Rebuilds the visible list; keeps AManter (a slot) as the current row when still visible, else the same position
  // (or the first row with APrimeiro).
  void Reconstruir(int AManter, bool APrimeiro) {
    const int cursorAntes = Cursor;
    const QVector<int>& base = TemIndice() ? Ordem : Natural;
    qsizetype ini = 0, fim = base.size();
    if (Mestre) {
      LigacaoValida = CalcularLigacao(ValoresLigacao);
      if (!LigacaoValida) {
        fim = 0;
      } else if (TemIndice() && IndiceCampos.size() >= IndicesDetalhe.size() &&
                 std::equal(IndicesDetalhe.begin(), IndicesDetalhe.end(), IndiceCampos.begin())) {
        // The index leads with the link fields: only the matching range is read.
        const auto comp = [this](int ASlot, const QVector<QVariant>& AChave) {
          return CompararPrefixo(ASlot, IndicesDetalhe, AChave);
        };
        ini = std::lower_bound(base.begin(), base.end(), ValoresLigacao,
                               [&](int s, const QVector<QVariant>& ch) { return comp(s, ch) < 0; }) -
              base.begin();
        fim = std::upper_bound(base.begin() + ini, base.end(), ValoresLigacao,
                               [&](const QVector<QVariant>& ch, int s) { return comp(s, ch) > 0; }) -
              base.begin();
      }
    }
    QVector<int> novo;
    novo.reserve(fim - ini);
    const bool filtrar = FiltroAtivo();
    for (qsizetype i = ini; i < fim; ++i) {
      const int s = base[i];
      const TnLinha& l = Linhas[size_t(s)];
      if (l.Excluida) continue;
      if (Mestre && !CasaLigacao(s)) continue;
      if (filtrar && !PassaLinha(s)) continue;
      novo.push_back(s);
    }
    Visiveis = std::move(novo);
    PosVisivelValida = false;
    int pos = -1;
    if (AManter >= 0 && !APrimeiro) pos = int(Visiveis.indexOf(AManter));
    if (pos < 0) pos = APrimeiro ? 0 : std::max(0, cursorAntes);
    if (Visiveis.isEmpty()) pos = -1;
    else if (pos >= Visiveis.size()) pos = int(Visiveis.size()) - 1;
    Cursor = pos;
    FBof = Visiveis.isEmpty() || (APrimeiro && pos == 0);
    FEof = Visiveis.isEmpty();
  }

  int PosicaoVisivel(int ASlot) const {
    if (ASlot < 0 || size_t(ASlot) >= Linhas.size()) return -1;
    if (SlotCursor() == ASlot) return Cursor;
    if (!PosVisivelValida) {
      PosVisivel.fill(-1, qsizetype(Linhas.size()));
      for (int i = 0; i < Visiveis.size(); ++i) PosVisivel[Visiveis[i]] = i;
      PosVisivelValida = true;
    }
    return PosVisivel[ASlot];
  }

  // ---- master/detail
  void AoMoverMestre() {
    if (!Ativo) return;
    QVector<QVariant> novos;
    const bool valido = CalcularLigacao(novos);
    if (valido == LigacaoValida && novos.size() == ValoresLigacao.size()) {
      bool iguais = true;
      for (int k = 0; k < novos.size() && iguais; ++k)
        iguais = nCompararValores(Tipo(IndicesDetalhe[k]), novos[k], ValoresLigacao[k]) == 0;
      if (iguais) return;
    }
    if (Editando()) Q->Post();
    Reconstruir(-1, true);
    NotificarDados();
    Rolou();
  }

  void DesligarMestre() {
    if (!Mestre) return;
    Mestre->D().Detalhes.removeAll(Q);
    Mestre = nullptr;
  }

  // ---- change log
  // The first pending change of an unchanged row takes the next place in the log and, unless it is an insert,
  // keeps the row's values as they were.
  void MarcarAlterada(int ASlot, TnStatusLinha AStatus) {
    TnLinha& l = Linhas[size_t(ASlot)];
    if (l.Status == TnStatusLinha::usUnmodified) {
      TnPendencia& p = Pendencias[ASlot];
      p.Seq = ProxSeq++;
      if (AStatus != TnStatusLinha::usInserted) p.Originais = LerLinha(ASlot);
      ++Alteracoes;
    }
    l.Status = AStatus;
  }

  // Drops a row's pending change from the log (its values stay as they are).
  void Aceitar(int ASlot) {
    TnLinha& l = Linhas[size_t(ASlot)];
    if (l.Status == TnStatusLinha::usUnmodified) return;
    l.Status = TnStatusLinha::usUnmodified;
    Pendencias.erase(ASlot);
    --Alteracoes;
  }

  // Reverts one row's pending change.
  void Desfazer(int ASlot) {
    TnLinha& l = Linhas[size_t(ASlot)];
    switch (l.Status) {
    case TnStatusLinha::usInserted:
      l.Excluida = true;
      break;
    case TnStatusLinha::usModified:
    case TnStatusLinha::usDeleted: {
      const auto it = Pendencias.find(ASlot);
      if (it != Pendencias.end()) GravarLinha(ASlot, it->second.Originais);
      l.Excluida = false;
      break;
    }
    case TnStatusLinha::usUnmodified: return;
    }
    Aceitar(ASlot);
  }

  void ReconstruirTudo() {
    const int manter = SlotCursor();
    Ordenar();
    Reconstruir(manter, false);
    NotificarDados();
    Rolou();
  }

  // ---- lookups
  // Values converted to the fields' types; false when one cannot be (then nothing can match).
  bool ConverterChave(const QVector<int>& ACampos, const QVariantList& AValores, QVector<QVariant>& AChave,
                      bool AManterTexto) const {
    AChave.clear();
    for (int k = 0; k < AValores.size(); ++k) {
      const TnFieldType t = Tipo(ACampos[k]);
      if (AManterTexto && (t == TnFieldType::ftString || t == TnFieldType::ftMemo)) {
        AChave.push_back(EhNulo(AValores[k]) ? QVariant() : QVariant(TextoDe(AValores[k])));
        continue;
      }
      try {
        AChave.push_back(nConverterValor(t, AValores[k]));
      } catch (const Exception&) {
        return false;
      }
    }
    return true;
  }

  int CompararPrefixo(int ASlot, const QVector<int>& ACampos, const QVector<QVariant>& AChave) const {
    for (int k = 0; k < AChave.size(); ++k) {
      const int r = Colunas[size_t(ACampos[k])].Comparar(size_t(ASlot), AChave[k]);
      if (r) return r;
    }
    return 0;
  }

  // Binary search over the visible rows (sorted by the index); -1 when not found.
  int BuscarIndice(const QVector<QVariant>& AChave) const {
    const auto it = std::lower_bound(Visiveis.begin(), Visiveis.end(), AChave,
                                     [this](int s, const QVector<QVariant>& ch) {
                                       return CompararPrefixo(s, IndiceCampos, ch) < 0;
                                     });
    if (it == Visiveis.end() || CompararPrefixo(*it, IndiceCampos, AChave) != 0) return -1;
    return int(it - Visiveis.begin());
  }

  int Procurar(const QString& ACampos, const QVariantList& AValores, bool ACaseInsensitive, bool AParcial) const {
    const QVector<int> campos = ListaCampos(ACampos);
    if (campos.isEmpty()) throw Exception(QStringLiteral("Nenhum campo informado para a busca."));
    if (campos.size() != AValores.size())
      throw Exception(
          QStringLiteral("A busca tem %1 campo(s) e %2 valor(es).").arg(campos.size()).arg(AValores.size()));
    QVector<QVariant> chave;
    if (!ConverterChave(campos, AValores, chave, ACaseInsensitive || AParcial)) return -1;
    bool semNulo = true;
    for (const auto& v : chave) semNulo = semNulo && !EhNulo(v);
    if (!ACaseInsensitive && !AParcial && semNulo && campos.size() <= IndiceCampos.size() &&
        std::equal(campos.begin(), campos.end(), IndiceCampos.begin()))
      return BuscarIndice(chave);
    const Qt::CaseSensitivity cs = ACaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int p = 0; p < Visiveis.size(); ++p) {
      const size_t s = size_t(Visiveis[p]);
      bool ok = true;
      for (int k = 0; k < campos.size() && ok; ++k) {
        const TnColuna& col = Colunas[size_t(campos[k])];
        const QVariant& b = chave[k];
        const bool nulaA = col.Nula(s);
        if (EhNulo(b) || nulaA) {
          ok = nulaA && EhNulo(b);
          continue;
        }
        const TnFieldType t = col.Campo;
        if ((ACaseInsensitive || AParcial) && (t == TnFieldType::ftString || t == TnFieldType::ftMemo)) {
          const QString* direto = col.Texto(s);
          const QString ta = direto ? QString() : TextoDe(col.Ler(s));
          const QString& tb = Ref<QString>(b);
          const QString& a = direto ? *direto : ta;
          ok = AParcial ? a.startsWith(tb, cs) : a.compare(tb, cs) == 0;
        } else {
          ok = col.Comparar(s, b) == 0;
        }
      }
      if (ok) return p;
    }
    return -1;
  }

  void IrPara(int APos) {
    Cursor = APos;
    FBof = false;
    FEof = false;
    Rolou();
  }
};

// ---------------------------------------------------------------------------------------------------------------
// TnField
// ---------------------------------------------------------------------------------------------------------------
TnField::TnField(TnClientDataSet* ADataSet, int AIndex, QString AName, TnFieldType AType, int ASize, bool ARequired)
    : Required(ARequired), FDataSet(ADataSet), FIndex(AIndex), FFieldName(std::move(AName)), FDataType(AType),
      FSize(ASize) {}

namespace {

QVariant ConverterCampo(const TnField& F, TnFieldType ATipo, const QVariant& V) {
  try {
    return nConverterValor(ATipo, V);
  } catch (const Exception& e) {
    throw EnField(F.FieldName(), QStringLiteral("Campo '%1': %2").arg(F.Rotulo(), e.Message()));
  }
}
}  // namespace

QVariant TnField::Value() const { return FDataSet->D().ValorCampo(FIndex); }

void TnField::SetValue(const QVariant& AValue) {
  auto& d = FDataSet->D();
  if (!d.Editando())
    throw EnField(FFieldName, QStringLiteral("Não é possível alterar o campo '%1': o conjunto de dados não está em "
                                             "edição ou inclusão.")
                                  .arg(Rotulo()));
  if (ReadOnly) throw EnField(FFieldName, QStringLiteral("Campo '%1' é somente leitura.").arg(Rotulo()));
  const QVariant v = ConverterCampo(*this, FDataType, AValue);
  OnValidate(*this, v);
  d.Buffer[FIndex] = v;
  OnChange(*this);
}

QVariant TnField::OldValue() const { return FDataSet->D().ValorAntigo(FIndex); }

bool TnField::IsNull() const { return FDataSet->D().CampoNulo(FIndex); }

void TnField::Clear() { SetValue(QVariant()); }

QString TnField::AsString() const {
  const QVariant& v = FDataSet->D().ValorCampo(FIndex);
  if (EhNulo(v)) return {};
  switch (v.typeId()) {
  case QMetaType::QString: return Ref<QString>(v);
  case QMetaType::Int: return QString::number(Ref<int>(v));
  case QMetaType::LongLong: return QString::number(Ref<qlonglong>(v));
  case QMetaType::Double: return TextoReal(Ref<double>(v));
  case QMetaType::Bool: return Ref<bool>(v) ? QStringLiteral("1") : QStringLiteral("0");
  case QMetaType::QDate: return Ref<QDate>(v).toString(QStringLiteral("dd/MM/yyyy"));
  case QMetaType::QDateTime: return TextoData(Ref<QDateTime>(v));
  case QMetaType::QByteArray: return QString::fromUtf8(Ref<QByteArray>(v));
  default: return v.toString();
  }
}

QString TnField::DisplayText() const { return TextoDoValor(FDataSet->D().ValorCampo(FIndex)); }

QString TnField::TextoDoValor(const QVariant& AValor) const {
  if (OnGetText) return OnGetText(AValor);
  return nTextoExibicao(FDataType, AValor, DisplayFormat);
}

int TnField::AsInteger() const {
  const QVariant& v = FDataSet->D().ValorCampo(FIndex);
  if (v.typeId() == QMetaType::Int) return Ref<int>(v);
  if (EhNulo(v)) return 0;
  return ConverterCampo(*this, TnFieldType::ftInteger, v).toInt();
}

qint64 TnField::AsLargeInt() const {
  const QVariant& v = FDataSet->D().ValorCampo(FIndex);
  if (v.typeId() == QMetaType::LongLong) return Ref<qlonglong>(v);
  if (EhNulo(v)) return 0;
  return ConverterCampo(*this, TnFieldType::ftLargeint, v).toLongLong();
}

double TnField::AsFloat() const {
  const QVariant& v = FDataSet->D().ValorCampo(FIndex);
  if (v.typeId() == QMetaType::Double) return Ref<double>(v);
  if (EhNulo(v)) return 0.0;
  return ConverterCampo(*this, TnFieldType::ftFloat, v).toDouble();
}

bool TnField::AsBoolean() const {
  const QVariant& v = FDataSet->D().ValorCampo(FIndex);
  if (v.typeId() == QMetaType::Bool) return Ref<bool>(v);
  if (EhNulo(v)) return false;
  try {
    return nConverterValor(TnFieldType::ftBoolean, v).toBool();
  } catch (const Exception&) {
    return false;  // any other text reads as false
  }
}

QDateTime TnField::AsDateTime() const {
  const QVariant& v = FDataSet->D().ValorCampo(FIndex);
  if (v.typeId() == QMetaType::QDateTime) return Ref<QDateTime>(v);
  if (EhNulo(v)) return {};
  return ConverterCampo(*this, TnFieldType::ftDateTime, v).toDateTime();
}

QDate TnField::AsDate() const {
  const QVariant& v = FDataSet->D().ValorCampo(FIndex);
  if (v.typeId() == QMetaType::QDate) return Ref<QDate>(v);
  if (EhNulo(v)) return {};
  return ConverterCampo(*this, TnFieldType::ftDate, v).toDate();
}

QByteArray TnField::AsBytes() const {
  const QVariant& v = FDataSet->D().ValorCampo(FIndex);
  if (v.typeId() == QMetaType::QByteArray) return Ref<QByteArray>(v);
  if (EhNulo(v)) return {};
  return ConverterCampo(*this, TnFieldType::ftBlob, v).toByteArray();
}

// ---------------------------------------------------------------------------------------------------------------
// TnClientDataSet
// ---------------------------------------------------------------------------------------------------------------
TnClientDataSet::TnClientDataSet(QObject* AParent) : QObject(AParent), FImpl(std::make_unique<Impl>(this)) {}

TnClientDataSet::~TnClientDataSet() {
  auto& d = *FImpl;
  delete d.Modelo;  // before the rows it reads go away
  d.Modelo = nullptr;
  d.DesligarMestre();
  for (TnClientDataSet* det : d.Detalhes) {
    auto& dd = det->D();
    dd.Mestre = nullptr;
    dd.LigacaoValida = false;
  }
  d.Detalhes.clear();
  FMappers.clear();
}

TnField& TnClientDataSet::AddField(const QString& AName, TnFieldType AType, int ASize, bool ARequired) {
  auto& d = *FImpl;
  if (d.Ativo)
    throw Exception(QStringLiteral("Não é possível incluir o campo '%1': o conjunto de dados está aberto.").arg(AName));
  const QString nome = AName.trimmed();
  if (nome.isEmpty()) throw Exception(QStringLiteral("Nome de campo vazio."));
  if (d.AcharCampo(nome) >= 0) throw Exception(QStringLiteral("Campo '%1' duplicado.").arg(nome));
  d.Campos.push_back(std::make_unique<TnField>(this, int(d.Campos.size()), nome, AType, ASize, ARequired));
  return *d.Campos.back();
}

void TnClientDataSet::Definir(std::initializer_list<TnCampoDeclarado> ACampos, const QString& AIndice) {
  for (const TnCampoDeclarado& c : ACampos) {
    TnField& f = AddField(c.Nome, c.Tipo, c.Tamanho, c.Obrigatorio);
    f.DisplayLabel = c.Titulo;
    f.Visible = c.Visivel;
    f.DisplayWidth = c.Largura;
    f.DisplayFormat = c.Formato;
  }
  if (!AIndice.isEmpty()) SetIndexFieldNames(AIndice);
  CreateDataSet();
}

std::unique_ptr<TnClientDataSet> TnClientDataSet::Novo(std::initializer_list<TnCampoDeclarado> ACampos,
                                                       const QString& AIndice) {
  auto cds = std::make_unique<TnClientDataSet>();
  cds->Definir(ACampos, AIndice);
  return cds;
}

void TnClientDataSet::CreateDataSet() {
  auto& d = *FImpl;
  if (d.Campos.empty()) throw Exception(QStringLiteral("Nenhum campo definido para criar o conjunto de dados."));
  if (d.Ativo || !d.Linhas.empty()) Close();
  d.GarantirColunas();
  d.ResolverIndice();
  d.VincularFiltro();
  d.Ativo = true;
  d.Estado = TnDataSetState::dsBrowse;
  d.Ordenar();
  d.Reconstruir(-1, true);
  d.AbertoNotificado = true;
  d.Disparar(AfterOpen);
  d.NotificarDados();
  d.Rolou();
}

void TnClientDataSet::Esvaziar() {
  Close();
  CreateDataSet();
}

void TnClientDataSet::Close() {
  auto& d = *FImpl;
  if (d.Ativo) d.Disparar(BeforeClose);
  d.Estado = TnDataSetState::dsInactive;
  d.Ativo = false;
  d.AbertoNotificado = false;
  d.Buffer.clear();
  d.SlotEdicao = -1;
  d.SlotFixo = -1;
  d.LimparDados();
  d.Natural = {};
  d.Ordem = {};
  d.Visiveis = {};
  d.PosVisivel = {};
  d.PosVisivelValida = false;
  d.Cursor = -1;
  d.FBof = d.FEof = true;
  d.Alteracoes = 0;
  d.ProxSeq = 1;
  d.LigacaoValida = false;
  d.NotificarDados();
  d.AtualizarDetalhes();
}

void TnClientDataSet::ClearFields() {
  auto& d = *FImpl;
  if (d.Ativo) throw Exception(QStringLiteral("Feche o conjunto de dados antes de remover os campos."));
  FMappers.clear();
  d.Campos.clear();
  d.Colunas.clear();
  d.IndiceCampos.clear();
  d.IndicesDetalhe.clear();
  if (d.Filtro) d.Filtro = std::make_unique<TnFiltroDataSet>(d.FiltroTexto);
  d.NotificarDados();
}

bool TnClientDataSet::Active() const { return FImpl->Ativo; }
TnDataSetState TnClientDataSet::State() const { return FImpl->Estado; }

void TnClientDataSet::CarregarLinha(const QVector<QVariant>& AValores) {
  auto& d = *FImpl;
  const int n = int(d.Campos.size());
  if (n == 0) throw Exception(QStringLiteral("Nenhum campo definido para carregar linhas."));
  if (AValores.size() > n)
    throw Exception(QStringLiteral("Linha com %1 valores para %2 campos.").arg(AValores.size()).arg(n));
  const int slot = d.NovaLinha();
  try {
    for (int i = 0; i < AValores.size(); ++i) d.CarregarCelula(slot, i, AValores[i]);
  } catch (...) {
    d.DescartarUltimaLinha();  // a value that does not convert leaves no half row behind
    throw;
  }
  d.Natural.push_back(slot);
}

void TnClientDataSet::CarregarLinha(const InLinhaLida& ALinha, int ACampos) {
  auto& d = *FImpl;
  const int n = int(d.Campos.size());
  if (n == 0) throw Exception(QStringLiteral("Nenhum campo definido para carregar linhas."));
  if (ACampos > n) throw Exception(QStringLiteral("Linha com %1 valores para %2 campos.").arg(ACampos).arg(n));
  const int slot = d.NovaLinha();
  try {
    for (int i = 0; i < ACampos; ++i)
      if (!d.CarregarCelulaLida(slot, i, ALinha.Celula(i))) d.CarregarCelula(slot, i, ALinha.Valor(i));
  } catch (...) {
    d.DescartarUltimaLinha();
    throw;
  }
  d.Natural.push_back(slot);
}

void TnClientDataSet::ReservarLinhas(int ALinhas) {
  auto& d = *FImpl;
  if (ALinhas <= 0 || size_t(ALinhas) <= d.Linhas.size()) return;
  d.GarantirColunas();
  for (auto& c : d.Colunas) c.Reservar(size_t(ALinhas));
  d.Linhas.reserve(size_t(ALinhas));
  d.Natural.reserve(ALinhas);
}

void TnClientDataSet::FinalizarCarga() { FImpl->AbrirCarga(true, -1); }

void TnClientDataSet::MostrarCarregadas() {
  auto& d = *FImpl;
  if (!d.Ativo || !d.AcrescentarVisiveis()) return d.AbrirCarga(false, d.Ativo ? d.SlotCursor() : -1);
  d.NotificarDados();
  if (d.Cursor >= 0) {
    // rows came after the cursor: a walk goes on to them
    if (d.Cursor < d.Visiveis.size() - 1) d.FEof = false;
    return;
  }
  d.Cursor = d.Visiveis.isEmpty() ? -1 : 0;
  d.FBof = true;
  d.FEof = d.Visiveis.isEmpty();
  d.Rolou();
}

void TnClientDataSet::DescartarUltimasCarregadas(int ALinhas) {
  auto& d = *FImpl;
  if (ALinhas <= 0) return;
  if (ALinhas > d.Natural.size() || d.Alteracoes > 0 || d.Editando())
    throw Exception(QStringLiteral("Operação não permitida: não há tantas linhas carregadas a descartar."));
  // the last slots, last in load order: rows loaded and nothing else done to them
  for (int i = 1; i <= ALinhas; ++i)
    if (d.Natural[d.Natural.size() - i] != int(d.Linhas.size()) - i)
      throw Exception(QStringLiteral("Operação não permitida: não há tantas linhas carregadas a descartar."));
  const int desde = int(d.Linhas.size()) - ALinhas;
  for (int i = 0; i < ALinhas; ++i) d.DescartarUltimaLinha();
  d.Natural.resize(d.Natural.size() - ALinhas);
  if (!d.Ativo) return;
  d.Visiveis.removeIf([desde](int s) { return s >= desde; });
  d.Ordem.removeIf([desde](int s) { return s >= desde; });
  if (d.Cursor >= d.Visiveis.size()) {
    d.Cursor = int(d.Visiveis.size()) - 1;
    d.FEof = true;
  }
  d.NotificarDados();
  d.Rolou();
}

namespace {

// The stored cells of a row's Origem fields: the key of a computed value.
struct TnChaveCelulas {
  std::array<qint64, TnCampoCarga::kMaxOrigens> Dados{};
  quint8 Nulas = 0;
  bool operator==(const TnChaveCelulas&) const = default;
};

struct TnHashChave {
  size_t operator()(const TnChaveCelulas& AChave) const {
    quint64 h = AChave.Nulas;
    for (const qint64 d : AChave.Dados) h = (h ^ quint64(d)) * 0x9E3779B97F4A7C15ULL;
    return size_t(h ^ (h >> 29));
  }
};

// A computed cell, ready to be written again: its stored word, or (a loose cell, an untyped column) its value.
struct TnCelulaPronta {
  bool Palavra = false;
  quint8 Marca = kCelulaNula;
  qint64 Dado = 0;
  QVariant Valor;
};

// The day of a packed date-time (DesempacotarDataHora's).
qint64 Dia(qint64 AValor) { return AValor / kMsDia - (AValor % kMsDia < 0 ? 1 : 0); }

// Past this many distinct keys, with most rows bringing a new one, a field's values are no longer kept.
constexpr size_t kMaxValoresGuardados = 4096;

// The cells of one source field copied to rows AInicio.. of field ACampo: as stored when both columns store alike,
// else each value loaded as CarregarLinha loads it.
void CopiarColuna(TnClientDataSet::Impl& ADestino, int ACampo, const TnClientDataSet::Impl& AOrigem, int ACampoOrigem,
                  const QVector<int>& ALinhas, size_t AInicio) {
  if (size_t(ACampoOrigem) >= AOrigem.Colunas.size()) return;  // a field added after the rows: all null
  TnColuna& dc = ADestino.Colunas[size_t(ACampo)];
  const TnColuna& sc = AOrigem.Colunas[size_t(ACampoOrigem)];
  enum class TnModo { Palavra, Inteiro32, DiaDaDataHora, Valor } modo = TnModo::Valor;
  if (dc.Armazem == TnArmazem::Variante || sc.Armazem == TnArmazem::Variante) {
    modo = TnModo::Valor;
  } else if (dc.Armazem == TnArmazem::Texto && sc.Armazem == TnArmazem::Texto) {
    // a column with no texts of its own takes the source's pool: the words keep meaning the same texts
    if (dc.Textos.size() == 1) {
      dc.Textos = sc.Textos;
      dc.IndiceTextos = sc.IndiceTextos;
      dc.Internar = sc.Internar;
      modo = TnModo::Palavra;
    }
  } else if (dc.Armazem == sc.Armazem) {
    // a 64-bit integer into a narrower field: each value checked as a load checks it
    modo = dc.Armazem == TnArmazem::Inteiro && dc.Campo != TnFieldType::ftLargeint && sc.Campo == TnFieldType::ftLargeint
               ? TnModo::Inteiro32
               : TnModo::Palavra;
  } else if (dc.Armazem == TnArmazem::Data && sc.Armazem == TnArmazem::DataHora) {
    modo = TnModo::DiaDaDataHora;
  }
  for (qsizetype i = 0; i < ALinhas.size(); ++i) {
    const size_t s = size_t(ALinhas[i]), t = AInicio + size_t(i);
    if (modo != TnModo::Valor) {
      const quint8 m = sc.Marcas[s];
      if (m & kCelulaNula) continue;  // the new cell is null already
      if (m == 0) {
        const qint64 v = sc.Dados[s];
        if (modo == TnModo::Palavra ||
            (modo == TnModo::Inteiro32 && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())) {
          dc.Dados[t] = v;
          dc.Marcas[t] = 0;
          continue;
        }
        if (modo == TnModo::DiaDaDataHora) {
          dc.Dados[t] = Dia(v);
          dc.Marcas[t] = 0;
          continue;
        }
      }
    }
    ADestino.CarregarCelula(int(t), ACampo, sc.Ler(s));
  }
}

// The values of a computed field on rows AInicio..: each distinct combination of its Origem cells computed once.
void CalcularColuna(TnClientDataSet::Impl& ADestino, TnClientDataSet::Impl& AOrigem, const TnCampoCarga& ACampo,
                    const QVector<int>& ALinhas, size_t AInicio) {
  TnColuna& dc = ADestino.Colunas[size_t(ACampo.Campo)];
  std::unordered_map<TnChaveCelulas, TnCelulaPronta, TnHashChave> prontas;
  bool guardar = !ACampo.PorLinha;
  const TnCelulaPronta* ultima = nullptr;  // rows often come in runs of the same key
  TnChaveCelulas chaveUltima;
  const int slotFixo = AOrigem.SlotFixo;
  const auto soltar = qScopeGuard([&AOrigem, slotFixo] { AOrigem.SlotFixo = slotFixo; });
  for (qsizetype i = 0; i < ALinhas.size(); ++i) {
    const size_t s = size_t(ALinhas[i]), t = AInicio + size_t(i);
    TnChaveCelulas chave;
    bool comChave = guardar;
    for (qsizetype k = 0; comChave && k < ACampo.Origem.size(); ++k) {
      const size_t c = size_t(ACampo.Origem[k]);
      if (c >= AOrigem.Colunas.size()) {
        chave.Nulas |= quint8(1u << k);
        continue;
      }
      const TnColuna& sc = AOrigem.Colunas[c];
      // a loose or untyped cell has no word to stand for its value
      if (sc.Armazem == TnArmazem::Variante || (sc.Marcas[s] & kCelulaSolta)) comChave = false;
      else if (sc.Marcas[s] & kCelulaNula) chave.Nulas |= quint8(1u << k);
      else if (ACampo.PorDia && sc.Armazem == TnArmazem::DataHora) chave.Dados[size_t(k)] = Dia(sc.Dados[s]);
      else chave.Dados[size_t(k)] = sc.Dados[s];
    }
    const TnCelulaPronta* pronta = nullptr;
    if (comChave) {
      if (ultima && chave == chaveUltima) {
        pronta = ultima;
      } else {
        const auto it = prontas.find(chave);
        if (it != prontas.end()) pronta = &it->second;
      }
    }
    if (pronta) {
      if (pronta->Palavra) {
        dc.Dados[t] = pronta->Dado;
        dc.Marcas[t] = pronta->Marca;
      } else {
        ADestino.CarregarCelula(int(t), ACampo.Campo, pronta->Valor);
      }
    } else {
      AOrigem.SlotFixo = int(s);
      const QVariant v = ACampo.Valor();
      ADestino.CarregarCelula(int(t), ACampo.Campo, v);
      if (comChave) {
        TnCelulaPronta p;
        if (dc.Armazem != TnArmazem::Variante && !(dc.Marcas[t] & kCelulaSolta)) {
          p.Palavra = true;
          p.Marca = dc.Marcas[t];
          p.Dado = dc.Dados[t];
        } else {
          p.Valor = v;
        }
        pronta = &prontas.emplace(chave, std::move(p)).first->second;
        // mostly distinct keys: keeping their values costs more than it saves
        if (prontas.size() > kMaxValoresGuardados && prontas.size() * 2 > size_t(i)) {
          guardar = false;
          prontas = {};
          pronta = nullptr;
        }
      }
    }
    ultima = pronta;
    chaveUltima = chave;
  }
}

}  // namespace

namespace {

// The fields of a load by columns that may take their source's cells (see CarregarColunas from a source given up),
// by field of the dataset loaded: whole rows in load order into an empty dataset, the source field read by no other
// field, stored alike and with nothing to convert or check.
std::vector<bool> CamposTomados(const TnClientDataSet::Impl& ADestino, const TnClientDataSet::Impl& AOrigem,
                                const std::vector<TnCampoCarga>& ACampos, const QVector<int>& ALinhas) {
  std::vector<bool> r(ADestino.Campos.size(), false);
  if (!ADestino.Linhas.empty() || ALinhas.size() != qsizetype(AOrigem.Linhas.size())) return r;
  for (qsizetype i = 0; i < ALinhas.size(); ++i)
    if (ALinhas[i] != i) return r;
  std::vector<int> leituras(AOrigem.Campos.size(), 0), destinos(ADestino.Campos.size(), 0);
  for (const TnCampoCarga& c : ACampos) {
    ++destinos[size_t(c.Campo)];
    for (const int f : c.Origem) ++leituras[size_t(f)];
  }
  for (const TnCampoCarga& c : ACampos) {
    if (c.Valor || destinos[size_t(c.Campo)] != 1) continue;
    const int f = c.Origem.front();
    if (leituras[size_t(f)] != 1 || size_t(f) >= AOrigem.Colunas.size()) continue;
    const TnColuna& dc = ADestino.Colunas[size_t(c.Campo)];
    const TnColuna& sc = AOrigem.Colunas[size_t(f)];
    if (dc.Armazem != sc.Armazem || dc.Armazem == TnArmazem::Variante) continue;
    if (dc.Armazem == TnArmazem::Texto && dc.Textos.size() != 1) continue;  // texts of its own: words differ
    if (dc.Armazem == TnArmazem::Inteiro && dc.Campo != TnFieldType::ftLargeint &&
        sc.Campo == TnFieldType::ftLargeint)
      continue;  // each value checked against the narrower field
    // loose cells are loaded again as the field's type
    if (dc.Campo != sc.Campo && sc.Soltos.size() != sc.SoltosLivres.size()) continue;
    r[size_t(c.Campo)] = true;
  }
  return r;
}

// For each source column, the position in ACampos of the last field that reads it, or -1: none reads it, or a
// field takes it whole (it changes hands at the end).
std::vector<int> UltimasLeituras(const TnClientDataSet::Impl& AOrigem, const std::vector<TnCampoCarga>& ACampos,
                                 const std::vector<bool>& ATomados) {
  std::vector<int> r(AOrigem.Colunas.size(), -1);
  std::vector<bool> tomada(AOrigem.Colunas.size(), false);
  for (size_t k = 0; k < ACampos.size(); ++k) {
    const TnCampoCarga& c = ACampos[k];
    for (const int f : c.Origem)
      if (size_t(f) < r.size()) r[size_t(f)] = int(k);
    if (!c.Valor && ATomados[size_t(c.Campo)] && size_t(c.Origem.front()) < r.size())
      tomada[size_t(c.Origem.front())] = true;
  }
  for (size_t f = 0; f < r.size(); ++f)
    if (tomada[f]) r[f] = -1;
  return r;
}

void CarregarPorColunas(TnClientDataSet::Impl& d, TnClientDataSet& AOrigem, const std::vector<TnCampoCarga>& ACampos,
                        const std::function<void(int, int)>& AAcompanhar, bool ATomar, bool ALiberarLidas) {
  auto& o = AOrigem.D();
  if (d.Campos.empty()) throw Exception(QStringLiteral("Nenhum campo definido para carregar linhas."));
  for (const TnCampoCarga& c : ACampos) {
    if (c.Campo < 0 || size_t(c.Campo) >= d.Campos.size())
      throw Exception(QStringLiteral("Índice de campo %1 fora do intervalo.").arg(c.Campo));
    for (const int f : c.Origem)
      if (f < 0 || size_t(f) >= o.Campos.size())
        throw Exception(QStringLiteral("Índice de campo %1 fora do intervalo.").arg(f));
    if (c.Valor ? c.Origem.size() > TnCampoCarga::kMaxOrigens : c.Origem.size() != 1)
      throw Exception(QStringLiteral("Campo '%1': origem inválida para a carga por colunas.")
                          .arg(d.Campos[size_t(c.Campo)]->FieldName()));
  }
  AOrigem.CheckBrowseMode();
  const QVector<int> linhas = o.Visiveis;
  d.GarantirColunas();
  const size_t inicio = d.Linhas.size(), fim = inicio + size_t(linhas.size());
  // A column taken is not given room here: its cells would be written twice, and a large load touches that much
  // fresh memory for nothing.
  const std::vector<bool> tomados =
      ATomar ? CamposTomados(d, o, ACampos, linhas) : std::vector<bool>(d.Campos.size(), false);
  // A field loaded here gets its room just before it is filled; where the source's fields may go as they are read,
  // one read for the last time goes at once, so that the next field's cells take the memory it held (fresh pages
  // cost more than the cells written into them).
  const std::vector<int> ultimaLeitura =
      ATomar && ALiberarLidas ? UltimasLeituras(o, ACampos, tomados) : std::vector<int>();
  std::vector<bool> carregado(d.Colunas.size(), false);
  for (const TnCampoCarga& c : ACampos) carregado[size_t(c.Campo)] = true;
  for (size_t c = 0; c < d.Colunas.size(); ++c)
    if (!tomados[c] && !carregado[c]) d.Colunas[c].Redimensionar(fim);
  try {
    for (size_t k = 0; k < ACampos.size(); ++k) {
      const TnCampoCarga& c = ACampos[k];
      if (!tomados[size_t(c.Campo)]) d.Colunas[size_t(c.Campo)].Redimensionar(fim);
      if (c.Valor) CalcularColuna(d, o, c, linhas, inicio);
      else if (!tomados[size_t(c.Campo)]) CopiarColuna(d, c.Campo, o, c.Origem.front(), linhas, inicio);
      for (size_t f = 0; f < ultimaLeitura.size(); ++f)
        if (ultimaLeitura[f] == int(k)) o.Colunas[f] = TnColuna(o.Colunas[f].Campo);
      if (AAcompanhar) AAcompanhar(int(k) + 1, int(ACampos.size()));
    }
  } catch (...) {
    for (size_t c = 0; c < d.Colunas.size(); ++c)
      if (!tomados[c]) d.Colunas[c].Truncar(inicio);
    throw;
  }
  // nothing raises from here: the source's cells change hands only once every other field is filled
  for (const TnCampoCarga& c : ACampos) {
    if (!tomados[size_t(c.Campo)]) continue;
    TnColuna& dc = d.Colunas[size_t(c.Campo)];
    const TnFieldType tipo = dc.Campo;
    dc = std::move(o.Colunas[size_t(c.Origem.front())]);
    dc.Campo = tipo;
  }
  d.Linhas.resize(fim);
  d.Natural.reserve(qsizetype(fim));
  for (size_t s = inicio; s < fim; ++s) d.Natural.push_back(int(s));
}

}  // namespace

void TnClientDataSet::CarregarColunas(TnClientDataSet& AOrigem, const std::vector<TnCampoCarga>& ACampos,
                                      const std::function<void(int, int)>& AAcompanhar) {
  if (&AOrigem == this) throw Exception(QStringLiteral("Um conjunto de dados não carrega as próprias linhas."));
  CarregarPorColunas(*FImpl, AOrigem, ACampos, AAcompanhar, false, false);
}

void TnClientDataSet::CarregarColunas(TnClientDataSet&& AOrigem, const std::vector<TnCampoCarga>& ACampos,
                                      const std::function<void(int, int)>& AAcompanhar, bool ALiberarLidas) {
  if (&AOrigem == this) throw Exception(QStringLiteral("Um conjunto de dados não carrega as próprias linhas."));
  try {
    CarregarPorColunas(*FImpl, AOrigem, ACampos, AAcompanhar, true, ALiberarLidas);
  } catch (...) {
    // columns of it may be gone: the rest of it goes too
    if (ALiberarLidas) AOrigem.Close();
    throw;
  }
  // some of its columns may be gone: the rest of it goes too
  AOrigem.Close();
}

int TnClientDataSet::FieldCount() const { return int(FImpl->Campos.size()); }

TnField& TnClientDataSet::Fields(int AIndex) {
  if (AIndex < 0 || AIndex >= FieldCount())
    throw Exception(QStringLiteral("Índice de campo %1 fora do intervalo.").arg(AIndex));
  return *FImpl->Campos[size_t(AIndex)];
}

const TnField& TnClientDataSet::Fields(int AIndex) const {
  return const_cast<TnClientDataSet*>(this)->Fields(AIndex);
}

TnField& TnClientDataSet::FieldByName(const QString& AName) {
  return *FImpl->Campos[size_t(FImpl->CampoObrigatorio(AName))];
}

const TnField& TnClientDataSet::FieldByName(const QString& AName) const {
  return *FImpl->Campos[size_t(FImpl->CampoObrigatorio(AName))];
}

TnField* TnClientDataSet::FindField(const QString& AName) {
  const int i = FImpl->AcharCampo(AName);
  return i < 0 ? nullptr : FImpl->Campos[size_t(i)].get();
}

QStringList TnClientDataSet::FieldNames() const {
  QStringList r;
  for (const auto& f : FImpl->Campos) r << f->FieldName();
  return r;
}

// ---- cursor
int TnClientDataSet::RecordCount() const { return int(FImpl->Visiveis.size()); }
int TnClientDataSet::RecNo() const { return FImpl->Cursor + 1; }

void TnClientDataSet::SetRecNo(int ARecNo) {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  if (d.Visiveis.isEmpty()) return;
  const int pos = std::clamp(ARecNo, 1, int(d.Visiveis.size())) - 1;
  if (pos == d.Cursor) return;
  d.IrPara(pos);
}

bool TnClientDataSet::Eof() const { return FImpl->FEof; }
bool TnClientDataSet::Bof() const { return FImpl->FBof; }
bool TnClientDataSet::IsEmpty() const {
  return FImpl->Visiveis.isEmpty() && FImpl->Estado != TnDataSetState::dsInsert;
}

void TnClientDataSet::First() {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  d.Cursor = d.Visiveis.isEmpty() ? -1 : 0;
  d.FBof = true;
  d.FEof = d.Visiveis.isEmpty();
  d.Rolou();
}

void TnClientDataSet::Last() {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  d.Cursor = int(d.Visiveis.size()) - 1;
  d.FEof = true;
  d.FBof = d.Visiveis.isEmpty();
  d.Rolou();
}

void TnClientDataSet::Next() { MoveBy(1); }
void TnClientDataSet::Prior() { MoveBy(-1); }

bool TnClientDataSet::MoveBy(int ADistance) {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  const int n = int(d.Visiveis.size());
  if (n == 0) {
    d.FBof = d.FEof = true;
    return false;
  }
  const int alvo = d.Cursor + ADistance;
  const int pos = std::clamp(alvo, 0, n - 1);
  d.FEof = ADistance > 0 && alvo > n - 1;
  d.FBof = ADistance < 0 && alvo < 0;
  if (pos != d.Cursor) {
    d.Cursor = pos;
    d.Rolou();
  }
  return pos == alvo;
}

// ---- editing
void TnClientDataSet::Append() {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  d.Disparar(BeforeInsert);
  d.Buffer = QVector<QVariant>(FieldCount());
  d.SlotEdicao = -1;
  d.InsercaoNoFim = true;
  d.PosInsercao = int(d.Visiveis.size());
  d.Estado = TnDataSetState::dsInsert;
  try {
    if (d.Mestre) {
      QVector<QVariant> lig;
      if (d.CalcularLigacao(lig))
        for (int k = 0; k < lig.size(); ++k) d.Buffer[d.IndicesDetalhe[k]] = lig[k];
    }
    d.Disparar(OnNewRecord);
  } catch (...) {
    d.Estado = TnDataSetState::dsBrowse;
    d.Buffer.clear();
    throw;
  }
  d.Disparar(AfterInsert);
  d.Rolou();
}

void TnClientDataSet::Insert() {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  const int pos = std::max(0, d.Cursor);
  Append();
  d.InsercaoNoFim = d.Visiveis.isEmpty();
  d.PosInsercao = d.InsercaoNoFim ? int(d.Visiveis.size()) : pos;
}

void TnClientDataSet::Edit() {
  auto& d = *FImpl;
  d.ExigirAtivo();
  if (d.Editando()) return;
  const int slot = d.SlotAtual();
  if (slot < 0) {
    Insert();
    return;
  }
  if (d.Linhas[size_t(slot)].Excluida) throw Exception(QStringLiteral("Não é possível editar um registro excluído."));
  d.Disparar(BeforeEdit);
  d.Buffer = d.LerLinha(slot);
  d.SlotEdicao = slot;
  d.Estado = TnDataSetState::dsEdit;
  d.Disparar(AfterEdit);
}

void TnClientDataSet::Post() {
  auto& d = *FImpl;
  if (!d.Editando()) return;
  d.Disparar(BeforePost);
  for (const auto& f : d.Campos) {
    if (!f->Required) continue;
    const QVariant& v = d.Buffer[f->Index()];
    const bool vazio = EhNulo(v) || ((f->DataType() == TnFieldType::ftString || f->DataType() == TnFieldType::ftMemo) &&
                                     v.typeId() == QMetaType::QString && Ref<QString>(v).isEmpty());
    if (vazio) throw EnField(f->FieldName(), QStringLiteral("Campo '%1' obrigatório.").arg(f->Rotulo()));
  }
  const bool fixo = d.SlotFixo >= 0;
  if (d.Estado == TnDataSetState::dsInsert) {
    const int slot = d.NovaLinha();
    d.GravarLinha(slot, d.Buffer);
    d.MarcarAlterada(slot, TnStatusLinha::usInserted);
    d.Buffer.clear();
    d.Estado = TnDataSetState::dsBrowse;
    // natural order: before the row the insert started on, or at the end
    if (!d.InsercaoNoFim && d.PosInsercao < d.Visiveis.size()) {
      const qsizetype nat = d.Natural.indexOf(d.Visiveis[d.PosInsercao]);
      d.Natural.insert(nat < 0 ? d.Natural.size() : nat, slot);
    } else {
      d.Natural.push_back(slot);
    }
    if (d.TemIndice()) d.Ordem.insert(d.PosicaoOrdenada(d.Ordem, slot), slot);
    if (d.PassaLinha(slot)) {
      int pos;
      if (d.TemIndice()) pos = d.PosicaoOrdenada(d.Visiveis, slot);
      else if (d.InsercaoNoFim) pos = int(d.Visiveis.size());
      else pos = std::clamp(d.PosInsercao, 0, int(d.Visiveis.size()));
      d.Visiveis.insert(pos, slot);
      if (!fixo) d.Cursor = pos;
    } else if (!fixo) {
      d.Cursor = std::min(d.Cursor, int(d.Visiveis.size()) - 1);
    }
    d.FBof = d.FEof = d.Visiveis.isEmpty();
    d.NotificarDados();
  } else {
    const int slot = d.SlotEdicao;
    const TnLinha& l = d.Linhas[size_t(slot)];
    bool mudou = false, mudouIndice = false;
    for (int i = 0; i < d.Buffer.size(); ++i) {
      const QVariant antes = d.Valor(slot, i);
      const QVariant& depois = d.Buffer[i];
      const bool igual = EhNulo(antes) == EhNulo(depois) &&
                         (EhNulo(antes) || (antes.typeId() == depois.typeId() && antes == depois));
      if (!igual) {
        mudou = true;
        if (d.IndiceCampos.contains(i)) mudouIndice = true;
      }
    }
    int pos = (!fixo && d.SlotCursor() == slot) ? d.Cursor : d.PosicaoVisivel(slot);
    if (mudou) {
      if (l.Status != TnStatusLinha::usInserted) d.MarcarAlterada(slot, TnStatusLinha::usModified);
      if (mudouIndice) {
        const qsizetype o = d.Ordem.indexOf(slot);
        if (o >= 0) d.Ordem.remove(o);
      }
      d.GravarLinha(slot, d.Buffer);
    }
    d.Buffer.clear();
    d.SlotEdicao = -1;
    d.Estado = TnDataSetState::dsBrowse;
    if (mudou) {
      bool estrutura = false;
      if (mudouIndice) {
        d.Ordem.insert(d.PosicaoOrdenada(d.Ordem, slot), slot);
        if (pos >= 0) d.Visiveis.remove(pos);
        pos = -1;
        if (d.PassaLinha(slot)) {
          pos = d.PosicaoOrdenada(d.Visiveis, slot);
          d.Visiveis.insert(pos, slot);
        }
        estrutura = true;
      } else if ((d.Mestre || d.FiltroAtivo()) && pos >= 0 && !d.PassaLinha(slot)) {
        d.Visiveis.remove(pos);
        pos = -1;
        estrutura = true;
      }
      if (!fixo) {
        if (pos >= 0) d.Cursor = pos;
        else d.Cursor = std::min(d.Cursor, int(d.Visiveis.size()) - 1);
        d.FBof = d.FEof = d.Visiveis.isEmpty();
      }
      if (estrutura) d.NotificarDados();
      else if (pos >= 0) d.NotificarLinha(pos);
    }
  }
  d.Disparar(AfterPost);
  d.AtualizarDetalhes();
}

void TnClientDataSet::Cancel() {
  auto& d = *FImpl;
  if (!d.Editando()) return;
  d.Disparar(BeforeCancel);
  d.Buffer.clear();
  d.SlotEdicao = -1;
  d.Estado = TnDataSetState::dsBrowse;
  d.Disparar(AfterCancel);
  d.AtualizarDetalhes();
}

void TnClientDataSet::Delete() {
  auto& d = *FImpl;
  d.ExigirAtivo();
  if (d.Estado == TnDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (d.Estado == TnDataSetState::dsEdit) {
    d.Buffer.clear();
    d.SlotEdicao = -1;
    d.Estado = TnDataSetState::dsBrowse;
  }
  const int slot = d.SlotCursor();
  if (slot < 0) throw Exception(QStringLiteral("Não há registro para excluir."));
  d.Disparar(BeforeDelete);
  TnLinha& l = d.Linhas[size_t(slot)];
  if (l.Status == TnStatusLinha::usInserted) {
    // an insert that never reached the database leaves no trace in the log
    d.Aceitar(slot);
  } else {
    d.MarcarAlterada(slot, TnStatusLinha::usDeleted);
  }
  l.Excluida = true;
  d.Visiveis.remove(d.Cursor);
  const int n = int(d.Visiveis.size());
  d.FBof = n == 0;
  d.FEof = n == 0 || d.Cursor >= n;
  if (d.Cursor >= n) d.Cursor = n - 1;
  d.NotificarDados();
  d.Disparar(AfterDelete);
  d.Rolou();
}

void TnClientDataSet::CheckBrowseMode() {
  if (FImpl->Editando()) Post();
}

void TnClientDataSet::RevertRecord() {
  auto& d = *FImpl;
  d.ExigirAtivo();
  if (d.Editando()) Cancel();
  const int slot = d.SlotCursor();
  if (slot < 0 || d.Linhas[size_t(slot)].Status == TnStatusLinha::usUnmodified) return;
  d.Desfazer(slot);
  d.ReconstruirTudo();
}

TnStatusLinha TnClientDataSet::UpdateStatus() const {
  const auto& d = *FImpl;
  if (d.Estado == TnDataSetState::dsInsert) return TnStatusLinha::usInserted;
  const int s = d.SlotAtual();
  return s < 0 ? TnStatusLinha::usUnmodified : d.Linhas[size_t(s)].Status;
}

// ---- change log
int TnClientDataSet::ChangeCount() const { return FImpl->Alteracoes; }

void TnClientDataSet::MergeChangeLog() {
  auto& d = *FImpl;
  CheckBrowseMode();
  for (size_t s = 0; s < d.Linhas.size(); ++s) {
    TnLinha& l = d.Linhas[s];
    // gone for good: the slot stays only so bookmarks are never reused
    if (l.Excluida) d.AnularLinha(int(s));
    l.Status = TnStatusLinha::usUnmodified;
  }
  d.Pendencias.clear();
  const auto excluida = [&d](int s) { return d.Linhas[size_t(s)].Excluida; };
  d.Natural.removeIf(excluida);
  d.Ordem.removeIf(excluida);
  d.Alteracoes = 0;
}

void TnClientDataSet::CancelUpdates() {
  auto& d = *FImpl;
  if (d.Editando()) Cancel();
  if (d.Alteracoes == 0) return;
  for (size_t s = 0; s < d.Linhas.size(); ++s) d.Desfazer(int(s));
  d.Alteracoes = 0;
  d.ReconstruirTudo();
}

QVector<TnBookmark> TnClientDataSet::LinhasAlteradas() const {
  const auto& d = *FImpl;
  std::vector<std::pair<qint64, int>> v;
  v.reserve(d.Pendencias.size());
  for (const auto& [slot, p] : d.Pendencias) v.emplace_back(p.Seq, slot);
  std::sort(v.begin(), v.end());
  QVector<TnBookmark> r;
  r.reserve(qsizetype(v.size()));
  for (const auto& p : v) r.push_back(p.second);
  return r;
}

TnStatusLinha TnClientDataSet::StatusLinha(TnBookmark ALinha) const {
  const auto& d = *FImpl;
  if (ALinha < 0 || size_t(ALinha) >= d.Linhas.size()) return TnStatusLinha::usUnmodified;
  return d.Linhas[size_t(ALinha)].Status;
}

void TnClientDataSet::FixarLinha(TnBookmark ALinha) {
  auto& d = *FImpl;
  if (ALinha < 0 || size_t(ALinha) >= d.Linhas.size()) throw Exception(QStringLiteral("Registro não encontrado."));
  CheckBrowseMode();
  d.SlotFixo = int(ALinha);
}

void TnClientDataSet::SoltarLinha() {
  auto& d = *FImpl;
  if (d.Editando() && d.SlotFixo >= 0) Cancel();
  d.SlotFixo = -1;
  if (d.DetalhesAposSoltar) {
    d.DetalhesAposSoltar = false;
    d.AtualizarDetalhes();
  }
}

TnBookmark TnClientDataSet::LinhaFixada() const { return FImpl->SlotFixo; }

void TnClientDataSet::EscreverValorLinha(TnBookmark ALinha, int ACampo, const QVariant& AValor) {
  auto& d = *FImpl;
  d.ExigirAtivo();
  if (ALinha < 0 || size_t(ALinha) >= d.Linhas.size() || d.Linhas[size_t(ALinha)].Excluida)
    throw Exception(QStringLiteral("Registro não encontrado."));
  if (ACampo < 0 || ACampo >= FieldCount()) throw Exception(QStringLiteral("Campo não encontrado."));
  if (d.Editando()) throw Exception(QStringLiteral("Operação não permitida durante a edição."));
  const QVariant valor = nConverterValor(d.Tipo(ACampo), AValor);
  d.GarantirColunas();
  d.Colunas[size_t(ACampo)].Gravar(size_t(ALinha), valor);
  // the order, the filter or the master link may depend on the field
  const int manter = d.SlotCursor();
  d.Ordenar();
  d.Reconstruir(manter, false);
  d.NotificarDados();
  // details read the master's values from the fixed row while it is fixed: they follow the cursor's row afterwards
  if (d.SlotFixo >= 0) d.DetalhesAposSoltar = true;
  else d.AtualizarDetalhes();
}

void TnClientDataSet::AceitarAlteracoes(const QVector<TnBookmark>& ALinhas) {
  auto& d = *FImpl;
  for (TnBookmark b : ALinhas) {
    if (b < 0 || size_t(b) >= d.Linhas.size()) continue;
    d.Aceitar(int(b));
  }
}

void TnClientDataSet::DesfazerAlteracoes(const QVector<TnBookmark>& ALinhas) {
  auto& d = *FImpl;
  bool algum = false;
  for (TnBookmark b : ALinhas) {
    if (b < 0 || size_t(b) >= d.Linhas.size()) continue;
    if (d.Linhas[size_t(b)].Status == TnStatusLinha::usUnmodified) continue;
    d.Desfazer(int(b));
    algum = true;
  }
  if (algum) d.ReconstruirTudo();
}

QVector<TnBookmark> TnClientDataSet::LinhasVisiveis() const {
  const auto& v = FImpl->Visiveis;
  QVector<TnBookmark> r(v.size());
  std::copy(v.begin(), v.end(), r.begin());
  return r;
}

QVariant TnClientDataSet::ValorLinha(TnBookmark ALinha, int ACampo) const {
  const auto& d = *FImpl;
  if (ALinha < 0 || size_t(ALinha) >= d.Linhas.size()) return {};
  return d.Valor(int(ALinha), ACampo);
}

namespace {

// A cell's value as a number, read from its word where it has one.
double Numero(const TnColuna& AColuna, size_t S) {
  if (AColuna.Direta(S)) {
    const qint64 v = AColuna.Dados[S];
    switch (AColuna.Armazem) {
    case TnArmazem::Inteiro: return double(v);
    case TnArmazem::Real: return std::bit_cast<double>(v);
    case TnArmazem::Logico: return v != 0 ? 1 : 0;
    default: break;
    }
  }
  return AColuna.Ler(S).toDouble();
}

}  // namespace

std::vector<std::pair<QVariant, double>> TnClientDataSet::SomarPorCategoria(int ACategoria, int AValor) const {
  const auto& d = *FImpl;
  if (ACategoria < 0 || size_t(ACategoria) >= d.Colunas.size() || AValor < 0 || size_t(AValor) >= d.Colunas.size())
    throw Exception(QStringLiteral("Índice de campo fora do intervalo."));
  const TnColuna& cat = d.Colunas[size_t(ACategoria)];
  const TnColuna& val = d.Colunas[size_t(AValor)];
  std::vector<std::pair<QVariant, double>> r;
  // by the word that stands for the value: each distinct one read as a value once
  std::unordered_map<qint64, size_t> porPalavra;
  size_t nulas = SIZE_MAX;
  for (const int s : d.Visiveis) {
    const size_t slot = size_t(s);
    const double v = Numero(val, slot);
    if (cat.Direta(slot)) {
      const auto [it, novo] = porPalavra.try_emplace(cat.Dados[slot], r.size());
      if (novo) r.emplace_back(cat.Ler(slot), 0.0);
      r[it->second].second += v;
    } else if (cat.Nula(slot)) {
      if (nulas == SIZE_MAX) {
        nulas = r.size();
        r.emplace_back(cat.Ler(slot), 0.0);
      }
      r[nulas].second += v;
    } else {
      r.emplace_back(cat.Ler(slot), v);
    }
  }
  return r;
}

// ---- provider
void TnClientDataSet::SetProvider(TnDataSetProvider* AProvider) { FImpl->Provedor = AProvider; }
TnDataSetProvider* TnClientDataSet::Provider() const { return FImpl->Provedor; }

int TnClientDataSet::ApplyUpdates(int AMaxErrors) {
  if (!FImpl->Provedor) throw Exception(QStringLiteral("Nenhum provedor definido."));
  CheckBrowseMode();
  const int erros = FImpl->Provedor->ApplyUpdates(*this, AMaxErrors);
  if (AfterApply) AfterApply(*this);
  return erros;
}

void TnClientDataSet::Refresh() {
  auto& d = *FImpl;
  if (!d.Provedor) throw Exception(QStringLiteral("Nenhum provedor definido."));
  CheckBrowseMode();
  if (d.Alteracoes > 0)
    throw Exception(QStringLiteral("Há alterações pendentes: grave ou cancele antes de atualizar os dados."));
  // come back to the same row by its key, else to the same position
  QStringList chaves;
  for (const auto& f : d.Campos)
    if (f->InKey) chaves << f->FieldName();
  QVariantList valores;
  const int recNo = RecNo();
  if (!chaves.isEmpty() && d.SlotCursor() >= 0)
    for (const QString& c : chaves) valores << FieldByName(c).Value();
  TnControlesDesligadosEscopo controles(*this);
  d.Provedor->Open(*this);
  if (!(valores.size() == chaves.size() && !valores.isEmpty() && Locate(chaves.join(u';'), valores)))
    SetRecNo(recNo);
}

// ---- index
void TnClientDataSet::SetIndexFieldNames(const QString& ANames) {
  auto& d = *FImpl;
  const QString texto = ANames.trimmed();
  if (texto == d.IndiceTexto && (d.TemIndice() || texto.isEmpty() || !d.Ativo)) return;
  if (d.Ativo) CheckBrowseMode();
  // Fields not defined yet (the first open defines them): resolved when the dataset opens.
  const QVector<int> campos = d.Campos.empty() ? QVector<int>() : d.ListaCampos(texto);  // raises on an unknown field
  d.IndiceTexto = texto;
  if (!d.Ativo) {
    d.IndiceCampos = campos;
    return;
  }
  const int manter = d.SlotCursor();
  d.IndiceCampos = campos;
  d.Ordenar();
  d.Reconstruir(manter, false);
  d.NotificarDados();
}

QString TnClientDataSet::IndexFieldNames() const { return FImpl->IndiceTexto; }

bool TnClientDataSet::FindKey(const QVariantList& AValues) {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  if (!d.TemIndice()) throw Exception(QStringLiteral("Nenhum índice definido para a busca por chave."));
  if (AValues.isEmpty() || AValues.size() > d.IndiceCampos.size())
    throw Exception(QStringLiteral("A chave tem %1 valor(es) e o índice %2 campo(s).")
                        .arg(AValues.size())
                        .arg(d.IndiceCampos.size()));
  QVector<QVariant> chave;
  if (!d.ConverterChave(d.IndiceCampos, AValues, chave, false)) return false;
  const int pos = d.BuscarIndice(chave);
  if (pos < 0) return false;
  d.IrPara(pos);
  return true;
}

bool TnClientDataSet::Locate(const QString& AFields, const QVariantList& AValues, bool ACaseInsensitive,
                             bool APartialKey) {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  const int pos = d.Procurar(AFields, AValues, ACaseInsensitive, APartialKey);
  if (pos < 0) return false;
  d.IrPara(pos);
  return true;
}

QVariant TnClientDataSet::Lookup(const QString& AKeyFields, const QVariantList& AValues,
                                 const QString& AResultField) {
  auto& d = *FImpl;
  d.ExigirAtivo();
  const QVector<int> resultado = d.ListaCampos(AResultField);
  const int pos = d.Procurar(AKeyFields, AValues, false, false);
  if (pos < 0) return {};
  const int s = d.Visiveis[pos];
  if (resultado.size() == 1) return d.Valor(s, resultado[0]);
  QVariantList r;
  for (int c : resultado) r << d.Valor(s, c);
  return r;
}

// ---- filter
void TnClientDataSet::SetFilter(const QString& AFilter) {
  auto& d = *FImpl;
  auto novo = std::make_unique<TnFiltroDataSet>(AFilter);  // raises on a malformed text
  if (!d.Campos.empty())
    novo->Vincular([&d](const QString& n) { return d.AcharCampo(n); }, [&d](int c) { return d.Tipo(c); });
  if (d.Ativo) CheckBrowseMode();
  d.FiltroTexto = AFilter;
  d.Filtro = std::move(novo);
  if (d.Ativo && d.Filtrado) {
    d.Reconstruir(-1, true);
    d.NotificarDados();
    d.Rolou();
  }
}

QString TnClientDataSet::Filter() const { return FImpl->FiltroTexto; }

void TnClientDataSet::SetFiltered(bool AFiltered) {
  auto& d = *FImpl;
  if (d.Filtrado == AFiltered) return;
  if (d.Ativo) CheckBrowseMode();
  d.Filtrado = AFiltered;
  if (d.Ativo) {
    d.Reconstruir(d.SlotCursor(), !AFiltered ? false : true);
    d.NotificarDados();
    d.Rolou();
  }
}

bool TnClientDataSet::Filtered() const { return FImpl->Filtrado; }

// ---- master/detail
void TnClientDataSet::SetMasterSource(TnClientDataSet* AMaster, const QString& AMasterFields,
                                      const QString& ADetailFields) {
  auto& d = *FImpl;
  if (AMaster == this) throw Exception(QStringLiteral("Um conjunto de dados não pode ser mestre de si mesmo."));
  for (TnClientDataSet* m = AMaster; m; m = m->D().Mestre)
    if (m == this) throw Exception(QStringLiteral("Ligação mestre/detalhe circular."));
  if (d.Ativo) CheckBrowseMode();
  QStringList mestre, detalhe;
  for (const QString& s : AMasterFields.split(u';', Qt::SkipEmptyParts))
    if (!s.trimmed().isEmpty()) mestre << s.trimmed();
  for (const QString& s : ADetailFields.split(u';', Qt::SkipEmptyParts))
    if (!s.trimmed().isEmpty()) detalhe << s.trimmed();
  if (AMaster && (mestre.isEmpty() || mestre.size() != detalhe.size()))
    throw Exception(QStringLiteral("Campos de ligação mestre/detalhe inválidos: '%1' e '%2'.")
                        .arg(AMasterFields, ADetailFields));
  const QVector<int> indices =
      AMaster && !d.Campos.empty() ? d.ListaCampos(detalhe.join(u';')) : QVector<int>();
  d.DesligarMestre();
  d.Mestre = AMaster;
  d.CamposMestre = mestre;
  d.CamposDetalhe = detalhe;
  d.IndicesDetalhe = indices;
  d.ValoresLigacao.clear();
  d.LigacaoValida = false;
  if (AMaster) AMaster->D().Detalhes.push_back(this);
  if (d.Ativo) {
    d.Reconstruir(AMaster ? -1 : d.SlotCursor(), AMaster != nullptr);
    d.NotificarDados();
    d.Rolou();
  }
}

TnClientDataSet* TnClientDataSet::MasterSource() const { return FImpl->Mestre; }

// ---- bookmarks
TnBookmark TnClientDataSet::GetBookmark() const {
  const auto& d = *FImpl;
  if (d.Estado == TnDataSetState::dsInsert) return -1;
  return d.SlotCursor();
}

bool TnClientDataSet::BookmarkValid(TnBookmark ABookmark) const {
  const auto& d = *FImpl;
  return ABookmark >= 0 && size_t(ABookmark) < d.Linhas.size() && !d.Linhas[size_t(ABookmark)].Excluida;
}

void TnClientDataSet::GotoBookmark(TnBookmark ABookmark) {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  const int pos = BookmarkValid(ABookmark) ? d.PosicaoVisivel(int(ABookmark)) : -1;
  if (pos < 0) throw Exception(QStringLiteral("Registro não encontrado."));
  if (pos == d.Cursor) return;
  d.IrPara(pos);
}

// ---- bulk writes
void TnClientDataSet::PreencherCampo(const QString& ACampo, const QVariant& AValor) {
  auto& d = *FImpl;
  d.ExigirAtivo();
  CheckBrowseMode();
  const int campo = d.CampoObrigatorio(ACampo);
  const QVariant valor = nConverterValor(d.Tipo(campo), AValor);
  d.GarantirColunas();
  TnColuna& col = d.Colunas[size_t(campo)];
  for (int s : d.Visiveis) col.Gravar(size_t(s), valor);
  // the order or the filter may depend on the field
  if (d.IndiceCampos.contains(campo) || d.FiltroAtivo() || d.Mestre) d.ReconstruirTudo();
  else d.NotificarDados();
}

// ---- controls
void TnClientDataSet::DisableControls() { ++FImpl->DisableCount; }

void TnClientDataSet::EnableControls() {
  auto& d = *FImpl;
  if (d.DisableCount == 0) return;
  if (--d.DisableCount > 0) return;
  if (d.DadosPendentes) {
    d.DadosPendentes = false;
    Q_EMIT DadosAlterados();
  }
  if (d.CursorPendente) {
    d.CursorPendente = false;
    Q_EMIT CursorMovido();
  }
}

bool TnClientDataSet::ControlsDisabled() const { return FImpl->DisableCount > 0; }

QAbstractItemModel* TnClientDataSet::ItemModel() {
  if (!FImpl->Modelo) FImpl->Modelo = new TnClientDataSetModel(this);  // owned by the dataset (Qt parent)
  return FImpl->Modelo;
}

void TnClientDataSet::CopyFrom(const TnClientDataSet& AOther) {
  if (&AOther == this) return;
  const auto& o = AOther.D();
  Close();
  ClearFields();
  for (const auto& f : o.Campos) {
    TnField& n = AddField(f->FieldName(), f->DataType(), f->Size(), f->Required);
    n.ReadOnly = f->ReadOnly;
    n.Visible = f->Visible;
    n.DisplayLabel = f->DisplayLabel;
    n.DisplayFormat = f->DisplayFormat;
    n.DisplayWidth = f->DisplayWidth;
    n.InKey = f->InKey;
    n.InUpdate = f->InUpdate;
  }
  auto& d = *FImpl;
  d.GarantirColunas();
  const size_t comuns = std::min(d.Colunas.size(), o.Colunas.size());
  for (size_t c = 0; c < comuns; ++c) {
    // the same pool of texts: the copied cells keep their indexes
    TnColuna& col = d.Colunas[c];
    col.Textos = o.Colunas[c].Textos;
    col.IndiceTextos = o.Colunas[c].IndiceTextos;
    col.Internar = o.Colunas[c].Internar;
    col.Reservar(size_t(o.Visiveis.size()));
  }
  d.Linhas.reserve(size_t(o.Visiveis.size()));
  for (int s : o.Visiveis) {
    for (size_t c = 0; c < d.Colunas.size(); ++c) {
      if (c < comuns) d.Colunas[c].AcrescentarDe(o.Colunas[c], size_t(s));
      else d.Colunas[c].Acrescentar();
    }
    d.Natural.push_back(int(d.Linhas.size()));
    d.Linhas.emplace_back();
  }
  FinalizarCarga();
}
