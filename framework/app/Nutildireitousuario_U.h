#pragma once
// The rights tree: the user-rights editor builds the named rights of each suite module from one builder per module,
// which the module's library installs when it loads.
#include "app/nAction_U.h"
#include "app/nPerModulos_U.h"

#include <functional>

namespace Nutildireitousuario {

using TnGerarPrincActionDireitos = std::function<void(TnActionList& AActionList)>;

// Slot of module AModulo (0..191); out of range raises.
void SetOnGerarPrincActionMod(TnPerModulo AModulo, TnGerarPrincActionDireitos ABuilder);
TnGerarPrincActionDireitos GetOnGerarPrincActionMod(TnPerModulo AModulo);
void LimparOnGerarPrincActionMod(TnPerModulo AModulo);

// Builds the named rights of module AModulo into AActionList; false when the module has no builder.
bool CriarActions(TnPerModulo AModulo, TnActionList& AActionList);

}  // namespace Nutildireitousuario

// The framework's own permission entries of this module, which its rights builder adds first. This program's
// framework has none of its own: the builder's entries are the module's.
class TnKivPermissoes {
public:
  static void nKivDoGerarPrincAction(TnActionList& AActionList) { (void)AActionList; }
};
