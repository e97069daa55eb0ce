// The shape of every flat WinINet call: the body throws InternetError, the caller gets FALSE
// (or NULL) with the code in the thread's last error.
#pragma once

#include <errhandlingapi.h>
#include <wininet.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>

#include "inet_error.h"
#include "internet_object.h"

namespace lumora::platform::inet {

template <class Body>
BOOL WinInetCall(Body&& body) {
  try {
    body();
    return TRUE;
  } catch (const InternetError& error) {
    SetLastError(error.code);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
  return FALSE;
}

template <class Body>
HINTERNET WinInetOpen(Body&& body) {
  HINTERNET handle = nullptr;
  WinInetCall([&] { handle = body(); });
  return handle;
}

inline std::string TextOrEmpty(LPCSTR text) { return text != nullptr ? std::string(text) : std::string(); }

// A caller's text with its WinINet length: -1 (and 0) mean "up to the terminating NUL".
inline std::string_view TextOfLength(LPCSTR text, DWORD length) {
  if (text == nullptr) return {};
  if (length == static_cast<DWORD>(-1) || length == 0) return std::string_view(text);
  return std::string_view(text, strnlen(text, length));
}

// Process-wide option defaults (InternetSetOption on a NULL handle), copied into new sessions.
HandleOptions DefaultOptions();
void EditDefaultOptions(const std::function<void(HandleOptions&)>& edit);

}  // namespace lumora::platform::inet
