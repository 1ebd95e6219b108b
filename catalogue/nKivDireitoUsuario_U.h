#pragma once
// The module's named rights, which are not tied to a screen: what a user may do in the maintenance of company
// configurations, and whether he may finish by hand an occurrence set up for an automatic write-off. The framework's
// rights tree builds them from the builder this unit installs in the module's slot (15) while the library is loaded;
// "Usuários e Direitos" lists them and keeps each user's grants.
#include "app/nAction_U.h"

#include <QString>
#include <vector>

namespace Nkivdireitousuario {

// A named right: its action name, category path and caption.
struct TnDireitoNomeado {
  QString Nome;
  QString Categoria;
  QString Caption;
};

// The module's named rights, in the order the builder adds them.
const std::vector<TnDireitoNomeado>& DireitosNomeados();

// The builder of the slot: the framework's own entries of the module first, then each named right (menu order 1,
// Tag 3: a right, not a menu entry).
void GerarPrincActionDireitos(TnActionList& AActionList);

}  // namespace Nkivdireitousuario
