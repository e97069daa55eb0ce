#include "rtsp_stream_reader.h"

#include <glib.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace lumora_rtsp {
namespace {

constexpr size_t kFirstCapacity = 256 << 10;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

bool EqualsNoCase(std::string_view a, const char* b) {
  return a.size() == strlen(b) && g_ascii_strncasecmp(a.data(), b, a.size()) == 0;
}

// A decimal number of at most nine digits, -1 when there is none.
long Number(std::string_view text) {
  text = Trimmed(text);
  if (text.empty() || text.size() > 9) return -1;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The end of the header block that starts at `text`: just after its empty line (lines end in
// CRLF, or LF alone as some servers write them), npos while it is incomplete.
size_t HeaderEnd(std::string_view text) {
  for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
    if (at + 1 < text.size() && text[at + 1] == '\n') return at + 2;
    if (at + 2 < text.size() && text[at + 1] == '\r' && text[at + 2] == '\n') return at + 3;
  }
  return std::string_view::npos;
}

struct Header {
  std::string name;
  std::string value;
};

}  // namespace

uint8_t* RtspStreamReader::Space(size_t want, size_t* room) {
  if (begin_ == end_) begin_ = end_ = 0;
  if (buffer_.size() - end_ < want) {
    if (begin_ > 0) {  // what was handed out makes room
      memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    if (buffer_.size() - end_ < want)
      buffer_.resize(std::max(end_ + want, std::max(buffer_.size() * 2, kFirstCapacity)));
  }
  *room = buffer_.size() - end_;
  return buffer_.data() + end_;
}

void RtspStreamReader::Commit(size_t count) { end_ += count; }

RtspStreamReader::Unit RtspStreamReader::Next(int* channel, const uint8_t** data, size_t* size,
                                              GstRTSPMessage* message) {
  // Line ends between messages (some servers end a body with one more) are nothing.
  while (begin_ < end_ && (buffer_[begin_] == '\r' || buffer_[begin_] == '\n')) ++begin_;
  if (begin_ == end_) return Unit::kNeedMore;
  if (buffer_[begin_] == '$') {
    if (end_ - begin_ < 4) return Unit::kNeedMore;
    const size_t length = (size_t{buffer_[begin_ + 2]} << 8) | buffer_[begin_ + 3];
    if (end_ - begin_ < 4 + length) return Unit::kNeedMore;
    *channel = buffer_[begin_ + 1];
    *data = buffer_.data() + begin_ + 4;
    *size = length;
    begin_ += 4 + length;
    return Unit::kFrame;
  }
  return ReadMessage(message);
}

RtspStreamReader::Unit RtspStreamReader::ReadMessage(GstRTSPMessage* message) {
  const std::string_view text(reinterpret_cast<const char*>(buffer_.data() + begin_), end_ - begin_);
  const size_t headerEnd = HeaderEnd(text.substr(0, kLargestHeader));
  if (headerEnd == std::string_view::npos) {
    if (text.size() < kLargestHeader) return Unit::kNeedMore;
    return Unit::kTooLarge;
  }
  // The start line and the header lines (RFC 2326 section 4.2: a line beginning with a blank
  // continues the header before it).
  std::string_view first;
  std::vector<Header> headers;
  for (size_t at = 0; at < headerEnd;) {
    const size_t stop = text.find('\n', at);
    const std::string_view raw = text.substr(at, stop - at);
    at = stop + 1;
    const std::string_view line = Trimmed(raw);
    if (line.empty()) continue;
    if (first.empty()) {
      first = line;
    } else if ((raw[0] == ' ' || raw[0] == '\t') && !headers.empty()) {
      headers.back().value += (headers.back().value.empty() ? "" : " ") + std::string(line);
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
      headers.push_back({std::string(Trimmed(line.substr(0, colon))), std::string(Trimmed(line.substr(colon + 1)))});
    }  // a line without a colon is no header: passed over
  }
  long bodyLength = 0;
  for (const Header& header : headers)
    if (EqualsNoCase(header.name, "Content-Length")) bodyLength = Number(header.value);
  if (bodyLength < 0) bodyLength = 0;
  if (static_cast<size_t>(bodyLength) > kLargestBody) return Unit::kTooLarge;
  if (text.size() < headerEnd + static_cast<size_t>(bodyLength)) return Unit::kNeedMore;
  const std::string_view body = text.substr(headerEnd, static_cast<size_t>(bodyLength));
  begin_ += headerEnd + static_cast<size_t>(bodyLength);

  // The start line: "RTSP/1.0 200 OK" or "METHOD URI RTSP/1.0" (sections 6.1 and 7.1).
  const size_t space = first.find(' ');
  const std::string_view word = first.substr(0, space);
  const std::string_view rest = space == std::string_view::npos ? std::string_view() : Trimmed(first.substr(space + 1));
  gst_rtsp_message_init(message);
  if (word.rfind("RTSP/", 0) == 0) {
    const size_t reasonAt = rest.find(' ');
    const long code = Number(rest.substr(0, reasonAt));
    long cseq = -1;
    for (const Header& header : headers)
      if (EqualsNoCase(header.name, "CSeq")) cseq = Number(header.value);
    // An answer without a CSeq cannot be matched to its request (section 12.17).
    if (code < 100 || code > 999 || cseq < 0) return Unit::kUnreadable;
    const std::string reason(reasonAt == std::string_view::npos ? "" : Trimmed(rest.substr(reasonAt + 1)));
    gst_rtsp_message_init_response(message, static_cast<GstRTSPStatusCode>(code), reason.c_str(), nullptr);
  } else {
    const size_t uriEnd = rest.find(' ');
    const std::string_view version =
        uriEnd == std::string_view::npos ? std::string_view() : Trimmed(rest.substr(uriEnd));
    if (word.empty() || rest.empty() || version.rfind("RTSP/", 0) != 0) return Unit::kUnreadable;  // HTTP or garbage
    const std::string method(word);
    const std::string uri(rest.substr(0, uriEnd));
    gst_rtsp_message_init_request(message, gst_rtsp_find_method(method.c_str()), uri.c_str());
  }
  for (const Header& header : headers) {
    const GstRTSPHeaderField field = gst_rtsp_find_header_field(header.name.c_str());
    if (field != GST_RTSP_HDR_INVALID)
      gst_rtsp_message_add_header(message, field, header.value.c_str());
    else
      gst_rtsp_message_add_header_by_name(message, header.name.c_str(), header.value.c_str());
  }
  if (!body.empty()) {
    auto* copy = static_cast<guint8*>(g_malloc(body.size() + 1));
    memcpy(copy, body.data(), body.size());
    copy[body.size()] = '\0';
    gst_rtsp_message_take_body(message, copy, static_cast<guint>(body.size() + 1));
  }
  return Unit::kMessage;
}

}  // namespace lumora_rtsp
