// CEnumMediaTypes: the pin's GetMediaType(position) one after the other; any answer other
// than S_OK ends the list. Each type handed out is task memory (DeleteMediaType).
#include <amfilter.h>

CEnumMediaTypes::CEnumMediaTypes(CBasePin* pPin, CEnumMediaTypes* pEnumMediaTypes)
    : m_Position(0), m_pPin(pPin), m_Version(0) {
  m_pPin->AddRef();
  if (pEnumMediaTypes == NULL) {
    m_Version = m_pPin->GetMediaTypeVersion();
  } else {
    m_Position = pEnumMediaTypes->m_Position;
    m_Version = pEnumMediaTypes->m_Version;
  }
}

CEnumMediaTypes::~CEnumMediaTypes() { m_pPin->Release(); }

STDMETHODIMP CEnumMediaTypes::Next(ULONG cMediaTypes, AM_MEDIA_TYPE** ppMediaTypes, ULONG* pcFetched) {
  if (const HRESULT hr = BeginNext(ppMediaTypes, cMediaTypes, pcFetched); hr != S_OK) return hr;
  ULONG cFetched = 0;
  while (cFetched < cMediaTypes) {
    CMediaType cmt;
    if (m_pPin->GetMediaType(m_Position, &cmt) != S_OK) break;
    m_Position++;
    auto* pType = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (pType == NULL) break;
    // The format block and pUnk move to the copy handed out.
    *pType = cmt;
    cmt.pbFormat = NULL;
    cmt.cbFormat = 0;
    cmt.pUnk = NULL;
    ppMediaTypes[cFetched++] = pType;
  }
  if (pcFetched != NULL) *pcFetched = cFetched;
  return cMediaTypes == cFetched ? NOERROR : S_FALSE;
}

STDMETHODIMP CEnumMediaTypes::Skip(ULONG cMediaTypes) {
  if (cMediaTypes == 0) return S_OK;
  if (AreWeOutOfSync()) return VFW_E_ENUM_OUT_OF_SYNC;
  m_Position += static_cast<int>(cMediaTypes);
  CMediaType cmt;
  return m_pPin->GetMediaType(m_Position - 1, &cmt) == S_OK ? S_OK : S_FALSE;
}

STDMETHODIMP CEnumMediaTypes::Reset() {
  m_Position = 0;
  m_Version = m_pPin->GetMediaTypeVersion();
  return NOERROR;
}
