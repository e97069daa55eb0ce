/*
 * Produces a picture stream whose bytes depend only on part number and size, so a test can rebuild
 * with MultipartBodyPrefix what ServeMultipart sent.
 */
#include "multipart_stream.h"

#include <cstdio>

#include "raw_tcp_server.h"

namespace inet_test {

std::string MultipartAnswerHead(Framing framing) {
  std::string head = framing == Framing::kChunked ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
                                                  : "HTTP/1.0 200 OK\r\nConnection: close\r\n";
  return head + "Content-Type: multipart/x-mixed-replace; boundary=frame\r\n\r\n";
}

std::string MultipartPart(uint32_t k, size_t size) {
  std::string part = "--frame\r\nContent-Type: image/jpeg\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n";
  // Part k starts at k * 31 modulo 256: part 9 starts with 279 & 0xFF = 23.
  for (size_t i = 0; i < size; ++i) part += static_cast<char>((k * 31 + i) & 0xFF);
  return part + "\r\n";
}

std::string MultipartBodyPrefix(size_t length, size_t partSize) {
  std::string body;
  // Adds whole parts until length is reached; resize then cuts the last one.
  for (uint32_t k = 0; body.size() < length; ++k) body += MultipartPart(k, partSize);
  body.resize(length);
  return body;
}

void ServeMultipart(int fd, const std::atomic<bool>& stopping, Framing framing, size_t partSize) {
  ReadHead(fd);
  if (!SendAll(fd, MultipartAnswerHead(framing))) return;
  for (uint32_t k = 0; !stopping; ++k) {
    std::string part = MultipartPart(k, partSize);
    if (framing == Framing::kChunked) {
      char size[32];
      // The hexadecimal size leaves out the chunk's own line ends: a 100-byte picture makes a part
      // of 160 bytes, sent as "a0".
      std::snprintf(size, sizeof size, "%zx\r\n", part.size());
      part = size + part + "\r\n";
    }
    if (!SendAll(fd, part)) return;
  }
}

}  // namespace inet_test
