/*
 * Keeps the property page's dialog and title as constant tables and registers both under the
 * module instance, from which the page later finds them by identifier.
 */
#include "qmx/decoder/pages/qmx_decoder_page_resources.h"

#include <streams.h>
#include <winresrc.h>

#include <iterator>

#include "jpeg/decoder/jpeg_properties_resources.h"
#include "qmx/decoder/pages/qmx_decoder_properties.h"

namespace {

using Kind = lumora::DialogControlKind;
constexpr DWORD kTab = WS_TABSTOP;

// Rectangles are left, top, right, bottom: the flush button is 70 wide and 14 high. The size list
// reaches down to 90 in a dialog 80 high because a combo box's height includes its drop-down part.
const lumora::DialogControlTemplate kControls[] = {
    {-1, Kind::kStatic, 0, "Output size:", {7, 9, 60, 19}},
    {CQmxDecoderProperties::kSizeList, Kind::kComboBox, kTab | CBS_DROPDOWNLIST, "", {65, 7, 200, 90}},
    {CQmxDecoderProperties::kStretchCheck, Kind::kCheckBox, kTab | BS_AUTOCHECKBOX, "Stretch to the output size",
     {7, 26, 200, 36}},
    {CQmxDecoderProperties::kBottomUpCheck, Kind::kCheckBox, kTab | BS_AUTOCHECKBOX, "Rows bottom-up", {7, 40, 200, 50}},
    {CQmxDecoderProperties::kFlushButton, Kind::kButton, kTab, "Flush queue", {7, 58, 77, 72}},
};

const lumora::StringTableEntry kStrings[] = {{kQmxDecoderTitle, "QMX Decoder"}};

}  // namespace

void RegisterQmxDecoderPageResources() {
  const HINSTANCE module = PageResourceInstance();
  lumora::RegisterDialogTemplate(
      module, MAKEINTRESOURCEA(kQmxDecoderDialog),
      lumora::DialogTemplate{"", WS_CHILD | DS_CONTROL | DS_SETFONT, {0, 0, 250, 80}, kControls, std::size(kControls)});
  lumora::RegisterStringTable(module, kStrings, std::size(kStrings));
}
