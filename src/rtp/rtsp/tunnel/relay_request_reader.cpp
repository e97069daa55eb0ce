#include "rtp/rtsp/tunnel/relay_request_reader.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kInterleavedHead = 4;
constexpr size_t kMaxHeadBytes = 65536;
constexpr char kHeadEnd[] = "\r\n\r\n";

bool IsSpace(BYTE c) { return c == ' ' || c == '\t'; }

// The value of the head's Content-Length field: 0 without one, -1 when it is not a number.
long long ContentLength(const BYTE* head, size_t length) {
  static constexpr char kField[] = "content-length:";
  constexpr size_t kFieldLength = sizeof kField - 1;
  size_t line = 0;
  while (line < length) {
    const BYTE* end = static_cast<const BYTE*>(std::memchr(head + line, '\n', length - line));
    const size_t lineEnd = end == nullptr ? length : static_cast<size_t>(end - head);
    if (lineEnd - line > kFieldLength &&
        strncasecmp(reinterpret_cast<const char*>(head + line), kField, kFieldLength) == 0) {
      size_t at = line + kFieldLength;
      while (at < lineEnd && IsSpace(head[at])) ++at;
      long long value = 0;
      size_t digits = 0;
      for (; at < lineEnd && head[at] >= '0' && head[at] <= '9' && digits < 12; ++at, ++digits)
        value = value * 10 + (head[at] - '0');
      while (at < lineEnd && (IsSpace(head[at]) || head[at] == '\r')) ++at;
      return digits == 0 || at != lineEnd ? -1 : value;
    }
    line = lineEnd + 1;
  }
  return 0;
}

}  // namespace

void CRelayRequestReader::Append(const BYTE* data, size_t length) {
  if (length == 0) return;
  // Taken bytes are dropped before the buffer grows, so it holds at most one partial message.
  if (m_start > 0) {
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_start));
    m_start = 0;
  }
  m_bytes.insert(m_bytes.end(), data, data + length);
}

void CRelayRequestReader::Clear() {
  m_bytes.clear();
  m_start = 0;
  m_searched = 0;
}

CRelayRequestReader::Status CRelayRequestReader::Refuse() {
  Clear();
  return Status::kRefused;
}

CRelayRequestReader::Status CRelayRequestReader::Take(size_t length, std::vector<BYTE>* message) {
  message->assign(Begin(), Begin() + length);
  m_start += length;
  m_searched = 0;
  if (m_start == m_bytes.size()) Clear();
  return Status::kMessage;
}

CRelayRequestReader::Status CRelayRequestReader::NextRtspMessage(std::vector<BYTE>* message) {
  const BYTE* held = Begin();
  const size_t count = Held();
  // The search goes on where the last one ended (less the three bytes an end may span).
  const size_t from = m_searched > 3 ? m_searched - 3 : 0;
  const BYTE* end = std::search(held + from, held + count, kHeadEnd, kHeadEnd + 4);
  if (end == held + count) {
    m_searched = count;
    return count >= kMaxHeadBytes ? Refuse() : Status::kNeedMore;
  }
  const size_t head = static_cast<size_t>(end - held) + 4;
  const long long body = ContentLength(held, head);
  if (body < 0 || head + static_cast<unsigned long long>(body) > kMaxMessageBytes) return Refuse();
  const size_t total = head + static_cast<size_t>(body);
  return count < total ? Status::kNeedMore : Take(total, message);
}

CRelayRequestReader::Status CRelayRequestReader::Next(std::vector<BYTE>* message) {
  // Line ends between messages carry nothing.
  while (Held() > 0 && (Begin()[0] == '\r' || Begin()[0] == '\n')) ++m_start;
  if (Held() == 0) {
    Clear();
    return Status::kNeedMore;
  }
  if (Begin()[0] != '$') return NextRtspMessage(message);
  if (Held() < kInterleavedHead) return Status::kNeedMore;
  const size_t total = kInterleavedHead + (static_cast<size_t>(Begin()[2]) << 8 | Begin()[3]);
  return Held() < total ? Status::kNeedMore : Take(total, message);
}
