/*
 * Serves one shared, stateless clock, made on first use; Now wraps to 0 after about 49.7 days.
 */
#include "qmx/http_receiver/qmx_receiver_clock.h"

#include <mmsystem.h>

namespace {

class CSystemQmxClock final : public IQmxReceiverClock {
 public:
  DWORD Now() override { return timeGetTime(); }
  void Pause(DWORD milliseconds) override { Sleep(milliseconds); }
};

}  // namespace

IQmxReceiverClock& SystemQmxReceiverClock() {
  static CSystemQmxClock clock;
  return clock;
}
