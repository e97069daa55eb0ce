#include "common/page_layout.h"

#include <streams.h>

namespace lumora::pages {

void Layout::ButtonRows(const ButtonEntry* buttons, size_t count, LONG top, LONG right) {
  constexpr LONG kLeft = 7;
  constexpr LONG kWidth = 64;
  LONG left = kLeft;
  for (size_t i = 0; i < count; ++i) {
    if (left + kWidth > right) {
      left = kLeft;
      top += 18;
    }
    Button(buttons[i].id, buttons[i].text, left, top, kWidth);
    left += kWidth + 2;
  }
}

HINSTANCE PageResourceInstance() { return g_hInst != nullptr ? g_hInst : GetModuleHandleA(nullptr); }

void RegisterPageTemplate(HINSTANCE module, int dialog, const std::vector<Control>& controls, LONG width, LONG height) {
  const lumora::DialogTemplate page{"", WS_CHILD | DS_CONTROL | DS_SETFONT, {0, 0, width, height}, controls.data(),
                                    controls.size()};
  lumora::RegisterDialogTemplate(module, MAKEINTRESOURCEA(dialog), page);
}

}  // namespace lumora::pages
