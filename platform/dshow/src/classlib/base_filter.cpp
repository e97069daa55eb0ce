// CBaseFilter: state changes walk the connected pins (Active on pause from stopped, Run on
// run, Inactive on stop), as the class library does; events go to the graph's sink.
#include <amfilter.h>
#include <dllsetup.h>
#include <wchar_util.h>

CBaseFilter::CBaseFilter(LPCTSTR pName, LPUNKNOWN pUnk, CCritSec* pLock, REFCLSID clsid)
    : CUnknown(pName, pUnk) {
  InitFilter(pName, pLock, clsid);
}

CBaseFilter::CBaseFilter(LPCTSTR pName, LPUNKNOWN pUnk, CCritSec* pLock, REFCLSID clsid, HRESULT*)
    : CUnknown(pName, pUnk) {
  InitFilter(pName, pLock, clsid);
}

void CBaseFilter::InitFilter(LPCTSTR, CCritSec* pLock, REFCLSID clsid) {
  SetState(State_Stopped);
  m_pClock = NULL;
  m_clsid = clsid;
  m_pLock = pLock;
  m_pName = NULL;
  m_pGraph = NULL;
  m_pSink = NULL;
  m_PinVersion = 1;
}

CBaseFilter::~CBaseFilter() {
  delete[] m_pName;
  if (m_pClock != NULL) {
    m_pClock->Release();
    m_pClock = NULL;
  }
}

STDMETHODIMP CBaseFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IBaseFilter) return GetInterface(static_cast<IBaseFilter*>(this), ppv);
  if (riid == IID_IMediaFilter) return GetInterface(static_cast<IMediaFilter*>(this), ppv);
  if (riid == IID_IPersist) return GetInterface(static_cast<IPersist*>(this), ppv);
  if (riid == IID_IAMovieSetup) return GetInterface(static_cast<IAMovieSetup*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBaseFilter::GetClassID(CLSID* pClsID) {
  CheckPointer(pClsID, E_POINTER);
  *pClsID = m_clsid;
  return NOERROR;
}

STDMETHODIMP CBaseFilter::GetState(DWORD, FILTER_STATE* State) {
  CheckPointer(State, E_POINTER);
  *State = StateNow();
  return S_OK;
}

STDMETHODIMP CBaseFilter::SetSyncSource(IReferenceClock* pClock) {
  CAutoLock cObjectLock(m_pLock);
  if (pClock != NULL) pClock->AddRef();
  if (m_pClock != NULL) m_pClock->Release();
  m_pClock = pClock;
  return NOERROR;
}

STDMETHODIMP CBaseFilter::GetSyncSource(IReferenceClock** pClock) {
  CheckPointer(pClock, E_POINTER);
  CAutoLock cObjectLock(m_pLock);
  if (m_pClock != NULL) m_pClock->AddRef();
  *pClock = m_pClock;
  return NOERROR;
}

STDMETHODIMP CBaseFilter::Stop() {
  CAutoLock cObjectLock(m_pLock);
  HRESULT hr = NOERROR;
  if (m_State != State_Stopped) {
    const int cPins = GetPinCount();
    for (int c = 0; c < cPins; c++) {
      CBasePin* pPin = GetPin(c);
      if (pPin == NULL) break;
      // Every connected pin is made inactive even after a failure; the first failure wins.
      if (pPin->IsConnected()) {
        const HRESULT hrTmp = pPin->Inactive();
        if (FAILED(hrTmp) && SUCCEEDED(hr)) hr = hrTmp;
      }
    }
  }
  SetState(State_Stopped);
  return hr;
}

STDMETHODIMP CBaseFilter::Pause() {
  CAutoLock cObjectLock(m_pLock);
  if (m_State == State_Stopped) {
    const int cPins = GetPinCount();
    for (int c = 0; c < cPins; c++) {
      CBasePin* pPin = GetPin(c);
      if (pPin == NULL) break;
      if (pPin->IsConnected()) {
        const HRESULT hr = pPin->Active();
        if (FAILED(hr)) return hr;
      }
    }
  }
  SetState(State_Paused);
  return S_OK;
}

STDMETHODIMP CBaseFilter::Run(REFERENCE_TIME tStart) {
  CAutoLock cObjectLock(m_pLock);
  m_tStart = tStart;
  if (m_State == State_Stopped) {
    const HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  if (m_State != State_Running) {
    const int cPins = GetPinCount();
    for (int c = 0; c < cPins; c++) {
      CBasePin* pPin = GetPin(c);
      if (pPin == NULL) break;
      if (pPin->IsConnected()) {
        const HRESULT hr = pPin->Run(tStart);
        if (FAILED(hr)) return hr;
      }
    }
  }
  SetState(State_Running);
  return S_OK;
}

HRESULT CBaseFilter::StreamTime(CRefTime& rtStream) {
  if (m_pClock == NULL) return VFW_E_NO_CLOCK;
  REFERENCE_TIME now = 0;
  const HRESULT hr = m_pClock->GetTime(&now);
  if (FAILED(hr)) return hr;
  rtStream = CRefTime(now - m_tStart.m_time);
  return S_OK;
}

STDMETHODIMP CBaseFilter::EnumPins(IEnumPins** ppEnum) {
  CheckPointer(ppEnum, E_POINTER);
  *ppEnum = new CEnumPins(this, NULL);
  return NOERROR;
}

STDMETHODIMP CBaseFilter::FindPin(LPCWSTR Id, IPin** ppPin) {
  CheckPointer(ppPin, E_POINTER);
  CAutoLock lck(m_pLock);
  const int iCount = GetPinCount();
  for (int i = 0; i < iCount; i++) {
    CBasePin* pPin = GetPin(i);
    if (pPin == NULL) continue;
    if (lumora::wtext::Compare(pPin->Name(), Id) == 0) {
      *ppPin = pPin;
      pPin->AddRef();
      return S_OK;
    }
  }
  *ppPin = NULL;
  return VFW_E_NOT_FOUND;
}

STDMETHODIMP CBaseFilter::QueryFilterInfo(FILTER_INFO* pInfo) {
  CheckPointer(pInfo, E_POINTER);
  lumora::wtext::CopyBounded(pInfo->achName, MAX_FILTER_NAME, m_pName);
  pInfo->pGraph = m_pGraph;
  if (m_pGraph != NULL) m_pGraph->AddRef();
  return NOERROR;
}

STDMETHODIMP CBaseFilter::JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) {
  CAutoLock cObjectLock(m_pLock);
  m_pGraph = pGraph;
  m_pSink = NULL;
  if (m_pGraph != NULL) {
    // The graph holds the filter, so the filter keeps no reference on the graph's sink.
    if (SUCCEEDED(m_pGraph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&m_pSink)))) {
      m_pSink->Release();
    } else {
      m_pSink = NULL;
    }
  }
  delete[] m_pName;
  m_pName = lumora::wtext::Duplicate(pName);
  return NOERROR;
}

STDMETHODIMP CBaseFilter::QueryVendorInfo(LPWSTR*) { return E_NOTIMPL; }

HRESULT CBaseFilter::NotifyEvent(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2) {
  IMediaEventSink* pSink = m_pSink;
  if (pSink == NULL) return S_OK;
  if (EventCode == EC_COMPLETE) EventParam2 = reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this));
  return pSink->Notify(EventCode, EventParam1, EventParam2);
}

HRESULT CBaseFilter::ReconnectPin(IPin* pPin, AM_MEDIA_TYPE const* pmt) {
  if (m_pGraph == NULL) return E_NOINTERFACE;
  IFilterGraph2* pGraph2 = NULL;
  HRESULT hr = m_pGraph->QueryInterface(IID_IFilterGraph2, reinterpret_cast<void**>(&pGraph2));
  if (SUCCEEDED(hr)) {
    hr = pGraph2->ReconnectEx(pPin, pmt);
    pGraph2->Release();
    return hr;
  }
  return m_pGraph->Reconnect(pPin);
}

LONG CBaseFilter::GetPinVersion() { return m_PinVersion; }
void CBaseFilter::IncrementPinVersion() { __atomic_add_fetch(&m_PinVersion, 1, __ATOMIC_ACQ_REL); }

namespace {

// Register and Unregister: the filter's setup data through the system filter mapper; S_FALSE
// for a filter that has none.
HRESULT SetupThroughMapper(LPAMOVIESETUP_FILTER psetupdata, BOOL bRegister) {
  if (psetupdata == NULL) return S_FALSE;
  IFilterMapper2* pIFM2 = NULL;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, NULL, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                reinterpret_cast<void**>(&pIFM2));
  if (SUCCEEDED(hr)) {
    hr = AMovieSetupRegisterFilter2(psetupdata, pIFM2, bRegister);
    pIFM2->Release();
  }
  return hr;
}

}  // namespace

STDMETHODIMP CBaseFilter::Register() { return SetupThroughMapper(GetSetupData(), TRUE); }

STDMETHODIMP CBaseFilter::Unregister() { return SetupThroughMapper(GetSetupData(), FALSE); }
