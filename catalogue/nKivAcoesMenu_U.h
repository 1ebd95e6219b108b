#pragma once
// The menu descriptions of the library's registered classes: one row per class in the framework's table of menu
// actions (app/nAcoesClasses_U.h), with its blocks of module set, category path, caption, order and options, and the
// guards of the maintenance tools and of the internal entries. The rows are handed to the framework when the
// library loads, before its classes register; every class then answers GerarPrincAction from its row.
#include "app/nAcoesClasses_U.h"

#include <vector>

namespace Nkivacoesmenu {

// The module sets the table names.
TnPerModulos S15();  // this module
TnPerModulos S12();  // look-ups and dialogs shared with eleven other modules
TnPerModulos S11();  // the document-search catalogue
TnPerModulos S4();
TnPerModulos S2();

// Every class with a menu description, in table order.
const std::vector<TnAcoesClasse>& TabelaAcoes();

}  // namespace Nkivacoesmenu
