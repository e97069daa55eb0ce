// The JPEG input adapter's interface: the host hands it JPEG files, one picture sample each.
#pragma once

#include <objbase.h>

// {EC1D0686-D622-48F5-8111-D1508A71CF11}
DEFINE_GUID(IID_IJpegInAdapter, 0xec1d0686, 0xd622, 0x48f5, 0x81, 0x11, 0xd1, 0x50, 0x8a, 0x71, 0xcf, 0x11);
// {B88064D5-F1B4-47BA-A108-2C9CC145511D}: the page the adapter names in GetPages. The module
// serves no class under it; hosts may compare the identifier, so it stays.
DEFINE_GUID(CLSID_JpegInAdapterPropertyPage, 0xb88064d5, 0xf1b4, 0x47ba, 0xa1, 0x08, 0x2c, 0x9c, 0xc1, 0x45, 0x51, 0x1d);

DECLARE_INTERFACE_(IJpegInAdapter, IUnknown) {
  // Reads the whole file into the adapter's queue: S_OK, E_INVALIDARG for no path, E_FAIL when
  // the file cannot be read or is larger than the output pin's 100 MiB buffer.
  STDMETHOD(LoadJpegFile)(const char* path) PURE;
  // Any non-zero value (S_OK); 0 gives E_FAIL. The adapter only keeps it.
  STDMETHOD(put_Handle)(LONG handle) PURE;
};
