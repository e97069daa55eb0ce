// CSystemClock: the system reference clock (CLSID_SystemClock), served by libplatform.
#pragma once

#include <refclock.h>

// Extends the base reference clock with IAMClockAdjust, through which a caller hands in a delta,
// and IPersist, which reports the class id; CreateInstance is the static factory.
class CSystemClock : public CBaseReferenceClock, public IAMClockAdjust, public IPersist {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
  CSystemClock(LPCTSTR pName, LPUNKNOWN pUnk, HRESULT* phr);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  STDMETHODIMP GetClassID(CLSID* pClsID) override;
  STDMETHODIMP SetClockDelta(REFERENCE_TIME rtDelta) override;
};
