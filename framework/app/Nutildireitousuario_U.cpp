/*
 * Holds one rights builder per suite module in a static array. Installing, reading, clearing and
 * running a builder all go through Slot, whose range check keeps an out-of-range module from
 * indexing past the array.
 */
#include "app/Nutildireitousuario_U.h"

#include "core/nException_U.h"

#include <array>

namespace Nutildireitousuario {

namespace {
std::array<TnGerarPrincActionDireitos, QuantidadeModulos>& Slots() {
  static std::array<TnGerarPrincActionDireitos, QuantidadeModulos> s;
  return s;
}

TnGerarPrincActionDireitos& Slot(TnPerModulo AModulo) {
  if (AModulo >= QuantidadeModulos)
    throw Exception(QStringLiteral("Módulo %1 fora da faixa de módulos da suíte (0 a %2).")
                        .arg(AModulo)
                        .arg(QuantidadeModulos - 1));
  return Slots()[AModulo];
}
}  // namespace

void SetOnGerarPrincActionMod(TnPerModulo AModulo, TnGerarPrincActionDireitos ABuilder) {
  Slot(AModulo) = std::move(ABuilder);
}

TnGerarPrincActionDireitos GetOnGerarPrincActionMod(TnPerModulo AModulo) { return Slot(AModulo); }

void LimparOnGerarPrincActionMod(TnPerModulo AModulo) { Slot(AModulo) = nullptr; }

bool CriarActions(TnPerModulo AModulo, TnActionList& AActionList) {
  // The copy keeps the builder alive while it runs, even if it replaces or clears its own slot.
  TnGerarPrincActionDireitos builder = Slot(AModulo);
  if (!builder) return false;
  builder(AActionList);
  return true;
}

}  // namespace Nutildireitousuario
