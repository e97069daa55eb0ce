// The camera's side of RTSP 1.0 framing (RFC 2326 sections 4, 6, 7 and 10.12): requests and
// answers as a start line, header lines ending in CRLF, an empty line and a body of
// Content-Length bytes; interleaved data as '$', a channel byte, a 16-bit big-endian length
// and that many bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rtsp_camera {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct RtspMessage {
  bool isAnswer = false;
  std::string method;  // requests
  std::string uri;
  std::string version;
  int status = 0;  // answers
  Headers headers;
  std::string body;

  // The first header of that name (names compare without case), or null.
  const std::string* Header(std::string_view name) const;
};

enum class Framing { kNeedMore, kMessage, kInterleaved, kMalformed };

struct WireUnit {
  Framing kind = Framing::kNeedMore;
  size_t used = 0;            // bytes taken from the front of the buffer
  RtspMessage message;        // kMessage
  int channel = -1;           // kInterleaved
  std::vector<uint8_t> data;  // kInterleaved
  std::string error;          // kMalformed
};

// Reads the unit at the front of `buffer`.
WireUnit ReadWireUnit(std::string_view buffer);

std::string FormatAnswer(int status, const Headers& headers, const std::string& body = "");
std::string FormatRequest(const std::string& method, const std::string& uri, const Headers& headers,
                          const std::string& body = "");
std::string InterleavedFrame(int channel, const uint8_t* data, size_t length);

bool EqualsNoCase(std::string_view a, std::string_view b);
std::string Trim(std::string_view text);
// Splits on `separator`, trimming each part (empty parts kept).
std::vector<std::string> Split(std::string_view text, char separator);

}  // namespace rtsp_camera
