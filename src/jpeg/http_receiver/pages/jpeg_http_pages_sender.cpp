#include <sysinfoapi.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "jpeg/http_receiver/pages/jpeg_http_page_resources.h"
#include "jpeg/http_receiver/pages/jpeg_http_pages.h"
#include "jpeg/http_receiver/pages/jpeg_http_pages_fields.h"
#include "module/class_factories.h"

using namespace jpeghttppage;

namespace {

using lumora::pages::CheckInRun;
using lumora::pages::RadioRun;

const int kProxyIds[] = {kProxySystem, kProxyDirect, kProxyNamed};
const int kDirectionIds[] = {kDirectionNone, kDirectionForward, kDirectionBackward};
const int kBlackWhiteIds[] = {11055, 11056, 11057, 11058, 11059};
constexpr RadioRun kProxyRun{kProxyIds, 3};
constexpr RadioRun kDirectionRun{kDirectionIds, 3};
constexpr RadioRun kBlackWhiteRun{kBlackWhiteIds, 5};

// The recorder's playback start time is typed as its UTC wall clock.
void ShowCurrentUtcTime(HWND hwnd) {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  char text[64];
  std::snprintf(text, sizeof(text), "%04d/%02d/%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  SetDlgItemTextA(hwnd, kPlayStartTime, text);
}

}  // namespace

CUnknown* CALLBACK CreateJpegHttpSenderPropertyPage(LPUNKNOWN outer, HRESULT* phr) {
  return CJpegHTTPSenderProperties::CreateInstance(RecorderReceiverBuild(), outer, phr);
}

CUnknown* CALLBACK CreateJpegHttpSenderPropertyPageCam(LPUNKNOWN outer, HRESULT* phr) {
  return CJpegHTTPSenderProperties::CreateInstance(CameraReceiverBuild(), outer, phr);
}

CUnknown* CALLBACK CJpegHTTPSenderProperties::CreateInstance(const JpegReceiverBuild& build, LPUNKNOWN outer,
                                                             HRESULT* phr) {
  auto* page = new (std::nothrow) CJpegHTTPSenderProperties(build, outer);
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CJpegHTTPSenderProperties::CJpegHTTPSenderProperties(const JpegReceiverBuild& build, LPUNKNOWN outer)
    : CLumoraPropertyPage(NAME("JPEG HTTP Sender Property Page"), outer, kJpegHttpSenderDialog,
                          kJpegHttpSenderTitle),
      m_build(build) {
  RegisterJpegHttpSenderPageResources(PageResourceInstance());
}

STDMETHODIMP CJpegHTTPSenderProperties::Activate(HWND parent, LPCRECT rect, BOOL modal) {
  RegisterJpegHttpSenderPageResources(PageResourceInstance());
  return CLumoraPropertyPage::Activate(parent, rect, modal);
}

HRESULT CJpegHTTPSenderProperties::OnConnect(IUnknown* object) {
  m_active = false;
  if (object == nullptr || FAILED(object->QueryInterface(*m_build.senderIid, reinterpret_cast<void**>(&m_pSender)))) {
    m_pSender = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

HRESULT CJpegHTTPSenderProperties::OnDisconnect() {
  if (m_pSender == nullptr) return E_UNEXPECTED;
  m_pSender->Release();
  m_pSender = nullptr;
  if (m_active) OnDeactivate();
  return S_OK;
}

HRESULT CJpegHTTPSenderProperties::OnActivate() {
  m_active = true;
  return S_OK;
}

HRESULT CJpegHTTPSenderProperties::OnDeactivate() {
  m_active = false;
  return S_OK;
}

// Every setting already reached the filter when its field lost the focus.
HRESULT CJpegHTTPSenderProperties::OnApplyChanges() { return S_OK; }

// Only a named proxy (mode 2) has a host and port to type.
void CJpegHTTPSenderProperties::ShowProxyMode(HWND hwnd, LONG mode) {
  CheckInRun(hwnd, kProxyRun, static_cast<int>(mode));
  EnableWindow(GetDlgItem(hwnd, kProxyAddress), mode == 2);
  EnableWindow(GetDlgItem(hwnd, kProxyPort), mode == 2);
}

void CJpegHTTPSenderProperties::FillControls(HWND hwnd) {
  lumora::pages::ShowFields(hwnd, m_pSender, SenderNumbers(), SenderTexts());
  LONG mode = 0, direction = 0;
  m_pSender->get_ProxyMode(&mode);
  ShowProxyMode(hwnd, mode);
  m_pSender->get_PlayDirection(&direction);
  CheckInRun(hwnd, kDirectionRun, static_cast<int>(direction));
  double speed = 0.0;
  m_pSender->get_PlaySpeed(&speed);
  char text[64];
  std::snprintf(text, sizeof(text), "%0.0f", speed);
  SetDlgItemTextA(hwnd, kPlaySpeed, text);
  FillDefaults(hwnd);
}

// The command arguments the page starts with: now as the playback time, the first camera
// alone in the mask, no camera identifier, the first black-and-white choice.
void CJpegHTTPSenderProperties::FillDefaults(HWND hwnd) {
  ShowCurrentUtcTime(hwnd);
  SetDlgItemTextA(hwnd, kMaskText, "10000000000000000000000000000000");
  SetDlgItemTextA(hwnd, kCameraIdText, "");
  CheckInRun(hwnd, kBlackWhiteRun, 0);
}

// Unlike the receiver page the field is not read back: it keeps what was typed even when the
// filter refused it, and an entry that is no number is sent as 0.
bool CJpegHTTPSenderProperties::WriteField(HWND hwnd, int id) {
  if (!lumora::pages::WriteField(hwnd, m_pSender, FindSenderNumber(id), FindSenderText(id))) {
    if (id != kPlaySpeed) return false;
    char text[kTextSize] = {};
    GetDlgItemTextA(hwnd, id, text, kTextSize);
    m_pSender->put_PlaySpeed(std::atof(text));
  }
  SetDirty();
  return true;
}

bool CJpegHTTPSenderProperties::SelectRadio(HWND hwnd, int id) {
  if (const int mode = kProxyRun.IndexOf(id); mode >= 0) {
    m_pSender->put_ProxyMode(mode);
    ShowProxyMode(hwnd, mode);
  } else if (const int direction = kDirectionRun.IndexOf(id); direction >= 0) {
    CheckInRun(hwnd, kDirectionRun, direction);
    m_pSender->put_PlayDirection(direction);
  } else if (const int choice = kBlackWhiteRun.IndexOf(id); choice >= 0) {
    CheckInRun(hwnd, kBlackWhiteRun, choice);  // sent only by its button
  } else {
    return false;
  }
  SetDirty();
  return true;
}

int CJpegHTTPSenderProperties::SelectedBlackWhite(HWND hwnd) const {
  for (int index = 0; index < kBlackWhiteRun.count; ++index) {
    if (IsDlgButtonChecked(hwnd, kBlackWhiteRun.ids[index]) == BST_CHECKED) return index;
  }
  return 0;
}

// The page is a test console: results are not shown, the filter's notifications and getters
// tell how a command went.
bool CJpegHTTPSenderProperties::RunButton(HWND hwnd, int id) {
  char text[kTextSize] = {};
  LONG running = 0;
  switch (id) {
    case kLoginButton: m_pSender->Login(); break;
    case kLogoutButton: m_pSender->Logout(); break;
    case kStartLiveButton: m_pSender->StartLive(); break;
    case kStopLiveButton: m_pSender->StopLive(); break;
    case kAliveCheckButton:
      m_pSender->get_AliveCheck(&running);
      m_pSender->put_AliveCheck(running == 0 ? 1 : 0);
      break;
    case kMaskButton:
      GetDlgItemTextA(hwnd, kMaskText, text, kTextSize);
      m_pSender->put_Mask(text);
      break;
    case kPlayRecordedButton:
      GetDlgItemTextA(hwnd, kPlayStartTime, text, kTextSize);
      m_pSender->PlayRecorded(text);
      break;
    case kStopPlayButton: m_pSender->StopPlay(0); break;
    case kPauseButton: m_pSender->PausePlay(); break;
    case kStepForwardButton: m_pSender->StepForward(); break;
    case kStepBackwardButton: m_pSender->StepBackward(); break;
    case kResumeButton: m_pSender->ResumePlay(); break;
    case kPlayFromPictureButton: m_pSender->PlayFromPicture(0); break;
    case kPlayFromPictureAltButton: m_pSender->PlayFromPictureAlt(0); break;
    case kResetFrameQueueButton: m_pSender->ResetFrameQueue(); break;
    case kResetFrameInfoButton: m_pSender->ResetFrameInfo(); break;
    case kCameraIdButton:
      GetDlgItemTextA(hwnd, kCameraIdText, text, kTextSize);
      m_pSender->put_CameraId(text);
      break;
    case kBlackWhiteButton: m_pSender->put_BlackWhite(SelectedBlackWhite(hwnd)); break;
    default: return false;
  }
  return true;
}

// A command the page has no action for (a field's other notifications among them) still
// marks the page changed.
void CJpegHTTPSenderProperties::OnCommand(HWND hwnd, int id, int notification) {
  bool handled = false;
  if (notification == EN_KILLFOCUS) handled = WriteField(hwnd, id);
  if (notification == BN_CLICKED) handled = SelectRadio(hwnd, id) || RunButton(hwnd, id);
  if (!handled) SetDirty();
}

INT_PTR CJpegHTTPSenderProperties::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pSender != nullptr && message == WM_INITDIALOG) FillControls(hwnd);
  if (m_pSender != nullptr && message == WM_COMMAND) OnCommand(hwnd, LOWORD(wParam), HIWORD(wParam));
  return CLumoraPropertyPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
