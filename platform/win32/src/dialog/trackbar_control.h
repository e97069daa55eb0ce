// The trackbar (TRACKBAR_CLASS, a slider): a position kept inside its range, moved by the
// program without notification and by the user with WM_HSCROLL (WM_VSCROLL for TBS_VERT)
// to the parent.
#pragma once

#include "control_window.h"

namespace lumora::dialog {

class TrackbarControl final : public Control {
 public:
  explicit TrackbarControl(HWND hwnd) : Control(hwnd) {}
  std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void SetRange(LONG minimum, LONG maximum);
  LONG Clamped(LONG position) const;
  LRESULT UserSlide(LONG position);
  void Scroll(WORD code, LONG position) const;

  LONG minimum_ = 0;
  LONG maximum_ = 100;
  LONG position_ = 0;
  LONG page_size_ = 20;
  LONG line_size_ = 1;
};

}  // namespace lumora::dialog
