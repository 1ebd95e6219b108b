#pragma once
// The small text helpers every unit writes SQL and names with, defined once: the text of an entry of a table of
// const char* (ASCII or UTF-8) and an integer's digits. A unit takes the ones it uses by name
// (using Nutiltexto::Latin1;). A literal written in place is QStringLiteral("..."), never one of these; a value as
// the connection's SQL literal is Nutildb::Literal (db/Nutildb_U.h).
#include <QString>

namespace Nutiltexto {

// An ASCII entry of a table of const char* (a column, a parameter, a format): QString::fromLatin1.
inline QString Latin1(const char* ANome) { return QString::fromLatin1(ANome); }
// A UTF-8 entry of a table of const char* (a message with accents, a case's expected text): QString::fromUtf8.
inline QString Utf8(const char* ATexto) { return QString::fromUtf8(ATexto); }
// An integer's digits, as an id or a code goes into a statement or a key.
inline QString Numero(qint64 AValor) { return QString::number(AValor); }

}  // namespace Nutiltexto
