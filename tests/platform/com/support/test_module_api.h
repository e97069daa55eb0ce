// What the test module serves and the tests use: two classes and the counter interface.
#pragma once

#include <objbase.h>

DEFINE_GUID(CLSID_ComTestCounter, 0x3c0b7d10, 0x5e62, 0x4a8f, 0x91, 0x0d, 0x2b, 0x66, 0x70, 0x14, 0xa5, 0x01);
DEFINE_GUID(CLSID_ComTestFilter, 0x3c0b7d10, 0x5e62, 0x4a8f, 0x91, 0x0d, 0x2b, 0x66, 0x70, 0x14, 0xa5, 0x02);
DEFINE_GUID(IID_ITestCounter, 0x3c0b7d10, 0x5e62, 0x4a8f, 0x91, 0x0d, 0x2b, 0x66, 0x70, 0x14, 0xa5, 0x03);

struct ITestCounter : public IUnknown {
  // Counts calls on this object.
  STDMETHOD_(LONG, Increment)() = 0;
  // How often the module's init routine ran for this class (attach: +1, detach: -1).
  STDMETHOD_(LONG, InitCalls)() = 0;
  // Whether DllEntryPoint recorded the module's instance.
  STDMETHOD_(BOOL, HasInstance)() = 0;
};

inline constexpr const char16_t* kTestCounterName = u"Lumora Test Counter";
inline constexpr const char16_t* kTestFilterName = u"Lumora Test Filter";
