/*
 * Turns values into SQL literals through Nutil::ValorParaSQL, with or without a field type.
 */
#include "core/Nutiltexto_U.h"

#include "db/Nutildb_U.h"

namespace Nutiltexto {

QString Literal(const QVariant& AValor) { return Nutil::ValorParaSQL(AValor); }
QString Literal(const QVariant& AValor, TnFieldType ATipo) { return Nutil::ValorParaSQL(AValor, ATipo); }

}  // namespace Nutiltexto
