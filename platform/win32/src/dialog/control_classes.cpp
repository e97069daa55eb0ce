/*
 * Registers the window classes for the standard controls and for dialogs, once, on the first
 * request. Both common-control entry points and dialog creation end up in the same guarded
 * function, so repeated or simultaneous calls need no order among themselves.
 */
#include "control_classes.h"

#include "button_control.h"
#include "combo_control.h"
#include "control_kind.h"
#include "edit_control.h"
#include "list_control.h"
#include "trackbar_control.h"

#include <commctrl.h>
#include <module_internal.h>

#include <mutex>

namespace lumora::dialog {
namespace {

void Register(const char* name, WNDPROC procedure, int extra_bytes) {
  WNDCLASSA wc{};
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = procedure;
  wc.cbWndExtra = extra_bytes;
  wc.hInstance = platform::ModuleFromAddress(reinterpret_cast<const void*>(&EnsureControlClasses));
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

}  // namespace

void EnsureControlClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Room for the one pointer that ControlWindowProc stores at offset 0. The static class keeps
    // no state object and asks for none.
    constexpr int kStateBytes = sizeof(LONG_PTR);
    Register(kEditClass, ControlWindowProc<EditControl>, kStateBytes);
    Register(kButtonClass, ControlWindowProc<ButtonControl>, kStateBytes);
    Register(kComboBoxClass, ControlWindowProc<ComboControl>, kStateBytes);
    Register(kListBoxClass, ControlWindowProc<ListControl>, kStateBytes);
    Register(kStaticClass, DefWindowProcA, 0);
    Register(TRACKBAR_CLASSA, ControlWindowProc<TrackbarControl>, kStateBytes);
    Register(kDialogClass, DefDlgProcA, DLGWINDOWEXTRA);
  });
}

}  // namespace lumora::dialog

extern "C" {

void WINAPI InitCommonControls(void) { lumora::dialog::EnsureControlClasses(); }

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  // Only the size is checked. Which classes the caller asks for makes no difference, as they are
  // registered together.
  if (picce == nullptr || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  lumora::dialog::EnsureControlClasses();
  return TRUE;
}

}  // extern "C"
