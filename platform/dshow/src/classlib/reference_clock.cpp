// CBaseReferenceClock: the time is the monotonic clock in 100-nanosecond units; one thread
// per clock sets advise events when their time comes and releases periodic semaphores.
#include <refclock.h>
#include <com_internal.h>

#include <time.h>

#include <chrono>

namespace {

// The cast comes first so that the multiplication is done in REFERENCE_TIME. For example, 2 s and
// 500 ns give 2 * 10000000 + 5 = 20000005 units.
REFERENCE_TIME MonotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<REFERENCE_TIME>(ts.tv_sec) * UNITS + ts.tv_nsec / 100;
}

// Gives CCritSec the lock and unlock names that the condition variable's wait calls. A wait
// unlocks once, so the waiting thread must hold the lock exactly once at that point.
struct CritSecLockable {
  CCritSec& crit;
  void lock() { crit.Lock(); }
  void unlock() { crit.Unlock(); }
};

}  // namespace

CBaseReferenceClock::CBaseReferenceClock(LPCTSTR pName, LPUNKNOWN pUnk, HRESULT*)
    : CUnknown(pName, pUnk),
      m_rtPrivateTime(0),
      m_rtLastGotTime(0),
      m_rtDelta(0),
      m_nextCookie(1),
      m_bShutdown(false) {}

CBaseReferenceClock::~CBaseReferenceClock() { StopScheduler(); }

// Made on the first advise, once the derived clock is complete (the thread reads the time
// through the virtual GetPrivateTime).
void CBaseReferenceClock::StartScheduler() {
  // Both advise methods call this with the clock locked, so two first advises cannot each start a
  // thread.
  if (!m_scheduler.joinable()) m_scheduler = std::thread([this] { SchedulerLoop(); });
}

void CBaseReferenceClock::StopScheduler() {
  {
    // The flag is set under the lock the loop holds while testing it, so the change cannot slip in
    // between that test and the wait. The lock is dropped before the join because the thread needs
    // it again to leave its wait.
    CAutoLock lock(this);
    m_bShutdown = true;
  }
  m_changed.notify_all();
  if (m_scheduler.joinable()) m_scheduler.join();
}

STDMETHODIMP CBaseReferenceClock::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IReferenceClock) return GetInterface(static_cast<IReferenceClock*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

REFERENCE_TIME CBaseReferenceClock::GetPrivateTime() {
  CAutoLock lock(this);
  // Not clamped: a negative delta can move this time backwards. GetTime hides that from its
  // callers.
  m_rtPrivateTime = MonotonicNow() + m_rtDelta;
  return m_rtPrivateTime;
}

STDMETHODIMP CBaseReferenceClock::SetTimeDelta(const REFERENCE_TIME& TimeDelta) {
  {
    CAutoLock lock(this);
    m_rtDelta += TimeDelta;
  }
  // The thread's current wait was worked out from the old delta, so it is woken to compute it
  // again.
  m_changed.notify_all();
  return NOERROR;
}

// Keeps the reported time from going back. If 1000 was reported and a delta then moves the private
// time to 800, callers get 1000 with S_FALSE until the private time passes 1000.
STDMETHODIMP CBaseReferenceClock::GetTime(REFERENCE_TIME* pTime) {
  CheckPointer(pTime, E_POINTER);
  CAutoLock lock(this);
  const REFERENCE_TIME now = GetPrivateTime();
  HRESULT hr = S_FALSE;
  if (now > m_rtLastGotTime) {
    m_rtLastGotTime = now;
    hr = S_OK;
  }
  *pTime = m_rtLastGotTime;
  return hr;
}

STDMETHODIMP CBaseReferenceClock::AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, HEVENT hEvent,
                                             DWORD_PTR* pdwAdviseCookie) {
  CheckPointer(pdwAdviseCookie, E_POINTER);
  *pdwAdviseCookie = 0;
  if (hEvent == 0 || streamTime < 0 || baseTime + streamTime <= 0) return E_INVALIDARG;
  {
    CAutoLock lock(this);
    StartScheduler();
    const DWORD_PTR cookie = m_nextCookie++;
    // Period 0 marks a one-shot advise. A time already past is accepted and is signalled on the
    // thread's next pass.
    m_advises[cookie] = Advise{baseTime + streamTime, 0, reinterpret_cast<HANDLE>(hEvent)};
    *pdwAdviseCookie = cookie;
  }
  m_changed.notify_all();
  return NOERROR;
}

STDMETHODIMP CBaseReferenceClock::AdvisePeriodic(REFERENCE_TIME StartTime, REFERENCE_TIME PeriodTime,
                                                 HSEMAPHORE hSemaphore, DWORD_PTR* pdwAdviseCookie) {
  CheckPointer(pdwAdviseCookie, E_POINTER);
  *pdwAdviseCookie = 0;
  // A zero period would be read as a one-shot advise, and MAX_TIME is the loop's mark for having
  // nothing to wait for.
  if (hSemaphore == 0 || StartTime <= 0 || PeriodTime <= 0 || StartTime == MAX_TIME) return E_INVALIDARG;
  {
    CAutoLock lock(this);
    StartScheduler();
    const DWORD_PTR cookie = m_nextCookie++;
    m_advises[cookie] = Advise{StartTime, PeriodTime, reinterpret_cast<HANDLE>(hSemaphore)};
    *pdwAdviseCookie = cookie;
  }
  m_changed.notify_all();
  return NOERROR;
}

// A one-shot advise that has fired is already erased, so its cookie gives S_FALSE. The thread is
// not woken; at worst it wakes at the old time and finds nothing due.
STDMETHODIMP CBaseReferenceClock::Unadvise(DWORD_PTR dwAdviseCookie) {
  CAutoLock lock(this);
  return m_advises.erase(dwAdviseCookie) != 0 ? S_OK : S_FALSE;
}

// A periodic advise is documented with a semaphore; callers that hand an event get it set.
void CBaseReferenceClock::SignalDue(Advise& advise) {
  if (advise.period == 0) {
    SetEvent(advise.handle);
  } else if (!ReleaseSemaphore(advise.handle, 1, NULL)) {
    SetEvent(advise.handle);
  }
}

void CBaseReferenceClock::SchedulerLoop() {
  CritSecLockable lockable{*this};
  CAutoLock lock(this);
  while (!m_bShutdown) {
    const REFERENCE_TIME now = GetPrivateTime();
    REFERENCE_TIME nextDue = MAX_TIME;
    for (auto it = m_advises.begin(); it != m_advises.end();) {
      Advise& advise = it->second;
      if (advise.due <= now) {
        SignalDue(advise);
        if (advise.period == 0) {
          it = m_advises.erase(it);
          continue;
        }
        // Periods missed while late are not replayed one by one.
        const REFERENCE_TIME missed = (now - advise.due) / advise.period + 1;
        // With due 1000, period 300 and now 1700, missed is 700 / 300 + 1 = 3 and the next due
        // time is 1900. The handle was signalled once, and the original phase is kept.
        advise.due += missed * advise.period;
      }
      if (advise.due < nextDue) nextDue = advise.due;
      ++it;
    }
    if (nextDue == MAX_TIME) {
      m_changed.wait(lockable);
    } else {
      // Converts 100-nanosecond units to microseconds and rounds up, so the wait does not end just
      // short of the due time: 25 units become 3 microseconds.
      const auto wait = std::chrono::microseconds((nextDue - now) / 10 + 1);
      m_changed.wait_for(lockable, wait);
    }
  }
}
