// HttpQueryInfo: the answer's status and fields (or, with HTTP_QUERY_FLAG_REQUEST_HEADERS,
// the request's) as text, as a number or as a SYSTEMTIME.
#include <array>
#include <charconv>
#include <optional>

#include "handle_table.h"
#include "http_date.h"
#include "wininet_call.h"

using namespace lumora::platform::inet;

namespace {

// Field names of the HTTP_QUERY_* levels that name a field; nullptr for the levels that do
// not (version, status, raw headers, method).
constexpr std::array<const char*, HTTP_QUERY_UNLESS_MODIFIED_SINCE + 1> kLevelFields = {
    "Mime-Version", "Content-Type", "Content-Transfer-Encoding", "Content-ID", "Content-Description",
    "Content-Length", "Content-Language", "Allow", "Public", "Date", "Expires", "Last-Modified", "Message-Id",
    "URI", "Derived-From", "Cost", "Link", "Pragma", nullptr, nullptr, nullptr, nullptr, nullptr, "Connection",
    "Accept", "Accept-Charset", "Accept-Encoding", "Accept-Language", "Authorization", "Content-Encoding",
    "Forwarded", "From", "If-Modified-Since", "Location", "Orig-Uri", "Referer", "Retry-After", "Server", "Title",
    "User-Agent", "WWW-Authenticate", "Proxy-Authenticate", "Accept-Ranges", "Set-Cookie", "Cookie", nullptr,
    "Refresh", "Content-Disposition", "Age", "Cache-Control", "Content-Base", "Content-Location", "Content-MD5",
    "Content-Range", "ETag", "Host", "If-Match", "If-None-Match", "If-Range", "If-Unmodified-Since",
    "Max-Forwards", "Proxy-Authorization", "Range", "Transfer-Encoding", "Upgrade", "Vary", "Via", "Warning",
    "Expect", "Proxy-Connection", "Unless-Modified-Since"};

struct Query {
  DWORD level;
  DWORD modifiers;
  DWORD index;
  std::string customName;
};

std::string RequestRaw(RequestObject& request, std::string_view lineEnd) {
  const RequestLine& line = request.Line();
  std::string raw = line.verb + " " + line.object + " " + line.version;
  raw += lineEnd;
  for (const auto& field : request.Headers().Lines()) {
    raw += field;
    raw += lineEnd;
  }
  raw += lineEnd;
  return raw;
}

// Status line parts and raw blocks, which exist once (index 0 only).
std::optional<std::string> WholeValue(RequestObject& request, const Query& q) {
  bool requestSide = q.modifiers & HTTP_QUERY_FLAG_REQUEST_HEADERS;
  const ResponseHead& head = request.Transfer().Head();
  switch (q.level) {
    case HTTP_QUERY_VERSION:
      return requestSide ? request.Line().version : head.Version();
    case HTTP_QUERY_STATUS_CODE:
      if (requestSide) Fail(ERROR_HTTP_INVALID_QUERY_REQUEST);
      return std::to_string(head.Status());
    case HTTP_QUERY_STATUS_TEXT:
      if (requestSide) Fail(ERROR_HTTP_INVALID_QUERY_REQUEST);
      return head.StatusText();
    case HTTP_QUERY_RAW_HEADERS:
      return requestSide ? RequestRaw(request, std::string_view("\0", 1)) : head.RawNul();
    case HTTP_QUERY_RAW_HEADERS_CRLF:
      return requestSide ? RequestRaw(request, "\r\n") : head.RawCrlf();
    case HTTP_QUERY_REQUEST_METHOD:
      return request.Line().verb;
    default:
      return std::nullopt;
  }
}

bool IsWholeLevel(DWORD level) {
  return level == HTTP_QUERY_VERSION || level == HTTP_QUERY_STATUS_CODE || level == HTTP_QUERY_STATUS_TEXT ||
         level == HTTP_QUERY_RAW_HEADERS || level == HTTP_QUERY_RAW_HEADERS_CRLF ||
         level == HTTP_QUERY_REQUEST_METHOD;
}

std::string_view FieldNameOf(const Query& q) {
  if (q.level == HTTP_QUERY_CUSTOM) return q.customName;
  if (q.level >= kLevelFields.size() || kLevelFields[q.level] == nullptr) Fail(ERROR_HTTP_INVALID_QUERY_REQUEST);
  return kLevelFields[q.level];
}

std::string LookUp(RequestObject& request, const Query& q) {
  bool requestSide = q.modifiers & HTTP_QUERY_FLAG_REQUEST_HEADERS;
  if (!requestSide && !request.Transfer().HeadReady()) Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  if (IsWholeLevel(q.level)) {
    if (q.index > 0) Fail(ERROR_HTTP_HEADER_NOT_FOUND);
    return *WholeValue(request, q);
  }
  std::string_view name = FieldNameOf(q);
  const HeaderLines& fields = requestSide ? request.Headers() : request.Transfer().Head().Fields();
  std::optional<std::string> value =
      (q.modifiers & HTTP_QUERY_FLAG_COALESCE) ? fields.Coalesced(name) : fields.Value(name, q.index);
  if (!value || ((q.modifiers & HTTP_QUERY_FLAG_COALESCE) && q.index > 0)) Fail(ERROR_HTTP_HEADER_NOT_FOUND);
  return *value;
}

template <class T>
void WriteNumber(const std::string& text, LPVOID buffer, LPDWORD length) {
  if (buffer == nullptr || *length < sizeof(T)) {
    *length = sizeof(T);
    Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  T value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc()) Fail(ERROR_HTTP_INVALID_HEADER);
  std::memcpy(buffer, &value, sizeof value);
  *length = sizeof value;
}

void WriteTime(const std::string& text, LPVOID buffer, LPDWORD length) {
  if (buffer == nullptr || *length < sizeof(SYSTEMTIME)) {
    *length = sizeof(SYSTEMTIME);
    Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  SYSTEMTIME time{};
  if (!ParseHttpDate(text, time)) Fail(ERROR_HTTP_INVALID_HEADER);
  std::memcpy(buffer, &time, sizeof time);
  *length = sizeof time;
}

void WriteText(const std::string& text, LPVOID buffer, LPDWORD length) {
  DWORD needed = static_cast<DWORD>(text.size() + 1);
  if (buffer == nullptr || *length < needed) {
    *length = needed;
    Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, text.data(), text.size());
  static_cast<char*>(buffer)[text.size()] = '\0';
  *length = needed - 1;
}

void QueryInfo(HINTERNET handle, DWORD infoLevel, LPVOID buffer, LPDWORD length, LPDWORD index) {
  auto request = FindAs<RequestObject>(handle);
  if (length == nullptr) Fail(ERROR_INVALID_PARAMETER);
  Query q{infoLevel & HTTP_QUERY_HEADER_MASK, infoLevel & HTTP_QUERY_MODIFIER_FLAGS_MASK,
          index != nullptr ? *index : 0, {}};
  // HTTP_QUERY_CUSTOM takes the field name from the buffer it answers into.
  if (q.level == HTTP_QUERY_CUSTOM) {
    if (buffer == nullptr) Fail(ERROR_INVALID_PARAMETER);
    q.customName = std::string(TextOfLength(static_cast<LPCSTR>(buffer), *length));
  }
  std::string value = LookUp(*request, q);
  if (q.modifiers & HTTP_QUERY_FLAG_NUMBER)
    WriteNumber<DWORD>(value, buffer, length);
  else if (q.modifiers & HTTP_QUERY_FLAG_NUMBER64)
    WriteNumber<ULONGLONG>(value, buffer, length);
  else if (q.modifiers & HTTP_QUERY_FLAG_SYSTEMTIME)
    WriteTime(value, buffer, length);
  else
    WriteText(value, buffer, length);
  if (index != nullptr) *index = q.index + 1;
}

}  // namespace

extern "C" BOOL WINAPI HttpQueryInfoA(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer,
                                      LPDWORD lpdwBufferLength, LPDWORD lpdwIndex) {
  return WinInetCall([&] { QueryInfo(hRequest, dwInfoLevel, lpBuffer, lpdwBufferLength, lpdwIndex); });
}
