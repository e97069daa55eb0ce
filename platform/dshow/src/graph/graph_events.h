// The filter graph manager's event queue: what filters report through IMediaEventSink::Notify
// and what the host takes through IMediaEventEx. Thread-safe: filters notify from their
// streaming threads while the host waits on another. Owns no filter and calls none, so the
// graph may hold its own locks while it calls in.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>

namespace lumora::dshow {

class GraphEventQueue {
 public:
  GraphEventQueue();
  GraphEventQueue(const GraphEventQueue&) = delete;
  GraphEventQueue& operator=(const GraphEventQueue&) = delete;
  ~GraphEventQueue();

  // A manual-reset event that is set while events wait in the queue (GetEventHandle).
  HANDLE Handle() const { return event_; }

  // A filter's event, after the default handling that is on for its code: EC_COMPLETE is
  // counted until every renderer of the run has sent one; EC_REPAINT, EC_NEED_RESTART,
  // EC_ACTIVATE, EC_DISPLAY_CHANGED, EC_CLOCK_CHANGED and EC_STARVATION are handled by the
  // graph and not passed on.
  void Notify(LONG code, LONG_PTR param1, LONG_PTR param2);

  // GetEvent: E_ABORT when nothing came within `timeoutMs` (negative: wait for ever).
  HRESULT Take(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs);

  // WaitForCompletion: waits until the run completed (EC_COMPLETE passed to the host) or
  // ended with EC_ERRORABORT or EC_USERABORT; the events stay queued for GetEvent. E_ABORT on
  // time-out.
  HRESULT WaitForCompletion(LONG timeoutMs, LONG* code);

  void SetNotifyWindow(HWND window, UINT message, LONG_PTR instanceData);
  // AM_MEDIAEVENT_NONOTIFY empties the queue and keeps new events out of it; completion is
  // still tracked for WaitForCompletion.
  void SetNotifyFlags(LONG flags);
  LONG NotifyFlags() const;

  // E_INVALIDARG for a code without default handling.
  HRESULT SetDefaultHandling(LONG code, bool on);

  // Streaming starts (the graph leaves the stopped state) or restarts after a seek: `renderers`
  // filters must each send EC_COMPLETE before the host gets one.
  void BeginStreaming(int renderers);

 private:
  struct Event {
    LONG code;
    LONG_PTR param1;
    LONG_PTR param2;
  };

  static bool HasDefaultHandling(LONG code);
  // Both with lock_ held.
  void DeliverLocked(const Event& event);
  void CountCompletionLocked(const Event& event);

  HANDLE event_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Event> queue_;
  std::set<LONG> cancelledDefaults_;
  std::set<LONG_PTR> completedRenderers_;
  LONG_PTR anonymousCompletions_ = 0;
  int renderers_ = 0;
  bool completed_ = false;
  LONG completionCode_ = 0;
  LONG flags_ = 0;
  HWND window_ = nullptr;
  UINT message_ = 0;
  LONG_PTR instanceData_ = 0;
};

}  // namespace lumora::dshow
