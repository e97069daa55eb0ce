#include <afx.h>

#include <cstdio>
#include <string>

void AFX_CDECL AfxTrace(LPCSTR lpszFormat, ...) {
  CString text;
  va_list args;
  va_start(args, lpszFormat);
  text.FormatV(lpszFormat, args);
  va_end(args);
  OutputDebugStringA(text);
}

void AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine) {
  AfxTrace("Assertion failed: %s(%d)\n", lpszFileName, nLine);
}
