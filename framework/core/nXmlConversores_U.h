#pragma once
// Conversions of the texts that other systems of the suite exchange. DateOzi reads the dates of the client portal
// and of the help-desk product: "dd/MM/yyyy", optionally followed by a blank and the time as "HH:mm" or "HH:mm:ss"
// ("25/03/2026", "25/03/2026 14:30", "25/03/2026 14:30:15"); the ISO 8601 forms "yyyy-MM-dd" and
// "yyyy-MM-ddTHH:mm[:ss]" are read as well. Blanks around the text are ignored.
#include <QDateTime>
#include <QString>

class TnXmlConversores {
public:
  // The date and time of a portal date text (midnight when it has no time). Anything else raises Exception
  // 'Data do Korvane Ozi inválida: "<text>"'.
  static QDateTime DateOzi(const QString& AValor);
  // The same without raising: an invalid QDateTime when the text is not a portal date.
  static QDateTime TentarDateOzi(const QString& AValor);
};
