#include "rtp/rtsp/pages/rtsp_receiver_properties.h"

#include <cstdio>
#include <new>

#include "jpeg/decoder/jpeg_properties_resources.h"  // PageResourceInstance
#include "module/class_factories.h"
#include "rtp/rtsp/pages/rtsp_receiver_page_resources.h"

namespace {

const char* const kTransports[] = {"UDP", "UDP, then TCP interleaved", "TCP interleaved"};
const char* const kAccountModes[] = {"none", "Basic", "HTTP library (2)", "HTTP library (3)"};

const char* Named(const char* const* names, LONG count, LONG value) {
  return value >= 0 && value < count ? names[value] : "?";
}

void ShowNumber(HWND hwnd, int id, LONG value) { SetDlgItemInt(hwnd, id, static_cast<UINT>(value), TRUE); }

}  // namespace

CUnknown* CALLBACK CreateRtspReceiverPropertyPage(LPUNKNOWN outer, HRESULT* phr) {
  return CRTSPReceiverProperties::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CRTSPReceiverProperties::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  CRTSPReceiverProperties* page = new (std::nothrow) CRTSPReceiverProperties(outer);
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CRTSPReceiverProperties::CRTSPReceiverProperties(LPUNKNOWN outer)
    : CBasePropertyPage(NAME("RTSP Receiver Property Page"), outer, kRtspReceiverDialog, kRtspReceiverTitle) {
  RegisterRtspReceiverPageResources(PageResourceInstance());
}

STDMETHODIMP CRTSPReceiverProperties::Activate(HWND parent, LPCRECT rect, BOOL modal) {
  RegisterRtspReceiverPageResources(PageResourceInstance());
  return CBasePropertyPage::Activate(parent, rect, modal);
}

HRESULT CRTSPReceiverProperties::OnConnect(IUnknown* object) {
  if (object == nullptr) return E_POINTER;
  if (FAILED(object->QueryInterface(IID_IRTSPReceiver, reinterpret_cast<void**>(&m_pReceiver)))) {
    m_pReceiver = nullptr;
    return E_NOINTERFACE;
  }
  m_active = FALSE;
  return S_OK;
}

HRESULT CRTSPReceiverProperties::OnDisconnect() {
  if (m_pReceiver == nullptr) return E_UNEXPECTED;
  m_pReceiver->Release();
  m_pReceiver = nullptr;
  if (m_active) OnDeactivate();
  return S_OK;
}

HRESULT CRTSPReceiverProperties::OnActivate() {
  m_active = TRUE;
  return S_OK;
}

HRESULT CRTSPReceiverProperties::OnDeactivate() {
  m_active = FALSE;
  return S_OK;
}

HRESULT CRTSPReceiverProperties::OnApplyChanges() {
  m_bDirty = FALSE;
  return S_OK;
}

void CRTSPReceiverProperties::ShowSettings(HWND hwnd) {
  if (m_pReceiver == nullptr) return;
  char text[300] = {};  // a proxy address of 255 characters with its port
  char user[256] = {};
  char password[256] = {};
  LONG value = 0;
  m_pReceiver->get_ServerAddress(text);
  SetDlgItemTextA(hwnd, kServerEdit, text);
  m_pReceiver->get_RtspPath(text);
  SetDlgItemTextA(hwnd, kPathEdit, text);
  for (const auto& [id, get] : {std::pair{kRtspPortEdit, &IRTSPReceiver::get_RtspPort},
                                {kTunnelPortEdit, &IRTSPReceiver::get_TunnelHttpPort},
                                {kTimeoutEdit, &IRTSPReceiver::get_Timeout},
                                {kRetriesEdit, &IRTSPReceiver::get_RtspRetryCount},
                                {kRetryIntervalEdit, &IRTSPReceiver::get_RtspRetryInterval},
                                {kHealthCheckEdit, &IRTSPReceiver::get_HealthCheckInterval},
                                {kStreamEdit, &IRTSPReceiver::get_StreamNumber}}) {
    if (SUCCEEDED((m_pReceiver->*get)(&value))) ShowNumber(hwnd, id, value);
  }
  m_pReceiver->get_ConnectionType(&value);
  SetDlgItemTextA(hwnd, kConnectionEdit, value == 4 ? "tunnelled through HTTP" : "direct");
  m_pReceiver->get_TransportMode(&value);
  SetDlgItemTextA(hwnd, kTransportEdit, Named(kTransports, 3, value));
  m_pReceiver->get_Codec(&value);
  SetDlgItemTextA(hwnd, kCodecEdit, value == 2 ? "H.264" : "MPEG-4");
  m_pReceiver->get_Account(user, password, &value);
  std::snprintf(text, sizeof text, "%s%s%s", Named(kAccountModes, 4, value), user[0] != '\0' ? ", user " : "", user);
  SetDlgItemTextA(hwnd, kAccountEdit, text);
  LONG proxyMode = 0;
  LONG proxyPort = 0;
  char proxy[256] = {};
  m_pReceiver->get_RtspProxyMode(&proxyMode);
  m_pReceiver->get_RtspProxyPort(&proxyPort);
  m_pReceiver->get_RtspProxyAddress(proxy);
  if (proxyMode == 2)
    std::snprintf(text, sizeof text, "%s:%d", proxy, static_cast<int>(proxyPort));
  else
    std::snprintf(text, sizeof text, "%s", proxyMode == 1 ? "direct" : "the system's");
  SetDlgItemTextA(hwnd, kProxyEdit, text);
}

INT_PTR CRTSPReceiverProperties::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) ShowSettings(hwnd);
  if (message == WM_COMMAND && LOWORD(wParam) == kRefreshButton && HIWORD(wParam) == BN_CLICKED) ShowSettings(hwnd);
  return CBasePropertyPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
