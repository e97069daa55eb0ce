/*
 * Connects the shared packet core to DirectShow: incoming samples go straight to the core's
 * Receive, and finished ones leave through the output pin. The base class's own Receive is
 * bypassed, so its usual transform step does not run here.
 */
#include "rtp/handlers/core/rph_transform_filter.h"

#include "lumora/media_types.h"

CRphTransformFilter::CRphTransformFilter(LPCTSTR name, LPUNKNOWN outer, REFCLSID filter, REFCLSID settingsPage,
                                         REFCLSID logPage)
    : CTransformFilter(name, outer, filter), settingsPage_(settingsPage), logPage_(logPage) {
  GetPin(0);
}

HRESULT CRphTransformFilter::CheckInputType(const CMediaType* input) {
  if (input == nullptr) return E_POINTER;
  if (*input->Type() == MEDIATYPE_Stream && *input->Subtype() == MEDIASUBTYPE_RtpPacket) return S_OK;
  return E_INVALIDARG;
}

HRESULT CRphTransformFilter::Receive(IMediaSample* sample) { return RphCore().Receive(sample); }

STDMETHODIMP CRphTransformFilter::GetPages(CAUUID* pages) {
  // Callers get an empty list if the allocation fails. On success the array belongs to the caller,
  // who frees it with CoTaskMemFree.
  if (pages == nullptr) return E_POINTER;
  pages->cElems = 0;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(2 * sizeof(GUID)));
  if (pages->pElems == nullptr) return E_OUTOFMEMORY;
  pages->cElems = 2;
  pages->pElems[0] = settingsPage_;
  pages->pElems[1] = logPage_;
  return S_OK;
}

HRESULT CRphTransformFilter::GetDeliveryBuffer(IMediaSample** sample) {
  if (m_pOutput == nullptr) return E_UNEXPECTED;
  // No times or flags are requested; the caller must release the sample it receives.
  return m_pOutput->GetDeliveryBuffer(sample, nullptr, nullptr, 0);
}

HRESULT CRphTransformFilter::Deliver(IMediaSample* sample) {
  if (m_pOutput == nullptr) return E_UNEXPECTED;
  return m_pOutput->Deliver(sample);
}
