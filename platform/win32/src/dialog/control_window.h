// The window side of every standard control: its state object lives in the first pointer of
// the window's extra bytes from WM_NCCREATE to WM_NCDESTROY, answers the messages of its
// class and leaves the rest (window text included) to DefWindowProcA.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace lumora::dialog {

// Platform-private messages through which the dialog driver acts on a control as a user
// would. They lie in the system range no application or subclass uses for its own messages.
// kUserType: wParam kTypeReplace/kTypeAppend, lParam the text; TRUE when the text changed.
// kUserPick: wParam the item index; TRUE when that item is now selected.
// kUserSlide: wParam the position; TRUE when the control is a slider.
constexpr UINT kUserType = 0x0390;
constexpr UINT kUserPick = 0x0391;
constexpr UINT kUserSlide = 0x0392;
// kRunOnDialogThread: lParam a std::function<void()> that the dialog runs on its own thread
// (DefDlgProcA answers it before the DLGPROC), so a driver on another thread acts as the
// dialog's thread would.
constexpr UINT kRunOnDialogThread = 0x0393;
constexpr WPARAM kTypeReplace = 0;
constexpr WPARAM kTypeAppend = 1;

class Control {
 public:
  explicit Control(HWND hwnd) : hwnd_(hwnd) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The answer to `message`, or nothing to leave it to DefWindowProcA.
  virtual std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam) = 0;

 protected:
  HWND hwnd() const { return hwnd_; }
  DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_STYLE)); }
  // Changes the style as the control itself keeps it, without WM_STYLECHANGING.
  void SetStyle(DWORD style) const;
  bool Disabled() const { return (Style() & WS_DISABLED) != 0; }
  // WM_COMMAND to the parent with the control's identifier and `code`, as controls notify.
  void Notify(WORD code) const;
  // The window text kept by DefWindowProcA, read and written without any notification.
  std::string StoredText() const;
  void StoreText(const std::string& text) const;

 private:
  HWND hwnd_;
};

// Byte offset of the state pointer in the extra bytes of a control window.
constexpr int kControlStateOffset = 0;

// Forgets the focus of a window that goes away, so GetFocus never returns it.
void ForgetFocus(HWND hwnd);

template <class T>
LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrA(hwnd, kControlStateOffset, reinterpret_cast<LONG_PTR>(new T(hwnd)));
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  auto* control = reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, kControlStateOffset));
  if (message == WM_DESTROY) ForgetFocus(hwnd);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, kControlStateOffset, 0);
    delete control;
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  if (control != nullptr) {
    if (std::optional<LRESULT> answer = control->Handle(message, wParam, lParam)) return *answer;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace lumora::dialog
