// What the MFC strings reach of the rest of the platform, for fuzz builds that link a parser
// with CString alone: a failed assertion stops the run, and there are no string resources.
#include <afx.h>

#include <cstdlib>

void AFXAPI AfxAssertFailedLine(LPCSTR, int) { std::abort(); }
HINSTANCE AFXAPI AfxGetResourceHandle() { return nullptr; }
extern "C" int WINAPI LoadStringA(HINSTANCE, UINT, LPSTR buffer, int size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return 0;
}
