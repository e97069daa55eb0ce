#include "qmx/http_receiver/pages/qmx_receiver_page.h"

#include <commctrl.h>
#include <sysinfoapi.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "jpeg/decoder/jpeg_properties_resources.h"
#include "module/class_factories.h"
#include "qmx/http_receiver/pages/qmx_receiver_page_controls.h"

using namespace qmxpage;
using lumora::pages::CheckInRun;
using lumora::pages::kTextSize;
using lumora::pages::RadioRun;
using lumora::pages::ShowNumber;

namespace {

const int kProxyIds[] = {kProxySystem, kProxyDirect, kProxyNamed};
const int kDirectionIds[] = {kDirectionNone, kDirectionForward, kDirectionReverse};
const int kReadModeIds[] = {kReadModeFirst, kReadModeSecond};
constexpr RadioRun kProxyRun{kProxyIds, 3};
constexpr RadioRun kDirectionRun{kDirectionIds, 3};
constexpr RadioRun kReadModeRun{kReadModeIds, 2};

// The play time is typed as the recorder's wall clock; the page starts with now in UTC.
void ShowCurrentUtcTime(HWND hwnd) {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  SetDlgItemTextA(hwnd, kPlayTime, text);
}

}  // namespace

CUnknown* CALLBACK CreateQmxHttpReceiverProperties(LPUNKNOWN outer, HRESULT* phr) {
  return CQmxHttpReceiverProperties::CreateInstance(outer, phr);
}

CUnknown* CALLBACK CQmxHttpReceiverProperties::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  auto* page = new (std::nothrow) CQmxHttpReceiverProperties(outer);
  if (phr != nullptr) *phr = page != nullptr ? S_OK : E_OUTOFMEMORY;
  return page;
}

CQmxHttpReceiverProperties::CQmxHttpReceiverProperties(LPUNKNOWN outer)
    : CLumoraPropertyPage(NAME("QMX HTTP Receiver Property Page"), outer, kDialog, kTitle) {
  InitCommonControls();
  RegisterQmxReceiverPageResources(PageResourceInstance());
}

STDMETHODIMP CQmxHttpReceiverProperties::Activate(HWND parent, LPCRECT rect, BOOL modal) {
  RegisterQmxReceiverPageResources(PageResourceInstance());
  return CLumoraPropertyPage::Activate(parent, rect, modal);
}

HRESULT CQmxHttpReceiverProperties::OnConnect(IUnknown* object) {
  if (object == nullptr) return E_POINTER;
  if (FAILED(object->QueryInterface(IID_IQmxHttpReceiver, reinterpret_cast<void**>(&m_pReceiver)))) {
    m_pReceiver = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

HRESULT CQmxHttpReceiverProperties::OnDisconnect() {
  if (m_pReceiver == nullptr) return E_UNEXPECTED;
  m_pReceiver->Release();
  m_pReceiver = nullptr;
  return S_OK;
}

HRESULT CQmxHttpReceiverProperties::OnActivate() { return S_OK; }

HRESULT CQmxHttpReceiverProperties::OnDeactivate() { return S_OK; }

// Every setting already reached the filter when its field lost the focus.
HRESULT CQmxHttpReceiverProperties::OnApplyChanges() {
  m_bDirty = FALSE;
  return S_OK;
}

// Only a named proxy (mode 2) has a server and port to type.
void CQmxHttpReceiverProperties::ShowProxyMode(HWND hwnd, LONG mode) {
  CheckInRun(hwnd, kProxyRun, static_cast<int>(mode));
  EnableWindow(GetDlgItem(hwnd, kProxyServer), mode == 2);
  EnableWindow(GetDlgItem(hwnd, kProxyPort), mode == 2);
}

void CQmxHttpReceiverProperties::FillControls(HWND hwnd) {
  lumora::pages::ShowFields(hwnd, m_pReceiver, NumberFields(), TextFields());
  LONG mode = 0, direction = 0, readMode = 0;
  m_pReceiver->get_ProxyMode(&mode);
  ShowProxyMode(hwnd, mode);
  m_pReceiver->get_PlayDirection(&direction);
  CheckInRun(hwnd, kDirectionRun, static_cast<int>(direction));
  m_pReceiver->get_ReadMode(&readMode);
  CheckInRun(hwnd, kReadModeRun, static_cast<int>(readMode));
  double speed = 0.0;
  m_pReceiver->get_PlaySpeed(&speed);
  char text[64];
  std::snprintf(text, sizeof text, "%0.0f", speed);
  SetDlgItemTextA(hwnd, kPlaySpeed, text);
  ShowCurrentUtcTime(hwnd);
  SetDlgItemTextA(hwnd, kMaskText, "1000000000000000");
}

// A number field is read unsigned, and a text that is no number reads as 0; the setter's
// result is not looked at.
bool CQmxHttpReceiverProperties::WriteField(HWND hwnd, int id) {
  if (!lumora::pages::WriteField(hwnd, m_pReceiver, FindNumberField(id), FindTextField(id))) {
    if (id != kPlaySpeed) return id == kPlayTime || id == kMaskText;  // read by their buttons
    char text[kTextSize] = {};
    GetDlgItemTextA(hwnd, id, text, kTextSize);
    m_pReceiver->put_PlaySpeed(std::atof(text));
  }
  SetDirty();
  return true;
}

bool CQmxHttpReceiverProperties::SelectRadio(HWND hwnd, int id) {
  if (const int mode = kProxyRun.IndexOf(id); mode >= 0) {
    m_pReceiver->put_ProxyMode(mode);
    ShowProxyMode(hwnd, mode);
  } else if (const int direction = kDirectionRun.IndexOf(id); direction >= 0) {
    CheckInRun(hwnd, kDirectionRun, direction);
    m_pReceiver->put_PlayDirection(direction);
  } else if (const int readMode = kReadModeRun.IndexOf(id); readMode >= 0) {
    CheckInRun(hwnd, kReadModeRun, readMode);
    m_pReceiver->put_ReadMode(readMode);
  } else {
    return false;
  }
  SetDirty();
  return true;
}

// Before the request the display reads as an unknown mode and speed 0, which is what stays
// when the filter has no UID or status URL to ask with.
void CQmxHttpReceiverProperties::ShowPlayStatus(HWND hwnd) {
  LONG mode = -1;
  LONG speed = 0;
  m_pReceiver->GetPlayStatus(&mode, &speed);
  SetDlgItemTextA(hwnd, kPlayModeText, PlayModeName(mode));
  ShowNumber(hwnd, kPlaySpeedText, speed);
}

// The page is a test panel: the commands' results are not shown.
bool CQmxHttpReceiverProperties::RunButton(HWND hwnd, int id) {
  char text[kTextSize] = {};
  BOOL running = FALSE;
  switch (id) {
    case kLoginButton: m_pReceiver->Login(); break;
    case kLogoutButton: m_pReceiver->Logout(); break;
    case kKeepAliveButton:
      m_pReceiver->get_KeepAlive(&running);
      m_pReceiver->put_KeepAlive(running ? FALSE : TRUE);
      break;
    case kScreenButton:
      GetDlgItemTextA(hwnd, kMaskText, text, kTextSize);
      m_pReceiver->SendScreenSetting(text);
      break;
    case kStartLiveButton: m_pReceiver->StartLive(); break;
    case kStopLiveButton: m_pReceiver->StopLive(); break;
    case kPlayButton:
      GetDlgItemTextA(hwnd, kPlayTime, text, kTextSize);
      m_pReceiver->Play(text);
      break;
    case kStopPlayButton: m_pReceiver->StopPlay(); break;
    case kPauseButton: m_pReceiver->Pause(); break;
    case kStepForwardButton: m_pReceiver->StepForward(); break;
    case kStepBackwardButton: m_pReceiver->StepBackward(); break;
    case kStepForwardByTimeButton: m_pReceiver->StepForwardByTime(); break;
    case kStepBackwardByTimeButton: m_pReceiver->StepBackwardByTime(); break;
    case kResumeButton: m_pReceiver->Resume(); break;
    case kFlushQueueButton: m_pReceiver->FlushQueue(); break;
    case kDiscardQueueButton: m_pReceiver->DiscardQueue(); break;
    case kPlayStatusButton: ShowPlayStatus(hwnd); break;
    default: return false;
  }
  return true;
}

// Edits act when they lose the focus, buttons and radio buttons on any notification; a
// command from any other control marks the page changed.
void CQmxHttpReceiverProperties::OnCommand(HWND hwnd, int id, int notification) {
  if (FindNumberField(id) != nullptr || FindTextField(id) != nullptr || id == kPlaySpeed || id == kPlayTime ||
      id == kMaskText) {
    if (notification == EN_KILLFOCUS) WriteField(hwnd, id);
    return;
  }
  if (SelectRadio(hwnd, id) || RunButton(hwnd, id)) return;
  SetDirty();
}

INT_PTR CQmxHttpReceiverProperties::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pReceiver != nullptr && message == WM_INITDIALOG) FillControls(hwnd);
  if (m_pReceiver != nullptr && message == WM_COMMAND) OnCommand(hwnd, LOWORD(wParam), HIWORD(wParam));
  return CLumoraPropertyPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
