// OleCreatePropertyFrame, headless: the frame shows each page (running the action set with
// SetPropertyFrameAction, where a host or test stands in for the user), applies it as the OK
// button would, and closes.
#include "frame_internal.h"

#include <olectl.h>
#include <property_frame.h>
#include <wchar_util.h>

STDAPI OleCreatePropertyFrame(HWND hwndOwner, UINT x, UINT y, LPCOLESTR lpszCaption, ULONG cObjects,
                              LPUNKNOWN* ppUnk, ULONG cPages, LPCLSID pPageClsID, LCID lcid,
                              DWORD dwReserved, LPVOID pvReserved) {
  if ((cObjects != 0 && ppUnk == nullptr) || (cPages != 0 && pPageClsID == nullptr))
    return E_POINTER;
  std::string caption = lpszCaption ? lumora::wtext::ToUtf8(lpszCaption) : std::string();
  lumora::LogFrameLine("\"" + caption + "\" opens with " + std::to_string(cPages) + " pages");
  lumora::PropertyFrame frame(lcid);
  HRESULT hr = frame.Open(cObjects, ppUnk, cPages, pPageClsID);
  if (SUCCEEDED(hr)) frame.ShowEach(lumora::CurrentPropertyFrameAction());
  frame.Close();
  return hr;
}
