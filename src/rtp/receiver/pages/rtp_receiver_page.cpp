// What the four pages share: the activation flag, and the registration of the page's template
// before its dialog is made.
#include "common/page_layout.h"
#include "rtp/receiver/pages/rtp_receiver_page_resources.h"
#include "rtp/receiver/pages/rtp_receiver_pages.h"

CRtpReceiverPage::CRtpReceiverPage(LPCTSTR name, LPUNKNOWN outer, int dialogId, int titleId)
    : CLumoraPropertyPage(name, outer, dialogId, titleId), m_dialog(dialogId) {
  RegisterRtpReceiverPageResources(lumora::pages::PageResourceInstance(), m_dialog);
}

HRESULT CRtpReceiverPage::OnActivate() {
  m_active = true;
  return S_OK;
}

// Every setting already reached the filter when its field lost the focus.
HRESULT CRtpReceiverPage::OnApplyChanges() {
  m_active = false;
  return S_OK;
}

// Another page of the module may have registered its own template under the same number since
// this one was made.
STDMETHODIMP CRtpReceiverPage::Activate(HWND parent, LPCRECT rect, BOOL modal) {
  RegisterRtpReceiverPageResources(lumora::pages::PageResourceInstance(), m_dialog);
  return CLumoraPropertyPage::Activate(parent, rect, modal);
}
