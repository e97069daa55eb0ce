/*
 * Supplies the layout and title of the reader's property page as constant tables instead of a
 * compiled resource script. The control table takes its identifiers from the page class, so the
 * page's message handling and this layout agree on them. One function hands both tables to the
 * lumora registries under the page module's handle.
 */
#include "qmx/wzf_reader/pages/wzf_page_resources.h"

#include <streams.h>
#include <winresrc.h>

#include <iterator>

#include "jpeg/decoder/jpeg_properties_resources.h"
#include "qmx/wzf_reader/pages/wzf_file_reader_properties.h"

namespace {

using Kind = lumora::DialogControlKind;
using Page = CWZfFileReaderProperties;
constexpr DWORD kTab = WS_TABSTOP;
// Without ES_AUTOHSCROLL an edit stops taking characters at its right edge, which would cut off
// long file names.
constexpr DWORD kEditStyle = kTab | ES_AUTOHSCROLL;
// Windows checks the clicked button itself and clears the others of its group.
constexpr DWORD kRadio = kTab | BS_AUTORADIOBUTTON;

// Rectangles are left, top, right, bottom in dialog units: the file name edit runs from 55 to 290,
// so it is 235 wide. Order matters: WS_GROUP on "Default" and on "0" starts a new radio group, so
// choosing a read mode leaves the direction alone. Labels and boxes take -1 as they need no
// identifier of their own.
const lumora::DialogControlTemplate kControls[] = {
    {-1, Kind::kStatic, 0, "File:", {7, 9, 50, 19}},
    {Page::kFileNameEdit, Kind::kEdit, kEditStyle, "", {55, 7, 290, 19}},
    {-1, Kind::kStatic, 0, "Speed:", {7, 25, 50, 35}},
    {Page::kSpeedEdit, Kind::kEdit, kEditStyle, "", {55, 23, 110, 35}},
    {-1, Kind::kStatic, 0, "Range start:", {7, 41, 50, 51}},
    {Page::kRangeStartEdit, Kind::kEdit, kEditStyle, "", {55, 39, 170, 51}},
    {-1, Kind::kStatic, 0, "Range end:", {175, 41, 215, 51}},
    {Page::kRangeEndEdit, Kind::kEdit, kEditStyle, "", {220, 39, 335, 51}},
    {-1, Kind::kStatic, 0, "Jump to:", {7, 57, 50, 67}},
    {Page::kJumpTimeEdit, Kind::kEdit, kEditStyle, "", {55, 55, 170, 67}},
    {Page::kJumpButton, Kind::kButton, kTab, "Jump", {175, 54, 215, 68}},
    {Page::kPlayButton, Kind::kButton, kTab, "Play", {7, 75, 47, 89}},
    {Page::kPauseButton, Kind::kButton, kTab, "Pause", {50, 75, 90, 89}},
    {Page::kStopButton, Kind::kButton, kTab, "Stop", {93, 75, 133, 89}},
    {Page::kStepForwardButton, Kind::kButton, kTab, "Step +", {136, 75, 176, 89}},
    {Page::kStepBackwardButton, Kind::kButton, kTab, "Step -", {179, 75, 219, 89}},
    {Page::kExecuteStepButton, Kind::kButton, kTab, "Execute step", {222, 75, 282, 89}},
    {Page::kFlushQueueButton, Kind::kButton, kTab, "Flush queue", {7, 93, 67, 107}},
    {Page::kCloseFileButton, Kind::kButton, kTab, "Close file", {70, 93, 130, 107}},
    {-1, Kind::kGroupBox, 0, "Direction", {7, 112, 170, 140}},
    {Page::kDirectionDefault, Kind::kRadioButton, kRadio | WS_GROUP, "Default", {12, 124, 57, 134}},
    {Page::kDirectionForward, Kind::kRadioButton, kRadio, "Forward", {60, 124, 110, 134}},
    {Page::kDirectionReverse, Kind::kRadioButton, kRadio, "Reverse", {113, 124, 165, 134}},
    {-1, Kind::kGroupBox, 0, "Read mode", {175, 112, 290, 140}},
    {Page::kReadModeZero, Kind::kRadioButton, kRadio | WS_GROUP, "0", {180, 124, 220, 134}},
    {Page::kReadModeOne, Kind::kRadioButton, kRadio, "1", {225, 124, 265, 134}},
};

const lumora::StringTableEntry kStrings[] = {{kWzfReaderTitle, "WZF File Reader"}};

}  // namespace

void RegisterWzfReaderPageResources() {
  const HINSTANCE module = PageResourceInstance();
  // DS_CONTROL lets the page work as a child of a property sheet, with tabbing into its controls.
  // The 340 by 145 area leaves 5 units beyond the outermost edges, 335 and 140.
  lumora::RegisterDialogTemplate(
      module, MAKEINTRESOURCEA(kWzfReaderDialog),
      lumora::DialogTemplate{"", WS_CHILD | DS_CONTROL | DS_SETFONT, {0, 0, 340, 145}, kControls, std::size(kControls)});
  lumora::RegisterStringTable(module, kStrings, std::size(kStrings));
}
