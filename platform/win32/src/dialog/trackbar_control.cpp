#include "trackbar_control.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace lumora::dialog {

std::optional<LRESULT> TrackbarControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TBM_GETPOS:
      return position_;
    case TBM_SETPOS:
      position_ = Clamped(static_cast<LONG>(lParam));
      return 0;
    case TBM_SETRANGE:
      SetRange(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case TBM_SETRANGEMIN:
      SetRange(static_cast<LONG>(lParam), maximum_);
      return 0;
    case TBM_SETRANGEMAX:
      SetRange(minimum_, static_cast<LONG>(lParam));
      return 0;
    case TBM_GETRANGEMIN:
      return minimum_;
    case TBM_GETRANGEMAX:
      return maximum_;
    case TBM_SETTICFREQ:
      return 0;  // nothing is drawn, so ticks change nothing a page can read back
    case TBM_SETPAGESIZE:
      return std::exchange(page_size_, static_cast<LONG>(lParam));
    case TBM_GETPAGESIZE:
      return page_size_;
    case TBM_SETLINESIZE:
      return std::exchange(line_size_, static_cast<LONG>(lParam));
    case TBM_GETLINESIZE:
      return line_size_;
    case kUserSlide:
      return UserSlide(static_cast<LONG>(static_cast<INT_PTR>(wParam)));
    default:
      return std::nullopt;
  }
}

// The position moves into a changed range, as the control redraws its thumb there.
void TrackbarControl::SetRange(LONG minimum, LONG maximum) {
  minimum_ = minimum;
  maximum_ = std::max(minimum, maximum);
  position_ = Clamped(position_);
}

LONG TrackbarControl::Clamped(LONG position) const {
  return std::clamp(position, minimum_, maximum_);
}

// A drag of the thumb: tracking, the final position, then the end of the drag.
LRESULT TrackbarControl::UserSlide(LONG position) {
  if (Disabled()) return FALSE;
  position_ = Clamped(position);
  Scroll(TB_THUMBTRACK, position_);
  Scroll(TB_THUMBPOSITION, position_);
  Scroll(TB_ENDTRACK, 0);
  return TRUE;
}

void TrackbarControl::Scroll(WORD code, LONG position) const {
  HWND parent = GetParent(hwnd());
  if (parent == nullptr) return;
  UINT message = (Style() & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  SendMessageA(parent, message, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(hwnd()));
}

}  // namespace lumora::dialog
