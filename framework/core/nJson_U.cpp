/*
 * Parses, reads, edits and writes JSON documents, converting between Qt strings and the UTF-8 the
 * library keeps. Every typed read goes through one text form: Localizar finds the node,
 * ValorParaTexto turns it into text, LerCaminho trims it and the typed reader converts that. The
 * typed setters wrap their value and all end in DefinirCaminho. A read that finds nothing usable
 * gives an empty text or the default, while malformed text and impossible write paths raise
 * Exception.
 */
#include "core/nJson_U.h"

#include "core/nException_U.h"

#include <QRegularExpression>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace Njson {

namespace {

QStringList Passos(const QString& ACaminho) { return ACaminho.split(u'/', Qt::SkipEmptyParts); }

// An array step is a plain decimal index; anything else (sign, blanks) names no element.
bool Indice(const QString& APasso, std::size_t& AIndice) {
  // toULongLong alone would let a sign or blanks through, so the characters are checked first. An
  // empty step never arrives here, because Passos drops it.
  for (const QChar c : APasso)
    if (c < u'0' || c > u'9') return false;
  bool ok = false;
  // Digits alone may still overflow 64 bits; ok is then false and the step names no element.
  const qulonglong v = APasso.toULongLong(&ok);
  AIndice = static_cast<std::size_t>(v);
  return ok;
}

// nlohmann's messages start with an internal tag ("[json.exception.parse_error.101] "); users see the rest.
QString SemEtiqueta(const char* AMensagem) {
  // Anchored at the start, so only the leading tag goes and brackets later in the message stay.
  static const QRegularExpression re(QStringLiteral(R"(^\[json\.exception\.[^\]]*\]\s*)"));
  QString r = QString::fromUtf8(AMensagem);
  r.remove(re);
  return r;
}

}  // namespace

std::string ParaUtf8(const QString& ATexto) { return ATexto.toStdString(); }

QString DeUtf8(const std::string& ATexto) { return QString::fromStdString(ATexto); }

TnJson ParseUtf8(const QByteArray& ATexto) {
  if (ATexto.trimmed().isEmpty()) throw Exception(QStringLiteral("JSON inválido: texto vazio"));
  try {
    return TnJson::parse(ATexto.constBegin(), ATexto.constEnd());
  } catch (const nlohmann::json::exception& e) {
    throw Exception(QStringLiteral("JSON inválido: ") + SemEtiqueta(e.what()));
  }
}

TnJson Parse(const QString& ATexto) { return ParseUtf8(ATexto.toUtf8()); }

// The pointer leads into ADoc itself, so it holds only while the document lives and is not
// changed. A step such as "0" is an index only when the current value is an array; in an object it
// is looked up as a member name.
const TnJson* Localizar(const TnJson& ADoc, const QString& ACaminho) {
  const TnJson* atual = &ADoc;
  for (const QString& passo : Passos(ACaminho)) {
    if (atual->is_object()) {
      const auto it = atual->find(ParaUtf8(passo));
      if (it == atual->end()) return nullptr;
      atual = &*it;
    } else if (atual->is_array()) {
      std::size_t i = 0;
      if (!Indice(passo, i) || i >= atual->size()) return nullptr;
      atual = &(*atual)[i];
    } else {
      return nullptr;
    }
  }
  return atual;
}

QString ValorParaTexto(const TnJson& AValor) {
  switch (AValor.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      return {};
    case nlohmann::json::value_t::string:
      // Taken directly, because Escrever would add quotes and escapes around the string.
      return DeUtf8(AValor.get_ref<const std::string&>());
    case nlohmann::json::value_t::boolean:
      return AValor.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case nlohmann::json::value_t::number_integer:
      return QString::number(AValor.get<qint64>());
    case nlohmann::json::value_t::number_unsigned:
      return QString::number(AValor.get<quint64>());
    default:  // decimals (shortest text that reads back the same), objects, arrays
      return Escrever(AValor);
  }
}

QString LerCaminho(const TnJson& ADoc, const QString& ACaminho) {
  const TnJson* valor = Localizar(ADoc, ACaminho);
  if (!valor) return {};
  const QString texto = ValorParaTexto(*valor).trimmed();
  // Also covers a non-finite decimal, which the library writes as null.
  return texto == QStringLiteral("null") ? QString() : texto;
}

qint64 LerInt64(const TnJson& ADoc, const QString& ACaminho, qint64 ADefault) {
  const QString texto = LerCaminho(ADoc, ACaminho);
  if (texto.isEmpty()) return ADefault;
  bool ok = false;
  // The whole text must be an integer in range: "12" gives 12, but a JSON 12.0 arrives as "12.0"
  // and gives ADefault, as does an unsigned value above the qint64 limit.
  const qint64 v = texto.toLongLong(&ok);
  return ok ? v : ADefault;
}

bool LerBool(const TnJson& ADoc, const QString& ACaminho, bool ADefault) {
  const QString texto = LerCaminho(ADoc, ACaminho);
  if (texto.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || texto == QStringLiteral("1")) return true;
  if (texto.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0 || texto == QStringLiteral("0")) return false;
  return ADefault;
}

double LerDouble(const TnJson& ADoc, const QString& ACaminho, double ADefault) {
  const QString texto = LerCaminho(ADoc, ACaminho);
  if (texto.isEmpty()) return ADefault;
  bool ok = false;
  const double v = texto.toDouble(&ok);  // always the C locale: "1.5", never "1,5"
  return ok ? v : ADefault;
}

// An empty path replaces the whole document. A path that is refused leaves the document as it was:
// both errors come from values already there, and once a step creates something, everything below
// it is null and becomes an object.
void DefinirCaminho(TnJson& ADoc, const QString& ACaminho, const TnJson& AValor) {
  TnJson* atual = &ADoc;
  for (const QString& passo : Passos(ACaminho)) {
    // A null becomes an object even when the step is a number: "items/0" on an empty document
    // creates a member named "0", not a list.
    if (atual->is_null()) *atual = TnJson::object();
    if (atual->is_object()) {
      atual = &(*atual)[ParaUtf8(passo)];
    } else if (atual->is_array()) {
      std::size_t i = 0;
      if (!Indice(passo, i) || i > atual->size())
        throw Exception(QStringLiteral("Caminho JSON inválido: \"%1\" (índice \"%2\" fora da lista de %3 itens)")
                            .arg(ACaminho, passo)
                            .arg(atual->size()));
      // The appended null is a placeholder: the next step turns it into an object, or the final
      // assignment fills it. With two items, index 2 appends and index 3 raises.
      if (i == atual->size()) atual->push_back(nullptr);
      atual = &(*atual)[i];
    } else {
      throw Exception(
          QStringLiteral("Caminho JSON inválido: \"%1\" passa por um valor que não é objeto nem lista (\"%2\")")
              .arg(ACaminho, passo));
    }
  }
  *atual = AValor;
}

void DefinirTexto(TnJson& ADoc, const QString& ACaminho, const QString& AValor) {
  DefinirCaminho(ADoc, ACaminho, TnJson(ParaUtf8(AValor)));
}

void DefinirInt64(TnJson& ADoc, const QString& ACaminho, qint64 AValor) {
  DefinirCaminho(ADoc, ACaminho, TnJson(static_cast<std::int64_t>(AValor)));
}

void DefinirBool(TnJson& ADoc, const QString& ACaminho, bool AValor) { DefinirCaminho(ADoc, ACaminho, TnJson(AValor)); }

// A NaN or infinity is kept in the document but written out as null, so it reads back as the
// default.
void DefinirDouble(TnJson& ADoc, const QString& ACaminho, double AValor) {
  DefinirCaminho(ADoc, ACaminho, TnJson(AValor));
}

std::string EscreverUtf8(const TnJson& ADoc, bool AEscaparNaoAscii) {
  // Invalid UTF-8 can only come from a caller's raw bytes; it becomes U+FFFD instead of failing the whole write.
  return ADoc.dump(-1, ' ', AEscaparNaoAscii, nlohmann::json::error_handler_t::replace);
}

QString Escrever(const TnJson& ADoc, bool AEscaparNaoAscii) { return DeUtf8(EscreverUtf8(ADoc, AEscaparNaoAscii)); }

}  // namespace Njson
