// GUIDs as registry key names: the braced, upper-case form Windows writes under
// HKEY_CLASSES_ROOT\CLSID ("{083863F1-70DE-11D0-BD40-00A0C911CE86}").
#pragma once

#include <guiddef.h>

#include <string>

namespace lumora::dshow {

std::string GuidToString(const GUID& guid);

// Accepts the braced form in either case; false (and `guid` untouched) for anything else.
bool GuidFromString(const std::string& text, GUID& guid);

}  // namespace lumora::dshow
