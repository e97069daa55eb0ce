/*
 * Answers the calls a property page makes to its frame, counting the reported status changes for
 * the frame to read later. The object lives by its reference count, which starts at one for its
 * creator, and deletes itself on the last Release.
 */
#include "frame_page_site.h"

namespace lumora {

STDMETHODIMP PropertyFramePage::Site::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IPropertyPageSite) {
    *ppv = static_cast<IPropertyPageSite*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) PropertyFramePage::Site::AddRef() { return ++references_; }

STDMETHODIMP_(ULONG) PropertyFramePage::Site::Release() {
  ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP PropertyFramePage::Site::OnStatusChange(DWORD dwFlags) {
  // The flags are bits, so one call can raise several counters: DIRTY with VALIDATE adds one to
  // each of those two.
  if (dwFlags & PROPPAGESTATUS_DIRTY) ++dirty_;
  if (dwFlags & PROPPAGESTATUS_VALIDATE) ++validate_;
  if (dwFlags & PROPPAGESTATUS_CLEAN) ++clean_;
  return S_OK;
}

STDMETHODIMP PropertyFramePage::Site::GetLocaleID(LCID* pLocaleID) {
  if (pLocaleID == nullptr) return E_POINTER;
  *pLocaleID = locale_;
  return S_OK;
}

// A frame has no container to offer, as OLE's own frame answers.
STDMETHODIMP PropertyFramePage::Site::GetPageContainer(IUnknown** ppUnk) {
  if (ppUnk != nullptr) *ppUnk = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP PropertyFramePage::Site::TranslateAccelerator(struct tagMSG* pMsg) {
  return E_NOTIMPL;
}

}  // namespace lumora
