// How a request is put to libcurl: WinINet's wire behaviour (headers exactly as given, no
// "Accept: */*", no "Expect: 100-continue", no form content type, HTTP/1.1 or 1.0 only) and
// WinINet's answers to challenges and redirections.
#include <wininet.h>

#include "http_transfer.h"
#include "inet_error.h"
#include "request_url.h"

namespace lumora::platform::inet {
namespace {

constexpr long kMaxRedirects = 10;
// libcurl's receive buffer: one write-callback chunk at most this large.
constexpr long kReceiveBufferBytes = 64 * 1024;

// libcurl reads "Name:" as "drop your own field" and "Name;" as "send it empty".
std::string CurlHeaderLine(const std::string& line) {
  std::string_view value = FieldValue(line);
  if (!value.empty()) return line;
  return std::string(FieldName(line)) + ";";
}

bool VerbCarriesBody(const std::string& verb) { return verb == "POST" || verb == "PUT"; }

}  // namespace

void HttpTransfer::Configure(const TransferSettings& s, bool hasBody, curl_off_t bodySize) {
  hasBody = hasBody || VerbCarriesBody(s.verb);
  std::string url = BuildRequestUrl(s.server, s.port, s.secure, s.object);
  curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, s.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  // WinINet sends the object as given: no "/../" squashing.
  curl_easy_setopt(easy_, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  // WinINet hands the body over as sent unless HTTP decoding is asked for.
  curl_easy_setopt(easy_, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
  if (!s.userAgent.empty()) curl_easy_setopt(easy_, CURLOPT_USERAGENT, s.userAgent.c_str());
  // An empty proxy also stops libcurl from reading http_proxy from the environment: the
  // platform takes no system proxy setting.
  curl_easy_setopt(easy_, CURLOPT_PROXY, s.proxy.c_str());
  if (!s.noProxy.empty()) curl_easy_setopt(easy_, CURLOPT_NOPROXY, s.noProxy.c_str());
  haveProxyCredentials_ = !s.proxy.empty() && !s.proxyUser.empty();
  if (haveProxyCredentials_) {
    curl_easy_setopt(easy_, CURLOPT_PROXYUSERNAME, s.proxyUser.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROXYPASSWORD, s.proxyPassword.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
  }
  // WinINet sends no credentials until the server asks; with two methods allowed libcurl
  // probes first and answers the challenge once, as WinINet does.
  expectAuthRound_ = s.answerChallenges && !s.user.empty();
  if (expectAuthRound_) {
    curl_easy_setopt(easy_, CURLOPT_USERNAME, s.user.c_str());
    curl_easy_setopt(easy_, CURLOPT_PASSWORD, s.password.c_str());
    curl_easy_setopt(easy_, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
  }
  followRedirects_ = s.followRedirects;
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, s.followRedirects ? 1L : 0L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
  if (s.connectTimeoutMs != 0 && s.connectTimeoutMs != kNoTimeout)
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.connectTimeoutMs));
  verifyPeer_ = s.verifyPeer;
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, s.verifyPeer ? 1L : 0L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, s.verifyHost ? 2L : 0L);
  ConfigureHeaders(s, hasBody);
  ConfigureBody(s, hasBody, bodySize);
  ConfigureCallbacks();
}

void HttpTransfer::ConfigureHeaders(const TransferSettings& s, bool hasBody) {
  curl_slist_free_all(headerList_);
  headerList_ = nullptr;
  std::vector<std::string> lines;
  for (const auto& line : s.headers.Lines()) lines.push_back(CurlHeaderLine(line));
  // WinINet sends Accept only for the accept types of the open, never Expect, and no
  // content type the caller did not give.
  if (!s.headers.Has("Accept")) lines.emplace_back("Accept:");
  if (!s.headers.Has("Expect")) lines.emplace_back("Expect:");
  if (hasBody && !s.headers.Has("Content-Type")) lines.emplace_back("Content-Type:");
  for (const auto& line : lines) {
    curl_slist* grown = curl_slist_append(headerList_, line.c_str());
    if (grown == nullptr) Fail(ERROR_NOT_ENOUGH_MEMORY);
    headerList_ = grown;
  }
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
}

void HttpTransfer::ConfigureBody(const TransferSettings& s, bool hasBody, curl_off_t bodySize) {
  if (!hasBody) {
    if (s.verb == "GET")
      curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    else if (s.verb == "HEAD")
      curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    else
      curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, s.verb.c_str());
    return;
  }
  curl_easy_setopt(easy_, CURLOPT_POST, 1L);
  curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, bodySize);
  if (s.verb != "POST") curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, s.verb.c_str());
}

void HttpTransfer::ConfigureCallbacks() {
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_READFUNCTION, &HttpTransfer::OnUpload);
  curl_easy_setopt(easy_, CURLOPT_READDATA, this);
  curl_easy_setopt(easy_, CURLOPT_SEEKFUNCTION, &HttpTransfer::OnSeek);
  curl_easy_setopt(easy_, CURLOPT_SEEKDATA, this);
  curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &HttpTransfer::OnConnected);
  curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
  curl_easy_setopt(easy_, CURLOPT_OPENSOCKETFUNCTION, &HttpTransfer::OnOpenSocket);
  curl_easy_setopt(easy_, CURLOPT_OPENSOCKETDATA, this);
  curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETFUNCTION, &HttpTransfer::OnCloseSocket);
  curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETDATA, this);
}

// Whether the head just completed is the one the caller gets, or one that libcurl answers by
// itself with a new round: an interim 1xx, a challenge it answers once, a redirection.
bool HttpTransfer::BlockIsFinal() {
  DWORD status = head_.Status();
  const HeaderLines& fields = head_.Fields();
  if (status >= 100 && status < 200 && status != 101) return false;
  if (status == HTTP_STATUS_DENIED && expectAuthRound_ && !authAnswered_) {
    for (size_t i = 0; auto value = fields.Value("WWW-Authenticate", i); ++i) {
      if (StartsWithNoCase(*value, "Basic") || StartsWithNoCase(*value, "Digest")) {
        authAnswered_ = true;
        return false;
      }
    }
  }
  if (status == HTTP_STATUS_PROXY_AUTH_REQ && haveProxyCredentials_ && !proxyAuthAnswered_ &&
      fields.Has("Proxy-Authenticate")) {
    proxyAuthAnswered_ = true;
    return false;
  }
  bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
  if (redirect && followRedirects_ && fields.Has("Location") && redirects_ < kMaxRedirects) {
    ++redirects_;
    return false;
  }
  return true;
}

}  // namespace lumora::platform::inet
