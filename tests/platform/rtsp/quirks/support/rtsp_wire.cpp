/*
 * Turns a byte stream into RTSP messages and interleaved frames, and formats those going the other
 * way. The reader keeps no state: it looks at the front of the buffer, and the caller removes the
 * bytes it reports as used and calls again, or adds more bytes when the unit is incomplete. The
 * first byte decides between a frame and a text message. The small string helpers serve the parser
 * and the callers that compare header values.
 */
#include "rtsp_wire.h"

#include <cctype>
#include <cstdlib>

namespace rtsp_camera {
namespace {

const char* ReasonOf(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 451:
      return "Parameter Not Understood";
    case 454:
      return "Session Not Found";
    case 455:
      return "Method Not Valid in This State";
    case 459:
      return "Aggregate Operation Not Allowed";
    case 460:
      return "Only Aggregate Operation Allowed";
    case 461:
      return "Unsupported Transport";
    case 501:
      return "Not Implemented";
    default:
      return "Status";
  }
}

// Adds Content-Length itself when there is a body, so callers leave it out of the headers. The
// closing empty line is written even with no headers and no body, because the reader at the other
// end waits for it.
std::string HeaderLines(const Headers& headers, const std::string& body) {
  std::string text;
  for (const auto& [name, value] : headers) text += name + ": " + value + "\r\n";
  if (!body.empty()) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return text + "\r\n" + body;
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string Trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return std::string(text.substr(begin, end - begin));
}

// Always gives at least one part: "a;;b" split on ';' gives "a", "" and "b", and an empty text
// gives one empty part.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.push_back(Trim(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// The pointer leads into this message's own headers, so it lasts as long as the message stays
// alive and its headers unchanged.
const std::string* RtspMessage::Header(std::string_view name) const {
  for (const auto& header : headers)
    if (EqualsNoCase(header.first, name)) return &header.second;
  return nullptr;
}

WireUnit ReadWireUnit(std::string_view buffer) {
  WireUnit unit;
  if (buffer.empty()) return unit;
  if (buffer[0] == '$') {  // RFC 2326 section 10.12
    if (buffer.size() < 4) return unit;
    // Big-endian: the bytes 0x01 0x02 make 258, so the whole frame takes 262 bytes. The casts keep
    // bytes above 0x7f from turning negative.
    const size_t length = (static_cast<uint8_t>(buffer[2]) << 8) | static_cast<uint8_t>(buffer[3]);
    if (buffer.size() < 4 + length) return unit;
    unit.kind = Framing::kInterleaved;
    unit.channel = static_cast<uint8_t>(buffer[1]);
    unit.data.assign(buffer.begin() + 4, buffer.begin() + 4 + static_cast<std::ptrdiff_t>(length));
    unit.used = 4 + length;
    return unit;
  }
  const size_t end = buffer.find("\r\n\r\n");
  if (end == std::string_view::npos) {
    // The limit stops a peer that never ends its headers from growing the buffer for ever. It
    // applies only while the empty line has not been found.
    if (buffer.size() > 65536) {
      unit.kind = Framing::kMalformed;
      unit.error = "no end of the header lines within 64 KiB";
    }
    return unit;
  }
  std::vector<std::string> lines;
  for (size_t start = 0; start < end;) {
    size_t stop = buffer.find("\r\n", start);
    if (stop > end) stop = end;
    lines.emplace_back(buffer.substr(start, stop - start));
    start = stop + 2;
  }
  RtspMessage& message = unit.message;
  const std::vector<std::string> start = Split(lines.empty() ? "" : lines[0], ' ');
  // An answer needs just two parts, as its reason phrase may hold spaces or be absent. A request
  // must have exactly three, so a doubled space, which yields an empty part, makes it malformed.
  if (start.size() >= 2 && start[0].rfind("RTSP/", 0) == 0) {
    message.isAnswer = true;
    message.version = start[0];
    message.status = std::atoi(start[1].c_str());
  } else if (start.size() == 3 && start[2].rfind("RTSP/", 0) == 0) {
    message.method = start[0];
    message.uri = start[1];
    message.version = start[2];
  } else {
    unit.kind = Framing::kMalformed;
    unit.error = "bad start line: " + (lines.empty() ? std::string() : lines[0]);
    return unit;
  }
  for (size_t i = 1; i < lines.size(); ++i) {
    const size_t colon = lines[i].find(':');
    if (colon == std::string::npos) {
      unit.kind = Framing::kMalformed;
      unit.error = "header line without a colon: " + lines[i];
      return unit;
    }
    message.headers.emplace_back(Trim(std::string_view(lines[i]).substr(0, colon)),
                                 Trim(std::string_view(lines[i]).substr(colon + 1)));
  }
  size_t bodyLength = 0;
  if (const std::string* length = message.Header("Content-Length"))
    bodyLength = std::strtoul(length->c_str(), nullptr, 10);
  // The body has not all arrived. A fresh unit is returned because this one already holds parsed
  // headers, and the message is parsed again from its start on the next call.
  if (buffer.size() < end + 4 + bodyLength) return WireUnit{};
  message.body = std::string(buffer.substr(end + 4, bodyLength));
  unit.kind = Framing::kMessage;
  unit.used = end + 4 + bodyLength;
  return unit;
}

std::string FormatAnswer(int status, const Headers& headers, const std::string& body) {
  return "RTSP/1.0 " + std::to_string(status) + " " + ReasonOf(status) + "\r\n" + HeaderLines(headers, body);
}

std::string FormatRequest(const std::string& method, const std::string& uri, const Headers& headers,
                          const std::string& body) {
  return method + " " + uri + " RTSP/1.0\r\n" + HeaderLines(headers, body);
}

// The length must fit the 16-bit field: 258 is written as 0x01 0x02.
std::string InterleavedFrame(int channel, const uint8_t* data, size_t length) {
  std::string frame = {'$', static_cast<char>(channel), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xff)};
  frame.append(reinterpret_cast<const char*>(data), length);
  return frame;
}

}  // namespace rtsp_camera
