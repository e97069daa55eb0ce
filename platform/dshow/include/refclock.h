// CBaseReferenceClock: IReferenceClock over a private time source (GetPrivateTime), with
// one-shot advises (an event set when the clock reaches a time) and periodic advises (a
// semaphore released every period) served by one scheduling thread per clock, made on the
// first advise. A derived clock whose GetPrivateTime uses its own members must clear its
// advises (Unadvise) before those members go.
#pragma once

#include <amfilter.h>

#include <map>
#include <memory>
#include <thread>

class CBaseReferenceClock : public CUnknown, public IReferenceClock, public CCritSec {
 public:
  CBaseReferenceClock(LPCTSTR pName, LPUNKNOWN pUnk, HRESULT* phr);
  virtual ~CBaseReferenceClock();

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // Never goes back: S_FALSE when the time has not moved since the last call.
  STDMETHODIMP GetTime(REFERENCE_TIME* pTime) override;
  STDMETHODIMP AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, HEVENT hEvent,
                          DWORD_PTR* pdwAdviseCookie) override;
  STDMETHODIMP AdvisePeriodic(REFERENCE_TIME StartTime, REFERENCE_TIME PeriodTime,
                              HSEMAPHORE hSemaphore, DWORD_PTR* pdwAdviseCookie) override;
  STDMETHODIMP Unadvise(DWORD_PTR dwAdviseCookie) override;

  // The monotonic clock in 100-nanosecond units plus the delta set by SetTimeDelta.
  virtual REFERENCE_TIME GetPrivateTime();
  STDMETHODIMP SetTimeDelta(const REFERENCE_TIME& TimeDelta);

 private:
  struct Advise {
    REFERENCE_TIME due;
    REFERENCE_TIME period;  // 0 for a one-shot advise
    HANDLE handle;
  };

  void SchedulerLoop();
  void StartScheduler();
  void StopScheduler();
  void SignalDue(Advise& advise);

  REFERENCE_TIME m_rtPrivateTime;
  REFERENCE_TIME m_rtLastGotTime;
  REFERENCE_TIME m_rtDelta;
  std::map<DWORD_PTR, Advise> m_advises;
  DWORD_PTR m_nextCookie;
  std::condition_variable_any m_changed;
  bool m_bShutdown;
  std::thread m_scheduler;
};
