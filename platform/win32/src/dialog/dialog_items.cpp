// The dialog-item functions: controls found by identifier among the dialog's children, and
// their text, numbers and check states through the controls' own messages.
#include "dialog_int.h"
#include "dialog_navigation.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string ControlText(HWND control) {
  int length = GetWindowTextLengthA(control);
  if (length <= 0) return {};
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  int copied = GetWindowTextA(control, buffer.data(), static_cast<int>(buffer.size()));
  return std::string(buffer.data(), static_cast<size_t>(std::max(copied, 0)));
}

// The tab order is the template order; NULL starts before the first control (or after the
// last one, going back), and the search wraps around.
HWND NextInCycle(const std::vector<HWND>& candidates, const std::vector<HWND>& order, HWND from,
                 bool previous) {
  if (candidates.empty()) return nullptr;
  auto self = std::find(order.begin(), order.end(), from);
  int count = static_cast<int>(order.size());
  int start =
      self == order.end() ? (previous ? 0 : count - 1) : static_cast<int>(self - order.begin());
  for (int step = 1; step <= count; ++step) {
    int index = ((start + (previous ? -step : step)) % count + count) % count;
    HWND hwnd = order[static_cast<size_t>(index)];
    if (std::find(candidates.begin(), candidates.end(), hwnd) != candidates.end()) return hwnd;
  }
  return nullptr;
}

}  // namespace

extern "C" {

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
  if (!IsWindow(hDlg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  for (HWND child : lumora::dialog::ChildrenOf(hDlg)) {
    if (static_cast<int>(GetWindowLongPtrA(child, GWLP_ID)) == nIDDlgItem) return child;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hWnd) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(GetWindowLongPtrA(hWnd, GWLP_ID));
}

LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam,
                                   LPARAM lParam) {
  HWND control = GetDlgItem(hDlg, nIDDlgItem);
  return control ? SendMessageA(control, Msg, wParam, lParam) : 0;
}

BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
  HWND control = GetDlgItem(hDlg, nIDDlgItem);
  return control ? SetWindowTextA(control, lpString) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
  if (lpString != nullptr && cchMax > 0) lpString[0] = '\0';
  HWND control = GetDlgItem(hDlg, nIDDlgItem);
  if (control == nullptr) return 0;
  return static_cast<UINT>(GetWindowTextA(control, lpString, cchMax));
}

BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  char text[16];
  if (bSigned) {
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(uValue));
  } else {
    std::snprintf(text, sizeof(text), "%u", uValue);
  }
  return SetDlgItemTextA(hDlg, nIDDlgItem, text);
}

UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  if (lpTranslated != nullptr) *lpTranslated = FALSE;
  HWND control = GetDlgItem(hDlg, nIDDlgItem);
  if (control == nullptr) return 0;
  std::optional<UINT> value =
      lumora::dialog::ParseDialogInt(ControlText(control), bSigned != FALSE);
  if (!value) return 0;
  if (lpTranslated != nullptr) *lpTranslated = TRUE;
  return *value;
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  HWND control = GetDlgItem(hDlg, nIDButton);
  if (control == nullptr) return FALSE;
  SendMessageA(control, BM_SETCHECK, uCheck, 0);
  return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  return static_cast<UINT>(SendDlgItemMessageA(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

// Every control whose identifier lies in the range gets BM_SETCHECK: checked for the one
// named, unchecked for the rest; no notification is sent.
BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  if (!IsWindow(hDlg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  for (HWND child : lumora::dialog::ChildrenOf(hDlg)) {
    int id = static_cast<int>(GetWindowLongPtrA(child, GWLP_ID));
    if (id < nIDFirstButton || id > nIDLastButton) continue;
    SendMessageA(child, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  if (!IsWindow(hDlg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  std::vector<HWND> order = lumora::dialog::ChildrenOf(hDlg);
  std::vector<HWND> stops;
  for (HWND child : order) {
    if ((lumora::dialog::StyleOf(child) & WS_TABSTOP) && lumora::dialog::Reachable(child)) {
      stops.push_back(child);
    }
  }
  return NextInCycle(stops, order, hCtl, bPrevious != FALSE);
}

HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  if (!IsWindow(hDlg) || (hCtl != nullptr && GetParent(hCtl) != hDlg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  std::vector<HWND> order = lumora::dialog::ChildrenOf(hDlg);
  if (hCtl == nullptr) hCtl = order.empty() ? nullptr : order.front();
  if (hCtl == nullptr) return nullptr;
  std::vector<HWND> group = lumora::dialog::GroupOf(hCtl);
  std::vector<HWND> reachable;
  for (HWND member : group) {
    if (lumora::dialog::Reachable(member)) reachable.push_back(member);
  }
  HWND next = NextInCycle(reachable, group, hCtl, bPrevious != FALSE);
  return next ? next : hCtl;
}

}  // extern "C"
