/*
 * Reads portal date texts by trying a fixed list of forms until one fits the whole trimmed text.
 * TentarDateOzi does the work and answers failure with an invalid QDateTime; DateOzi turns that
 * answer into an Exception.
 */
#include "core/nXmlConversores_U.h"

#include "core/Nutil_U.h"
#include "core/nException_U.h"

namespace {

// Each form read as a whole: a text with anything left over is no date.
const char* const kFormatos[] = {"dd/MM/yyyy",          "dd/MM/yyyy HH:mm",    "dd/MM/yyyy HH:mm:ss",
                                 "yyyy-MM-dd",          "yyyy-MM-ddTHH:mm",    "yyyy-MM-ddTHH:mm:ss"};

}  // namespace

QDateTime TnXmlConversores::TentarDateOzi(const QString& AValor) {
  const QString texto = AValor.trimmed();
  if (texto.isEmpty()) return {};
  for (const char* f : kFormatos) {
    const QString formato = QString::fromLatin1(f);
    // "25/03/2026" fits the day-only form and gets midnight here; "25/03/2026 14:30" fails that
    // one and fits the next.
    if (formato.contains(u'H')) {
      const QDateTime dt = QDateTime::fromString(texto, formato);
      if (dt.isValid()) return dt;
    } else {
      const QDate d = QDate::fromString(texto, formato);
      if (d.isValid()) return QDateTime(d, QTime(0, 0));
    }
  }
  return {};
}

QDateTime TnXmlConversores::DateOzi(const QString& AValor) {
  const QDateTime r = TentarDateOzi(AValor);
  if (!r.isValid()) throw Exception(QStringLiteral("Data do Korvane Ozi inválida: \"%1\"").arg(Nutil::Citar(AValor)));
  return r;
}
