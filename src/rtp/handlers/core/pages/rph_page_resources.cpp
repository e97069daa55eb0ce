#include "rtp/handlers/core/pages/rph_page_resources.h"

#include <streams.h>
#include <winresrc.h>

#include <vector>

namespace {

using Kind = lumora::DialogControlKind;
using Control = lumora::DialogControlTemplate;

constexpr DWORD kTab = WS_TABSTOP;
constexpr DWORD kEdit = WS_TABSTOP | ES_AUTOHSCROLL | ES_NUMBER;

const Control kSettingsControls[] = {
    {-1, Kind::kStatic, 0, "Payload type:", {7, 9, 90, 19}},
    {kRphPayloadTypeEdit, Kind::kEdit, kEdit, "", {95, 7, 150, 19}},
    {-1, Kind::kStatic, 0, "Reorder time (ms):", {7, 25, 90, 35}},
    {kRphReorderTimeEdit, Kind::kEdit, kEdit, "", {95, 23, 150, 35}},
    {-1, Kind::kStatic, 0, "Queue upper limit:", {7, 41, 90, 51}},
    {kRphUpperMarkEdit, Kind::kEdit, kEdit, "", {95, 39, 150, 51}},
    {-1, Kind::kStatic, 0, "Queue lower limit:", {7, 57, 90, 67}},
    {kRphLowerMarkEdit, Kind::kEdit, kEdit, "", {95, 55, 150, 67}},
    {kRphPayloadOnlyCheck, Kind::kCheckBox, kTab | BS_AUTOCHECKBOX, "Payload only", {7, 73, 150, 83}},
    {kRphStartCodeCheck, Kind::kCheckBox, kTab | BS_AUTOCHECKBOX, "Payload carries start codes", {7, 87, 150, 97}},
};

const Control kG726SettingsControls[] = {
    {-1, Kind::kStatic, 0, "Payload type:", {7, 9, 90, 19}},
    {kRphPayloadTypeEdit, Kind::kEdit, kEdit, "", {95, 7, 150, 19}},
    {-1, Kind::kStatic, 0, "Reorder:", {7, 25, 90, 35}},
    {kRphReorderTimeEdit, Kind::kEdit, kEdit, "", {95, 23, 150, 35}},
    {-1, Kind::kStatic, 0, "Queue upper limit:", {7, 41, 90, 51}},
    {kRphUpperMarkEdit, Kind::kEdit, kEdit, "", {95, 39, 150, 51}},
    {-1, Kind::kStatic, 0, "Queue lower limit:", {7, 57, 90, 67}},
    {kRphLowerMarkEdit, Kind::kEdit, kEdit, "", {95, 55, 150, 67}},
    {-1, Kind::kStatic, 0, "Bit rate (kbit/s):", {7, 73, 90, 83}},
    {kG726BitRateEdit, Kind::kEdit, kEdit, "", {95, 71, 150, 83}},
    {-1, Kind::kStatic, 0, "Packet interval (ms):", {7, 89, 90, 99}},
    {kG726IntervalEdit, Kind::kEdit, kTab | ES_AUTOHSCROLL, "", {95, 87, 150, 99}},
    {kRphPayloadOnlyCheck, Kind::kCheckBox, kTab | BS_AUTOCHECKBOX, "Payload only", {7, 105, 150, 115}},
    {kG726OptionACheck, Kind::kCheckBox, kTab | BS_AUTOCHECKBOX, "Audio option", {7, 119, 150, 129}},
};

const Control kLogControls[] = {
    {-1, Kind::kGroupBox, WS_GROUP, "Log", {7, 7, 220, 35}},
    {kRphLogOffRadio, Kind::kRadioButton, kTab | WS_GROUP | BS_AUTORADIOBUTTON, "Off", {13, 19, 60, 29}},
    {kRphLogErrorsRadio, Kind::kRadioButton, BS_AUTORADIOBUTTON, "Errors", {65, 19, 120, 29}},
    {kRphLogAllRadio, Kind::kRadioButton, BS_AUTORADIOBUTTON, "All packets", {125, 19, 210, 29}},
    {-1, Kind::kStatic, WS_GROUP, "Log file:", {7, 43, 50, 53}},
    {kRphLogFileEdit, Kind::kEdit, kTab | ES_AUTOHSCROLL, "", {55, 41, 220, 53}},
};

lumora::DialogTemplate PageTemplate(const Control* controls, size_t count, LONG width, LONG height) {
  return lumora::DialogTemplate{"", WS_CHILD | DS_CONTROL | DS_SETFONT, {0, 0, width, height}, controls, count};
}

}  // namespace

void RegisterRphSettingsPageResources(HINSTANCE module, bool startCodeInput, LPCSTR title) {
  const size_t count = sizeof kSettingsControls / sizeof kSettingsControls[0] - (startCodeInput ? 0 : 1);
  lumora::RegisterDialogTemplate(module, MAKEINTRESOURCEA(kRphSettingsDialog),
                                 PageTemplate(kSettingsControls, count, 160, startCodeInput ? 104 : 90));
  const lumora::StringTableEntry strings[] = {{kRphSettingsTitle, title}};
  lumora::RegisterStringTable(module, strings, 1);
}

void RegisterG726SettingsPageResources(HINSTANCE module, LPCSTR title) {
  lumora::RegisterDialogTemplate(
      module, MAKEINTRESOURCEA(kRphSettingsDialog),
      PageTemplate(kG726SettingsControls, sizeof kG726SettingsControls / sizeof kG726SettingsControls[0], 160, 136));
  const lumora::StringTableEntry strings[] = {{kRphSettingsTitle, title}};
  lumora::RegisterStringTable(module, strings, 1);
}

void RegisterRphLogPageResources(HINSTANCE module, LPCSTR title, int titleId) {
  lumora::RegisterDialogTemplate(module, MAKEINTRESOURCEA(kRphLogDialog),
                                 PageTemplate(kLogControls, sizeof kLogControls / sizeof kLogControls[0], 230, 60));
  const lumora::StringTableEntry strings[] = {{static_cast<UINT>(titleId), title}};
  lumora::RegisterStringTable(module, strings, 1);
}
