// The message text of a WinINet error code, for CInternetException::GetErrorMessage.
#pragma once

#include <windef.h>

namespace lumora::platform::inet {

// nullptr for a code that is not WinINet's.
const char* InternetErrorText(DWORD code);

}  // namespace lumora::platform::inet
