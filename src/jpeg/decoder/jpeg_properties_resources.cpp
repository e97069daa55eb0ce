#include "jpeg/decoder/jpeg_properties_resources.h"

#include <streams.h>
#include <winresrc.h>

#include "jpeg/decoder/jpeg_properties.h"
#include "jpeg/adapters/raw_data/raw_data_receiver_properties.h"

namespace {

using Kind = lumora::DialogControlKind;
constexpr DWORD kTab = WS_TABSTOP;

template <size_t N>
lumora::DialogTemplate PageTemplate(const lumora::DialogControlTemplate (&controls)[N], LONG width, LONG height) {
  return lumora::DialogTemplate{"", WS_CHILD | DS_CONTROL | DS_SETFONT, {0, 0, width, height}, controls, N};
}

const lumora::DialogControlTemplate kJpegDecoderControls[] = {
    {-1, Kind::kStatic, 0, "Output size:", {7, 9, 60, 19}},
    {CJpegProperties::kSizeCombo, Kind::kComboBox, kTab | CBS_DROPDOWN | CBS_AUTOHSCROLL, "", {65, 7, 200, 80}},
    {CJpegProperties::kStretchCheck, Kind::kCheckBox, kTab | BS_AUTOCHECKBOX, "Stretch to the output size", {7, 26, 200, 36}},
    {CJpegProperties::kFlipCheck, Kind::kCheckBox, kTab | BS_AUTOCHECKBOX, "Last decoded row first", {7, 40, 200, 50}},
    {CJpegProperties::kLogCheck, Kind::kCheckBox, kTab | BS_AUTOCHECKBOX, "Log", {7, 58, 60, 68}},
    {CJpegProperties::kLogFileEdit, Kind::kEdit, kTab | ES_AUTOHSCROLL, "", {65, 56, 240, 68}},
};

const lumora::DialogControlTemplate kRawDataReceiverControls[] = {
    {-1, Kind::kStatic, 0, "Stream mode:", {7, 9, 90, 19}},
    {CRawDataReceiverProperties::kStreamModeEdit, Kind::kEdit, kTab, "", {95, 7, 150, 19}},
    {-1, Kind::kStatic, 0, "Notify window:", {7, 25, 90, 35}},
    {CRawDataReceiverProperties::kNotifyWindowEdit, Kind::kEdit, kTab, "", {95, 23, 200, 35}},
    {-1, Kind::kStatic, 0, "Info delay:", {7, 41, 90, 51}},
    {CRawDataReceiverProperties::kInfoDelayEdit, Kind::kEdit, kTab, "", {95, 39, 150, 51}},
    {-1, Kind::kStatic, 0, "Frame time:", {7, 59, 90, 69}},
    {CRawDataReceiverProperties::kFrameTimeEdit, Kind::kEdit, ES_READONLY, "", {95, 57, 220, 69}},
    {-1, Kind::kStatic, 0, "Time zone (min):", {7, 75, 90, 85}},
    {CRawDataReceiverProperties::kTimeZoneEdit, Kind::kEdit, ES_READONLY, "", {95, 73, 150, 85}},
    {-1, Kind::kStatic, 0, "Summer time:", {7, 91, 90, 101}},
    {CRawDataReceiverProperties::kSummerTimeEdit, Kind::kEdit, ES_READONLY, "", {95, 89, 150, 101}},
    {-1, Kind::kStatic, 0, "Hundredths:", {7, 107, 90, 117}},
    {CRawDataReceiverProperties::kHundredthsEdit, Kind::kEdit, ES_READONLY, "", {95, 105, 150, 117}},
    {CRawDataReceiverProperties::kFeedButton, Kind::kButton, kTab, "Feed test file", {7, 125, 77, 139}},
    {CRawDataReceiverProperties::kApplyButton, Kind::kButton, kTab, "Apply", {82, 125, 132, 139}},
    {CRawDataReceiverProperties::kRefreshButton, Kind::kButton, kTab, "Refresh", {137, 125, 187, 139}},
};

const lumora::StringTableEntry kJpegDecoderStrings[] = {{kJpegDecoderTitle, "JPEG Decoder"}};
const lumora::StringTableEntry kRawDataReceiverStrings[] = {{kRawDataReceiverTitle, "RawData Receiver"}};

}  // namespace

void RegisterJpegDecoderPageResources(HINSTANCE module) {
  lumora::RegisterDialogTemplate(module, MAKEINTRESOURCEA(kJpegDecoderDialog),
                                 PageTemplate(kJpegDecoderControls, 250, 80));
  lumora::RegisterStringTable(module, kJpegDecoderStrings, 1);
}

void RegisterRawDataReceiverPageResources(HINSTANCE module) {
  lumora::RegisterDialogTemplate(module, MAKEINTRESOURCEA(kRawDataReceiverDialog),
                                 PageTemplate(kRawDataReceiverControls, 230, 146));
  lumora::RegisterStringTable(module, kRawDataReceiverStrings, 1);
}
