#pragma once
// Whether the suite's messaging integration (document searches filed through the client portal) is active. The
// messaging package reports it through the predicate it installs when it loads (and clears when it unloads); without
// one the integration counts as inactive.
#include <functional>

class TnPlomUtils {
public:
  static bool Ativo();
  static void DefinirVerificador(std::function<bool()> AVerificador);  // empty: back to inactive
};
