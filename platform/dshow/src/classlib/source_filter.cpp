// CSource: a filter whose pins are CSourceStreams; the pins add themselves on construction
// and the filter deletes them when it goes.
#include <source.h>
#include <wchar_util.h>

#include <cstdlib>
#include <string>

CSource::CSource(LPCTSTR pName, LPUNKNOWN lpunk, CLSID clsid, HRESULT*)
    : CBaseFilter(pName, lpunk, &m_cStateLock, clsid), m_iPins(0), m_paStreams(NULL) {}

CSource::CSource(LPCTSTR pName, LPUNKNOWN lpunk, CLSID clsid)
    : CBaseFilter(pName, lpunk, &m_cStateLock, clsid), m_iPins(0), m_paStreams(NULL) {}

// Each pin's destructor removes it from the array.
CSource::~CSource() {
  while (m_iPins != 0) delete m_paStreams[m_iPins - 1];
  delete[] m_paStreams;
}

HRESULT CSource::AddPin(CSourceStream* pStream) {
  CAutoLock lock(&m_cStateLock);
  CSourceStream** paStreams = new CSourceStream*[m_iPins + 1];
  for (int i = 0; i < m_iPins; i++) paStreams[i] = m_paStreams[i];
  paStreams[m_iPins] = pStream;
  delete[] m_paStreams;
  m_paStreams = paStreams;
  m_iPins++;
  IncrementPinVersion();
  return S_OK;
}

HRESULT CSource::RemovePin(CSourceStream* pStream) {
  CAutoLock lock(&m_cStateLock);
  for (int i = 0; i < m_iPins; i++) {
    if (m_paStreams[i] != pStream) continue;
    for (int j = i; j + 1 < m_iPins; j++) m_paStreams[j] = m_paStreams[j + 1];
    m_iPins--;
    if (m_iPins == 0) {
      delete[] m_paStreams;
      m_paStreams = NULL;
    }
    IncrementPinVersion();
    return S_OK;
  }
  return S_FALSE;
}

STDMETHODIMP CSource::FindPin(LPCWSTR Id, IPin** ppPin) {
  CheckPointer(ppPin, E_POINTER);
  CAutoLock lock(&m_cStateLock);
  // The class library's source pins are also found by their number ("1" is the first).
  const std::string id = lumora::wtext::ToUtf8(Id);
  char* end = NULL;
  const long number = std::strtol(id.c_str(), &end, 10);
  if (!id.empty() && end != NULL && *end == 0 && number >= 1 && number <= m_iPins) {
    *ppPin = GetPin(static_cast<int>(number - 1));
    (*ppPin)->AddRef();
    return S_OK;
  }
  return CBaseFilter::FindPin(Id, ppPin);
}

int CSource::FindPinNumber(IPin* iPin) {
  for (int i = 0; i < m_iPins; ++i) {
    if (static_cast<IPin*>(m_paStreams[i]) == iPin) return i;
  }
  return -1;
}

int CSource::GetPinCount() {
  CAutoLock lock(&m_cStateLock);
  return m_iPins;
}

CBasePin* CSource::GetPin(int n) {
  CAutoLock lock(&m_cStateLock);
  if (n >= 0 && n < m_iPins) return m_paStreams[n];
  return NULL;
}
