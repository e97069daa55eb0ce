// A thread's message queue: posted messages, messages sent from other threads, the quit
// flag and the thread's window timers, under one lock. Posting rings the owner's doorbell;
// the owner takes messages in Windows' order (sent ones are answered first, then posted
// messages, then WM_QUIT, then WM_TIMER).
#pragma once

#include <windef.h>
#include <winuser.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "kernel/wait_engine.h"

namespace lumora::platform {

class Doorbell;

// A message sent from another thread, answered by the owner of the window.
class SentMessage {
 public:
  SentMessage(const MSG& message, std::shared_ptr<Doorbell> reply_to)
      : message_(message), reply_to_(std::move(reply_to)) {}
  const MSG& message() const { return message_; }
  void Answer(LRESULT result);
  void Fail();
  bool done() const { return state_.load(std::memory_order_acquire) != kPending; }
  bool failed() const { return state_.load(std::memory_order_acquire) == kFailed; }
  LRESULT result() const { return result_; }

 private:
  enum State { kPending, kAnswered, kFailed };
  void Finish(State state);

  const MSG message_;
  const std::shared_ptr<Doorbell> reply_to_;
  LRESULT result_ = 0;  // written before state_ turns, read after
  std::atomic<int> state_{kPending};
};

// What GetMessage and PeekMessage accept: a window (NULL any, (HWND)-1 thread messages
// only), a message range (0, 0 for all) and the kinds of message (QS_ bits).
struct MessageFilter {
  HWND window = nullptr;
  UINT first = 0;
  UINT last = 0;
  DWORD kinds = QS_ALLINPUT;
  bool Accepts(HWND hwnd, UINT message) const;
};

class MessageQueue {
 public:
  // Made by the thread state on first use and findable by thread id until closed.
  static std::shared_ptr<MessageQueue> CreateFor(DWORD tid, std::shared_ptr<Doorbell> bell);
  static std::shared_ptr<MessageQueue> Find(DWORD tid);
  // The calling thread's queue; null only while the thread is being torn down.
  static std::shared_ptr<MessageQueue> Current();

  MessageQueue(DWORD tid, std::shared_ptr<Doorbell> bell) : tid_(tid), bell_(std::move(bell)) {}
  DWORD thread_id() const { return tid_; }

  // ERROR_SUCCESS, ERROR_NOT_ENOUGH_QUOTA (queue full) or ERROR_INVALID_THREAD_ID (closed).
  DWORD Post(const MSG& message);
  bool Send(std::shared_ptr<SentMessage> message);
  std::shared_ptr<SentMessage> TakeSent();
  void PostQuit(int exit_code);

  // Takes (or with `remove` false, copies) the next posted message, WM_QUIT or WM_TIMER the
  // filter accepts.
  bool Retrieve(MSG* out, const MessageFilter& filter, bool remove);

  UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
  bool KillTimer(HWND hwnd, UINT_PTR id);
  // Drops the posted messages and timers of a destroyed window.
  void ForgetWindow(HWND hwnd);
  // The earliest due time of a timer not yet announced (a due timer the owner's filter keeps
  // out must not wake its waits over and over).
  std::optional<WaitClock::time_point> NextTimerDue();

  // QS_ bits of what waits now, and of what arrived since the owner last looked.
  DWORD CurrentBits();
  DWORD ChangedBits();
  void ClearChangedBits(DWORD mask);
  // What MsgWaitForMultipleObjects asks each round.
  bool HasInput(DWORD wake_mask, bool any_waiting);

  // The owner thread ended: senders waiting on it fail, later posts and sends fail.
  void Close();

 private:
  struct Timer {
    HWND hwnd;
    UINT_PTR id;
    WaitClock::duration period;
    TIMERPROC proc;
    WaitClock::time_point due;
    bool announced;
  };

  void NoteArrivalLocked(DWORD bits);
  void RefreshTimersLocked();
  DWORD CurrentBitsLocked() const;
  bool TakePostedLocked(MSG* out, const MessageFilter& filter, bool remove);
  bool TakeQuitLocked(MSG* out, const MessageFilter& filter, bool remove);
  bool TakeTimerLocked(MSG* out, const MessageFilter& filter, bool remove);

  const DWORD tid_;
  const std::shared_ptr<Doorbell> bell_;
  std::mutex lock_;
  std::deque<MSG> posted_;
  std::deque<std::shared_ptr<SentMessage>> sent_;
  std::vector<Timer> timers_;
  UINT_PTR next_thread_timer_id_ = 1;
  bool quit_ = false;
  int quit_code_ = 0;
  DWORD changed_ = 0;
  bool closed_ = false;
};

// Milliseconds of the monotonic clock, as MSG::time carries them.
DWORD MessageTime();

}  // namespace lumora::platform
