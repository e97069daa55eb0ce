// "RTP Receiver Property Page ( Log )": the shared log page on IDOVLRTPReceiverLog.
#include <new>

#include "common/page_layout.h"
#include "module/class_factories.h"
#include "rtp/receiver/pages/rtp_receiver_page_controls.h"
#include "rtp/receiver/pages/rtp_receiver_page_resources.h"
#include "rtp/receiver/pages/rtp_receiver_pages.h"

using namespace rtppage;

CUnknown* CALLBACK CreateRtpReceiverPropertyPageLog(LPUNKNOWN outer, HRESULT* phr) {
  return CDOVLRTPReceiverPropertiesLog::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CreateRtpReceiverPropertyPageLogCam(LPUNKNOWN outer, HRESULT* phr) {
  return CDOVLRTPReceiverPropertiesLog::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CDOVLRTPReceiverPropertiesLog::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  auto* page = new (std::nothrow) CDOVLRTPReceiverPropertiesLog(outer);
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CDOVLRTPReceiverPropertiesLog::CDOVLRTPReceiverPropertiesLog(LPUNKNOWN outer)
    : CLogSettingsPage(NAME("RTP Receiver Property Page ( Log )"), outer, kLogDialog, kLogTitle) {
  RegisterRtpReceiverPageResources(lumora::pages::PageResourceInstance(), kLogDialog);
}

STDMETHODIMP CDOVLRTPReceiverPropertiesLog::Activate(HWND parent, LPCRECT rect, BOOL modal) {
  RegisterRtpReceiverPageResources(lumora::pages::PageResourceInstance(), kLogDialog);
  return CLogSettingsPage::Activate(parent, rect, modal);
}

HRESULT CDOVLRTPReceiverPropertiesLog::Connect(IUnknown* object) {
  return ConnectInterface(object, IID_IDOVLRTPReceiverLog, &m_pLog);
}

void CDOVLRTPReceiverPropertiesLog::Disconnect() {
  m_pLog->Release();
  m_pLog = nullptr;
}
