/*
 * Turns a server, port and object into one URL string. A host containing a colon is taken as an
 * IPv6 literal and gets brackets, and any other host is checked character by character; either way
 * a bad one throws before port and object are added. A separate test recognises names under
 * ".invalid".
 */
#include "request_url.h"

#include <wininet.h>

#include <cctype>

#include "header_lines.h"
#include "inet_error.h"

namespace lumora::platform::inet {
namespace {

// Leaves out "/", "@", "?" and ":", which would shift where the host ends in a URL. Bytes from
// 0x80 up pass, so UTF-8 names are accepted.
bool IsHostNameChar(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c >= 0x80; }

bool IsIpv6Char(unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; }

bool IsZoneChar(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

template <class Pred>
bool AllOf(std::string_view s, Pred pred) {
  for (unsigned char c : s)
    if (!pred(c)) return false;
  return true;
}

// "[addr%25zone]" for a literal given as "addr", "addr%zone" or "[addr%zone]" (RFC 6874).
std::string Ipv6Authority(std::string_view literal) {
  size_t percent = literal.find('%');
  std::string_view address = literal.substr(0, percent);
  std::string_view zone = percent == std::string_view::npos ? std::string_view() : literal.substr(percent + 1);
  if (address.empty() || !AllOf(address, IsIpv6Char) || !AllOf(zone, IsZoneChar)) Fail(ERROR_INTERNET_INVALID_URL);
  // An empty zone passes the check above, so "fe80::1%" has to be refused here.
  if (percent != std::string_view::npos && zone.empty()) Fail(ERROR_INTERNET_INVALID_URL);
  // Appended part after part: GCC 12 mistakes "[" + std::string for an overlapping copy.
  std::string authority = "[";
  authority += address;
  if (!zone.empty()) {
    authority += "%25";
    authority += zone;
  }
  authority += ']';
  return authority;
}

std::string HostAuthority(std::string_view server) {
  if (server.size() >= 2 && server.front() == '[' && server.back() == ']') server = server.substr(1, server.size() - 2);
  if (server.find(':') != std::string_view::npos) return Ipv6Authority(server);
  if (server.empty() || !AllOf(server, IsHostNameChar)) Fail(ERROR_INTERNET_INVALID_URL);
  return std::string(server);
}

std::string EscapedObject(std::string_view object) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string path = object.starts_with('/') ? "" : "/";
  for (unsigned char c : object) {
    // "%" and "?" pass unchanged, so existing escapes and the query survive: "a b?c" becomes
    // "/a%20b?c". A raw "#" would start a fragment, which is not sent to a server.
    if (c <= 0x20 || c >= 0x7F || c == '#') {
      path += '%';
      path += kHex[c >> 4];
      path += kHex[c & 0xF];
    } else {
      path += static_cast<char>(c);
    }
  }
  return path;
}

}  // namespace

std::string BuildRequestUrl(std::string_view server, uint16_t port, bool secure, std::string_view object) {
  std::string url = secure ? "https://" : "http://";
  url += HostAuthority(server);
  url += ':';
  url += std::to_string(port);
  url += EscapedObject(object);
  return url;
}

bool IsReservedInvalidName(std::string_view server) {
  // Drops one root dot, so "host.invalid." matches too.
  if (server.ends_with('.')) server.remove_suffix(1);
  return EqualsNoCase(server, "invalid") || (server.size() > 8 && EqualsNoCase(server.substr(server.size() - 8), ".invalid"));
}

}  // namespace lumora::platform::inet
