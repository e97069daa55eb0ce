#include <new>

#include "module/class_factories.h"
#include "rtp/handlers/core/pages/rph_log_page.h"
#include "rtp/sender/pages/sender_pages.h"

namespace {

const RphLogPageKind kLogPage = {"DOVL RTP Sender Property Page (Log)", "DOVL RTP Sender (Log)", &IID_IDOVLRTPSenderLog, 308};

}  // namespace

CUnknown* CALLBACK CreateDovlRtpSenderPropertyPageRtp(LPUNKNOWN outer, HRESULT* phr) {
  return CDOVLRTPSenderPropertiesRTP::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CreateDovlRtpSenderPropertyPageRtcp(LPUNKNOWN outer, HRESULT* phr) {
  return CDOVLRTPSenderPropertiesRTCP::CreateInstance(outer, phr);
}

// The RTP family's log page over IDOVLRTPSenderLog.
CUnknown* CALLBACK CreateDovlRtpSenderPropertyPageLog(LPUNKNOWN outer, HRESULT* phr) {
  return CRphLogPage::CreateInstance(kLogPage, outer, phr);
}

CDOVLRTPSenderPage::CDOVLRTPSenderPage(LPCTSTR name, LPUNKNOWN outer, int dialogId, int titleId)
    : CLumoraPropertyPage(name, outer, dialogId, titleId) {}

// The template is registered again before the dialog is made: another page of the module may
// have registered its own under the same number since this one was created.
STDMETHODIMP CDOVLRTPSenderPage::Activate(HWND parent, LPCRECT rect, BOOL modal) {
  RegisterResources();
  return CLumoraPropertyPage::Activate(parent, rect, modal);
}

HRESULT CDOVLRTPSenderPage::OnConnect(IUnknown* object) {
  if (object == nullptr) return E_POINTER;
  if (FAILED(object->QueryInterface(IID_IDOVLSend_DOVLRTPSender, reinterpret_cast<void**>(&m_pSender)))) {
    m_pSender = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

HRESULT CDOVLRTPSenderPage::OnDisconnect() {
  if (m_pSender == nullptr) return E_UNEXPECTED;
  m_pSender->Release();
  m_pSender = nullptr;
  if (m_active) OnApplyChanges();
  return S_OK;
}

HRESULT CDOVLRTPSenderPage::OnActivate() {
  m_active = true;
  return S_OK;
}

// Every change reached the sender when it was made.
HRESULT CDOVLRTPSenderPage::OnApplyChanges() {
  m_active = false;
  return S_OK;
}
