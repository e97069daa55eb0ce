// The edit control ("Edit"): window text, the user-input limit (EM_LIMITTEXT), ES_NUMBER,
// ES_PASSWORD, ES_READONLY, the selection and the modified flag, with Windows' EN_
// notifications to the parent.
#pragma once

#include "control_window.h"

#include <string_view>

namespace lumora::dialog {

class EditControl final : public Control {
 public:
  explicit EditControl(HWND hwnd) : Control(hwnd) {}
  std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // What a user's typing of `typed` puts into the control, given `room` characters left
  // under the limit; sets `truncated` when the limit cut it.
  std::string Accepted(std::string_view typed, size_t room, bool& truncated) const;
  LRESULT SetText(const char* text);
  LRESULT UserType(WPARAM mode, const char* text);
  LRESULT ReplaceSelection(const char* text);
  LRESULT SetSelection(int start, int end);
  LRESULT GetSelection(WPARAM start_out, LPARAM end_out) const;
  LRESULT SetPasswordChar(WPARAM character);
  void ChangedByInput(std::string text, size_t caret);
  bool Multiline() const { return (Style() & ES_MULTILINE) != 0; }

  // Windows' limit on what a user may type before EM_LIMITTEXT is sent.
  static constexpr size_t kDefaultLimit = 32767;
  size_t limit_ = kDefaultLimit;
  size_t selection_start_ = 0;
  size_t selection_end_ = 0;
  bool modified_ = false;
  char password_char_ = '*';
};

}  // namespace lumora::dialog
