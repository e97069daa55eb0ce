/*
 * Queues are registered by thread id so that other threads can find them, post or send to them and
 * ring the owner's doorbell. The owner then drains its sent messages with TakeSent and asks
 * Retrieve for the rest. Timers never enter the posted list: a WM_TIMER is made up at the moment a
 * due timer is retrieved. `changed_` gathers the kinds that arrived since the last Retrieve, while
 * the current bits are worked out afresh from the lists. Methods ending in Locked expect the
 * caller to hold `lock_`, and the registry has a lock of its own that is not taken together with
 * it.
 */
#include "kernel/message_queue.h"

#include <doorbell.h>
#include <winerror.h>

#include <algorithm>
#include <unordered_map>

#include "kernel/thread_state.h"

namespace lumora::platform {
namespace {

// Windows refuses posts beyond this many waiting messages per queue.
constexpr size_t kPostedLimit = 10000;

struct Registry {
  std::mutex lock;
  std::unordered_map<DWORD, std::shared_ptr<MessageQueue>> queues;
};

Registry& Queues() {
  static Registry* registry = new Registry;  // outlives every static destructor
  return *registry;
}

// Both ends are inclusive, and 0, 0 means no limit. A range of 0x100 to 0x108 keeps out WM_TIMER
// (0x113) and WM_QUIT (0x12).
bool InRange(const MessageFilter& filter, UINT message) {
  return (filter.first == 0 && filter.last == 0) ||
         (message >= filter.first && message <= filter.last);
}

// An elapse of 0 becomes USER_TIMER_MINIMUM (10 ms), so a timer cannot be due again the instant it
// is taken.
UINT ClampElapse(UINT elapse_ms) {
  return std::clamp<UINT>(elapse_ms, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
}

}  // namespace

DWORD MessageTime() {
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                WaitClock::now().time_since_epoch())
                                .count());
}

void SentMessage::Answer(LRESULT result) {
  // The result must be stored before Finish turns the state: a sender that sees done() through its
  // acquire load then also sees the result.
  result_ = result;
  Finish(kAnswered);
}

void SentMessage::Fail() { Finish(kFailed); }

void SentMessage::Finish(State state) {
  int expected = kPending;
  // The state leaves kPending only once, so the sender's doorbell is rung a single time even if
  // Answer and Fail both get here.
  if (state_.compare_exchange_strong(expected, state, std::memory_order_acq_rel)) {
    reply_to_->Ring();
  }
}

bool MessageFilter::Accepts(HWND hwnd, UINT message) const {
  const HWND thread_only = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
  const bool window_ok = window == nullptr || (window == thread_only ? hwnd == nullptr : hwnd == window);
  return window_ok && InRange(*this, message);
}

std::shared_ptr<MessageQueue> MessageQueue::CreateFor(DWORD tid, std::shared_ptr<Doorbell> bell) {
  auto queue = std::make_shared<MessageQueue>(tid, std::move(bell));
  Registry& registry = Queues();
  std::lock_guard guard(registry.lock);
  // A thread id can come round again; the new queue then replaces an entry left under it.
  registry.queues[tid] = queue;
  return queue;
}

std::shared_ptr<MessageQueue> MessageQueue::Find(DWORD tid) {
  Registry& registry = Queues();
  std::lock_guard guard(registry.lock);
  auto found = registry.queues.find(tid);
  return found == registry.queues.end() ? nullptr : found->second;
}

std::shared_ptr<MessageQueue> MessageQueue::Current() { return ThreadState::Current().queue(); }

void MessageQueue::NoteArrivalLocked(DWORD bits) {
  changed_ |= bits;
  bell_->Ring();
}

DWORD MessageQueue::Post(const MSG& message) {
  std::lock_guard guard(lock_);
  // Tested under the same lock that Close takes, so nothing can slip into the lists after Close
  // has emptied them.
  if (closed_) return ERROR_INVALID_THREAD_ID;
  if (posted_.size() >= kPostedLimit) return ERROR_NOT_ENOUGH_QUOTA;
  posted_.push_back(message);
  NoteArrivalLocked(QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
  return ERROR_SUCCESS;
}

bool MessageQueue::Send(std::shared_ptr<SentMessage> message) {
  std::lock_guard guard(lock_);
  // On false the message was not queued and nobody will answer it, so the sender must not wait for
  // a reply.
  if (closed_) return false;
  sent_.push_back(std::move(message));
  NoteArrivalLocked(QS_SENDMESSAGE);
  return true;
}

std::shared_ptr<SentMessage> MessageQueue::TakeSent() {
  std::lock_guard guard(lock_);
  if (sent_.empty()) return nullptr;
  auto message = std::move(sent_.front());
  sent_.pop_front();
  // Sent messages are answered as they are taken: once none is left, there is no new sent
  // input to wake a MsgWait for.
  if (sent_.empty()) changed_ &= ~static_cast<UINT>(QS_SENDMESSAGE);
  return message;
}

void MessageQueue::PostQuit(int exit_code) {
  std::lock_guard guard(lock_);
  // A second call before the flag is taken replaces the exit code; it does not queue a second
  // WM_QUIT.
  quit_ = true;
  quit_code_ = exit_code;
  NoteArrivalLocked(QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
}

bool MessageQueue::Retrieve(MSG* out, const MessageFilter& filter, bool remove) {
  std::lock_guard guard(lock_);
  // This comes before the reset so that a timer falling due right now is announced and counted as
  // seen, even if the filter refuses it. It still shows in the current bits.
  RefreshTimersLocked();
  // The owner has looked at its queue: what was new is not new any more.
  changed_ = 0;
  return TakePostedLocked(out, filter, remove) || TakeQuitLocked(out, filter, remove) ||
         TakeTimerLocked(out, filter, remove);
}

bool MessageQueue::TakePostedLocked(MSG* out, const MessageFilter& filter, bool remove) {
  if (!(filter.kinds & QS_POSTMESSAGE)) return false;
  auto found = std::find_if(posted_.begin(), posted_.end(), [&](const MSG& message) {
    return filter.Accepts(message.hwnd, message.message);
  });
  if (found == posted_.end()) return false;
  *out = *found;
  if (remove) posted_.erase(found);
  return true;
}

// WM_QUIT is a flag rather than a message, so it comes after the posted messages and
// regardless of the window filter, as on Windows.
bool MessageQueue::TakeQuitLocked(MSG* out, const MessageFilter& filter, bool remove) {
  if (!quit_ || !(filter.kinds & QS_POSTMESSAGE) || !InRange(filter, WM_QUIT)) return false;
  *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quit_code_), 0, MessageTime(), {0, 0}};
  if (remove) quit_ = false;
  return true;
}

bool MessageQueue::TakeTimerLocked(MSG* out, const MessageFilter& filter, bool remove) {
  if (!(filter.kinds & QS_TIMER)) return false;
  const auto now = WaitClock::now();
  for (Timer& timer : timers_) {
    // The first due timer in list order wins, not the one longest overdue. One taken here is due
    // later again, which lets the others have their turn.
    if (timer.due > now || !filter.Accepts(timer.hwnd, WM_TIMER)) continue;
    *out = MSG{timer.hwnd, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.proc),
               MessageTime(), {0, 0}};
    // The next due time counts from now: a 100 ms timer due at 1000 and taken at 1350 is next due
    // at 1450, with the missed rounds dropped. Without `remove` it stays due and is found again.
    if (remove) {
      // One WM_TIMER at most is pending per timer; a late pump does not get a burst.
      timer.due = now + timer.period;
      timer.announced = false;
    }
    return true;
  }
  return false;
}

UINT_PTR MessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  std::lock_guard guard(lock_);
  auto found = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& timer) {
    return timer.hwnd == hwnd && timer.id == id;
  });
  // A thread timer (no window) gets an identifier of its own unless it names one of the
  // thread's existing timers.
  if (hwnd == nullptr && found == timers_.end()) id = next_thread_timer_id_++;
  const auto period = std::chrono::milliseconds(ClampElapse(elapse_ms));
  const Timer timer{hwnd, id, period, proc, WaitClock::now() + period, false};
  // Setting an existing timer again restarts it with the new period and callback, and withdraws a
  // due but untaken round.
  if (found != timers_.end()) {
    *found = timer;
  } else {
    timers_.push_back(timer);
  }
  bell_->Ring();  // a wait in progress must recompute its next due time
  // Zero would read as failure, so a window timer with identifier 0 reports 1 but is still stored,
  // and killed, under 0.
  return id == 0 ? 1 : id;
}

bool MessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard guard(lock_);
  return std::erase_if(timers_, [&](const Timer& timer) {
           return timer.hwnd == hwnd && timer.id == id;
         }) != 0;
}

void MessageQueue::ForgetWindow(HWND hwnd) {
  std::lock_guard guard(lock_);
  // `hwnd` must be a real window: null would match the thread messages and thread timers.
  std::erase_if(posted_, [hwnd](const MSG& message) { return message.hwnd == hwnd; });
  std::erase_if(timers_, [hwnd](const Timer& timer) { return timer.hwnd == hwnd; });
}

std::optional<WaitClock::time_point> MessageQueue::NextTimerDue() {
  std::lock_guard guard(lock_);
  std::optional<WaitClock::time_point> next;
  for (const Timer& timer : timers_) {
    if (!timer.announced && (!next || timer.due < *next)) next = timer.due;
  }
  return next;
}

void MessageQueue::RefreshTimersLocked() {
  const auto now = WaitClock::now();
  for (Timer& timer : timers_) {
    // `announced` lets each due round set QS_TIMER in `changed_` once; otherwise a timer left
    // untaken would look like new input at every call.
    if (timer.due <= now && !timer.announced) {
      timer.announced = true;
      changed_ |= QS_TIMER;
    }
  }
}

DWORD MessageQueue::CurrentBitsLocked() const {
  DWORD bits = 0;
  if (!posted_.empty() || quit_) bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  if (!sent_.empty()) bits |= QS_SENDMESSAGE;
  if (std::any_of(timers_.begin(), timers_.end(), [](const Timer& t) { return t.announced; })) {
    bits |= QS_TIMER;
  }
  return bits;
}

DWORD MessageQueue::CurrentBits() {
  std::lock_guard guard(lock_);
  RefreshTimersLocked();
  return CurrentBitsLocked();
}

DWORD MessageQueue::ChangedBits() {
  std::lock_guard guard(lock_);
  RefreshTimersLocked();
  return changed_;
}

void MessageQueue::ClearChangedBits(DWORD mask) {
  std::lock_guard guard(lock_);
  changed_ &= ~mask;
}

bool MessageQueue::HasInput(DWORD wake_mask, bool any_waiting) {
  std::lock_guard guard(lock_);
  RefreshTimersLocked();
  const DWORD current = CurrentBitsLocked();
  if (any_waiting) return (current & wake_mask) != 0;
  // Old input does not count, except posted messages under QS_ALLPOSTMESSAGE. With one post
  // already peeked at and left, mask 0x100 (QS_ALLPOSTMESSAGE) is satisfied but 0x8
  // (QS_POSTMESSAGE) alone is not.
  return (changed_ & wake_mask) != 0 || (wake_mask & current & QS_ALLPOSTMESSAGE) != 0;
}

void MessageQueue::Close() {
  std::deque<std::shared_ptr<SentMessage>> unanswered;
  {
    std::lock_guard guard(lock_);
    closed_ = true;
    unanswered.swap(sent_);
    posted_.clear();
    timers_.clear();
  }
  // Failing rings the senders' doorbells and may free messages, so it is done on the swapped-out
  // list with `lock_` released.
  for (auto& message : unanswered) message->Fail();
  Registry& registry = Queues();
  std::lock_guard guard(registry.lock);
  auto found = registry.queues.find(tid_);
  // The entry may by now belong to a newer queue under the same thread id, which must stay
  // findable.
  if (found != registry.queues.end() && found->second.get() == this) registry.queues.erase(found);
}

}  // namespace lumora::platform
