#include "kernel/signal_state.h"

namespace lumora::platform {

void SignalState::Set() {
  if (set_) return;
  set_ = true;
  bell_.Ring();
}

void SignalState::Clear() {
  if (!set_) return;
  set_ = false;
  bell_.Drain();
}

}  // namespace lumora::platform
