// Making and closing handles: InternetOpen, InternetConnect, HttpOpenRequest,
// InternetCloseHandle.
#include <mutex>

#include "handle_table.h"
#include "request_headers.h"
#include "wininet_call.h"

using namespace lumora::platform::inet;

namespace lumora::platform::inet {
namespace {

// Guards g_defaults, which calls on different threads may read and change at the same time.
std::mutex g_defaultsMutex;
HandleOptions g_defaults;

bool KnownAccessType(DWORD accessType) {
  return accessType == INTERNET_OPEN_TYPE_PRECONFIG || accessType == INTERNET_OPEN_TYPE_DIRECT ||
         accessType == INTERNET_OPEN_TYPE_PROXY || accessType == INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY;
}

// The header lines HttpOpenRequest itself contributes: the accept types joined as one
// Accept field, and the referrer.
HeaderLines OpenRequestHeaders(LPCSTR referrer, LPCSTR* acceptTypes) {
  HeaderLines headers;
  std::string accept;
  // The array ends at its first NULL entry, and a NULL array counts as empty. Empty strings are
  // skipped so that no stray comma appears: "text/html", "", "image/png" give "text/html,
  // image/png".
  for (LPCSTR* type = acceptTypes; type != nullptr && *type != nullptr; ++type) {
    if (**type == '\0') continue;
    if (!accept.empty()) accept += ", ";
    accept += *type;
  }
  if (!accept.empty()) headers.Append("Accept: " + accept);
  // HTTP itself spells the field name "Referer".
  if (referrer != nullptr && *referrer != '\0') headers.Append(std::string("Referer: ") + referrer);
  return headers;
}

}  // namespace

// Returns a copy made under the lock, so the caller can use it while another thread edits the
// defaults.
HandleOptions DefaultOptions() {
  std::lock_guard lock(g_defaultsMutex);
  return g_defaults;
}

// Runs edit with the lock held. std::mutex is not recursive, so edit must not call DefaultOptions
// or this function again.
void EditDefaultOptions(const std::function<void(HandleOptions&)>& edit) {
  std::lock_guard lock(g_defaultsMutex);
  edit(g_defaults);
}

}  // namespace lumora::platform::inet

extern "C" HINTERNET WINAPI InternetOpenA(LPCSTR lpszAgent, DWORD dwAccessType, LPCSTR lpszProxy,
                                          LPCSTR lpszProxyBypass, DWORD dwFlags) {
  return WinInetOpen([&] {
    // Every call here blocks its caller; there is no asynchronous mode to offer.
    if (!KnownAccessType(dwAccessType) || (dwFlags & INTERNET_FLAG_ASYNC)) Fail(ERROR_INVALID_PARAMETER);
    // INTERNET_OPEN_TYPE_PROXY needs a proxy name; with the other access types the proxy text is
    // passed on unchecked.
    if (dwAccessType == INTERNET_OPEN_TYPE_PROXY && (lpszProxy == nullptr || *lpszProxy == '\0'))
      Fail(ERROR_INVALID_PARAMETER);
    ProxySetting proxy{dwAccessType, TextOrEmpty(lpszProxy), TextOrEmpty(lpszProxyBypass)};
    // The session takes the defaults as they are now; a later change to them does not reach it.
    auto session = std::make_shared<SessionObject>(TextOrEmpty(lpszAgent), std::move(proxy), dwFlags, DefaultOptions());
    // A session is the root of its handle tree, hence no parent; connections and requests are
    // added with the handle they were opened from.
    return HandleTable::Instance().Add(session, nullptr);
  });
}

extern "C" HINTERNET WINAPI InternetConnectA(HINTERNET hInternet, LPCSTR lpszServerName, INTERNET_PORT nServerPort,
                                             LPCSTR lpszUserName, LPCSTR lpszPassword, DWORD dwService,
                                             DWORD dwFlags, DWORD_PTR dwContext) {
  return WinInetOpen([&] {
    auto session = FindAs<SessionObject>(hInternet);
    if (dwService != INTERNET_SERVICE_HTTP) Fail(ERROR_NOT_SUPPORTED);
    if (lpszServerName == nullptr || *lpszServerName == '\0') Fail(ERROR_INVALID_PARAMETER);
    // Works on a copy, so a login given here leaves the session's own options alone. NULL keeps
    // the session's user or password, while an empty string replaces it.
    HandleOptions options = session->Options();
    if (lpszUserName != nullptr) options.user = lpszUserName;
    if (lpszPassword != nullptr) options.password = lpszPassword;
    // HTTP connects when a request is sent; nothing goes on the wire yet.
    auto connection =
        std::make_shared<ConnectionObject>(session, lpszServerName, nServerPort, dwFlags, dwContext, options);
    return HandleTable::Instance().Add(connection, hInternet);
  });
}

extern "C" HINTERNET WINAPI HttpOpenRequestA(HINTERNET hConnect, LPCSTR lpszVerb, LPCSTR lpszObjectName,
                                             LPCSTR lpszVersion, LPCSTR lpszReferrer, LPCSTR* lplpszAcceptTypes,
                                             DWORD dwFlags, DWORD_PTR dwContext) {
  return WinInetOpen([&] {
    auto connection = FindAs<ConnectionObject>(hConnect);
    RequestLine line;
    // NULL and the empty string both select the default, so no part of the request line is left
    // empty.
    line.verb = lpszVerb != nullptr && *lpszVerb != '\0' ? lpszVerb : "GET";
    line.object = lpszObjectName != nullptr && *lpszObjectName != '\0' ? lpszObjectName : "/";
    line.version = lpszVersion != nullptr && *lpszVersion != '\0' ? lpszVersion : "HTTP/1.1";
    if (line.version != "HTTP/1.1" && line.version != "HTTP/1.0") Fail(ERROR_INVALID_PARAMETER);
    // Only INTERNET_FLAG_SECURE is taken over from the connection's flags, so a request below a
    // secure connection is secure even if its own flags do not say so.
    DWORD flags = dwFlags | (connection->Flags() & INTERNET_FLAG_SECURE);
    auto request = std::make_shared<RequestObject>(connection, std::move(line),
                                                   OpenRequestHeaders(lpszReferrer, lplpszAcceptTypes), flags,
                                                   dwContext, connection->Options());
    return HandleTable::Instance().Add(request, hConnect);
  });
}

extern "C" BOOL WINAPI InternetCloseHandle(HINTERNET hInternet) {
  return WinInetCall([&] {
    if (!HandleTable::Instance().Close(hInternet)) Fail(ERROR_INVALID_HANDLE);
  });
}

// There is no dial-up here: the network is always "connected".
extern "C" DWORD WINAPI InternetAttemptConnect(DWORD) { return ERROR_SUCCESS; }

// Extended error text exists only for FTP and Gopher, which are not offered.
extern "C" BOOL WINAPI InternetGetLastResponseInfoA(LPDWORD lpdwError, LPSTR lpszBuffer, LPDWORD lpdwBufferLength) {
  return WinInetCall([&] {
    // Both pointers are written below, so both are required; the text buffer may be NULL.
    if (lpdwError == nullptr || lpdwBufferLength == nullptr) Fail(ERROR_INVALID_PARAMETER);
    *lpdwError = 0;
    // The NUL needs one byte, so a buffer of length 0 is left untouched.
    if (lpszBuffer != nullptr && *lpdwBufferLength > 0) *lpszBuffer = '\0';
    *lpdwBufferLength = 0;
  });
}
