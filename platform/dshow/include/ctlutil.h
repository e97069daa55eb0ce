// Dispatch and position helpers: CBaseDispatch (IDispatch slots answering E_NOTIMPL, as no
// type library exists here), CMediaPosition, and CPosPassThru, which answers IMediaPosition
// and IMediaSeeking of a filter by forwarding to the pin upstream of its input pin.
#pragma once

#include <amfilter.h>

#define OATRUE (-1)
#define OAFALSE (0)

class CBaseDispatch {
 public:
  CBaseDispatch() = default;
  HRESULT GetTypeInfoCount(UINT* pctinfo);
  HRESULT GetTypeInfo(REFIID riid, UINT itinfo, LCID lcid, ITypeInfo** pptinfo);
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                        DISPID* rgdispid);
};

class CMediaPosition : public IMediaPosition, public CUnknown {
 protected:
  CBaseDispatch m_basedisp;

 public:
  CMediaPosition(LPCTSTR, LPUNKNOWN);
  CMediaPosition(LPCTSTR, LPUNKNOWN, HRESULT* phr);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
  STDMETHODIMP GetTypeInfo(UINT itinfo, LCID lcid, ITypeInfo** pptinfo) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                             DISPID* rgdispid) override;
  STDMETHODIMP Invoke(DISPID dispidMember, REFIID riid, LCID lcid, WORD wFlags,
                      DISPPARAMS* pdispparams, VARIANT* pvarResult, EXCEPINFO* pexcepinfo,
                      UINT* puArgErr) override;
};

class CPosPassThru : public IMediaSeeking, public CMediaPosition {
  IPin* m_pPin;  // no reference: the pin belongs to the object that owns this one

  HRESULT GetPeer(IMediaPosition** ppMP);
  HRESULT GetPeerSeeking(IMediaSeeking** ppMS);

 public:
  CPosPassThru(LPCTSTR, LPUNKNOWN, HRESULT*, IPin*);
  DECLARE_IUNKNOWN

  HRESULT SetPin(IPin* pPin) {
    m_pPin = pPin;
    return S_OK;
  }
  HRESULT ForceRefresh() { return S_OK; }

  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IMediaSeeking
  STDMETHODIMP GetCapabilities(DWORD* pCapabilities) override;
  STDMETHODIMP CheckCapabilities(DWORD* pCapabilities) override;
  STDMETHODIMP SetTimeFormat(const GUID* pFormat) override;
  STDMETHODIMP GetTimeFormat(GUID* pFormat) override;
  STDMETHODIMP IsUsingTimeFormat(const GUID* pFormat) override;
  STDMETHODIMP IsFormatSupported(const GUID* pFormat) override;
  STDMETHODIMP QueryPreferredFormat(GUID* pFormat) override;
  STDMETHODIMP ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                 const GUID* pSourceFormat) override;
  STDMETHODIMP SetPositions(LONGLONG* pCurrent, DWORD CurrentFlags, LONGLONG* pStop,
                            DWORD StopFlags) override;
  STDMETHODIMP GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) override;
  STDMETHODIMP GetCurrentPosition(LONGLONG* pCurrent) override;
  STDMETHODIMP GetStopPosition(LONGLONG* pStop) override;
  STDMETHODIMP SetRate(double dRate) override;
  STDMETHODIMP GetRate(double* pdRate) override;
  STDMETHODIMP GetDuration(LONGLONG* pDuration) override;
  STDMETHODIMP GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) override;
  STDMETHODIMP GetPreroll(LONGLONG* pllPreroll) override;

  // IMediaPosition
  STDMETHODIMP get_Duration(REFTIME* plength) override;
  STDMETHODIMP put_CurrentPosition(REFTIME llTime) override;
  STDMETHODIMP get_StopTime(REFTIME* pllTime) override;
  STDMETHODIMP put_StopTime(REFTIME llTime) override;
  STDMETHODIMP get_PrerollTime(REFTIME* pllTime) override;
  STDMETHODIMP put_PrerollTime(REFTIME llTime) override;
  STDMETHODIMP get_Rate(double* pdRate) override;
  STDMETHODIMP put_Rate(double dRate) override;
  STDMETHODIMP get_CurrentPosition(REFTIME* pllTime) override;
  STDMETHODIMP CanSeekForward(LONG* pCanSeekForward) override;
  STDMETHODIMP CanSeekBackward(LONG* pCanSeekBackward) override;
};

// Makes a position pass-through aggregated by `pAgg` over `pPin` (an input pin) and hands out
// its inner IUnknown. `bRenderer` is accepted; the pass-through behaves the same either way.
STDAPI CreatePosPassThru(LPUNKNOWN pAgg, BOOL bRenderer, IPin* pPin, IUnknown** ppPassThru);
