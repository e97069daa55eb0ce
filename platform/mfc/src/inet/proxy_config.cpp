/*
 * Translates a WinINet proxy setting into one proxy URL and a host list for libcurl.
 * ProxyForRequest picks the entry for the request's scheme first and converts the bypass list only
 * if there is one; it keeps no state between calls.
 */
#include "proxy_config.h"

#include <wininet.h>

#include <vector>

#include "header_lines.h"

namespace lumora::platform::inet {
namespace {

// The items are views into list, so they must not outlive its text. Empty items are dropped:
// "a;;b" gives "a" and "b".
std::vector<std::string_view> SplitList(std::string_view list, std::string_view separators) {
  std::vector<std::string_view> items;
  size_t pos = 0;
  while (pos < list.size()) {
    size_t end = list.find_first_of(separators, pos);
    if (end == std::string_view::npos) end = list.size();
    if (end > pos) items.push_back(list.substr(pos, end - pos));
    pos = end + 1;
  }
  return items;
}

// A matching scheme entry wins wherever it stands; otherwise the first bare entry serves.
// "http=a:80;b:81" gives "b:81" for a secure request and "a:80" for a plain one.
std::string_view ProxyEntryFor(std::string_view proxyList, bool secure) {
  std::string_view wanted = secure ? "https" : "http";
  std::string_view fallback;
  for (std::string_view item : SplitList(proxyList, " \t;")) {
    size_t equals = item.find('=');
    if (equals == std::string_view::npos) {
      if (fallback.empty()) fallback = item;
    } else if (EqualsNoCase(item.substr(0, equals), wanted)) {
      return item.substr(equals + 1);
    }
  }
  return fallback;
}

std::string NoProxyList(std::string_view bypassList) {
  std::string joined;
  for (std::string_view item : SplitList(bypassList, " \t;,")) {
    // The scheme goes first, so that the pattern tests below see the bare host.
    if (size_t scheme = item.find("://"); scheme != std::string_view::npos) item.remove_prefix(scheme + 3);
    if (item == "<local>" || item.empty()) continue;
    if (item.starts_with("*.")) item.remove_prefix(1);
    // libcurl has no wildcards inside names, so "10.*" is dropped, while "*.b.com" has already
    // become ".b.com".
    if (item != "*" && item.find('*') != std::string_view::npos) continue;
    if (!joined.empty()) joined += ',';
    joined += item;
  }
  return joined;
}

}  // namespace

CurlProxy ProxyForRequest(DWORD accessType, std::string_view proxyList, std::string_view bypassList, bool secure) {
  CurlProxy result;
  if (accessType != INTERNET_OPEN_TYPE_PROXY) return result;
  std::string_view entry = ProxyEntryFor(proxyList, secure);
  if (entry.empty()) return result;
  result.proxy = entry.find("://") == std::string_view::npos ? "http://" + std::string(entry) : std::string(entry);
  result.noProxy = NoProxyList(bypassList);
  return result;
}

}  // namespace lumora::platform::inet
