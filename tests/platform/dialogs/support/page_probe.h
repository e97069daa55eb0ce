// What the probe property page (module/) and the tests share: the page's class, its dialog
// template and title, and IPageProbe, the interface through which the page talks to the
// object it is connected to, as a filter's page talks to its filter's custom interface.
#pragma once

#include <windows.h>
#include <unknwn.h>

namespace lumora::testing {

// {3A6F2E51-8C1D-4B7A-9E25-61D0C4B8F713}
inline constexpr GUID kClsidProbePage = {
    0x3a6f2e51, 0x8c1d, 0x4b7a, {0x9e, 0x25, 0x61, 0xd0, 0xc4, 0xb8, 0xf7, 0x13}};
// {3A6F2E52-8C1D-4B7A-9E25-61D0C4B8F713}
inline constexpr GUID kIidPageProbe = {
    0x3a6f2e52, 0x8c1d, 0x4b7a, {0x9e, 0x25, 0x61, 0xd0, 0xc4, 0xb8, 0xf7, 0x13}};
// {3A6F2E53-8C1D-4B7A-9E25-61D0C4B8F713}: named by the probe object but served by nobody.
inline constexpr GUID kClsidMissingPage = {
    0x3a6f2e53, 0x8c1d, 0x4b7a, {0x9e, 0x25, 0x61, 0xd0, 0xc4, 0xb8, 0xf7, 0x13}};

inline constexpr int kProbeDialog = 101;
inline constexpr UINT kProbeTitle = 1002;
inline constexpr char kProbeTitleText[] = "Probe Settings";

// Controls of the probe page.
inline constexpr int kNameEdit = 1001;      // written to the object on EN_KILLFOCUS
inline constexpr int kPasswordEdit = 1002;  // ES_PASSWORD, written on EN_KILLFOCUS
inline constexpr int kPortEdit = 1003;      // ES_NUMBER, read as unsigned on EN_KILLFOCUS
inline constexpr int kStretchCheck = 1004;
inline constexpr int kModeRadio0 = 1005;  // first of a WS_GROUP run of three
inline constexpr int kModeRadio1 = 1006;
inline constexpr int kModeRadio2 = 1007;
inline constexpr int kSizeCombo = 1008;  // CBS_DROPDOWNLIST
inline constexpr int kLevelSlider = 1009;
inline constexpr int kNameLabel = 1010;

struct IPageProbe : public IUnknown {
  // One line per event the page sees ("init", "command 1001 0x200", "apply ...").
  STDMETHOD(Record)(const char* event) = 0;
  STDMETHOD(PutSetting)(const char* name, const char* value) = 0;
  // Copies the setting (empty when unset) into `value`, which holds `size` bytes.
  STDMETHOD(GetSetting)(const char* name, char* value, int size) = 0;
};

}  // namespace lumora::testing
