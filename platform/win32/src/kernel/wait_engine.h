// The one wait loop behind every wait function: check the objects, and when none can be
// taken, poll() their descriptors (and the thread's doorbell) until something changes or
// the time-out passes on the monotonic clock. No lock is held while polling.
#pragma once

#include <windef.h>

#include <chrono>
#include <optional>

namespace lumora::platform {

using WaitClock = std::chrono::steady_clock;

// The message side of MsgWaitForMultipleObjects: asked each round, without locks held.
class InputWake {
 public:
  virtual ~InputWake() = default;
  virtual bool Ready() = 0;
  // When a round must run again although no descriptor changed (a window timer falls due).
  virtual std::optional<WaitClock::time_point> NextDue() = 0;
};

// Returns WAIT_OBJECT_0 + i, WAIT_ABANDONED_0 + i, WAIT_OBJECT_0 + count (input), WAIT_TIMEOUT
// or WAIT_FAILED with the last error set. The caller has checked `count`.
DWORD WaitForObjects(const HANDLE* handles, DWORD count, bool wait_all, DWORD timeout_ms,
                     InputWake* input);

// Polls the calling thread's doorbell alone until it rings or `deadline` passes (no
// deadline: until it rings).
void WaitForDoorbell(std::optional<WaitClock::time_point> deadline);

}  // namespace lumora::platform
