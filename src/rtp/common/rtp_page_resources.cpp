/*
 * Builds a page's dialog template from its table of controls and registers it, with the page's
 * title string, under the module instance.
 */
#include "rtp/common/rtp_page_resources.h"

#include <streams.h>

#include "jpeg/decoder/jpeg_properties_resources.h"

void RegisterRtpPageDialog(int dialogId, const lumora::DialogControlTemplate* controls, size_t count, int titleId,
                           const char* title) {
  // Wide enough for every control of the family's pages.
  LONG right = 0;
  LONG bottom = 0;
  for (size_t i = 0; i < count; ++i) {
    right = controls[i].rect.right > right ? controls[i].rect.right : right;
    bottom = controls[i].rect.bottom > bottom ? controls[i].rect.bottom : bottom;
  }
  const HINSTANCE module = PageResourceInstance();
  // A margin of 7 units is added past the outermost edges: the log page's controls reach 243 and
  // 79, so its dialog measures 250 by 86.
  const lumora::DialogTemplate dialog{"", WS_CHILD | DS_CONTROL | DS_SETFONT, {0, 0, right + 7, bottom + 7}, controls,
                                      count};
  lumora::RegisterDialogTemplate(module, MAKEINTRESOURCEA(dialogId), dialog);
  const lumora::StringTableEntry strings[] = {{static_cast<UINT>(titleId), title}};
  lumora::RegisterStringTable(module, strings, 1);
}
