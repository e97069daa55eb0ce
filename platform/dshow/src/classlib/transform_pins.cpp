// The transform filter's pins: each hands its connection hooks to the filter with its
// direction, and checks types through CheckInputType / CheckTransform.
#include <transfrm.h>
#include <ctlutil.h>

// Connects the transform filter to its neighbours: the input pin takes samples, flushes and stream
// events from upstream and passes them to the filter, while the output pin offers types, sizes
// buffers and sends quality messages back. Connection steps combine a filter hook with the base
// pin's own work. Two filter locks are shared: m_csReceive serialises samples and end of stream,
// m_csFilter covers flushes and state changes. CTransformFilter::Stop takes m_csFilter before
// m_csReceive, so code holding the receive lock must not go on to take the filter lock.
CTransformInputPin::CTransformInputPin(LPCTSTR pObjectName, CTransformFilter* pTransformFilter, HRESULT* phr,
                                       LPCWSTR pName)
    : CBaseInputPin(pObjectName, pTransformFilter, &pTransformFilter->m_csFilter, phr, pName),
      m_pTransformFilter(pTransformFilter) {}

// The filter can veto the peer before the base pin examines it; the output pin asks in the
// opposite order.
HRESULT CTransformInputPin::CheckConnect(IPin* pPin) {
  const HRESULT hr = m_pTransformFilter->CheckConnect(PINDIR_INPUT, pPin);
  if (FAILED(hr)) return hr;
  return CBaseInputPin::CheckConnect(pPin);
}

HRESULT CTransformInputPin::BreakConnect() {
  // The hook's result is dropped, so a filter cannot stop a disconnection; the base pin's result
  // is returned.
  m_pTransformFilter->BreakConnect(PINDIR_INPUT);
  return CBaseInputPin::BreakConnect();
}

HRESULT CTransformInputPin::CompleteConnect(IPin* pReceivePin) {
  const HRESULT hr = m_pTransformFilter->CompleteConnect(PINDIR_INPUT, pReceivePin);
  if (FAILED(hr)) return hr;
  return CBaseInputPin::CompleteConnect(pReceivePin);
}

HRESULT CTransformInputPin::CheckMediaType(const CMediaType* pmt) {
  HRESULT hr = m_pTransformFilter->CheckInputType(pmt);
  // Anything but S_OK refuses the type, so an S_FALSE from the filter is passed back as a refusal
  // too.
  if (hr != S_OK) return hr;
  // With the output connected, the new input type must still transform to its type.
  if (m_pTransformFilter->m_pOutput != NULL && m_pTransformFilter->m_pOutput->IsConnected()) {
    return m_pTransformFilter->CheckTransform(pmt, &m_pTransformFilter->m_pOutput->CurrentMediaType());
  }
  return hr;
}

HRESULT CTransformInputPin::SetMediaType(const CMediaType* mtIn) {
  // The base pin stores the type first, so the filter's hook already sees it as the pin's current
  // type.
  const HRESULT hr = CBasePin::SetMediaType(mtIn);
  if (FAILED(hr)) return hr;
  return m_pTransformFilter->SetMediaType(PINDIR_INPUT, mtIn);
}

// Requiring a connected output here lets the filter's Receive use the downstream pin without
// testing for it.
HRESULT CTransformInputPin::CheckStreaming() {
  if (m_pTransformFilter->m_pOutput == NULL || !m_pTransformFilter->m_pOutput->IsConnected()) {
    return VFW_E_NOT_CONNECTED;
  }
  return CBaseInputPin::CheckStreaming();
}

STDMETHODIMP CTransformInputPin::EndOfStream() {
  // Taking the receive lock makes end of stream wait for a sample still being transformed, so it
  // cannot overtake that sample.
  CAutoLock lck(&m_pTransformFilter->m_csReceive);
  HRESULT hr = CheckStreaming();
  // Only S_OK goes on: during a flush the base check gives S_FALSE, which is returned without
  // telling downstream.
  if (hr == S_OK) hr = m_pTransformFilter->EndOfStream();
  return hr;
}

STDMETHODIMP CTransformInputPin::BeginFlush() {
  // Only the filter lock is taken, because a Receive blocked downstream may hold m_csReceive, and
  // this flush is what frees it.
  CAutoLock lck(&m_pTransformFilter->m_csFilter);
  if (!IsConnected() || !m_pTransformFilter->m_pOutput->IsConnected()) return VFW_E_NOT_CONNECTED;
  // The base pin starts refusing samples before downstream is flushed, so no new data follows the
  // flush.
  const HRESULT hr = CBaseInputPin::BeginFlush();
  if (FAILED(hr)) return hr;
  return m_pTransformFilter->BeginFlush();
}

STDMETHODIMP CTransformInputPin::EndFlush() {
  CAutoLock lck(&m_pTransformFilter->m_csFilter);
  if (!IsConnected() || !m_pTransformFilter->m_pOutput->IsConnected()) return VFW_E_NOT_CONNECTED;
  // The reverse of BeginFlush: downstream leaves its flush first, and only then does this pin
  // accept samples again.
  const HRESULT hr = m_pTransformFilter->EndFlush();
  if (FAILED(hr)) return hr;
  return CBaseInputPin::EndFlush();
}

STDMETHODIMP CTransformInputPin::Receive(IMediaSample* pSample) {
  CAutoLock lck(&m_pTransformFilter->m_csReceive);
  // Runs under the receive lock, which also covers the filter's writes to the skip flags; Pause
  // merely raises an atomic request. Clearing them first keeps a skip from before the pause from
  // marking this sample's output.
  m_pTransformFilter->ClearSkipFlagsAfterPause();
  // The base call checks the streaming state and fills the sample properties that the filter's
  // Receive reads through SampleProps, so it must come first. Any result but S_OK keeps the sample
  // from the filter.
  HRESULT hr = CBaseInputPin::Receive(pSample);
  if (hr == S_OK) hr = m_pTransformFilter->Receive(pSample);
  return hr;
}

STDMETHODIMP CTransformInputPin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
  // The pin records the segment for itself before the filter forwards it downstream.
  CBasePin::NewSegment(tStart, tStop, dRate);
  return m_pTransformFilter->NewSegment(tStart, tStop, dRate);
}

CTransformOutputPin::CTransformOutputPin(LPCTSTR pObjectName, CTransformFilter* pTransformFilter, HRESULT* phr,
                                         LPCWSTR pPinName)
    : CBaseOutputPin(pObjectName, pTransformFilter, &pTransformFilter->m_csFilter, phr, pPinName),
      m_pTransformFilter(pTransformFilter),
      m_pPosition(NULL) {}

CTransformOutputPin::~CTransformOutputPin() {
  // The helper exists only if a seeking interface was ever requested.
  if (m_pPosition != NULL) m_pPosition->Release();
}

STDMETHODIMP CTransformOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IMediaPosition || riid == IID_IMediaSeeking) {
    // Seeking is answered upstream, through the input pin.
    if (m_pPosition == NULL) {
      // Made on the first request and kept until the pin is destroyed, so later queries reuse it.
      // A failure is returned and the next query tries again.
      const HRESULT hr = CreatePosPassThru(GetOwner(), FALSE,
                                           static_cast<IPin*>(m_pTransformFilter->m_pInput), &m_pPosition);
      if (FAILED(hr)) return hr;
    }
    return m_pPosition->QueryInterface(riid, ppv);
  }
  return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CTransformOutputPin::CheckConnect(IPin* pPin) {
  // The output's types follow from the input's, so the input connects first.
  if (m_pTransformFilter->m_pInput == NULL || !m_pTransformFilter->m_pInput->IsConnected()) return E_UNEXPECTED;
  HRESULT hr = CBaseOutputPin::CheckConnect(pPin);
  if (FAILED(hr)) return hr;
  return m_pTransformFilter->CheckConnect(PINDIR_OUTPUT, pPin);
}

HRESULT CTransformOutputPin::BreakConnect() {
  m_pTransformFilter->BreakConnect(PINDIR_OUTPUT);
  return CBaseOutputPin::BreakConnect();
}

HRESULT CTransformOutputPin::CompleteConnect(IPin* pReceivePin) {
  // The filter's hook runs before the base pin negotiates an allocator, so a failure here leaves
  // that negotiation unstarted.
  const HRESULT hr = m_pTransformFilter->CompleteConnect(PINDIR_OUTPUT, pReceivePin);
  if (FAILED(hr)) return hr;
  return CBaseOutputPin::CompleteConnect(pReceivePin);
}

// The base pin calls this while choosing an allocator; the filter sets the buffer count and size.
HRESULT CTransformOutputPin::DecideBufferSize(IMemAllocator* pAllocator, ALLOCATOR_PROPERTIES* pProp) {
  return m_pTransformFilter->DecideBufferSize(pAllocator, pProp);
}

HRESULT CTransformOutputPin::CheckMediaType(const CMediaType* pmtOut) {
  // Without a connected input there is no current type to test the transform against.
  if (m_pTransformFilter->m_pInput == NULL || !m_pTransformFilter->m_pInput->IsConnected()) return E_INVALIDARG;
  return m_pTransformFilter->CheckTransform(&m_pTransformFilter->m_pInput->CurrentMediaType(), pmtOut);
}

HRESULT CTransformOutputPin::SetMediaType(const CMediaType* pmtOut) {
  const HRESULT hr = CBasePin::SetMediaType(pmtOut);
  if (FAILED(hr)) return hr;
  return m_pTransformFilter->SetMediaType(PINDIR_OUTPUT, pmtOut);
}

HRESULT CTransformOutputPin::GetMediaType(int iPosition, CMediaType* pMediaType) {
  if (m_pTransformFilter->m_pInput != NULL && m_pTransformFilter->m_pInput->IsConnected()) {
    return m_pTransformFilter->GetMediaType(iPosition, pMediaType);
  }
  // A success code that ends the enumeration, so an unconnected input shows as an empty list, not
  // an error.
  return VFW_S_NO_MORE_ITEMS;
}

STDMETHODIMP CTransformOutputPin::Notify(IBaseFilter*, Quality q) {
  const HRESULT hr = m_pTransformFilter->AlterQuality(q);
  // S_FALSE means the filter did not handle the message, as its default AlterQuality answers; the
  // input pin then passes it upstream. Other results, failures included, end here.
  if (hr != S_FALSE) return hr;
  return m_pTransformFilter->m_pInput->PassNotify(q);
}
