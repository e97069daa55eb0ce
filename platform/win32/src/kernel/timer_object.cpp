/*
 * Turns a Windows due time and period into a timerfd setting, and turns the descriptor's expiries
 * into a signalled state that waits can test and consume. Arming disarms, clears and sets the
 * timer again under the object's lock. The wait loop polls both descriptors, then asks under the
 * same lock whether the timer is signalled, which first moves pending expiries into the state.
 */
#include "kernel/timer_object.h"

#include "runtime/time/file_time.h"

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace lumora::platform {
namespace {

constexpr int64_t kMaxDelayNs = std::numeric_limits<int64_t>::max() / 2;

// A due time in the past fires at once; timerfd reads a zero value as "disarm", so the
// smallest delay is one nanosecond.
int64_t DelayNs(int64_t due) {
  // The clamp keeps the negation from overflowing for the smallest int64_t. A due of -10000000
  // gives 10000000 units, so 1000000000 ns or one second.
  const int64_t hundreds = due < 0 ? -std::max(due, -std::numeric_limits<int64_t>::max())
                                   : due - static_cast<int64_t>(NowAsFileTime());
  if (hundreds <= 0) return 1;
  return hundreds > kMaxDelayNs / 100 ? kMaxDelayNs : hundreds * 100;
}

timespec ToTimespec(int64_t ns) { return {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)}; }

}  // namespace

TimerObject::TimerObject(bool manual_reset)
    : manual_reset_(manual_reset),
      timer_fd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {}

TimerObject::~TimerObject() {
  if (timer_fd_ >= 0) close(timer_fd_);
}

std::shared_ptr<TimerObject> TimerObject::Make(bool manual_reset) {
  std::shared_ptr<TimerObject> timer(new TimerObject(manual_reset));
  if (timer->timer_fd_ < 0 || !timer->state_.ok()) return nullptr;
  return timer;
}

void TimerObject::AbsorbExpiriesLocked() {
  uint64_t expiries = 0;
  // The read resets the descriptor's count, so three missed periods become one signal.
  if (read(timer_fd_, &expiries, sizeof expiries) == sizeof expiries && expiries > 0) {
    state_.Set();
  }
}

bool TimerObject::Arm(int64_t due, LONG period_ms) {
  std::lock_guard guard(Lock());
  const itimerspec off{};
  timerfd_settime(timer_fd_, 0, &off, nullptr);
  uint64_t stale;
  (void)!read(timer_fd_, &stale, sizeof stale);
  state_.Clear();
  itimerspec spec{};
  spec.it_value = ToTimespec(DelayNs(due));
  spec.it_interval = ToTimespec(static_cast<int64_t>(period_ms) * 1000000);
  return timerfd_settime(timer_fd_, 0, &spec, nullptr) == 0;
}

void TimerObject::Cancel() {
  std::lock_guard guard(Lock());
  // Setting a timerfd discards its unread expiries, so one that has already happened must be
  // absorbed before the disarm.
  AbsorbExpiriesLocked();
  const itimerspec off{};
  timerfd_settime(timer_fd_, 0, &off, nullptr);
}

void TimerObject::AddPollFds(std::vector<pollfd>& fds) {
  fds.push_back({timer_fd_, POLLIN, 0});
  state_.AddPollFd(fds);
}

bool TimerObject::IsSignalledLocked(DWORD) {
  AbsorbExpiriesLocked();
  return state_.IsSet();
}

bool TimerObject::AcquireLocked(DWORD) {
  if (!manual_reset_) state_.Clear();
  // True would make the wait report WAIT_ABANDONED_0, which does not apply to a timer.
  return false;
}

}  // namespace lumora::platform
