// CTransInPlaceFilter: the input and output share the downstream allocator when they can,
// so samples pass through unchanged in place; when the allocators differ (a read-only
// upstream allocator and a filter that modifies data), Receive copies into an output sample.
#include <transip.h>

CTransInPlaceFilter::CTransInPlaceFilter(LPCTSTR pName, LPUNKNOWN pUnk, REFCLSID clsid, HRESULT*,
                                         bool bModifiesData)
    : CTransformFilter(pName, pUnk, clsid), m_bModifiesData(bModifiesData) {}

CBasePin* CTransInPlaceFilter::GetPin(int n) {
  HRESULT hr = S_OK;
  if (m_pInput == NULL) {
    m_pInput = new CTransInPlaceInputPin(NAME("TransInPlace input pin"), this, &hr, u"Input");
    if (FAILED(hr)) {
      delete m_pInput;
      m_pInput = NULL;
    }
  }
  if (m_pInput != NULL && m_pOutput == NULL) {
    m_pOutput = new CTransInPlaceOutputPin(NAME("TransInPlace output pin"), this, &hr, u"Output");
    if (FAILED(hr)) {
      delete m_pOutput;
      m_pOutput = NULL;
    }
  }
  if (n == 0) return m_pInput;
  if (n == 1) return m_pOutput;
  return NULL;
}

// The input pin is reconnected whenever the output connects, so that both ends agree on
// one type and one allocator; this needs the graph.
HRESULT CTransInPlaceFilter::CompleteConnect(PIN_DIRECTION dir, IPin*) {
  if (m_pGraph == NULL) return VFW_E_NOT_IN_GRAPH;
  if (dir == PINDIR_OUTPUT) {
    if (m_pInput->IsConnected()) return ReconnectPin(m_pInput, &m_pOutput->CurrentMediaType());
    return NOERROR;
  }
  if (m_pOutput->IsConnected() && m_pInput->CurrentMediaType() != m_pOutput->CurrentMediaType()) {
    return ReconnectPin(m_pOutput, &m_pInput->CurrentMediaType());
  }
  return NOERROR;
}

HRESULT CTransInPlaceFilter::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProperties) {
  ALLOCATOR_PROPERTIES Request;
  ALLOCATOR_PROPERTIES Actual;
  if (m_pInput->IsConnected() && InputPin()->PeekAllocator() != NULL) {
    // The upstream allocator's count and size; its alignment and prefix are its own.
    const HRESULT hr = InputPin()->PeekAllocator()->GetProperties(&Request);
    if (FAILED(hr)) return hr;
  } else {
    // One byte for now: the input's reconnection revises it.
    ZeroMemory(&Request, sizeof(Request));
    Request.cBuffers = 1;
    Request.cbBuffer = 1;
  }
  pProperties->cBuffers = Request.cBuffers;
  pProperties->cbBuffer = Request.cbBuffer;
  pProperties->cbAlign = Request.cbAlign;
  if (pProperties->cBuffers <= 0) pProperties->cBuffers = 1;
  if (pProperties->cbBuffer <= 0) pProperties->cbBuffer = 1;
  if (pProperties->cbAlign <= 0) pProperties->cbAlign = 1;
  const HRESULT hr = pAlloc->SetProperties(pProperties, &Actual);
  if (FAILED(hr)) return hr;
  if (Request.cBuffers > Actual.cBuffers || Request.cbBuffer > Actual.cbBuffer ||
      Request.cbAlign > Actual.cbAlign) {
    return E_FAIL;
  }
  return NOERROR;
}

IMediaSample* CTransInPlaceFilter::Copy(IMediaSample* pSource) {
  IMediaSample* pDest = NULL;
  AM_SAMPLE2_PROPERTIES* const pProps = m_pInput->SampleProps();
  HRESULT hr = OutputPin()->PeekAllocator() != NULL
                   ? OutputPin()->PeekAllocator()->GetBuffer(
                         &pDest, (pProps->dwSampleFlags & AM_SAMPLE_TIMEVALID) ? &pProps->tStart : NULL,
                         (pProps->dwSampleFlags & AM_SAMPLE_STOPVALID) ? &pProps->tStop : NULL,
                         m_bSampleSkipped ? AM_GBF_PREVFRAMESKIPPED : 0)
                   : VFW_E_NO_ALLOCATOR;
  if (FAILED(hr)) return NULL;

  IMediaSample2* pDest2 = NULL;
  if (SUCCEEDED(pDest->QueryInterface(IID_IMediaSample2, reinterpret_cast<void**>(&pDest2)))) {
    hr = pDest2->SetProperties(offsetof(AM_SAMPLE2_PROPERTIES, pbBuffer), reinterpret_cast<const BYTE*>(pProps));
    pDest2->Release();
    if (FAILED(hr)) {
      pDest->Release();
      return NULL;
    }
  } else {
    if (pProps->dwSampleFlags & AM_SAMPLE_TIMEVALID) pDest->SetTime(&pProps->tStart, &pProps->tStop);
    if (pProps->dwSampleFlags & AM_SAMPLE_SPLICEPOINT) pDest->SetSyncPoint(TRUE);
    if (pProps->dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY) pDest->SetDiscontinuity(TRUE);
    if (pProps->dwSampleFlags & AM_SAMPLE_PREROLL) pDest->SetPreroll(TRUE);
    if (pProps->dwSampleFlags & AM_SAMPLE_TYPECHANGED) pDest->SetMediaType(pProps->pMediaType);
  }
  LONGLONG tStart = 0;
  LONGLONG tStop = 0;
  if (pSource->GetMediaTime(&tStart, &tStop) == NOERROR) pDest->SetMediaTime(&tStart, &tStop);

  const LONG lDataLength = pProps->lActual;
  if (pDest->GetSize() < lDataLength) {
    pDest->Release();
    return NULL;
  }
  BYTE* pSourceBuffer = NULL;
  BYTE* pDestBuffer = NULL;
  pSource->GetPointer(&pSourceBuffer);
  pDest->GetPointer(&pDestBuffer);
  if (lDataLength > 0) CopyMemory(pDestBuffer, pSourceBuffer, lDataLength);
  pDest->SetActualDataLength(lDataLength);
  return pDest;
}

HRESULT CTransInPlaceFilter::Receive(IMediaSample* pSample) {
  AM_SAMPLE2_PROPERTIES* const pProps = m_pInput->SampleProps();
  if (pProps->dwStreamId != AM_STREAM_MEDIA) return m_pOutput->Deliver(pSample);

  const BOOL bCopy = UsingDifferentAllocators();
  if (bCopy) {
    pSample = Copy(pSample);
    if (pSample == NULL) return E_UNEXPECTED;
  }
  HRESULT hr = Transform(pSample);
  if (SUCCEEDED(hr)) {
    if (hr == NOERROR) {
      hr = m_pOutput->Deliver(pSample);
      m_bSampleSkipped = FALSE;
    } else if (hr == S_FALSE) {
      // Skipped: upstream must not read S_FALSE as the end of the stream.
      m_bSampleSkipped = TRUE;
      if (!m_bQualityChanged) {
        NotifyEvent(EC_QUALITY_CHANGE, 0, 0);
        m_bQualityChanged = TRUE;
      }
      hr = NOERROR;
    }
  }
  // A downstream filter that still needs the copy has its own reference.
  if (bCopy) pSample->Release();
  return hr;
}

CTransInPlaceInputPin::CTransInPlaceInputPin(LPCTSTR pObjectName, CTransInPlaceFilter* pFilter, HRESULT* phr,
                                             LPCWSTR pName)
    : CTransformInputPin(pObjectName, pFilter, phr, pName), m_pTIPFilter(pFilter), m_bReadOnly(FALSE) {}

STDMETHODIMP CTransInPlaceInputPin::GetAllocator(IMemAllocator** ppAllocator) {
  CheckPointer(ppAllocator, E_POINTER);
  CAutoLock cObjectLock(m_pLock);
  HRESULT hr;
  if (m_pTIPFilter->m_pOutput->IsConnected()) {
    // Upstream gets the downstream allocator, so that samples pass through untouched.
    hr = m_pTIPFilter->OutputPin()->ConnectedIMemInputPin()->GetAllocator(ppAllocator);
    if (SUCCEEDED(hr)) m_pTIPFilter->OutputPin()->SetAllocator(*ppAllocator);
  } else {
    // A temporary one: the reconnection when the output connects replaces it.
    hr = CTransformInputPin::GetAllocator(ppAllocator);
  }
  return hr;
}

STDMETHODIMP CTransInPlaceInputPin::NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly) {
  CheckPointer(pAllocator, E_POINTER);
  CAutoLock cObjectLock(m_pLock);
  m_bReadOnly = bReadOnly;
  if (!m_pTIPFilter->OutputPin()->IsConnected()) return CTransformInputPin::NotifyAllocator(pAllocator, bReadOnly);

  HRESULT hr = S_OK;
  if (bReadOnly && m_pTIPFilter->m_bModifiesData) {
    // A read-only allocator cannot be modified in place: the output copies into an
    // allocator of its own, sized like upstream's.
    IMemAllocator* pOutputAllocator = m_pTIPFilter->OutputPin()->PeekAllocator();
    if (pOutputAllocator == NULL) {
      hr = m_pTIPFilter->OutputPin()->ConnectedIMemInputPin()->GetAllocator(&pOutputAllocator);
      if (FAILED(hr)) hr = CreateMemoryAllocator(&pOutputAllocator);
      if (SUCCEEDED(hr)) {
        m_pTIPFilter->OutputPin()->SetAllocator(pOutputAllocator);
        pOutputAllocator->Release();
      }
    }
    if (pAllocator == pOutputAllocator) {
      hr = E_FAIL;
    } else if (SUCCEEDED(hr)) {
      ALLOCATOR_PROPERTIES Props;
      ALLOCATOR_PROPERTIES Actual;
      hr = pAllocator->GetProperties(&Props);
      if (SUCCEEDED(hr)) hr = pOutputAllocator->SetProperties(&Props, &Actual);
      if (SUCCEEDED(hr) && (Props.cBuffers > Actual.cBuffers || Props.cbBuffer > Actual.cbBuffer ||
                            Props.cbAlign > Actual.cbAlign)) {
        hr = E_FAIL;
      }
      if (SUCCEEDED(hr)) hr = m_pTIPFilter->OutputPin()->ConnectedIMemInputPin()->NotifyAllocator(pOutputAllocator, FALSE);
    }
    if (SUCCEEDED(hr)) hr = CTransformInputPin::NotifyAllocator(pAllocator, bReadOnly);
    return hr;
  }

  hr = m_pTIPFilter->OutputPin()->ConnectedIMemInputPin()->NotifyAllocator(pAllocator, bReadOnly);
  if (SUCCEEDED(hr)) {
    m_pTIPFilter->OutputPin()->SetAllocator(pAllocator);
    hr = CTransformInputPin::NotifyAllocator(pAllocator, bReadOnly);
  }
  return hr;
}

STDMETHODIMP CTransInPlaceInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* pProps) {
  if (m_pTIPFilter->m_pOutput->IsConnected()) {
    return m_pTIPFilter->OutputPin()->ConnectedIMemInputPin()->GetAllocatorRequirements(pProps);
  }
  return E_NOTIMPL;
}

STDMETHODIMP CTransInPlaceInputPin::EnumMediaTypes(IEnumMediaTypes** ppEnum) {
  CheckPointer(ppEnum, E_POINTER);
  if (!m_pTIPFilter->m_pOutput->IsConnected()) return VFW_E_NOT_CONNECTED;
  return m_pTIPFilter->m_pOutput->GetConnected()->EnumMediaTypes(ppEnum);
}

HRESULT CTransInPlaceInputPin::CheckMediaType(const CMediaType* pmt) {
  const HRESULT hr = m_pTIPFilter->CheckInputType(pmt);
  if (hr != S_OK) return hr;
  if (m_pTIPFilter->m_pOutput->IsConnected()) return m_pTIPFilter->m_pOutput->GetConnected()->QueryAccept(pmt);
  return S_OK;
}

CTransInPlaceOutputPin::CTransInPlaceOutputPin(LPCTSTR pObjectName, CTransInPlaceFilter* pFilter, HRESULT* phr,
                                               LPCWSTR pPinName)
    : CTransformOutputPin(pObjectName, pFilter, phr, pPinName), m_pTIPFilter(pFilter) {}

STDMETHODIMP CTransInPlaceOutputPin::EnumMediaTypes(IEnumMediaTypes** ppEnum) {
  CheckPointer(ppEnum, E_POINTER);
  if (!m_pTIPFilter->m_pInput->IsConnected()) return VFW_E_NOT_CONNECTED;
  return m_pTIPFilter->m_pInput->GetConnected()->EnumMediaTypes(ppEnum);
}

HRESULT CTransInPlaceOutputPin::CheckMediaType(const CMediaType* pmt) {
  // Copying between allocators fixes the buffer size: no type change while streaming.
  if (m_pTIPFilter->UsingDifferentAllocators() && !m_pFilter->IsStopped()) {
    return *pmt == m_mt ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  // The type passes through unchanged, so it is checked as an input type.
  const HRESULT hr = m_pTIPFilter->CheckInputType(pmt);
  if (hr != S_OK) return hr;
  if (m_pTIPFilter->m_pInput->IsConnected()) return m_pTIPFilter->m_pInput->GetConnected()->QueryAccept(pmt);
  return S_OK;
}

// The allocator negotiated through the input (the downstream one when it passes through)
// is kept; only without one does the output decide its own.
HRESULT CTransInPlaceOutputPin::CompleteConnect(IPin* pReceivePin) {
  HRESULT hr = m_pTIPFilter->CompleteConnect(PINDIR_OUTPUT, pReceivePin);
  if (FAILED(hr)) return hr;
  if (m_pAllocator != NULL) return NOERROR;
  return CBaseOutputPin::DecideAllocator(m_pInputPin, &m_pAllocator);
}

void CTransInPlaceOutputPin::SetAllocator(IMemAllocator* pAllocator) {
  pAllocator->AddRef();
  if (m_pAllocator != NULL) m_pAllocator->Release();
  m_pAllocator = pAllocator;
}
