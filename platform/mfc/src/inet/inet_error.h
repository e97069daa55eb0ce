// A WinINet failure on its way out of the engine: the flat calls turn it into FALSE plus the
// thread's last error, the MFC classes into a CInternetException.
#pragma once

#include <windef.h>

namespace lumora::platform::inet {

struct InternetError {
  DWORD code;
};

[[noreturn]] inline void Fail(DWORD code) { throw InternetError{code}; }

}  // namespace lumora::platform::inet
