// CSystemClock, the graph's default clock, served by libplatform as CLSID_SystemClock.
#include <sysclock.h>
#include <com_internal.h>

// Timekeeping is left to CBaseReferenceClock; this code adds creation by class ID, two more
// interfaces and a way to shift the clock. A file-scope registrar pairs the class ID with a
// creation function, which passes CreateInstance to the shared class library helper.
CSystemClock::CSystemClock(LPCTSTR pName, LPUNKNOWN pUnk, HRESULT* phr) : CBaseReferenceClock(pName, pUnk, phr) {}

CUnknown* CALLBACK CSystemClock::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
  return new CSystemClock(NAME("System reference clock"), pUnk, phr);
}

STDMETHODIMP CSystemClock::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  // Each cast selects the matching base of this object; identifiers not matched here fall through
  // to the base clock.
  if (riid == IID_IPersist) return GetInterface(static_cast<IPersist*>(this), ppv);
  if (riid == IID_IAMClockAdjust) return GetInterface(static_cast<IAMClockAdjust*>(this), ppv);
  return CBaseReferenceClock::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CSystemClock::GetClassID(CLSID* pClsID) {
  CheckPointer(pClsID, E_POINTER);
  *pClsID = CLSID_SystemClock;
  return NOERROR;
}

// The base clock's result goes back unchanged.
STDMETHODIMP CSystemClock::SetClockDelta(REFERENCE_TIME rtDelta) { return SetTimeDelta(rtDelta); }

namespace {

HRESULT CreateSystemClockObject(IUnknown* outer, REFIID riid, void** ppv) {
  return lumora::platform::CreateClassLibraryObject(&CSystemClock::CreateInstance, outer, riid, ppv);
}

const lumora::platform::PlatformClassRegistrar g_systemClockClass(CLSID_SystemClock, &CreateSystemClockObject);

}  // namespace
