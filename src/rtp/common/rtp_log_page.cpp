/*
 * Shows a filter's log mode and file name and changes them through the four accessors that the
 * derived page binds to its log interface. OnConnect fetches that interface, the dialog's first
 * message fills the controls from it, and each click on a radio button goes to ChooseMode. The
 * mode is read back from the filter after a change, so the name field follows what the filter
 * accepted.
 */
#include "rtp/common/rtp_log_page.h"

#include <commctrl.h>
#include <winresrc.h>

#include "rtp/common/rtp_page_resources.h"

namespace {

using Kind = lumora::DialogControlKind;

// The radio buttons need consecutive numbers in mode order, since a click's mode is its id less
// kOffRadio. WS_GROUP on the first of them and on the label after them bounds the group in which
// one button clears the others.
const lumora::DialogControlTemplate kLogControls[] = {
    {-1, Kind::kGroupBox, 0, "Log", {7, 7, 243, 60}},
    {CRtpLogPage::kOffRadio, Kind::kRadioButton, WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, "Off", {14, 19, 80, 29}},
    {CRtpLogPage::kErrorsRadio, Kind::kRadioButton, BS_AUTORADIOBUTTON, "Errors", {14, 31, 80, 41}},
    {CRtpLogPage::kAllRadio, Kind::kRadioButton, BS_AUTORADIOBUTTON, "Every packet", {14, 43, 80, 53}},
    {-1, Kind::kStatic, WS_GROUP, "Log file:", {7, 69, 50, 79}},
    {CRtpLogPage::kFileEdit, Kind::kEdit, WS_TABSTOP | ES_AUTOHSCROLL, "", {55, 67, 243, 79}},
};

}  // namespace

CRtpLogPage::CRtpLogPage(LPCTSTR name, LPUNKNOWN outer, int titleId, const char* title, const IID& iid)
    : CLumoraPropertyPage(name, outer, kDialog, titleId), m_iid(iid), m_titleId(titleId), m_title(title) {
  InitCommonControls();
  RegisterResources();
}

CRtpLogPage::~CRtpLogPage() {
  if (m_pLog != nullptr) m_pLog->Release();
}

void CRtpLogPage::RegisterResources() {
  RegisterRtpPageDialog(kDialog, kLogControls, m_titleId, m_title);
}

STDMETHODIMP CRtpLogPage::Activate(HWND parent, LPCRECT rect, BOOL modal) {
  RegisterResources();
  return CLumoraPropertyPage::Activate(parent, rect, modal);
}

HRESULT CRtpLogPage::OnConnect(IUnknown* object) {
  if (object == nullptr) return E_POINTER;
  // m_pLog is declared as IUnknown but holds the pointer for m_iid, which log() casts back to its
  // own type. The id passed to the constructor must therefore be that of the template's Log.
  if (FAILED(object->QueryInterface(m_iid, reinterpret_cast<void**>(&m_pLog)))) {
    m_pLog = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

HRESULT CRtpLogPage::OnDisconnect() {
  if (m_pLog == nullptr) return E_UNEXPECTED;
  m_pLog->Release();
  m_pLog = nullptr;
  if (m_active) OnApplyChanges();
  return S_OK;
}

HRESULT CRtpLogPage::OnActivate() {
  m_active = true;
  return S_OK;
}

// Every change went to the filter when it was made.
HRESULT CRtpLogPage::OnApplyChanges() {
  m_active = false;
  return S_OK;
}

void CRtpLogPage::EnableNameEdit(HWND hwnd) {
  LONG mode = 0;
  GetMode(&mode);
  EnableWindow(GetDlgItem(hwnd, kFileEdit), mode == 0);
}

void CRtpLogPage::FillControls(HWND hwnd) {
  LONG mode = 0;
  GetMode(&mode);
  // A mode other than 1 or 2 is shown as off.
  const int radio = mode == 1 ? kErrorsRadio : mode == 2 ? kAllRadio : kOffRadio;
  CheckRadioButton(hwnd, kOffRadio, kAllRadio, radio);
  char name[kNameBytes] = {};
  GetFile(name);
  // 255 characters and the terminator fill the buffer that ChooseMode reads the name into.
  SendDlgItemMessageA(hwnd, kFileEdit, EM_LIMITTEXT, kNameBytes - 1, 0);
  SetDlgItemTextA(hwnd, kFileEdit, name);
  EnableNameEdit(hwnd);
}

// Logging goes on only with a file: the named one is opened first, and when it cannot be the
// page goes back to off.
void CRtpLogPage::ChooseMode(HWND hwnd, LONG mode) {
  LONG current = 0;
  GetMode(&current);
  // Switching between errors and every packet keeps the file already open;
  // CRtpLogSettings::PutFile refuses a name while the mode is not 0.
  if (mode == 0 || current != 0) {
    PutMode(mode);
  } else {
    char name[kNameBytes] = {};
    GetDlgItemTextA(hwnd, kFileEdit, name, sizeof name);
    if (SUCCEEDED(PutFile(name))) {
      PutMode(mode);
    } else {
      PutMode(0);
      // The click has already checked its own button, so the off button must be checked again to
      // match the mode.
      CheckRadioButton(hwnd, kOffRadio, kAllRadio, kOffRadio);
    }
  }
  EnableNameEdit(hwnd);
}

INT_PTR CRtpLogPage::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pLog != nullptr && message == WM_INITDIALOG) FillControls(hwnd);
  if (m_pLog != nullptr && message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id >= kOffRadio && id <= kAllRadio) ChooseMode(hwnd, id - kOffRadio);
    SetDirty();
  }
  return CLumoraPropertyPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
