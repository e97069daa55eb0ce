// WinINet's proxy setting in libcurl's terms.
#pragma once

#include <windef.h>

#include <string>
#include <string_view>

namespace lumora::platform::inet {

struct CurlProxy {
  std::string proxy;    // empty: connect directly
  std::string noProxy;  // comma-separated host list
};

// Preconfigured access means no proxy here: the platform reads no system proxy setting.
// With INTERNET_OPEN_TYPE_PROXY the list holds "host:port" entries, optionally as
// "http=host:port" / "https=host:port" per scheme, separated by blanks or ";". The bypass
// list takes host names and "*.domain" patterns; "<local>" (names without a dot) has no
// libcurl equivalent and is dropped.
CurlProxy ProxyForRequest(DWORD accessType, std::string_view proxyList, std::string_view bypassList, bool secure);

}  // namespace lumora::platform::inet
