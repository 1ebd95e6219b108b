#pragma once
// The small text helpers every unit writes SQL and names with, defined once: a name from an ASCII literal, a text
// from a UTF-8 literal, an integer's digits, and a value as an SQL literal of the open connection. A unit takes the
// ones it uses by name (using Nutiltexto::Latin1;).
#include <QString>
#include <QVariant>

enum class TnFieldType : quint8;

namespace Nutiltexto {

// A name written in ASCII (a column, a parameter, a class): QString::fromLatin1.
inline QString Latin1(const char* ANome) { return QString::fromLatin1(ANome); }
// A text written in the source as UTF-8 (a message with accents): QString::fromUtf8.
inline QString Utf8(const char* ATexto) { return QString::fromUtf8(ATexto); }
// An integer's digits, as an id or a code goes into a statement or a key.
inline QString Numero(qint64 AValor) { return QString::number(AValor); }
// The value as the open connection's SQL literal (Nutil::ValorParaSQL): quoted text, whole days, NULL for null;
// ATipo says what the column holds when the value alone does not tell.
QString Literal(const QVariant& AValor);
QString Literal(const QVariant& AValor, TnFieldType ATipo);

}  // namespace Nutiltexto
