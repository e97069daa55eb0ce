// Text for DirectShow result codes.
#pragma once

#include <vfwmsgs.h>

// Writes the text of `hr` (at most `MaxLen` characters with the terminator) and returns the
// length written, 0 for a code it does not know or a buffer too small to hold anything.
extern "C" DWORD WINAPI AMGetErrorTextA(HRESULT hr, LPSTR pbuffer, DWORD MaxLen);
extern "C" DWORD WINAPI AMGetErrorTextW(HRESULT hr, LPWSTR pbuffer, DWORD MaxLen);
#define AMGetErrorText AMGetErrorTextA
