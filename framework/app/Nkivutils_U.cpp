#include "app/Nkivutils_U.h"

#include <mutex>

namespace Nkivutils {

namespace {
std::mutex gMutex;
std::shared_ptr<InKivSinc>& Slot() {
  static std::shared_ptr<InKivSinc> s;
  return s;
}
}  // namespace

std::shared_ptr<InKivSinc> KivSinc() {
  std::lock_guard lock(gMutex);
  return Slot();
}

void SetKivSinc(std::shared_ptr<InKivSinc> AKivSinc) {
  std::shared_ptr<InKivSinc> anterior;
  {
    std::lock_guard lock(gMutex);
    anterior = std::exchange(Slot(), std::move(AKivSinc));
  }
  // The previous hook is released outside the lock: its destructor may call back here.
}

void LimparKivSinc() { SetKivSinc(nullptr); }

}  // namespace Nkivutils
