#include "common/log_page.h"

#include "common/page_fields.h"

HRESULT CLogSettingsPage::OnConnect(IUnknown* object) {
  m_active = false;
  if (object == nullptr) return E_POINTER;
  return Connect(object);
}

HRESULT CLogSettingsPage::OnDisconnect() {
  if (!Connected()) return E_UNEXPECTED;
  Disconnect();
  return S_OK;
}

HRESULT CLogSettingsPage::OnActivate() {
  m_active = true;
  return S_OK;
}

HRESULT CLogSettingsPage::OnApplyChanges() {
  m_active = false;
  return S_OK;
}

void CLogSettingsPage::ShowMode(HWND hwnd, LONG mode) {
  const int radios[3] = {kOffRadio, kErrorsRadio, kPacketsRadio};
  for (int i = 0; i < 3; ++i) CheckDlgButton(hwnd, radios[i], mode == i ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(hwnd, kFileEdit), mode == 0);
}

void CLogSettingsPage::Fill(HWND hwnd) {
  LONG mode = 0;
  GetMode(&mode);
  char name[lumora::pages::kTextSize] = {};
  GetFile(name);
  SetDlgItemTextA(hwnd, kFileEdit, name);
  ShowMode(hwnd, mode);
}

void CLogSettingsPage::Choose(HWND hwnd, LONG mode) {
  LONG current = 0;
  GetMode(&current);
  if (mode == 0 || current != 0) {
    PutMode(mode);
  } else {
    char name[lumora::pages::kTextSize] = {};
    GetDlgItemTextA(hwnd, kFileEdit, name, lumora::pages::kTextSize);
    if (SUCCEEDED(PutFile(name))) {
      PutMode(mode);
    } else {
      PutMode(0);
    }
  }
  LONG now = 0;
  GetMode(&now);
  ShowMode(hwnd, now);
  SetDirty();
}

INT_PTR CLogSettingsPage::OnReceiveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Connected() && message == WM_INITDIALOG) Fill(hwnd);
  if (Connected() && message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int notification = HIWORD(wParam);
    if (notification == BN_CLICKED && (id == kOffRadio || id == kErrorsRadio || id == kPacketsRadio)) {
      Choose(hwnd, id - kOffRadio);
    } else {
      SetDirty();
    }
  }
  return CLumoraPropertyPage::OnReceiveMessage(hwnd, message, wParam, lParam);
}
