#include "afx_option_calls.h"

#include <vector>

namespace lumora::platform::inet {

BOOL SetDwordOption(HINTERNET handle, DWORD option, DWORD value, DWORD flags) {
  return InternetSetOptionExA(handle, option, &value, sizeof value, flags);
}

BOOL QueryDwordOption(HINTERNET handle, DWORD option, DWORD& value) {
  DWORD length = sizeof value;
  return InternetQueryOptionA(handle, option, &value, &length);
}

BOOL QueryTextOption(HINTERNET handle, DWORD option, CString& text) {
  DWORD length = 0;
  if (!InternetQueryOptionA(handle, option, nullptr, &length) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return FALSE;
  std::vector<char> buffer(length + 1);
  length = static_cast<DWORD>(buffer.size());
  if (!InternetQueryOptionA(handle, option, buffer.data(), &length)) return FALSE;
  text = CString(buffer.data(), static_cast<int>(length));
  return TRUE;
}

}  // namespace lumora::platform::inet
