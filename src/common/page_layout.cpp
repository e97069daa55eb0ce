#include "common/page_layout.h"

#include <streams.h>

namespace lumora::pages {

HINSTANCE PageResourceInstance() { return g_hInst != nullptr ? g_hInst : GetModuleHandleA(nullptr); }

void RegisterPageTemplate(HINSTANCE module, int dialog, const std::vector<Control>& controls, LONG width, LONG height) {
  const lumora::DialogTemplate page{"", WS_CHILD | DS_CONTROL | DS_SETFONT, {0, 0, width, height}, controls.data(),
                                    controls.size()};
  lumora::RegisterDialogTemplate(module, MAKEINTRESOURCEA(dialog), page);
}

}  // namespace lumora::pages
