// CBasePin: connection by media-type agreement. Connect tries a fully specified type
// directly; otherwise the receiving pin's types and then this pin's own (or the other way
// round with m_bTryMyTypesFirst), each filtered by the partial type given.
#include <amfilter.h>
#include <wchar_util.h>

CBasePin::CBasePin(LPCTSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT*,
                   LPCWSTR pName, PIN_DIRECTION dir)
    : CUnknown(pObjectName, NULL),
      m_pName(lumora::wtext::Duplicate(pName)),
      m_Connected(NULL),
      m_dir(dir),
      m_pLock(pLock),
      m_bRunTimeError(false),
      m_bCanReconnectWhenActive(false),
      m_bTryMyTypesFirst(false),
      m_pFilter(pFilter),
      m_pQSink(NULL),
      m_TypeVersion(1),
      m_tStart(),
      m_tStop(MAX_TIME),
      m_dRate(1.0) {}

CBasePin::~CBasePin() {
  delete[] m_pName;
  if (m_Connected != NULL) {
    m_Connected->Release();
    m_Connected = NULL;
  }
}

STDMETHODIMP CBasePin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IPin) return GetInterface(static_cast<IPin*>(this), ppv);
  if (riid == IID_IQualityControl) return GetInterface(static_cast<IQualityControl*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// A pin lives as long as its filter: its references are the filter's.
STDMETHODIMP_(ULONG) CBasePin::NonDelegatingAddRef() { return m_pFilter->AddRef(); }
STDMETHODIMP_(ULONG) CBasePin::NonDelegatingRelease() { return m_pFilter->Release(); }

STDMETHODIMP CBasePin::Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) {
  CheckPointer(pReceivePin, E_POINTER);
  CAutoLock cObjectLock(m_pLock);
  if (m_Connected != NULL) return VFW_E_ALREADY_CONNECTED;
  if (!IsStopped() && !m_bCanReconnectWhenActive) return VFW_E_NOT_STOPPED;
  return AgreeMediaType(pReceivePin, reinterpret_cast<const CMediaType*>(pmt));
}

HRESULT CBasePin::AttemptConnection(IPin* pReceivePin, const CMediaType* pmt) {
  HRESULT hr = CheckConnect(pReceivePin);
  if (FAILED(hr)) {
    BreakConnect();
    return hr;
  }
  hr = CheckMediaType(pmt);
  if (hr == NOERROR) {
    m_Connected = pReceivePin;
    m_Connected->AddRef();
    hr = SetMediaType(pmt);
    if (SUCCEEDED(hr)) {
      hr = pReceivePin->ReceiveConnection(static_cast<IPin*>(this), pmt);
      if (SUCCEEDED(hr)) {
        hr = CompleteConnect(pReceivePin);
        if (SUCCEEDED(hr)) return hr;
        pReceivePin->Disconnect();
      }
    }
  } else if (SUCCEEDED(hr) || hr == E_FAIL || hr == E_INVALIDARG) {
    // A check that answers S_FALSE or a generic failure means the type is refused.
    hr = VFW_E_TYPE_NOT_ACCEPTED;
  }
  if (m_Connected != NULL) {
    m_Connected->Release();
    m_Connected = NULL;
  }
  BreakConnect();
  return hr;
}

HRESULT CBasePin::TryMediaTypes(IPin* pReceivePin, const CMediaType* pmt, IEnumMediaTypes* pEnum) {
  HRESULT hr = pEnum->Reset();
  if (FAILED(hr)) return hr;
  HRESULT hrFailure = S_OK;
  for (;;) {
    AM_MEDIA_TYPE* pMediaType = NULL;
    ULONG ulMediaCount = 0;
    hr = pEnum->Next(1, &pMediaType, &ulMediaCount);
    if (hr != S_OK || ulMediaCount != 1) {
      if (hrFailure == S_OK) hrFailure = VFW_E_NO_ACCEPTABLE_TYPES;
      return hrFailure;
    }
    CMediaType* candidate = reinterpret_cast<CMediaType*>(pMediaType);
    if (pmt == NULL || candidate->MatchesPartial(pmt)) {
      hr = AttemptConnection(pReceivePin, candidate);
      // The most telling failure is kept: a refused type says less than anything else.
      if (FAILED(hr) && SUCCEEDED(hrFailure) && hr != E_FAIL && hr != E_INVALIDARG &&
          hr != VFW_E_TYPE_NOT_ACCEPTED) {
        hrFailure = hr;
      }
    } else {
      hr = VFW_E_NO_ACCEPTABLE_TYPES;
    }
    DeleteMediaType(pMediaType);
    if (hr == S_OK) return hr;
  }
}

HRESULT CBasePin::AgreeMediaType(IPin* pReceivePin, const CMediaType* pmt) {
  if (pmt != NULL && !pmt->IsPartiallySpecified()) return AttemptConnection(pReceivePin, pmt);
  HRESULT hrFailure = VFW_E_NO_ACCEPTABLE_TYPES;
  for (int i = 0; i < 2; i++) {
    IEnumMediaTypes* pEnumMediaTypes = NULL;
    HRESULT hr = (i == (m_bTryMyTypesFirst ? 1 : 0)) ? pReceivePin->EnumMediaTypes(&pEnumMediaTypes)
                                                     : EnumMediaTypes(&pEnumMediaTypes);
    if (SUCCEEDED(hr)) {
      hr = TryMediaTypes(pReceivePin, pmt, pEnumMediaTypes);
      pEnumMediaTypes->Release();
      if (SUCCEEDED(hr)) return NOERROR;
      if (hr != E_FAIL && hr != E_INVALIDARG && hr != VFW_E_TYPE_NOT_ACCEPTED) hrFailure = hr;
    }
  }
  return hrFailure;
}

STDMETHODIMP CBasePin::ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) {
  CheckPointer(pConnector, E_POINTER);
  CheckPointer(pmt, E_POINTER);
  CAutoLock cObjectLock(m_pLock);
  if (m_Connected != NULL) return VFW_E_ALREADY_CONNECTED;
  if (!IsStopped() && !m_bCanReconnectWhenActive) return VFW_E_NOT_STOPPED;
  HRESULT hr = CheckConnect(pConnector);
  if (FAILED(hr)) {
    BreakConnect();
    return hr;
  }
  const CMediaType* pcmt = reinterpret_cast<const CMediaType*>(pmt);
  hr = CheckMediaType(pcmt);
  if (hr != NOERROR) {
    BreakConnect();
    if (SUCCEEDED(hr) || hr == E_FAIL || hr == E_INVALIDARG) hr = VFW_E_TYPE_NOT_ACCEPTED;
    return hr;
  }
  m_Connected = pConnector;
  m_Connected->AddRef();
  hr = SetMediaType(pcmt);
  if (SUCCEEDED(hr)) {
    hr = CompleteConnect(pConnector);
    if (SUCCEEDED(hr)) return NOERROR;
  }
  m_Connected->Release();
  m_Connected = NULL;
  BreakConnect();
  return hr;
}

STDMETHODIMP CBasePin::Disconnect() {
  CAutoLock cObjectLock(m_pLock);
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  return DisconnectInternal();
}

HRESULT CBasePin::DisconnectInternal() {
  if (m_Connected == NULL) return S_FALSE;
  const HRESULT hr = BreakConnect();
  if (FAILED(hr)) return hr;
  m_Connected->Release();
  m_Connected = NULL;
  return S_OK;
}

STDMETHODIMP CBasePin::ConnectedTo(IPin** pPin) {
  CheckPointer(pPin, E_POINTER);
  IPin* pConnected = m_Connected;
  *pPin = pConnected;
  if (pConnected == NULL) return VFW_E_NOT_CONNECTED;
  pConnected->AddRef();
  return S_OK;
}

STDMETHODIMP CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* pmt) {
  CheckPointer(pmt, E_POINTER);
  CAutoLock cObjectLock(m_pLock);
  if (IsConnected()) return CopyMediaType(pmt, &m_mt);
  reinterpret_cast<CMediaType*>(pmt)->InitMediaType();
  return VFW_E_NOT_CONNECTED;
}

STDMETHODIMP CBasePin::QueryPinInfo(PIN_INFO* pInfo) {
  CheckPointer(pInfo, E_POINTER);
  pInfo->pFilter = m_pFilter;
  if (m_pFilter != NULL) m_pFilter->AddRef();
  lumora::wtext::CopyBounded(pInfo->achName, MAX_PIN_NAME, m_pName);
  pInfo->dir = m_dir;
  return NOERROR;
}

STDMETHODIMP CBasePin::QueryDirection(PIN_DIRECTION* pPinDir) {
  CheckPointer(pPinDir, E_POINTER);
  *pPinDir = m_dir;
  return NOERROR;
}

STDMETHODIMP CBasePin::QueryId(LPWSTR* Id) { return AMGetWideString(Name(), Id); }

// A failure of the check is reported as S_FALSE: the type is not accepted.
STDMETHODIMP CBasePin::QueryAccept(const AM_MEDIA_TYPE* pmt) {
  CheckPointer(pmt, E_POINTER);
  HRESULT hr = CheckMediaType(reinterpret_cast<const CMediaType*>(pmt));
  if (FAILED(hr)) hr = S_FALSE;
  return hr;
}

STDMETHODIMP CBasePin::EnumMediaTypes(IEnumMediaTypes** ppEnum) {
  CheckPointer(ppEnum, E_POINTER);
  *ppEnum = new CEnumMediaTypes(this, NULL);
  return NOERROR;
}

STDMETHODIMP CBasePin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }

STDMETHODIMP CBasePin::EndOfStream() { return S_OK; }

STDMETHODIMP CBasePin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
  m_tStart = tStart;
  m_tStop = tStop;
  m_dRate = dRate;
  return S_OK;
}

STDMETHODIMP CBasePin::Notify(IBaseFilter*, Quality) { return E_NOTIMPL; }

STDMETHODIMP CBasePin::SetSink(IQualityControl* piqc) {
  CAutoLock cObjectLock(m_pLock);
  m_pQSink = piqc;
  return NOERROR;
}

LONG CBasePin::GetMediaTypeVersion() { return m_TypeVersion; }
void CBasePin::IncrementTypeVersion() { __atomic_add_fetch(&m_TypeVersion, 1, __ATOMIC_ACQ_REL); }

HRESULT CBasePin::Active() { return NOERROR; }
HRESULT CBasePin::Inactive() {
  m_bRunTimeError = false;
  return NOERROR;
}
HRESULT CBasePin::Run(REFERENCE_TIME) { return NOERROR; }

HRESULT CBasePin::SetMediaType(const CMediaType* pmt) {
  const HRESULT hr = m_mt.Set(*pmt);
  return FAILED(hr) ? hr : NOERROR;
}

HRESULT CBasePin::CheckConnect(IPin* pPin) {
  PIN_DIRECTION pd;
  pPin->QueryDirection(&pd);
  if (pd == m_dir) return VFW_E_INVALID_DIRECTION;
  return NOERROR;
}

HRESULT CBasePin::BreakConnect() { return NOERROR; }
HRESULT CBasePin::CompleteConnect(IPin*) { return NOERROR; }
HRESULT CBasePin::GetMediaType(int, CMediaType*) { return E_UNEXPECTED; }
