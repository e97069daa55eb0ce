#include "rtsp_url.h"

#include <cctype>

namespace lumora_rtsp {
namespace {

struct UrlParts {
  std::string origin;  // "scheme://authority", credentials removed
  std::string path;    // from the first '/' after the authority, without query
  std::string query;   // with its '?', or empty
};

std::string Trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// True for "scheme:..." (RFC 3986 section 3.1).
bool HasScheme(const std::string& text) {
  if (text.empty() || !isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (char c : text) {
    if (c == ':') return true;
    if (!isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

// Splits an absolute URL; false when it has no "scheme://".
bool Split(const std::string& url, UrlParts& parts) {
  const size_t scheme_end = url.find("://");
  if (!HasScheme(url) || scheme_end == std::string::npos) return false;
  const size_t authority_begin = scheme_end + 3;
  size_t authority_end = url.find_first_of("/?#", authority_begin);
  if (authority_end == std::string::npos) authority_end = url.size();
  std::string authority = url.substr(authority_begin, authority_end - authority_begin);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  parts.origin = url.substr(0, authority_begin) + authority;
  std::string rest = url.substr(authority_end);
  const size_t fragment = rest.find('#');
  if (fragment != std::string::npos) rest.erase(fragment);
  const size_t question = rest.find('?');
  parts.path = rest.substr(0, question);
  parts.query = question == std::string::npos ? "" : rest.substr(question);
  return true;
}

}  // namespace

std::string HostOfSetting(const std::string& setting) {
  std::string host = Trimmed(setting);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const size_t zone = host.find("%25");
  if (zone != std::string::npos && host.find(':') != std::string::npos) host.erase(zone + 1, 2);
  return host;
}

std::string HostForUrl(const std::string& host) {
  if (host.find(':') == std::string::npos) return host;
  std::string literal = host;
  const size_t zone = literal.find('%');
  if (zone != std::string::npos) literal.insert(zone + 1, "25");
  return "[" + literal + "]";
}

std::string RequestUrl(const std::string& host, int port, const std::string& path) {
  std::string url = "rtsp://" + HostForUrl(host) + ":" + std::to_string(port);
  if (path.empty() || path[0] != '/') url += '/';
  return url + path;
}

std::string JoinControl(const std::string& base, const std::string& control) {
  const std::string trimmed = Trimmed(control);
  if (HasScheme(trimmed) && trimmed.find("://") != std::string::npos) return WithoutUserInfo(trimmed);
  UrlParts parts;
  if (!Split(base, parts)) return WithoutUserInfo(base);
  if (trimmed.empty() || trimmed == "*") return parts.origin + parts.path + parts.query;
  // A base whose query ends with '/' ("...realmonitor?channel=1&subtype=0/") is a folder whose
  // name holds the query: its cameras answer only to the control appended after it.
  if (parts.query.size() > 1 && parts.query.back() == '/' && trimmed[0] != '/' &&
      trimmed.find('?') == std::string::npos)
    return parts.origin + parts.path + parts.query + trimmed;
  std::string relative = trimmed;
  std::string query = parts.query;
  const size_t question = relative.find('?');
  if (question != std::string::npos) {
    query = relative.substr(question);
    relative.erase(question);
  }
  if (relative.empty()) return parts.origin + parts.path + query;
  if (relative[0] == '/') return parts.origin + relative + query;
  std::string path = parts.path.empty() ? "/" : parts.path;
  if (path.back() != '/') path += '/';
  return parts.origin + path + relative + query;
}

std::string ChooseBase(const std::string& contentBase, const std::string& contentLocation,
                       const std::string& requestUrl) {
  const std::string base = Trimmed(contentBase);
  const std::string location = Trimmed(contentLocation);
  const std::string chosen = !base.empty() ? base : location;
  if (chosen.empty()) return WithoutUserInfo(requestUrl);
  return JoinControl(requestUrl, chosen);
}

std::string WithoutUserInfo(const std::string& url) {
  UrlParts parts;
  if (!Split(url, parts)) return url;
  const size_t authority_end = url.find_first_of("/?#", url.find("://") + 3);
  return parts.origin + (authority_end == std::string::npos ? "" : url.substr(authority_end));
}

}  // namespace lumora_rtsp
