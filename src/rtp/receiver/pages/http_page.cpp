// "RTP Receiver Property Page ( HTTP )": a test console over ILiveHTTP_Sender. Its fields are
// the device's connection, account, request texts and keep-alive; its buttons the session and
// the device commands. Both builds ask for the interface identifier the filter answers.
#include <new>

#include "common/page_fields.h"
#include "module/class_factories.h"
#include "rtp/receiver/pages/rtp_receiver_page_controls.h"
#include "rtp/receiver/pages/rtp_receiver_pages.h"

using namespace rtppage;
using lumora::pages::FindField;
using lumora::pages::kTextSize;
using lumora::pages::NumberField;
using lumora::pages::TableOf;
using lumora::pages::TextField;
using S = ILiveHTTP_Sender;

namespace {

const NumberField<S> kNumbers[] = {
    {11025, &S::get_KeepAliveInterval, &S::put_KeepAliveInterval},
    {11027, &S::get_HttpPort, &S::put_HttpPort},
    {kProxyPort, &S::get_ProxyPort, &S::put_ProxyPort},
    {11031, &S::get_RetryCount, &S::put_RetryCount},
    {11032, &S::get_RetryInterval, &S::put_RetryInterval},
    {11033, &S::get_HttpTimeout, &S::put_HttpTimeout},
};

const TextField<S> kTexts[] = {
    {11015, &S::get_LoginUrl, &S::put_LoginUrl},
    {11016, &S::get_LogoutUrl, &S::put_LogoutUrl},
    {11017, &S::get_DeviceInfoUrl2, &S::put_DeviceInfoUrl2},
    {11018, &S::get_SessionId, &S::put_SessionId},
    {11019, &S::get_LoginPageUrl, &S::put_LoginPageUrl},
    {11020, &S::get_LiveStopUrl, &S::put_LiveStopUrl},
    {11021, &S::get_LoginKey, &S::put_LoginKey},
    {11022, &S::get_Password, &S::put_Password},
    {11023, &S::get_KeepAlivePath, &S::put_KeepAlivePath},
    {11024, &S::get_UserName, &S::put_UserName},
    {11026, &S::get_ParameterUrl, &S::put_ParameterUrl},
    {kProxyAddress, &S::get_ProxyAddress, &S::put_ProxyAddress},
    {11036, &S::get_IntervalUrl, &S::put_IntervalUrl},
    {11037, &S::get_DeviceInfoUrl1, &S::put_DeviceInfoUrl1},
    {11038, &S::get_PortParamName, &S::put_PortParamName},
    {11039, &S::get_ExtraUrl, &S::put_ExtraUrl},
    {11040, &S::get_CameraIdUrl, &S::put_CameraIdUrl},
    {11041, &S::get_BlackWhiteUrl, &S::put_BlackWhiteUrl},
    {11049, &S::get_MaskUrl, &S::put_MaskUrl},
};

int IndexIn(const int* ids, int count, int id) {
  for (int i = 0; i < count; ++i) {
    if (ids[i] == id) return i;
  }
  return -1;
}

void CheckInRun(HWND hwnd, const int* ids, int count, int index) {
  for (int i = 0; i < count; ++i) CheckDlgButton(hwnd, ids[i], i == index ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

CUnknown* CALLBACK CreateRtpReceiverPropertyPageHttp(LPUNKNOWN outer, HRESULT* phr) {
  return CDOVLRTPReceiverPropertiesHTTP::CreateInstance(RecorderRtpReceiverBuild(), outer, phr);
}

CUnknown* CALLBACK CreateRtpReceiverPropertyPageHttpCam(LPUNKNOWN outer, HRESULT* phr) {
  return CDOVLRTPReceiverPropertiesHTTP::CreateInstance(CameraRtpReceiverBuild(), outer, phr);
}

CUnknown* CALLBACK CDOVLRTPReceiverPropertiesHTTP::CreateInstance(const RtpReceiverBuild& build, LPUNKNOWN outer,
                                                                  HRESULT* phr) {
  auto* page = new (std::nothrow) CDOVLRTPReceiverPropertiesHTTP(build, outer);
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CDOVLRTPReceiverPropertiesHTTP::CDOVLRTPReceiverPropertiesHTTP(const RtpReceiverBuild& build, LPUNKNOWN outer)
    : CRtpReceiverPage(NAME("RTP Receiver Property Page ( HTTP )"), outer, kHttpDialog, kHttpTitle), m_build(build) {}

HRESULT CDOVLRTPReceiverPropertiesHTTP::OnConnect(IUnknown* object) {
  m_active = false;
  return ConnectInterface(object, IID_ILiveHTTP_Sender, &m_pSender);
}

HRESULT CDOVLRTPReceiverPropertiesHTTP::OnDisconnect() {
  if (m_pSender == nullptr) return E_UNEXPECTED;
  m_pSender->Release();
  m_pSender = nullptr;
  return S_OK;
}

// Only a named proxy (mode 2) has a host and port to type.
void CDOVLRTPReceiverPropertiesHTTP::ShowProxyMode(HWND hwnd, LONG mode) {
  CheckInRun(hwnd, kProxyRadios, 3, static_cast<int>(mode));
  EnableWindow(GetDlgItem(hwnd, kProxyAddress), mode == 2);
  EnableWindow(GetDlgItem(hwnd, kProxyPort), mode == 2);
}

void CDOVLRTPReceiverPropertiesHTTP::Fill(HWND hwnd) {
  for (const auto& field : kNumbers) {
    LONG value = 0;
    (m_pSender->*field.get)(&value);
    lumora::pages::ShowNumber(hwnd, field.id, value);
  }
  for (const auto& field : kTexts) {
    char value[kTextSize] = {};
    (m_pSender->*field.get)(value);
    SetDlgItemTextA(hwnd, field.id, value);
  }
  LONG mode = 0;
  m_pSender->get_ProxyMode(&mode);
  ShowProxyMode(hwnd, mode);
  // The commands' arguments the page starts with.
  SetDlgItemTextA(hwnd, kMaskText, "100000000000000000000000");
  CheckInRun(hwnd, kBlackWhiteRadios, 5, 0);
  if (m_build.IsCamera()) SetDlgItemTextA(hwnd, kIntervalText, "3");
  SetDlgItemTextA(hwnd, kStatusText, m_build.filterName);
}

bool CDOVLRTPReceiverPropertiesHTTP::WriteField(HWND hwnd, int id) {
  if (const auto* number = FindField(TableOf(kNumbers), id)) {
    LONG value = 0;
    if (!lumora::pages::ReadNumber(hwnd, id, &value)) value = 0;
    (m_pSender->*number->put)(value);
    return true;
  }
  if (const auto* field = FindField(TableOf(kTexts), id)) {
    char text[kTextSize] = {};
    GetDlgItemTextA(hwnd, id, text, kTextSize);
    (m_pSender->*field->put)(text);
    return true;
  }
  return false;
}

bool CDOVLRTPReceiverPropertiesHTTP::SelectRadio(HWND hwnd, int id) {
  if (const int mode = IndexIn(kProxyRadios, 3, id); mode >= 0) {
    m_pSender->put_ProxyMode(mode);
    ShowProxyMode(hwnd, mode);
    return true;
  }
  if (const int choice = IndexIn(kBlackWhiteRadios, 5, id); choice >= 0) {
    CheckInRun(hwnd, kBlackWhiteRadios, 5, choice);  // sent only by its button
    return true;
  }
  return false;
}

int CDOVLRTPReceiverPropertiesHTTP::SelectedBlackWhite(HWND hwnd) const {
  for (int index = 0; index < 5; ++index) {
    if (IsDlgButtonChecked(hwnd, kBlackWhiteRadios[index]) == BST_CHECKED) return index;
  }
  return 0;
}

// The page is a test console: results are not shown, the filter's getters and notifications
// tell how a command went.
bool CDOVLRTPReceiverPropertiesHTTP::RunButton(HWND hwnd, int id) {
  char text[kTextSize] = {};
  LONG value = 0;
  switch (id) {
    case kLoginButton: m_pSender->Login(); break;
    case kLogoutButton: m_pSender->Logout(); break;
    case kDeviceInfoButton: m_pSender->GetDeviceInfo(); break;
    case kLiveStopButton: m_pSender->SendLiveStop(); break;
    case kStartReceiveButton: m_pSender->StartReceive(); break;
    case kStopReceiveButton: m_pSender->StopReceive(); break;
    case kExtraRequestButton: m_pSender->SendExtraRequest(); break;
    case kIntervalButton:
      lumora::pages::ReadNumber(hwnd, kIntervalText, &value);
      m_pSender->put_Interval(value);
      break;
    case kCameraIdButton:
      GetDlgItemTextA(hwnd, kCameraIdText, text, kTextSize);
      m_pSender->put_CameraId(text);
      break;
    case kBlackWhiteButton: m_pSender->put_BlackWhite(SelectedBlackWhite(hwnd)); break;
    case kHttpSenderButton:
      m_pSender->get_HttpActive(&value);
      m_pSender->put_HttpSender(value == 0 ? 1 : 0);
      break;
    case kMaskButton:
      GetDlgItemTextA(hwnd, kMaskText, text, kTextSize);
      m_pSender->put_Mask(text);
      break;
    default: return false;
  }
  return true;
}

INT_PTR CDOVLRTPReceiverPropertiesHTTP::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pSender != nullptr && message == WM_INITDIALOG) Fill(hwnd);
  if (m_pSender != nullptr && message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int notification = HIWORD(wParam);
    if (notification == EN_KILLFOCUS) WriteField(hwnd, id);
    if (notification == BN_CLICKED && !SelectRadio(hwnd, id)) RunButton(hwnd, id);
    // Every command, handled or not, marks the page changed.
    SetDirty();
  }
  return CRtpReceiverPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
