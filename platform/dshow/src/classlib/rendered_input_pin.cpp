// CRenderedInputPin: EC_COMPLETE for a renderer's stream, once per run, when end of stream
// arrives while running or when the filter runs after it arrived.
#include <amextra.h>

CRenderedInputPin::CRenderedInputPin(LPCTSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr,
                                     LPCWSTR pName)
    : CBaseInputPin(pObjectName, pFilter, pLock, phr, pName), m_bAtEndOfStream(FALSE), m_bCompleteNotified(FALSE) {}

STDMETHODIMP CRenderedInputPin::EndOfStream() {
  HRESULT hr = CheckStreaming();
  if (hr == S_OK) {
    m_bAtEndOfStream = TRUE;
    FILTER_STATE fs = State_Stopped;
    if (SUCCEEDED(m_pFilter->GetState(0, &fs)) && fs == State_Running) DoCompleteHandling();
  }
  return hr;
}

STDMETHODIMP CRenderedInputPin::EndFlush() {
  CAutoLock lck(m_pLock);
  m_bAtEndOfStream = FALSE;
  m_bCompleteNotified = FALSE;
  return CBaseInputPin::EndFlush();
}

HRESULT CRenderedInputPin::Run(REFERENCE_TIME) {
  m_bCompleteNotified = FALSE;
  if (m_bAtEndOfStream) DoCompleteHandling();
  return S_OK;
}

HRESULT CRenderedInputPin::Active() {
  m_bAtEndOfStream = FALSE;
  m_bCompleteNotified = FALSE;
  return CBaseInputPin::Active();
}

// Run and end of stream may race here: exactly one of them notifies.
void CRenderedInputPin::DoCompleteHandling() {
  if (!m_bCompleteNotified.exchange(TRUE)) {
    m_pFilter->NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(m_pFilter)));
  }
}
