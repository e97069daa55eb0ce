// What the parts of the property frame share: its lines on the debugger output and the
// action set for OleCreatePropertyFrame.
#pragma once

#include <windows.h>
#include <guiddef.h>

#include <functional>
#include <string>

namespace lumora {

std::string ClsidText(const CLSID& clsid);
// "0x80040154"
std::string HresultText(HRESULT hr);
// "property frame: <what>"
void LogFrameLine(const std::string& what);

class PropertyFramePage;
std::function<void(PropertyFramePage&)> CurrentPropertyFrameAction();

}  // namespace lumora
