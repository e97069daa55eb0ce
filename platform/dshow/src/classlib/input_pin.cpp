// CBaseInputPin: IMemInputPin. Receive records the sample's properties and checks a media
// type attached to the sample: an accepted one becomes the pin's type, a refused one stops
// the stream with EC_ERRORABORT.
#include <amfilter.h>

CBaseInputPin::CBaseInputPin(LPCTSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr,
                             LPCWSTR pName)
    : CBasePin(pObjectName, pFilter, pLock, phr, pName, PINDIR_INPUT),
      m_pAllocator(NULL),
      m_bReadOnly(FALSE),
      m_bFlushing(FALSE) {
  ZeroMemory(&m_SampleProps, sizeof(m_SampleProps));
}

CBaseInputPin::~CBaseInputPin() {
  if (m_pAllocator != NULL) {
    m_pAllocator->Release();
    m_pAllocator = NULL;
  }
}

STDMETHODIMP CBaseInputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IMemInputPin) return GetInterface(static_cast<IMemInputPin*>(this), ppv);
  return CBasePin::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBaseInputPin::GetAllocator(IMemAllocator** ppAllocator) {
  CheckPointer(ppAllocator, E_POINTER);
  CAutoLock cObjectLock(m_pLock);
  if (m_pAllocator == NULL) {
    const HRESULT hr = CreateMemoryAllocator(&m_pAllocator);
    if (FAILED(hr)) return hr;
  }
  *ppAllocator = m_pAllocator;
  m_pAllocator->AddRef();
  return NOERROR;
}

STDMETHODIMP CBaseInputPin::NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly) {
  CheckPointer(pAllocator, E_POINTER);
  CAutoLock cObjectLock(m_pLock);
  IMemAllocator* pOldAllocator = m_pAllocator;
  pAllocator->AddRef();
  m_pAllocator = pAllocator;
  if (pOldAllocator != NULL) pOldAllocator->Release();
  m_bReadOnly = static_cast<BYTE>(bReadOnly);
  return NOERROR;
}

HRESULT CBaseInputPin::BreakConnect() {
  if (m_pAllocator != NULL) {
    const HRESULT hr = m_pAllocator->Decommit();
    if (FAILED(hr)) return hr;
    m_pAllocator->Release();
    m_pAllocator = NULL;
  }
  return S_OK;
}

STDMETHODIMP CBaseInputPin::Receive(IMediaSample* pSample) {
  CheckPointer(pSample, E_POINTER);
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;

  // A type copied out of a sample without IMediaSample2 is this call's to free.
  AM_MEDIA_TYPE* pOwnedType = NULL;
  IMediaSample2* pSample2 = NULL;
  if (SUCCEEDED(pSample->QueryInterface(IID_IMediaSample2, reinterpret_cast<void**>(&pSample2)))) {
    hr = pSample2->GetProperties(sizeof(m_SampleProps), reinterpret_cast<PBYTE>(&m_SampleProps));
    pSample2->Release();
    if (FAILED(hr)) return hr;
  } else {
    // A sample without IMediaSample2: build the properties from IMediaSample.
    m_SampleProps.cbData = sizeof(m_SampleProps);
    m_SampleProps.dwTypeSpecificFlags = 0;
    m_SampleProps.dwStreamId = AM_STREAM_MEDIA;
    m_SampleProps.dwSampleFlags = 0;
    if (pSample->IsDiscontinuity() == S_OK) m_SampleProps.dwSampleFlags |= AM_SAMPLE_DATADISCONTINUITY;
    if (pSample->IsPreroll() == S_OK) m_SampleProps.dwSampleFlags |= AM_SAMPLE_PREROLL;
    if (pSample->IsSyncPoint() == S_OK) m_SampleProps.dwSampleFlags |= AM_SAMPLE_SPLICEPOINT;
    const HRESULT hrTime = pSample->GetTime(&m_SampleProps.tStart, &m_SampleProps.tStop);
    if (SUCCEEDED(hrTime)) {
      m_SampleProps.dwSampleFlags |= AM_SAMPLE_TIMEVALID;
      if (hrTime == S_OK) m_SampleProps.dwSampleFlags |= AM_SAMPLE_STOPVALID;
    }
    m_SampleProps.pMediaType = NULL;
    if (pSample->GetMediaType(&m_SampleProps.pMediaType) == S_OK) {
      m_SampleProps.dwSampleFlags |= AM_SAMPLE_TYPECHANGED;
      pOwnedType = m_SampleProps.pMediaType;
    }
    pSample->GetPointer(&m_SampleProps.pbBuffer);
    m_SampleProps.lActual = pSample->GetActualDataLength();
    m_SampleProps.cbBuffer = pSample->GetSize();
  }

  if ((m_SampleProps.dwSampleFlags & AM_SAMPLE_TYPECHANGED) == 0) return NOERROR;

  const CMediaType* pNewType = reinterpret_cast<const CMediaType*>(m_SampleProps.pMediaType);
  hr = pNewType != NULL ? CheckMediaType(pNewType) : E_POINTER;
  if (hr == NOERROR) {
    hr = SetMediaType(pNewType);
  } else if (SUCCEEDED(hr)) {
    hr = VFW_E_TYPE_NOT_ACCEPTED;
  }
  if (pOwnedType != NULL) {
    DeleteMediaType(pOwnedType);
    m_SampleProps.pMediaType = NULL;
  }
  if (SUCCEEDED(hr)) return NOERROR;
  // A type this pin cannot take ends the stream: the graph hears why.
  m_bRunTimeError = true;
  EndOfStream();
  m_pFilter->NotifyEvent(EC_ERRORABORT, VFW_E_TYPE_NOT_ACCEPTED, 0);
  return VFW_E_INVALIDMEDIATYPE;
}

STDMETHODIMP CBaseInputPin::ReceiveMultiple(IMediaSample** pSamples, LONG nSamples, LONG* nSamplesProcessed) {
  CheckPointer(pSamples, E_POINTER);
  CheckPointer(nSamplesProcessed, E_POINTER);
  HRESULT hr = S_OK;
  *nSamplesProcessed = 0;
  while (nSamples-- > 0) {
    hr = Receive(pSamples[*nSamplesProcessed]);
    if (hr != S_OK) break;
    (*nSamplesProcessed)++;
  }
  return hr;
}

// S_OK when a downstream pin on any output of this filter can block in Receive (or when
// the filter has no connected outputs), S_FALSE otherwise.
STDMETHODIMP CBaseInputPin::ReceiveCanBlock() {
  const int cPins = m_pFilter->GetPinCount();
  int cOutputPins = 0;
  for (int c = 0; c < cPins; c++) {
    CBasePin* pPin = m_pFilter->GetPin(c);
    if (pPin == NULL) break;
    PIN_DIRECTION pd;
    if (FAILED(pPin->QueryDirection(&pd)) || pd != PINDIR_OUTPUT) continue;
    IPin* pConnected = NULL;
    if (SUCCEEDED(pPin->ConnectedTo(&pConnected))) {
      cOutputPins++;
      IMemInputPin* pInputPin = NULL;
      HRESULT hr = pConnected->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&pInputPin));
      pConnected->Release();
      if (SUCCEEDED(hr)) {
        hr = pInputPin->ReceiveCanBlock();
        pInputPin->Release();
        if (hr != S_FALSE) return S_OK;
      } else {
        return S_OK;
      }
    }
  }
  return cOutputPins == 0 ? S_OK : S_FALSE;
}

STDMETHODIMP CBaseInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) { return E_NOTIMPL; }

STDMETHODIMP CBaseInputPin::BeginFlush() {
  CAutoLock lck(m_pLock);
  m_bFlushing = TRUE;
  return S_OK;
}

STDMETHODIMP CBaseInputPin::EndFlush() {
  CAutoLock lck(m_pLock);
  m_bFlushing = FALSE;
  m_bRunTimeError = false;
  return S_OK;
}

HRESULT CBaseInputPin::CheckStreaming() {
  if (IsStopped()) return VFW_E_WRONG_STATE;
  if (m_bFlushing) return S_FALSE;
  if (m_bRunTimeError) return VFW_E_RUNTIME_ERROR;
  return S_OK;
}

HRESULT CBaseInputPin::PassNotify(Quality& q) {
  if (m_pQSink != NULL) return m_pQSink->Notify(m_pFilter, q);
  if (m_Connected == NULL) return VFW_E_NOT_FOUND;
  IQualityControl* pIQC = NULL;
  HRESULT hr = m_Connected->QueryInterface(IID_IQualityControl, reinterpret_cast<void**>(&pIQC));
  if (FAILED(hr)) return VFW_E_NOT_FOUND;
  hr = pIQC->Notify(m_pFilter, q);
  pIQC->Release();
  return hr;
}

STDMETHODIMP CBaseInputPin::Notify(IBaseFilter*, Quality) { return E_NOTIMPL; }

HRESULT CBaseInputPin::Inactive() {
  m_bRunTimeError = false;
  if (m_pAllocator == NULL) return VFW_E_NO_ALLOCATOR;
  m_bFlushing = FALSE;
  return m_pAllocator->Decommit();
}
