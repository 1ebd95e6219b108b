/*
 * Holds the predicate in a function-local static, built on first use, and calls it anew for every
 * query.
 */
#include "app/nPlomUtils_U.h"

namespace {
std::function<bool()>& Verificador() {
  static std::function<bool()> v;
  return v;
}
}  // namespace

bool TnPlomUtils::Ativo() {
  const auto& v = Verificador();
  return v && v();
}

void TnPlomUtils::DefinirVerificador(std::function<bool()> AVerificador) { Verificador() = std::move(AVerificador); }
