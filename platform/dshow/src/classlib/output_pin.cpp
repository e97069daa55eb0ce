// CBaseOutputPin: allocator negotiation at connection and delivery downstream.
#include <amfilter.h>

CBaseOutputPin::CBaseOutputPin(LPCTSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr,
                               LPCWSTR pName)
    : CBasePin(pObjectName, pFilter, pLock, phr, pName, PINDIR_OUTPUT), m_pAllocator(NULL), m_pInputPin(NULL) {}

HRESULT CBaseOutputPin::CompleteConnect(IPin*) {
  // A derived pin may have set an allocator already while the connection was being made.
  if (m_pAllocator != NULL) {
    m_pAllocator->Release();
    m_pAllocator = NULL;
  }
  return DecideAllocator(m_pInputPin, &m_pAllocator);
}

HRESULT CBaseOutputPin::DecideAllocator(IMemInputPin* pPin, IMemAllocator** ppAlloc) {
  *ppAlloc = NULL;
  ALLOCATOR_PROPERTIES prop;
  ZeroMemory(&prop, sizeof(prop));
  // The downstream pin's requirements, if it has any, are the request DecideBufferSize sees.
  pPin->GetAllocatorRequirements(&prop);
  if (prop.cbAlign == 0) prop.cbAlign = 1;

  // The same settling for either candidate: size its buffers, tell downstream, or let it go.
  auto settle = [&](HRESULT hr) {
    if (SUCCEEDED(hr)) hr = DecideBufferSize(*ppAlloc, &prop);
    if (SUCCEEDED(hr)) hr = pPin->NotifyAllocator(*ppAlloc, FALSE);
    if (FAILED(hr) && *ppAlloc != NULL) {
      (*ppAlloc)->Release();
      *ppAlloc = NULL;
    }
    return hr;
  };
  // Downstream's own allocator first, then the pin's.
  if (SUCCEEDED(settle(pPin->GetAllocator(ppAlloc)))) return NOERROR;
  const HRESULT hr = settle(InitAllocator(ppAlloc));
  return SUCCEEDED(hr) ? NOERROR : hr;
}

HRESULT CBaseOutputPin::InitAllocator(IMemAllocator** ppAlloc) { return CreateMemoryAllocator(ppAlloc); }

HRESULT CBaseOutputPin::GetDeliveryBuffer(IMediaSample** ppSample, REFERENCE_TIME* pStartTime,
                                          REFERENCE_TIME* pEndTime, DWORD dwFlags) {
  if (m_pAllocator == NULL) return E_NOINTERFACE;
  return m_pAllocator->GetBuffer(ppSample, pStartTime, pEndTime, dwFlags);
}

HRESULT CBaseOutputPin::Deliver(IMediaSample* pSample) {
  if (m_pInputPin == NULL) return VFW_E_NOT_CONNECTED;
  return m_pInputPin->Receive(pSample);
}

HRESULT CBaseOutputPin::DeliverEndOfStream() {
  if (m_Connected == NULL) return VFW_E_NOT_CONNECTED;
  return m_Connected->EndOfStream();
}

HRESULT CBaseOutputPin::DeliverBeginFlush() {
  if (m_Connected == NULL) return VFW_E_NOT_CONNECTED;
  return m_Connected->BeginFlush();
}

HRESULT CBaseOutputPin::DeliverEndFlush() {
  if (m_Connected == NULL) return VFW_E_NOT_CONNECTED;
  return m_Connected->EndFlush();
}

HRESULT CBaseOutputPin::DeliverNewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
  if (m_Connected == NULL) return VFW_E_NOT_CONNECTED;
  return m_Connected->NewSegment(tStart, tStop, dRate);
}

HRESULT CBaseOutputPin::Active() {
  if (m_pAllocator == NULL) return VFW_E_NO_ALLOCATOR;
  return m_pAllocator->Commit();
}

// Decommitting releases a thread blocked in GetBuffer, so a streaming thread can stop.
HRESULT CBaseOutputPin::Inactive() {
  m_bRunTimeError = false;
  if (m_pAllocator == NULL) return VFW_E_NO_ALLOCATOR;
  return m_pAllocator->Decommit();
}

HRESULT CBaseOutputPin::BreakConnect() {
  if (m_pAllocator != NULL) {
    const HRESULT hr = m_pAllocator->Decommit();
    if (FAILED(hr)) return hr;
    m_pAllocator->Release();
    m_pAllocator = NULL;
  }
  if (m_pInputPin != NULL) {
    m_pInputPin->Release();
    m_pInputPin = NULL;
  }
  return NOERROR;
}

HRESULT CBaseOutputPin::CheckConnect(IPin* pPin) {
  HRESULT hr = CBasePin::CheckConnect(pPin);
  if (FAILED(hr)) return hr;
  hr = pPin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&m_pInputPin));
  if (FAILED(hr)) return VFW_E_NO_TRANSPORT;
  return NOERROR;
}

STDMETHODIMP CBaseOutputPin::EndOfStream() { return E_UNEXPECTED; }
STDMETHODIMP CBaseOutputPin::BeginFlush() { return E_UNEXPECTED; }
STDMETHODIMP CBaseOutputPin::EndFlush() { return E_UNEXPECTED; }
