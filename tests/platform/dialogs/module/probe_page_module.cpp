// The probe module's class table, entry point and resources: its one page's dialog template
// and title string, registered under the module's instance while it is loaded.
#include "probe_page.h"

#include <winresrc.h>

using namespace lumora::testing;

// The base classes' class factory and AMovieDllRegisterServer2 find this table by its fixed global
// names, g_Templates and g_cTemplates. The two null fields mean no load-time init routine and no
// filter registration data, so the entry describes a plain COM class.
CFactoryTemplate g_Templates[] = {
    {u"Probe Property Page", &kClsidProbePage, CProbePage::CreateInstance, nullptr, nullptr},
};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

namespace {

using Kind = lumora::DialogControlKind;
constexpr DWORD kTab = WS_TABSTOP;

// WS_GROUP on the first radio button opens the group and WS_GROUP on the combo box ends it, so the
// three automatic radio buttons clear one another and nothing else. Keep the three adjacent and in
// order.
const lumora::DialogControlTemplate kProbeControls[] = {
    {kNameLabel, Kind::kStatic, 0, "Name:", {7, 7, 50, 17}},
    {kNameEdit, Kind::kEdit, kTab | ES_AUTOHSCROLL, "", {55, 7, 200, 19}},
    {kPasswordEdit, Kind::kEdit, kTab | ES_PASSWORD | ES_AUTOHSCROLL, "", {55, 23, 200, 35}},
    {kPortEdit, Kind::kEdit, kTab | ES_NUMBER, "", {55, 39, 100, 51}},
    {kStretchCheck, Kind::kCheckBox, kTab | BS_AUTOCHECKBOX, "Stretch", {7, 55, 100, 65}},
    {kModeRadio0, Kind::kRadioButton, WS_GROUP | kTab | BS_AUTORADIOBUTTON, "Off", {7, 69, 60, 79}},
    {kModeRadio1, Kind::kRadioButton, BS_AUTORADIOBUTTON, "Errors", {65, 69, 120, 79}},
    {kModeRadio2, Kind::kRadioButton, BS_AUTORADIOBUTTON, "All", {125, 69, 180, 79}},
    {kSizeCombo, Kind::kComboBox, WS_GROUP | kTab | CBS_DROPDOWNLIST, "", {7, 83, 150, 140}},
    {kLevelSlider, Kind::kSlider, kTab, "", {7, 100, 150, 115}},
};

const lumora::DialogTemplate kProbeDialogTemplate = {
    "",
    WS_CHILD | DS_CONTROL,
    {0, 0, 210, 120},
    kProbeControls,
    sizeof(kProbeControls) / sizeof(kProbeControls[0])};

const lumora::StringTableEntry kProbeStrings[] = {{kProbeTitle, kProbeTitleText}};

}  // namespace

// The template and title are registered under this module's own instance before any page can be
// created, and leave with it on detach. The call is then passed on to the base classes'
// DllEntryPoint, which needs every attach and detach for its own setup.
extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID pvReserved) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    lumora::RegisterDialogTemplate(hInstance, MAKEINTRESOURCEA(kProbeDialog), kProbeDialogTemplate);
    lumora::RegisterStringTable(hInstance, kProbeStrings, 1);
  }
  if (dwReason == DLL_PROCESS_DETACH) lumora::UnregisterModuleResources(hInstance);
  return DllEntryPoint(hInstance, dwReason, pvReserved);
}

STDAPI DllRegisterServer() { return AMovieDllRegisterServer2(TRUE); }

STDAPI DllUnregisterServer() { return AMovieDllRegisterServer2(FALSE); }
