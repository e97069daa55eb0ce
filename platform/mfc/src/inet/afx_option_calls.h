// The option calls the MFC internet classes share, on whichever handle the object wraps
// (InternetHandleObject's members are written with them).
#pragma once

#include <afxinet.h>

namespace lumora::platform::inet {

BOOL SetDwordOption(HINTERNET handle, DWORD option, DWORD value, DWORD flags);
BOOL QueryDwordOption(HINTERNET handle, DWORD option, DWORD& value);
// Asks once for the size, then for the text.
BOOL QueryTextOption(HINTERNET handle, DWORD option, CString& text);

}  // namespace lumora::platform::inet
