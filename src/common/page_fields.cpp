#include "common/page_fields.h"

#include <windows.h>

namespace pagefields {

void ShowNumber(HWND hwnd, int id, LONG value) { SetDlgItemInt(hwnd, id, static_cast<UINT>(value), FALSE); }

bool ReadNumber(HWND hwnd, int id, LONG* value) {
  BOOL translated = FALSE;
  const UINT number = GetDlgItemInt(hwnd, id, &translated, FALSE);
  *value = static_cast<LONG>(number);
  return translated != FALSE;
}

void CheckInRun(HWND hwnd, const RadioRun& run, int index) {
  for (int i = 0; i < run.count; ++i) CheckDlgButton(hwnd, run.ids[i], i == index ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace pagefields
