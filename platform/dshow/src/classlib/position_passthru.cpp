// CBaseDispatch, CMediaPosition and CPosPassThru. The pass-through asks the pin connected
// to its (input) pin for IMediaSeeking or IMediaPosition on every call, so it follows
// reconnections.
#include <ctlutil.h>

// No type information is offered. The count is set to 0 before E_NOTIMPL, so a caller that ignores
// the result still reads "none".
HRESULT CBaseDispatch::GetTypeInfoCount(UINT* pctinfo) {
  CheckPointer(pctinfo, E_POINTER);
  *pctinfo = 0;
  return E_NOTIMPL;
}

// Clears the output pointer before failing, so a caller that tests or releases it afterwards does
// not touch an uninitialised value.
HRESULT CBaseDispatch::GetTypeInfo(REFIID, UINT, LCID, ITypeInfo** pptinfo) {
  CheckPointer(pptinfo, E_POINTER);
  *pptinfo = NULL;
  return E_NOTIMPL;
}

// Writes nothing to the DISPID array, so its contents mean nothing after this call.
HRESULT CBaseDispatch::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

CMediaPosition::CMediaPosition(LPCTSTR name, LPUNKNOWN pUnk) : CUnknown(name, pUnk) {}
// The HRESULT argument is left unnamed and unwritten, so the caller's value stays as it was.
CMediaPosition::CMediaPosition(LPCTSTR name, LPUNKNOWN pUnk, HRESULT*) : CUnknown(name, pUnk) {}

STDMETHODIMP CMediaPosition::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  // IMediaPosition derives from IDispatch, so this request and the next are served through the
  // same base. The casts select the interface pointer that must be returned instead of the address
  // of the whole object.
  if (riid == IID_IMediaPosition) return GetInterface(static_cast<IMediaPosition*>(this), ppv);
  if (riid == IID_IDispatch) return GetInterface(static_cast<IDispatch*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CMediaPosition::GetTypeInfoCount(UINT* pctinfo) { return m_basedisp.GetTypeInfoCount(pctinfo); }
STDMETHODIMP CMediaPosition::GetTypeInfo(UINT itinfo, LCID lcid, ITypeInfo** pptinfo) {
  return m_basedisp.GetTypeInfo(IID_IMediaPosition, itinfo, lcid, pptinfo);
}
STDMETHODIMP CMediaPosition::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                           DISPID* rgdispid) {
  return m_basedisp.GetIDsOfNames(riid, rgszNames, cNames, lcid, rgdispid);
}
// Automation calls by DISPID are refused, so position control has to go through the IMediaPosition
// methods themselves.
STDMETHODIMP CMediaPosition::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

// *phr is written only for a null pin, so the caller must set it to a success code first. The
// object is constructed even then, and its forwarders would answer E_NOTIMPL because both peer
// lookups test m_pPin.
CPosPassThru::CPosPassThru(LPCTSTR pName, LPUNKNOWN pUnk, HRESULT* phr, IPin* pPin)
    : CMediaPosition(pName, pUnk), m_pPin(pPin) {
  if (pPin == NULL && phr != NULL) *phr = E_POINTER;
}

STDMETHODIMP CPosPassThru::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  *ppv = NULL;
  // IMediaSeeking is added at this level; IMediaPosition and IDispatch are left to CMediaPosition,
  // and the rest to CUnknown.
  if (riid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
  return CMediaPosition::NonDelegatingQueryInterface(riid, ppv);
}

// Finds IMediaPosition on the pin at the other end of the connection. No pin, no connection and a
// peer without the interface all become E_NOTIMPL, so callers cannot tell them apart. On success
// the caller owns one reference and must release it.
HRESULT CPosPassThru::GetPeer(IMediaPosition** ppMP) {
  *ppMP = NULL;
  if (m_pPin == NULL) return E_NOTIMPL;
  IPin* pConnected = NULL;
  HRESULT hr = m_pPin->ConnectedTo(&pConnected);
  if (FAILED(hr)) return E_NOTIMPL;
  hr = pConnected->QueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(ppMP));
  // Drops the reference that ConnectedTo added. The queried interface carries its own, so *ppMP
  // stays valid after this.
  pConnected->Release();
  return FAILED(hr) ? E_NOTIMPL : S_OK;
}

// The IMediaSeeking twin of GetPeer, with the same E_NOTIMPL mapping and the same reference for
// the caller to release.
HRESULT CPosPassThru::GetPeerSeeking(IMediaSeeking** ppMS) {
  *ppMS = NULL;
  if (m_pPin == NULL) return E_NOTIMPL;
  IPin* pConnected = NULL;
  HRESULT hr = m_pPin->ConnectedTo(&pConnected);
  if (FAILED(hr)) return E_NOTIMPL;
  hr = pConnected->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(ppMS));
  pConnected->Release();
  return FAILED(hr) ? E_NOTIMPL : S_OK;
}

// Each forwarder gets the upstream interface, makes the call and lets it go.
#define FORWARD_SEEKING(call)                     \
  IMediaSeeking* pMS = NULL;                      \
  HRESULT hr = GetPeerSeeking(&pMS);              \
  if (FAILED(hr)) return hr;                      \
  hr = pMS->call;                                 \
  pMS->Release();                                 \
  return hr

// Must be the last statement of a method, since it declares locals and ends in a return. The
// argument is pasted after "pMP->", so it has to be a method name with its arguments; the
// parentheses keep commas inside it from splitting the macro argument. The result of the call is
// kept in hr across Release.
#define FORWARD_POSITION(call)                    \
  IMediaPosition* pMP = NULL;                     \
  HRESULT hr = GetPeer(&pMP);                     \
  if (FAILED(hr)) return hr;                      \
  hr = pMP->call;                                 \
  pMP->Release();                                 \
  return hr

STDMETHODIMP CPosPassThru::GetCapabilities(DWORD* pCapabilities) { FORWARD_SEEKING(GetCapabilities(pCapabilities)); }
STDMETHODIMP CPosPassThru::CheckCapabilities(DWORD* pCapabilities) {
  FORWARD_SEEKING(CheckCapabilities(pCapabilities));
}
STDMETHODIMP CPosPassThru::IsFormatSupported(const GUID* pFormat) { FORWARD_SEEKING(IsFormatSupported(pFormat)); }
STDMETHODIMP CPosPassThru::QueryPreferredFormat(GUID* pFormat) { FORWARD_SEEKING(QueryPreferredFormat(pFormat)); }
// The time format is kept by the peer and not here, so after a reconnection the new peer's own
// format applies.
STDMETHODIMP CPosPassThru::SetTimeFormat(const GUID* pFormat) { FORWARD_SEEKING(SetTimeFormat(pFormat)); }
STDMETHODIMP CPosPassThru::GetTimeFormat(GUID* pFormat) { FORWARD_SEEKING(GetTimeFormat(pFormat)); }
STDMETHODIMP CPosPassThru::IsUsingTimeFormat(const GUID* pFormat) { FORWARD_SEEKING(IsUsingTimeFormat(pFormat)); }
STDMETHODIMP CPosPassThru::ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                             const GUID* pSourceFormat) {
  FORWARD_SEEKING(ConvertTimeFormat(pTarget, pTargetFormat, Source, pSourceFormat));
}
// The position pointers go to the peer as they are, so whatever it writes back reaches the caller
// directly and no offset is applied on the way.
STDMETHODIMP CPosPassThru::SetPositions(LONGLONG* pCurrent, DWORD CurrentFlags, LONGLONG* pStop, DWORD StopFlags) {
  FORWARD_SEEKING(SetPositions(pCurrent, CurrentFlags, pStop, StopFlags));
}
STDMETHODIMP CPosPassThru::GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) {
  FORWARD_SEEKING(GetPositions(pCurrent, pStop));
}
STDMETHODIMP CPosPassThru::GetCurrentPosition(LONGLONG* pCurrent) { FORWARD_SEEKING(GetCurrentPosition(pCurrent)); }
STDMETHODIMP CPosPassThru::GetStopPosition(LONGLONG* pStop) { FORWARD_SEEKING(GetStopPosition(pStop)); }
STDMETHODIMP CPosPassThru::SetRate(double dRate) { FORWARD_SEEKING(SetRate(dRate)); }
STDMETHODIMP CPosPassThru::GetRate(double* pdRate) { FORWARD_SEEKING(GetRate(pdRate)); }
STDMETHODIMP CPosPassThru::GetDuration(LONGLONG* pDuration) { FORWARD_SEEKING(GetDuration(pDuration)); }
STDMETHODIMP CPosPassThru::GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) {
  FORWARD_SEEKING(GetAvailable(pEarliest, pLatest));
}
STDMETHODIMP CPosPassThru::GetPreroll(LONGLONG* pllPreroll) { FORWARD_SEEKING(GetPreroll(pllPreroll)); }

STDMETHODIMP CPosPassThru::get_Duration(REFTIME* plength) { FORWARD_POSITION(get_Duration(plength)); }
STDMETHODIMP CPosPassThru::get_CurrentPosition(REFTIME* pllTime) { FORWARD_POSITION(get_CurrentPosition(pllTime)); }
STDMETHODIMP CPosPassThru::put_CurrentPosition(REFTIME llTime) { FORWARD_POSITION(put_CurrentPosition(llTime)); }
STDMETHODIMP CPosPassThru::get_StopTime(REFTIME* pllTime) { FORWARD_POSITION(get_StopTime(pllTime)); }
STDMETHODIMP CPosPassThru::put_StopTime(REFTIME llTime) { FORWARD_POSITION(put_StopTime(llTime)); }
STDMETHODIMP CPosPassThru::get_PrerollTime(REFTIME* pllTime) { FORWARD_POSITION(get_PrerollTime(pllTime)); }
STDMETHODIMP CPosPassThru::put_PrerollTime(REFTIME llTime) { FORWARD_POSITION(put_PrerollTime(llTime)); }
STDMETHODIMP CPosPassThru::get_Rate(double* pdRate) { FORWARD_POSITION(get_Rate(pdRate)); }
STDMETHODIMP CPosPassThru::put_Rate(double dRate) {
  // A zero rate is turned down before the peer is looked up, so it gives E_INVALIDARG even when
  // the pin is not connected.
  if (dRate == 0.0) return E_INVALIDARG;
  FORWARD_POSITION(put_Rate(dRate));
}
STDMETHODIMP CPosPassThru::CanSeekForward(LONG* pCanSeekForward) { FORWARD_POSITION(CanSeekForward(pCanSeekForward)); }
STDMETHODIMP CPosPassThru::CanSeekBackward(LONG* pCanSeekBackward) {
  FORWARD_POSITION(CanSeekBackward(pCanSeekBackward));
}

// Makes a pass-through for pPin and hands back its non-delegating IUnknown. The BOOL argument is
// ignored. On failure *ppPassThru stays NULL.
STDAPI CreatePosPassThru(LPUNKNOWN pAgg, BOOL, IPin* pPin, IUnknown** ppPassThru) {
  CheckPointer(ppPassThru, E_POINTER);
  *ppPassThru = NULL;
  // Has to start as success, because the constructor writes it only when the pin is null.
  HRESULT hr = S_OK;
  CPosPassThru* pPassThru = new CPosPassThru(NAME("Position pass-through"), pAgg, &hr, pPin);
  if (FAILED(hr)) {
    // No reference has been handed out yet, so the object is deleted directly instead of being
    // released.
    delete pPassThru;
    return hr;
  }
  // The inner unknown: the aggregating object owns the pass-through through it.
  return pPassThru->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppPassThru));
}
