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

BOOL InternetHandleObject::SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags) {
  return InternetSetOptionExA(m_hInternet, dwOption, lpBuffer, dwBufferLength, dwFlags);
}

BOOL InternetHandleObject::SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags) {
  return SetDwordOption(m_hInternet, dwOption, dwValue, dwFlags);
}

BOOL InternetHandleObject::QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const {
  return InternetQueryOptionA(m_hInternet, dwOption, lpBuffer, lpdwBufLen);
}

BOOL InternetHandleObject::QueryOption(DWORD dwOption, DWORD& dwValue) const {
  return QueryDwordOption(m_hInternet, dwOption, dwValue);
}

BOOL InternetHandleObject::QueryOption(DWORD dwOption, CString& refString) const {
  return QueryTextOption(m_hInternet, dwOption, refString);
}

void InternetHandleObject::CloseInternetHandle() {
  if (HINTERNET handle = m_hInternet.exchange(nullptr)) InternetCloseHandle(handle);
}

}  // namespace lumora::platform::inet
