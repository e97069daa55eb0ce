// InternetSetOption and InternetQueryOption on sessions, connections, requests and (for the
// time-outs) the process-wide defaults behind a NULL handle.
#include <algorithm>
#include <cstddef>

#include "handle_table.h"
#include "wininet_call.h"

using namespace lumora::platform::inet;

namespace {

// Maps an option to the field that stores it. NULL means "not a DWORD option", which SetOption and
// QueryOption use to pick their branch, so a case added here serves both. The pointer aims into
// the given options and is valid no longer than they are.
DWORD* DwordOption(HandleOptions& options, DWORD option) {
  switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
      return &options.connectTimeout;
    case INTERNET_OPTION_CONNECT_RETRIES:
      return &options.connectRetries;
    // Two option codes share one field, here and for the receive time-out: setting either changes
    // what the other reads back.
    case INTERNET_OPTION_SEND_TIMEOUT:
    case INTERNET_OPTION_DATA_SEND_TIMEOUT:
      return &options.sendTimeout;
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
    case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT:
      return &options.receiveTimeout;
    case INTERNET_OPTION_READ_BUFFER_SIZE:
      return &options.readBufferSize;
    case INTERNET_OPTION_WRITE_BUFFER_SIZE:
      return &options.writeBufferSize;
    default:
      return nullptr;
  }
}

// The text counterpart of DwordOption, with the same meaning of NULL. SetOption and QueryOption
// try DwordOption first, so an option belongs in one of the two.
std::string* TextOption(HandleOptions& options, DWORD option) {
  switch (option) {
    case INTERNET_OPTION_USERNAME:
      return &options.user;
    case INTERNET_OPTION_PASSWORD:
      return &options.password;
    case INTERNET_OPTION_PROXY_USERNAME:
      return &options.proxyUser;
    case INTERNET_OPTION_PROXY_PASSWORD:
      return &options.proxyPassword;
    default:
      return nullptr;
  }
}

// Serves only to choose the error code when SetOption finds no way to set an option.
bool IsReadOnly(DWORD option) {
  return option == INTERNET_OPTION_HANDLE_TYPE || option == INTERNET_OPTION_DIAGNOSTIC_SOCKET_INFO ||
         option == INTERNET_OPTION_URL || option == INTERNET_OPTION_VERSION || option == INTERNET_OPTION_PARENT_HANDLE;
}

// These carry no value to store; SetOption accepts them and does nothing.
bool IsNotification(DWORD option) {
  return option == INTERNET_OPTION_SETTINGS_CHANGED || option == INTERNET_OPTION_REFRESH ||
         option == INTERNET_OPTION_END_BROWSER_SESSION;
}

DWORD ReadDword(LPVOID buffer, DWORD length) {
  // A longer buffer is accepted, but only its first four bytes count.
  if (buffer == nullptr || length < sizeof(DWORD)) Fail(ERROR_INTERNET_BAD_OPTION_LENGTH);
  DWORD value = 0;
  // Copied bytewise because the caller's buffer need not be aligned for a DWORD.
  std::memcpy(&value, buffer, sizeof value);
  return value;
}

// Option strings come with a length in characters that may or may not count a NUL.
std::string ReadText(LPVOID buffer, DWORD length) {
  // A NULL buffer yields an empty string, so setting a text option with it clears the option.
  if (buffer == nullptr) return {};
  return std::string(TextOfLength(static_cast<LPCSTR>(buffer), length));
}

// A null object stands for the process-wide defaults, whose edit then runs under their lock.
void EditOptions(const std::shared_ptr<InternetObject>& object, const std::function<void(HandleOptions&)>& edit) {
  if (object)
    object->EditOptions(edit);
  else
    EditDefaultOptions(edit);
}

void SetProxyOption(const std::shared_ptr<InternetObject>& object, LPVOID buffer, DWORD length) {
  // The cast of a null object is null, so a NULL handle is refused here just like a connection or
  // request.
  auto session = std::dynamic_pointer_cast<SessionObject>(object);
  if (!session) Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  if (buffer == nullptr || length < sizeof(INTERNET_PROXY_INFO)) Fail(ERROR_INTERNET_BAD_OPTION_LENGTH);
  INTERNET_PROXY_INFO info;
  std::memcpy(&info, buffer, sizeof info);
  if (info.dwAccessType == INTERNET_OPEN_TYPE_PROXY && (info.lpszProxy == nullptr || *info.lpszProxy == '\0'))
    Fail(ERROR_INVALID_PARAMETER);
  // The proxy strings are copied, so the caller may free its own after the call.
  session->SetProxy(ProxySetting{info.dwAccessType, TextOrEmpty(info.lpszProxy), TextOrEmpty(info.lpszProxyBypass)});
}

void SetOption(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length) {
  // Comes before the handle lookup, so these succeed with any handle value.
  if (IsNotification(option)) return;
  std::shared_ptr<InternetObject> object;
  if (handle != nullptr) {
    object = HandleTable::Instance().Find(handle);
    // Keeps a handle that is not found apart from NULL; otherwise the change would land in the
    // process-wide defaults.
    if (!object) Fail(ERROR_INVALID_HANDLE);
  }
  // A throwaway set of options, used just to learn which kind the option is.
  HandleOptions probe;
  if (DwordOption(probe, option) != nullptr) {
    DWORD value = ReadDword(buffer, length);
    // The field is looked up again in o, since the first pointer aimed into probe. The value was
    // read beforehand, so a bad length fails before anything is changed.
    EditOptions(object, [&](HandleOptions& o) { *DwordOption(o, option) = value; });
  } else if (TextOption(probe, option) != nullptr) {
    std::string text = ReadText(buffer, length);
    EditOptions(object, [&](HandleOptions& o) { *TextOption(o, option) = text; });
  } else if (option == INTERNET_OPTION_SECURITY_FLAGS) {
    // Kept out of DwordOption because a query on a secure request must add SECURITY_FLAG_SECURE;
    // see QueryHandleOption.
    DWORD value = ReadDword(buffer, length);
    EditOptions(object, [&](HandleOptions& o) { o.securityFlags = value; });
  } else if (option == INTERNET_OPTION_CONTEXT_VALUE) {
    // The context belongs to one handle and has no process-wide default.
    if (!object) Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    if (buffer == nullptr || length < sizeof(DWORD_PTR)) Fail(ERROR_INTERNET_BAD_OPTION_LENGTH);
    DWORD_PTR context = 0;
    std::memcpy(&context, buffer, sizeof context);
    object->SetContext(context);
  } else if (option == INTERNET_OPTION_USER_AGENT) {
    auto session = std::dynamic_pointer_cast<SessionObject>(object);
    if (!session) Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    session->SetAgent(ReadText(buffer, length));
  } else if (option == INTERNET_OPTION_PROXY) {
    SetProxyOption(object, buffer, length);
  } else {
    Fail(IsReadOnly(option) ? ERROR_INTERNET_OPTION_NOT_SETTABLE : ERROR_INTERNET_INVALID_OPTION);
  }
}

// Lets a caller ask twice: a NULL or short buffer fails with the size needed in length, and the
// call can be repeated with enough room.
void WriteBytes(LPVOID buffer, LPDWORD length, const void* data, DWORD size) {
  if (buffer == nullptr || *length < size) {
    *length = size;
    Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, data, size);
  *length = size;
}

// The bytes of value are copied as they are, so the type of the argument fixes the size and format
// the caller sees.
template <class T>
void WriteValue(LPVOID buffer, LPDWORD length, const T& value) {
  WriteBytes(buffer, length, &value, sizeof value);
}

// Strings come back NUL-terminated; the length then counts the characters without the NUL,
// and a short buffer learns the size it needs with the NUL.
void WriteText(LPVOID buffer, LPDWORD length, const std::string& text) {
  // "abc" needs a length of 4, and 3 is reported after success.
  DWORD needed = static_cast<DWORD>(text.size() + 1);
  if (buffer == nullptr || *length < needed) {
    *length = needed;
    Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, text.c_str(), needed);
  *length = needed - 1;
}

// The block and its strings in one buffer, the strings right behind the block.
void WriteProxyInfo(LPVOID buffer, LPDWORD length, const ProxySetting& proxy) {
  // The 2 is for both NULs: a proxy of 7 characters and an empty bypass need 9 bytes behind the
  // block.
  DWORD needed = static_cast<DWORD>(sizeof(INTERNET_PROXY_INFO) + proxy.proxy.size() + proxy.bypass.size() + 2);
  if (buffer == nullptr || *length < needed) {
    *length = needed;
    Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  char* strings = static_cast<char*>(buffer) + sizeof(INTERNET_PROXY_INFO);
  std::memcpy(strings, proxy.proxy.c_str(), proxy.proxy.size() + 1);
  char* bypass = strings + proxy.proxy.size() + 1;
  std::memcpy(bypass, proxy.bypass.c_str(), proxy.bypass.size() + 1);
  // The pointers aim into the caller's own buffer, so they outlast this call but not a move of the
  // block to another place.
  INTERNET_PROXY_INFO info{proxy.accessType, strings, bypass};
  std::memcpy(buffer, &info, sizeof info);
  *length = needed;
}

// A caller may hand the 16 bytes that hold the socket and both ports without the flags
// (the block's size with 32-bit pointers); it gets the fields that fit.
void WriteSocketInfo(RequestObject& request, LPVOID buffer, LPDWORD length) {
  SocketInfo socket;
  if (!request.Transfer().GetSocketInfo(socket)) Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  DWORD flags = (request.Secure() ? IDSI_FLAG_SECURE : 0) | (request.UsesProxy() ? IDSI_FLAG_PROXY : 0);
  // A secure request passes a proxy through a tunnel, so both flags together imply the third.
  if ((flags & IDSI_FLAG_SECURE) && (flags & IDSI_FLAG_PROXY)) flags |= IDSI_FLAG_TUNNEL;
  INTERNET_DIAGNOSTIC_SOCKET_INFO info{static_cast<DWORD_PTR>(socket.socket), socket.localPort, socket.peerPort, flags};
  // Everything before Flags is the least a caller must take; a smaller buffer is told the full
  // size, not this one.
  constexpr DWORD kLeast = offsetof(INTERNET_DIAGNOSTIC_SOCKET_INFO, Flags);
  if (buffer == nullptr || *length < kLeast) {
    *length = sizeof info;
    Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  DWORD size = std::min<DWORD>(*length, sizeof info);
  std::memcpy(buffer, &info, size);
  *length = size;
}

// Throws in place of returning null, so its callers may use the result directly.
template <class T>
std::shared_ptr<T> As(const std::shared_ptr<InternetObject>& object) {
  auto typed = std::dynamic_pointer_cast<T>(object);
  if (!typed) Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  return typed;
}

// Answers the options that need a real object; object must not be null, which QueryOption makes
// sure of.
void QueryHandleOption(HINTERNET handle, const std::shared_ptr<InternetObject>& object, DWORD option, LPVOID buffer,
                       LPDWORD length) {
  switch (option) {
    case INTERNET_OPTION_HANDLE_TYPE:
      return WriteValue(buffer, length, object->HandleType());
    case INTERNET_OPTION_CONTEXT_VALUE:
      return WriteValue(buffer, length, object->Context());
    case INTERNET_OPTION_PARENT_HANDLE:
      return WriteValue(buffer, length, HandleTable::Instance().ParentOf(handle));
    case INTERNET_OPTION_USER_AGENT:
      return WriteText(buffer, length, As<SessionObject>(object)->Agent());
    case INTERNET_OPTION_PROXY:
      return WriteProxyInfo(buffer, length, As<SessionObject>(object)->Proxy());
    case INTERNET_OPTION_URL:
      return WriteText(buffer, length, As<RequestObject>(object)->Url());
    case INTERNET_OPTION_DIAGNOSTIC_SOCKET_INFO:
      return WriteSocketInfo(*As<RequestObject>(object), buffer, length);
    case INTERNET_OPTION_SECURITY_FLAGS: {
      auto request = As<RequestObject>(object);
      // The secure bit is worked out from the request at each query; the stored flags are not
      // changed.
      DWORD flags = request->Options().securityFlags | (request->Secure() ? SECURITY_FLAG_SECURE : 0);
      return WriteValue(buffer, length, flags);
    }
    default:
      Fail(ERROR_INTERNET_INVALID_OPTION);
  }
}

void QueryOption(HINTERNET handle, DWORD option, LPVOID buffer, LPDWORD length) {
  if (length == nullptr) Fail(ERROR_INVALID_PARAMETER);
  // Both version queries are answered before the handle lookup, so they work with NULL or with a
  // handle that does not exist.
  if (option == INTERNET_OPTION_VERSION) return WriteValue(buffer, length, INTERNET_VERSION_INFO{1, 2});
  if (option == INTERNET_OPTION_HTTP_VERSION) return WriteValue(buffer, length, HTTP_VERSION_INFO{1, 1});
  std::shared_ptr<InternetObject> object;
  if (handle != nullptr) {
    object = HandleTable::Instance().Find(handle);
    if (!object) Fail(ERROR_INVALID_HANDLE);
  }
  // A snapshot: the pointers below aim into this local copy, so an edit by another thread cannot
  // disturb the value being written.
  HandleOptions options = object ? object->Options() : DefaultOptions();
  if (DWORD* value = DwordOption(options, option)) return WriteValue(buffer, length, *value);
  if (std::string* text = TextOption(options, option)) return WriteText(buffer, length, *text);
  if (!object) Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  QueryHandleOption(handle, object, option, buffer, length);
}

}  // namespace

extern "C" BOOL WINAPI InternetSetOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength) {
  return WinInetCall([&] { SetOption(hInternet, dwOption, lpBuffer, dwBufferLength); });
}

extern "C" BOOL WINAPI InternetSetOptionExA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer,
                                            DWORD dwBufferLength, DWORD) {
  // The unnamed last argument has no effect, so both forms behave alike.
  return InternetSetOptionA(hInternet, dwOption, lpBuffer, dwBufferLength);
}

extern "C" BOOL WINAPI InternetQueryOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer,
                                            LPDWORD lpdwBufferLength) {
  return WinInetCall([&] { QueryOption(hInternet, dwOption, lpBuffer, lpdwBufferLength); });
}
