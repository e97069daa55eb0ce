#include "probe_page.h"

#include <commctrl.h>

#include <cstdio>
#include <string>

using namespace lumora::testing;

namespace {

const char* const kSizes[] = {"QVGA (320 x 240)", "VGA (640 x 480)", "4VGA (960 x 720)"};

std::string Hex(int code) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%X", static_cast<unsigned>(code));
  return text;
}

}  // namespace

CUnknown* WINAPI CProbePage::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
  CUnknown* page = new CProbePage(pUnk);
  if (phr != nullptr) *phr = S_OK;
  return page;
}

CProbePage::CProbePage(LPUNKNOWN pUnk)
    : CBasePropertyPage(NAME("Probe Property Page"), pUnk, kProbeDialog, kProbeTitle) {
  InitCommonControls();
}

HRESULT CProbePage::OnConnect(IUnknown* pUnknown) {
  if (pUnknown == nullptr) return E_POINTER;
  HRESULT hr = pUnknown->QueryInterface(kIidPageProbe, reinterpret_cast<void**>(&m_pProbe));
  if (FAILED(hr)) return E_NOINTERFACE;
  Record("connect");
  return S_OK;
}

HRESULT CProbePage::OnDisconnect() {
  if (m_pProbe == nullptr) return E_UNEXPECTED;
  Record("disconnect");
  m_pProbe->Release();
  m_pProbe = nullptr;
  return S_OK;
}

HRESULT CProbePage::OnActivate() {
  Record("activate");
  return S_OK;
}

HRESULT CProbePage::OnDeactivate() {
  Record("deactivate");
  return S_OK;
}

void CProbePage::Record(const std::string& event) {
  if (m_pProbe != nullptr) m_pProbe->Record(event.c_str());
}

void CProbePage::SetDirty() {
  m_bDirty = TRUE;
  if (m_pPageSite != nullptr) m_pPageSite->OnStatusChange(PROPPAGESTATUS_DIRTY);
}

void CProbePage::Initialise(HWND hwnd) {
  m_bInitialising = true;
  char name[64] = {};
  if (m_pProbe != nullptr) m_pProbe->GetSetting("name", name, sizeof(name));
  SendDlgItemMessageA(hwnd, kNameEdit, EM_LIMITTEXT, 16, 0);
  SetDlgItemTextA(hwnd, kNameEdit, name);
  SetDlgItemTextA(hwnd, kPasswordEdit, "opensesame");
  SetDlgItemInt(hwnd, kPortEdit, 554, FALSE);
  CheckRadioButton(hwnd, kModeRadio0, kModeRadio2, kModeRadio0);
  for (const char* size : kSizes) {
    SendDlgItemMessageA(hwnd, kSizeCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size));
  }
  SendDlgItemMessageA(hwnd, kSizeCombo, CB_SETCURSEL, 1, 0);
  SendDlgItemMessageA(hwnd, kLevelSlider, TBM_SETRANGE, TRUE, MAKELONG(0, 10));
  SendDlgItemMessageA(hwnd, kLevelSlider, TBM_SETPOS, TRUE, 3);
  m_bInitialising = false;
}

void CProbePage::WriteEdit(HWND hwnd, int id, const char* setting) {
  char text[256] = {};
  GetDlgItemTextA(hwnd, id, text, sizeof(text));
  if (m_pProbe != nullptr) m_pProbe->PutSetting(setting, text);
}

// Edits write their value when they lose the focus; buttons, the combo box and the slider
// only mark the page dirty, their values go to the object on Apply.
void CProbePage::OnCommand(HWND hwnd, int id, int code) {
  if (m_bInitialising) return;
  Record("command " + std::to_string(id) + " " + Hex(code));
  if (code == EN_KILLFOCUS && id == kNameEdit) WriteEdit(hwnd, id, "name");
  if (code == EN_KILLFOCUS && id == kPasswordEdit) WriteEdit(hwnd, id, "password");
  if (code == EN_KILLFOCUS && id == kPortEdit) {
    BOOL translated = FALSE;
    UINT port = GetDlgItemInt(hwnd, id, &translated, FALSE);
    if (translated && m_pProbe != nullptr)
      m_pProbe->PutSetting("port", std::to_string(port).c_str());
  }
  bool changed =
      code == EN_KILLFOCUS || code == BN_CLICKED || (id == kSizeCombo && code == CBN_SELCHANGE);
  if (changed) SetDirty();
}

INT_PTR CProbePage::OnReceiveMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      Record("init");
      Initialise(hwnd);
      break;
    case WM_COMMAND:
      OnCommand(hwnd, LOWORD(wParam), HIWORD(wParam));
      break;
    case WM_HSCROLL:
      Record("hscroll " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
      if (LOWORD(wParam) == TB_ENDTRACK) SetDirty();
      break;
    case WM_DESTROY:
      Record("destroy");
      break;
    default:
      break;
  }
  return CBasePropertyPage::OnReceiveMessage(hwnd, uMsg, wParam, lParam);
}

HRESULT CProbePage::OnApplyChanges() {
  int mode = -1;
  for (int id = kModeRadio0; id <= kModeRadio2; ++id) {
    if (IsDlgButtonChecked(m_Dlg, id) == BST_CHECKED) mode = id - kModeRadio0;
  }
  LRESULT size = SendDlgItemMessageA(m_Dlg, kSizeCombo, CB_GETCURSEL, 0, 0);
  LRESULT level = SendDlgItemMessageA(m_Dlg, kLevelSlider, TBM_GETPOS, 0, 0);
  std::string applied = "stretch=" + std::to_string(IsDlgButtonChecked(m_Dlg, kStretchCheck)) +
                        " mode=" + std::to_string(mode) + " size=" + std::to_string(size) +
                        " level=" + std::to_string(level);
  Record("apply " + applied);
  return S_OK;
}
