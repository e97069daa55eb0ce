// Manual- and auto-reset events. The state sits in a SignalState (an eventfd readable while
// set); PulseEvent hands a one-time pass to the threads waiting at that moment and rings
// their doorbells. A SignalSource (WSAEventSelect) adds its descriptors to every wait on the
// event and may set the event before each check.
#pragma once

#include <kernel_object.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "kernel/name_table.h"
#include "kernel/signal_state.h"

namespace lumora::platform {

class EventObject : public NamedKernelObject {
 public:
  static std::shared_ptr<EventObject> Make(bool manual_reset, bool initial_state);

  void Set();
  void Reset();
  void Pulse();
  void SetSource(std::shared_ptr<SignalSource> source);

  void AddPollFds(std::vector<pollfd>& fds) override;
  bool IsSignalledLocked(DWORD tid) override;
  bool AcquireLocked(DWORD tid) override;
  void PrepareCheck() override;
  void AddWaiterLocked(DWORD tid, const std::shared_ptr<Doorbell>& wake) override;
  void RemoveWaiterLocked(DWORD tid) override;

 private:
  explicit EventObject(bool manual_reset) : manual_reset_(manual_reset) {}
  void RingWaitersLocked();

  const bool manual_reset_;
  SignalState state_;
  std::shared_ptr<SignalSource> source_;
  std::vector<std::pair<DWORD, std::shared_ptr<Doorbell>>> waiters_;
  std::multiset<DWORD> pulsed_;
};

}  // namespace lumora::platform
