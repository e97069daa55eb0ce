// CEnumPins: walks the filter's pins by index. When the filter's pin version changes the
// enumerator answers VFW_E_ENUM_OUT_OF_SYNC until Reset.
#include <amfilter.h>

CEnumPins::CEnumPins(CBaseFilter* pFilter, CEnumPins* pEnumPins)
    : m_Position(0), m_PinCount(0), m_pFilter(pFilter), m_Version(0) {
  m_pFilter->AddRef();
  if (pEnumPins == NULL) {
    m_Version = m_pFilter->GetPinVersion();
    m_PinCount = m_pFilter->GetPinCount();
  } else {
    m_Position = pEnumPins->m_Position;
    m_PinCount = pEnumPins->m_PinCount;
    m_Version = pEnumPins->m_Version;
  }
}

CEnumPins::~CEnumPins() { m_pFilter->Release(); }

STDMETHODIMP CEnumPins::Next(ULONG cPins, IPin** ppPins, ULONG* pcFetched) {
  if (const HRESULT hr = BeginNext(ppPins, cPins, pcFetched); hr != S_OK) return hr;
  ULONG cFetched = 0;
  while (cFetched < cPins && m_Position < m_PinCount) {
    CBasePin* pPin = m_pFilter->GetPin(m_Position++);
    if (pPin == NULL) break;
    ppPins[cFetched++] = pPin;
    pPin->AddRef();
  }
  if (pcFetched != NULL) *pcFetched = cFetched;
  return cPins == cFetched ? NOERROR : S_FALSE;
}

STDMETHODIMP CEnumPins::Skip(ULONG cPins) {
  if (AreWeOutOfSync()) return VFW_E_ENUM_OUT_OF_SYNC;
  const ULONG pinsLeft = static_cast<ULONG>(m_PinCount - m_Position);
  if (cPins > pinsLeft) return S_FALSE;
  m_Position += static_cast<int>(cPins);
  return NOERROR;
}

STDMETHODIMP CEnumPins::Reset() {
  m_Version = m_pFilter->GetPinVersion();
  m_PinCount = m_pFilter->GetPinCount();
  m_Position = 0;
  return S_OK;
}

STDMETHODIMP CEnumPins::Refresh() { return Reset(); }
