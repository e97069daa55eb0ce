// Shared by the exception classes: copies a message into the caller's buffer the way
// CException::GetErrorMessage fills it (cut to nMaxError-1 bytes, always terminated).
#pragma once

#include <windef.h>

namespace lumora::mfc {

BOOL CopyErrorMessage(LPCSTR text, LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext, UINT nHelpContext = 0);

}  // namespace lumora::mfc
