#include <new>

#include "module/class_factories.h"
#include "rtp/common/rtp_log_page.h"
#include "rtp/sender/pages/sender_pages.h"

namespace {

constexpr int kLogTitle = 308;
constexpr const char* kLogTitleText = "DOVL RTP Sender (Log)";

}  // namespace

CUnknown* CALLBACK CreateDovlRtpSenderPropertyPageRtp(LPUNKNOWN outer, HRESULT* phr) {
  return CDOVLRTPSenderPropertiesRTP::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CreateDovlRtpSenderPropertyPageRtcp(LPUNKNOWN outer, HRESULT* phr) {
  return CDOVLRTPSenderPropertiesRTCP::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CreateDovlRtpSenderPropertyPageLog(LPUNKNOWN outer, HRESULT* phr) {
  return CreateDOVLRTPSenderLogPage(outer, phr);
}

CUnknown* CALLBACK CreateDOVLRTPSenderLogPage(LPUNKNOWN outer, HRESULT* phr) {
  auto* page = new (std::nothrow) CRtpLogPageOf<IDOVLRTPSenderLog>(NAME("DOVL RTP Sender Property Page (Log)"), outer,
                                                                    kLogTitle, kLogTitleText, IID_IDOVLRTPSenderLog);
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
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
