/*
 * Splits a URL into views of its own text, without copying or decoding. SplitUrl takes the scheme
 * up to the first colon, then the authority if "//" follows, then the path and the extra
 * information. The scheme sets a default port before the authority is read, so that a written port
 * replaces it. The views are valid only as long as the caller's text, and after a failure the
 * parts found so far stay set.
 */
#include "url_parts.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "header_lines.h"

namespace lumora::platform::inet {
namespace {

struct KnownScheme {
  std::string_view name;
  INTERNET_SCHEME number;
  INTERNET_PORT port;
};

constexpr std::array<KnownScheme, 11> kSchemes = {{
    {"ftp", INTERNET_SCHEME_FTP, INTERNET_DEFAULT_FTP_PORT},
    {"gopher", INTERNET_SCHEME_GOPHER, INTERNET_DEFAULT_GOPHER_PORT},
    {"http", INTERNET_SCHEME_HTTP, INTERNET_DEFAULT_HTTP_PORT},
    {"https", INTERNET_SCHEME_HTTPS, INTERNET_DEFAULT_HTTPS_PORT},
    {"file", INTERNET_SCHEME_FILE, INTERNET_INVALID_PORT_NUMBER},
    {"news", INTERNET_SCHEME_NEWS, INTERNET_INVALID_PORT_NUMBER},
    {"mailto", INTERNET_SCHEME_MAILTO, INTERNET_INVALID_PORT_NUMBER},
    {"socks", INTERNET_SCHEME_SOCKS, INTERNET_DEFAULT_SOCKS_PORT},
    {"javascript", INTERNET_SCHEME_JAVASCRIPT, INTERNET_INVALID_PORT_NUMBER},
    {"vbscript", INTERNET_SCHEME_VBSCRIPT, INTERNET_INVALID_PORT_NUMBER},
    {"res", INTERNET_SCHEME_RES, INTERNET_INVALID_PORT_NUMBER},
}};

// RFC 3986 section 3.1: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ).
bool IsSchemeName(std::string_view s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s.front()))) return false;
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

// An unlisted scheme is no error: it keeps INTERNET_SCHEME_UNKNOWN and the invalid port number.
void NameScheme(UrlParts& parts) {
  for (const auto& known : kSchemes) {
    if (EqualsNoCase(parts.scheme, known.name)) {
      parts.schemeNumber = known.number;
      parts.port = known.port;
    }
  }
}

DWORD SplitHostPort(std::string_view hostPort, UrlParts& parts) {
  std::string_view portText;
  if (hostPort.starts_with('[')) {
    size_t close = hostPort.find(']');
    if (close == std::string_view::npos) return ERROR_INTERNET_INVALID_URL;
    // The port is looked for only behind "]", past the colons of the address: "[::1]:81" gives
    // host "[::1]" and port 81.
    parts.host = hostPort.substr(0, close + 1);
    std::string_view rest = hostPort.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return ERROR_INTERNET_INVALID_URL;
    if (!rest.empty()) portText = rest.substr(1);
  } else {
    size_t colon = hostPort.find(':');
    parts.host = hostPort.substr(0, colon);
    if (colon != std::string_view::npos) portText = hostPort.substr(colon + 1);
  }
  // "host:" with nothing behind the colon keeps the scheme's default port.
  if (portText.empty()) return ERROR_SUCCESS;
  unsigned port = 0;
  auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // Requiring end at the last character refuses "80x"; an unbracketed "::1" fails here too, its
  // port text being ":1".
  if (ec != std::errc() || end != portText.data() + portText.size() || port > INTERNET_MAX_PORT_NUMBER_VALUE)
    return ERROR_INTERNET_INVALID_URL;
  parts.port = static_cast<INTERNET_PORT>(port);
  return ERROR_SUCCESS;
}

DWORD SplitAuthority(std::string_view authority, UrlParts& parts) {
  // The last "@" ends the user information, so "a@b@host" has user "a@b"; the first colon in it
  // starts the password, which may hold further colons.
  size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    std::string_view userInfo = authority.substr(0, at);
    size_t colon = userInfo.find(':');
    parts.user = userInfo.substr(0, colon);
    // Without a colon the password stays unset, which differs from the empty one in "user:@host".
    if (colon != std::string_view::npos) parts.password = userInfo.substr(colon + 1);
    authority = authority.substr(at + 1);
  }
  return SplitHostPort(authority, parts);
}

}  // namespace

DWORD SplitUrl(std::string_view url, UrlParts& parts) {
  parts = UrlParts();
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || !IsSchemeName(url.substr(0, colon))) return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
  parts.scheme = url.substr(0, colon);
  NameScheme(parts);
  std::string_view rest = url.substr(colon + 1);
  // Without "//" there is no authority: "mailto:a@b" has the path "a@b" and an empty host.
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    size_t end = rest.find_first_of("/?#");
    if (end == std::string_view::npos) end = rest.size();
    if (DWORD status = SplitAuthority(rest.substr(0, end), parts); status != ERROR_SUCCESS) return status;
    rest.remove_prefix(end);
  }
  size_t extra = rest.find_first_of("?#");
  parts.path = rest.substr(0, extra);
  if (extra != std::string_view::npos) parts.extra = rest.substr(extra);
  return ERROR_SUCCESS;
}

}  // namespace lumora::platform::inet
