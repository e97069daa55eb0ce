// OLE control helpers: the property frame and the self-registration result codes.
#pragma once

#include <ocidl.h>

// SELFREG_E_TYPELIB and SELFREG_E_CLASS come from winerror.h.
#define CTL_E_ILLEGALFUNCTIONCALL ((HRESULT)0x800A0005L)

// Shows the property pages of the given objects in a (headless) property frame.
STDAPI OleCreatePropertyFrame(HWND hwndOwner, UINT x, UINT y, LPCOLESTR lpszCaption,
                              ULONG cObjects, LPUNKNOWN* ppUnk, ULONG cPages,
                              LPCLSID pPageClsID, LCID lcid, DWORD dwReserved,
                              LPVOID pvReserved);
