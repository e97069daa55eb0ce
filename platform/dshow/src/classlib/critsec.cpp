// CCritSec: a recursive lock that knows its owner, so CritCheckIn can answer.
#include <wxutil.h>

CCritSec::CCritSec() = default;
CCritSec::~CCritSec() = default;

void CCritSec::Lock() {
  m_mutex.lock();
  m_owner.store(GetCurrentThreadId(), std::memory_order_relaxed);
  ++m_lockCount;
}

void CCritSec::Unlock() {
  if (--m_lockCount == 0) m_owner.store(0, std::memory_order_relaxed);
  m_mutex.unlock();
}

BOOL CCritSec::IsOwnedByCurrentThread() const {
  return m_owner.load(std::memory_order_relaxed) == GetCurrentThreadId();
}

BOOL WINAPI CritCheckIn(CCritSec* pcCrit) { return pcCrit != nullptr && pcCrit->IsOwnedByCurrentThread(); }
BOOL WINAPI CritCheckIn(const CCritSec* pcCrit) {
  return pcCrit != nullptr && pcCrit->IsOwnedByCurrentThread();
}
BOOL WINAPI CritCheckOut(CCritSec* pcCrit) { return !CritCheckIn(pcCrit); }
BOOL WINAPI CritCheckOut(const CCritSec* pcCrit) { return !CritCheckIn(pcCrit); }
