// Waitable timers over a timerfd on the monotonic clock. Expiries are absorbed into the
// signalled state under the timer's lock, and the state has its own descriptor, so a wait
// that polls both never misses a manual-reset timer that another thread already absorbed.
// The signalled state changes only by expiry, by SetWaitableTimer (reset) and by a wait on
// a synchronisation timer (consumed); CancelWaitableTimer leaves it alone, as on Windows.
#pragma once

#include <kernel_object.h>

#include <cstdint>
#include <memory>

#include "kernel/name_table.h"
#include "kernel/signal_state.h"

namespace lumora::platform {

class TimerObject : public NamedKernelObject {
 public:
  static std::shared_ptr<TimerObject> Make(bool manual_reset);
  ~TimerObject() override;

  // `due` as Windows gives it: negative relative 100 ns units, else an absolute FILETIME.
  bool Arm(int64_t due, LONG period_ms);
  void Cancel();

  void AddPollFds(std::vector<pollfd>& fds) override;
  bool IsSignalledLocked(DWORD tid) override;
  bool AcquireLocked(DWORD tid) override;

 private:
  explicit TimerObject(bool manual_reset);
  void AbsorbExpiriesLocked();

  const bool manual_reset_;
  const int timer_fd_;
  SignalState state_;
};

}  // namespace lumora::platform
