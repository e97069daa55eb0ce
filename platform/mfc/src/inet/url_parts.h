// A URL taken apart as InternetCrackUrl reports it (RFC 3986 section 3): scheme, user name,
// password, host (an IPv6 literal keeps its brackets), port (the scheme's default when none
// is written), path, and the extra information (query and fragment, with their "?" or "#").
#pragma once

#include <wininet.h>

#include <optional>
#include <string_view>

namespace lumora::platform::inet {

struct UrlParts {
  std::string_view scheme;
  INTERNET_SCHEME schemeNumber = INTERNET_SCHEME_UNKNOWN;
  std::optional<std::string_view> user;
  std::optional<std::string_view> password;
  std::string_view host;
  INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER;
  std::string_view path;
  std::string_view extra;
};

// ERROR_SUCCESS, ERROR_INTERNET_UNRECOGNIZED_SCHEME (no "scheme:") or
// ERROR_INTERNET_INVALID_URL (a bad port, an unclosed IPv6 literal).
DWORD SplitUrl(std::string_view url, UrlParts& parts);

}  // namespace lumora::platform::inet
