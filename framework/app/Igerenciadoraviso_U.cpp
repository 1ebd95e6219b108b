#include "app/Igerenciadoraviso_U.h"

#include <mutex>

namespace Igerenciadoraviso {

namespace {
// Guarded: the suite may mark notices read from a thread other than the interface's.
std::mutex gMutex;
std::shared_ptr<IGerenciadorAviso>& Slot() {
  static std::shared_ptr<IGerenciadorAviso> s;
  return s;
}
}  // namespace

std::shared_ptr<IGerenciadorAviso> FGerenciadorAviso() {
  std::lock_guard lock(gMutex);
  return Slot();
}

void SetGerenciadorAviso(std::shared_ptr<IGerenciadorAviso> AGerenciador) {
  std::shared_ptr<IGerenciadorAviso> anterior;
  {
    std::lock_guard lock(gMutex);
    anterior = std::exchange(Slot(), std::move(AGerenciador));
  }
}

void LimparGerenciadorAviso() { SetGerenciadorAviso(nullptr); }

}  // namespace Igerenciadoraviso
