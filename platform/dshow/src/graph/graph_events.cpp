/*
 * Takes the events filters raise, applies the graph's default handling, and hands the rest to the
 * host through a queue, a Win32 event, a window message and a completion flag. Notify filters or
 * counts an event, DeliverLocked publishes it, and Take and WaitForCompletion sleep on one
 * condition variable until it does. Apart from the handle, the mutable state is guarded by lock_.
 * BeginStreaming has to set the renderer count before a run, because with the initial count of 0
 * the first EC_COMPLETE would already end it.
 */
#include "graph/graph_events.h"

#include <evcode.h>
#include <strmif.h>
#include <control.h>

#include <chrono>

namespace lumora::dshow {
namespace {

// Waits on `cv` until `ready` holds; a negative time-out waits for ever.
template <class Ready>
bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, LONG timeoutMs, Ready ready) {
  if (timeoutMs < 0) {
    cv.wait(lock, ready);
    return true;
  }
  // After the time-out this returns the predicate's current value, so a time-out of 0 is a plain
  // poll.
  return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

}  // namespace

GraphEventQueue::GraphEventQueue() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

GraphEventQueue::~GraphEventQueue() {
  if (event_ != nullptr) CloseHandle(event_);
}

bool GraphEventQueue::HasDefaultHandling(LONG code) {
  switch (code) {
    case EC_COMPLETE:
    case EC_REPAINT:
    case EC_NEED_RESTART:
    case EC_ACTIVATE:
    case EC_DISPLAY_CHANGED:
    case EC_CLOCK_CHANGED:
    case EC_STARVATION:
      return true;
    default:
      return false;
  }
}

void GraphEventQueue::Notify(LONG code, LONG_PTR param1, LONG_PTR param2) {
  std::lock_guard<std::mutex> hold(lock_);
  const Event event{code, param1, param2};
  // With the default for EC_COMPLETE cancelled, each renderer's event goes straight to the host,
  // uncounted and with its own parameters.
  const bool handledHere = HasDefaultHandling(code) && cancelledDefaults_.count(code) == 0;
  if (!handledHere) {
    DeliverLocked(event);
  } else if (code == EC_COMPLETE) {
    CountCompletionLocked(event);
  }
}

// Windows sends the host a single EC_COMPLETE once each renderer of the run has reported its
// end of stream; the renderer's IBaseFilter comes as the second parameter, so a renderer that
// reports twice is counted once.
void GraphEventQueue::CountCompletionLocked(const Event& event) {
  if (completed_) return;
  // Events without a filter get the keys -1, -2 and so on, so each counts as another renderer:
  // with two expected, two such events complete the run.
  completedRenderers_.insert(event.param2 != 0 ? event.param2 : --anonymousCompletions_);
  if (static_cast<int>(completedRenderers_.size()) >= renderers_) {
    DeliverLocked(Event{EC_COMPLETE, event.param1, 0});
  }
}

void GraphEventQueue::DeliverLocked(const Event& event) {
  if (event.code == EC_COMPLETE || event.code == EC_ERRORABORT || event.code == EC_USERABORT) {
    completed_ = true;
    completionCode_ = event.code;
  }
  if ((flags_ & AM_MEDIAEVENT_NONOTIFY) == 0) {
    queue_.push_back(event);
    SetEvent(event_);
    if (window_ != nullptr) PostMessageA(window_, message_, 0, instanceData_);
  }
  // Take and WaitForCompletion wait here for different conditions; waking a single thread could
  // pick the one that cannot go on.
  changed_.notify_all();
}

HRESULT GraphEventQueue::Take(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) {
  if (code == nullptr || param1 == nullptr || param2 == nullptr) return E_POINTER;
  std::unique_lock<std::mutex> hold(lock_);
  if (!WaitUntil(changed_, hold, timeoutMs, [this] { return !queue_.empty(); })) {
    *code = 0;
    *param1 = 0;
    *param2 = 0;
    return E_ABORT;
  }
  const Event event = queue_.front();
  queue_.pop_front();
  // Done under lock_, so the reset cannot wipe out the signal of an event being queued at the same
  // moment.
  if (queue_.empty()) ResetEvent(event_);
  *code = event.code;
  *param1 = event.param1;
  *param2 = event.param2;
  return S_OK;
}

HRESULT GraphEventQueue::WaitForCompletion(LONG timeoutMs, LONG* code) {
  if (code == nullptr) return E_POINTER;
  std::unique_lock<std::mutex> hold(lock_);
  // The flag is not consumed: later calls return at once until BeginStreaming clears it.
  const bool done = WaitUntil(changed_, hold, timeoutMs, [this] { return completed_; });
  *code = done ? completionCode_ : 0;
  return done ? S_OK : E_ABORT;
}

void GraphEventQueue::SetNotifyWindow(HWND window, UINT message, LONG_PTR instanceData) {
  std::lock_guard<std::mutex> hold(lock_);
  window_ = window;
  message_ = message;
  instanceData_ = instanceData;
}

void GraphEventQueue::SetNotifyFlags(LONG flags) {
  std::lock_guard<std::mutex> hold(lock_);
  flags_ = flags;
  if ((flags_ & AM_MEDIAEVENT_NONOTIFY) != 0) {
    queue_.clear();
    ResetEvent(event_);
  }
}

LONG GraphEventQueue::NotifyFlags() const {
  std::lock_guard<std::mutex> hold(lock_);
  return flags_;
}

HRESULT GraphEventQueue::SetDefaultHandling(LONG code, bool on) {
  if (!HasDefaultHandling(code)) return E_INVALIDARG;
  std::lock_guard<std::mutex> hold(lock_);
  if (on) {
    cancelledDefaults_.erase(code);
  } else {
    cancelledDefaults_.insert(code);
  }
  return S_OK;
}

// Leaves the queue alone, so the host can still take events of the previous run.
void GraphEventQueue::BeginStreaming(int renderers) {
  std::lock_guard<std::mutex> hold(lock_);
  renderers_ = renderers;
  completedRenderers_.clear();
  completed_ = false;
  completionCode_ = 0;
}

}  // namespace lumora::dshow
