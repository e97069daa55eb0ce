// MsgWaitForMultipleObjects: a wait that also returns WAIT_OBJECT_0 + nCount when input
// matching the wake mask reaches the calling thread's queue.
#include <errhandlingapi.h>
#include <synchapi.h>
#include <winerror.h>
#include <winuser.h>

#include "kernel/message_queue.h"
#include "kernel/wait_engine.h"
#include "kernel/window_table.h"

using namespace lumora::platform;

namespace {

class QueueInput : public InputWake {
 public:
  QueueInput(std::shared_ptr<MessageQueue> queue, DWORD mask, bool any_waiting)
      : queue_(std::move(queue)), mask_(mask), any_waiting_(any_waiting) {}

  bool Ready() override {
    // A sender must not wait on a thread that only waits: unless the caller wants to hear
    // of sent messages (QS_SENDMESSAGE), they are answered here.
    if (!(mask_ & QS_SENDMESSAGE)) AnswerSentMessages();
    return queue_->HasInput(mask_, any_waiting_);
  }

  std::optional<WaitClock::time_point> NextDue() override {
    return (mask_ & QS_TIMER) ? queue_->NextTimerDue() : std::nullopt;
  }

 private:
  const std::shared_ptr<MessageQueue> queue_;
  const DWORD mask_;
  const bool any_waiting_;
};

}  // namespace

extern "C" DWORD WINAPI MsgWaitForMultipleObjectsEx(DWORD nCount, const HANDLE* pHandles,
                                                    DWORD dwMilliseconds, DWORD dwWakeMask,
                                                    DWORD dwFlags) {
  auto queue = MessageQueue::Current();
  // One slot of the wait is the queue's, so one handle fewer fits.
  if (nCount > MAXIMUM_WAIT_OBJECTS - 1 || (nCount != 0 && pHandles == nullptr) || !queue) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  QueueInput input(std::move(queue), dwWakeMask, (dwFlags & MWMO_INPUTAVAILABLE) != 0);
  return WaitForObjects(pHandles, nCount, (dwFlags & MWMO_WAITALL) != 0, dwMilliseconds, &input);
}

extern "C" DWORD WINAPI MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles,
                                                  BOOL fWaitAll, DWORD dwMilliseconds,
                                                  DWORD dwWakeMask) {
  return MsgWaitForMultipleObjectsEx(nCount, pHandles, dwMilliseconds, dwWakeMask,
                                     fWaitAll ? MWMO_WAITALL : 0);
}
