// CTransformFilter: makes its two pins on first request, starts and stops streaming around
// pause and stop, and turns each input sample into one output sample.
#include <transfrm.h>
#include <wchar_util.h>

CTransformFilter::CTransformFilter(LPCTSTR pName, LPUNKNOWN pUnk, REFCLSID clsid)
    : CBaseFilter(pName, pUnk, &m_csFilter, clsid),
      m_bEOSDelivered(FALSE),
      m_bSampleSkipped(FALSE),
      m_bQualityChanged(FALSE),
      m_pInput(NULL),
      m_pOutput(NULL) {}

CTransformFilter::~CTransformFilter() {
  delete m_pInput;
  delete m_pOutput;
}

HRESULT CTransformFilter::Transform(IMediaSample*, IMediaSample*) { return E_UNEXPECTED; }

int CTransformFilter::GetPinCount() { return 2; }

CBasePin* CTransformFilter::GetPin(int n) {
  HRESULT hr = S_OK;
  if (m_pInput == NULL) {
    m_pInput = new CTransformInputPin(NAME("Transform input pin"), this, &hr, u"XForm In");
    if (FAILED(hr)) {
      delete m_pInput;
      m_pInput = NULL;
      return NULL;
    }
    m_pOutput = new CTransformOutputPin(NAME("Transform output pin"), this, &hr, u"XForm Out");
    if (FAILED(hr)) {
      delete m_pInput;
      m_pInput = NULL;
      delete m_pOutput;
      m_pOutput = NULL;
      return NULL;
    }
  }
  if (n == 0) return m_pInput;
  if (n == 1) return m_pOutput;
  return NULL;
}

STDMETHODIMP CTransformFilter::FindPin(LPCWSTR Id, IPin** ppPin) {
  CheckPointer(ppPin, E_POINTER);
  if (lumora::wtext::Compare(Id, u"In") == 0) {
    *ppPin = GetPin(0);
  } else if (lumora::wtext::Compare(Id, u"Out") == 0) {
    *ppPin = GetPin(1);
  } else {
    return CBaseFilter::FindPin(Id, ppPin);
  }
  HRESULT hr = NOERROR;
  if (*ppPin != NULL) {
    (*ppPin)->AddRef();
  } else {
    hr = E_OUTOFMEMORY;
  }
  return hr;
}

HRESULT CTransformFilter::StartStreaming() { return NOERROR; }
HRESULT CTransformFilter::StopStreaming() { return NOERROR; }
HRESULT CTransformFilter::AlterQuality(Quality) { return S_FALSE; }
HRESULT CTransformFilter::SetMediaType(PIN_DIRECTION, const CMediaType*) { return NOERROR; }
HRESULT CTransformFilter::CheckConnect(PIN_DIRECTION, IPin*) { return NOERROR; }
HRESULT CTransformFilter::BreakConnect(PIN_DIRECTION) { return NOERROR; }
HRESULT CTransformFilter::CompleteConnect(PIN_DIRECTION, IPin*) { return NOERROR; }

// A downstream allocator may attach a new output type to a sample (the renderer having
// asked the output pin's QueryAccept first). The output pin checks it against the input
// type: an accepted type becomes the pin's type and stays on the sample for Transform; a
// refused one is removed from the sample.
void CTransformFilter::TakeAttachedOutputType(IMediaSample* pOutSample) {
  AM_MEDIA_TYPE* pmt = NULL;
  if (pOutSample->GetMediaType(&pmt) != S_OK || pmt == NULL) return;
  const CMediaType* pNewType = reinterpret_cast<const CMediaType*>(pmt);
  if (m_pOutput->CheckMediaType(pNewType) == S_OK) {
    m_pOutput->SetMediaType(pNewType);
  } else {
    pOutSample->SetMediaType(NULL);
  }
  DeleteMediaType(pmt);
}

HRESULT CTransformFilter::InitializeOutputSample(IMediaSample* pSample, IMediaSample** ppOutSample) {
  AM_SAMPLE2_PROPERTIES* const pProps = m_pInput->SampleProps();
  DWORD dwFlags = m_bSampleSkipped ? AM_GBF_PREVFRAMESKIPPED : 0;
  if ((pProps->dwSampleFlags & AM_SAMPLE_SPLICEPOINT) == 0) dwFlags |= AM_GBF_NOTASYNCPOINT;

  IMediaSample* pOutSample = NULL;
  HRESULT hr = m_pOutput->m_pAllocator != NULL
                   ? m_pOutput->m_pAllocator->GetBuffer(
                         &pOutSample, (pProps->dwSampleFlags & AM_SAMPLE_TIMEVALID) ? &pProps->tStart : NULL,
                         (pProps->dwSampleFlags & AM_SAMPLE_STOPVALID) ? &pProps->tStop : NULL, dwFlags)
                   : VFW_E_NO_ALLOCATOR;
  *ppOutSample = pOutSample;
  if (FAILED(hr)) return hr;

  IMediaSample2* pOutSample2 = NULL;
  if (SUCCEEDED(pOutSample->QueryInterface(IID_IMediaSample2, reinterpret_cast<void**>(&pOutSample2)))) {
    AM_SAMPLE2_PROPERTIES OutProps;
    pOutSample2->GetProperties(offsetof(AM_SAMPLE2_PROPERTIES, tStart), reinterpret_cast<PBYTE>(&OutProps));
    OutProps.dwTypeSpecificFlags = pProps->dwTypeSpecificFlags;
    OutProps.dwSampleFlags =
        (OutProps.dwSampleFlags & AM_SAMPLE_TYPECHANGED) | (pProps->dwSampleFlags & ~AM_SAMPLE_TYPECHANGED);
    OutProps.tStart = pProps->tStart;
    OutProps.tStop = pProps->tStop;
    OutProps.cbData = offsetof(AM_SAMPLE2_PROPERTIES, dwStreamId);
    hr = pOutSample2->SetProperties(offsetof(AM_SAMPLE2_PROPERTIES, dwStreamId),
                                    reinterpret_cast<const BYTE*>(&OutProps));
    if (pProps->dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY) m_bSampleSkipped = FALSE;
    pOutSample2->Release();
  } else {
    if (pProps->dwSampleFlags & AM_SAMPLE_TIMEVALID) pOutSample->SetTime(&pProps->tStart, &pProps->tStop);
    if (pProps->dwSampleFlags & AM_SAMPLE_SPLICEPOINT) pOutSample->SetSyncPoint(TRUE);
    if (pProps->dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY) {
      pOutSample->SetDiscontinuity(TRUE);
      m_bSampleSkipped = FALSE;
    }
    if (pProps->dwSampleFlags & AM_SAMPLE_PREROLL) pOutSample->SetPreroll(TRUE);
  }
  // Media times are not part of the sample properties; they are copied on their own.
  LONGLONG MediaStart = 0;
  LONGLONG MediaEnd = 0;
  if (pSample->GetMediaTime(&MediaStart, &MediaEnd) == NOERROR) pOutSample->SetMediaTime(&MediaStart, &MediaEnd);
  TakeAttachedOutputType(pOutSample);
  return S_OK;
}

HRESULT CTransformFilter::Receive(IMediaSample* pSample) {
  AM_SAMPLE2_PROPERTIES* const pProps = m_pInput->SampleProps();
  if (pProps->dwStreamId != AM_STREAM_MEDIA) return m_pOutput->m_pInputPin->Receive(pSample);

  IMediaSample* pOutSample = NULL;
  HRESULT hr = InitializeOutputSample(pSample, &pOutSample);
  if (FAILED(hr)) return hr;
  hr = Transform(pSample, pOutSample);
  if (SUCCEEDED(hr)) {
    if (hr == NOERROR) {
      hr = m_pOutput->m_pInputPin->Receive(pOutSample);
      m_bSampleSkipped = FALSE;
    } else if (hr == S_FALSE) {
      // S_FALSE from Transform means "skip this one"; upstream must not read it as the
      // end of the stream, so Receive answers S_OK. The sample goes back before the event
      // so that no lock of the sample's allocator is held while notifying.
      pOutSample->Release();
      m_bSampleSkipped = TRUE;
      if (!m_bQualityChanged) {
        NotifyEvent(EC_QUALITY_CHANGE, 0, 0);
        m_bQualityChanged = TRUE;
      }
      return NOERROR;
    }
  }
  pOutSample->Release();
  return hr;
}

HRESULT CTransformFilter::EndOfStream() {
  HRESULT hr = NOERROR;
  if (m_pOutput != NULL) hr = m_pOutput->DeliverEndOfStream();
  return hr;
}

HRESULT CTransformFilter::BeginFlush() {
  HRESULT hr = NOERROR;
  if (m_pOutput != NULL) hr = m_pOutput->DeliverBeginFlush();
  return hr;
}

HRESULT CTransformFilter::EndFlush() { return m_pOutput->DeliverEndFlush(); }

HRESULT CTransformFilter::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
  if (m_pOutput != NULL) return m_pOutput->DeliverNewSegment(tStart, tStop, dRate);
  return S_OK;
}

STDMETHODIMP CTransformFilter::Stop() {
  CAutoLock lck1(&m_csFilter);
  if (m_State == State_Stopped) return NOERROR;
  if (m_pInput == NULL || !m_pInput->IsConnected() || !m_pOutput->IsConnected()) {
    SetState(State_Stopped);
    m_bEOSDelivered = FALSE;
    return NOERROR;
  }
  // The input is decommitted before the receive lock is taken, so that a Receive blocked
  // for an upstream buffer cannot hold that lock forever.
  m_pInput->Inactive();
  CAutoLock lck2(&m_csReceive);
  m_pOutput->Inactive();
  const HRESULT hr = StopStreaming();
  if (SUCCEEDED(hr)) {
    SetState(State_Stopped);
    m_bEOSDelivered = FALSE;
  }
  return hr;
}

STDMETHODIMP CTransformFilter::Pause() {
  CAutoLock lck(&m_csFilter);
  HRESULT hr = NOERROR;
  if (m_State == State_Paused) {
    // Already paused: nothing to start.
  } else if (m_pInput == NULL || !m_pInput->IsConnected()) {
    // Without an input nothing will ever come: downstream hears end of stream at once.
    if (m_pOutput != NULL && !m_bEOSDelivered) {
      m_pOutput->DeliverEndOfStream();
      m_bEOSDelivered = TRUE;
    }
  } else if (!m_pOutput->IsConnected()) {
    // Input only: nothing to start either.
  } else if (m_State == State_Stopped) {
    CAutoLock lck2(&m_csReceive);
    hr = StartStreaming();
  }
  if (SUCCEEDED(hr)) hr = CBaseFilter::Pause();
  // Every pause starts a new run of skips (one EC_QUALITY_CHANGE each); see m_bClearSkipFlags.
  m_bClearSkipFlags.store(true, std::memory_order_release);
  return hr;
}

// Called by the input pin with m_csReceive held, before the sample reaches Receive.
void CTransformFilter::ClearSkipFlagsAfterPause() {
  if (!m_bClearSkipFlags.exchange(false, std::memory_order_acquire)) return;
  m_bSampleSkipped = FALSE;
  m_bQualityChanged = FALSE;
}
