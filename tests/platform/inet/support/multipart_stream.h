// A never-ending multipart/x-mixed-replace picture stream as cameras send it, with bytes
// that can be regenerated to check what a reader got.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace inet_test {

enum class Framing { kUntilClose, kChunked };

std::string MultipartAnswerHead(Framing framing);
// Part number k with a body of size bytes.
std::string MultipartPart(uint32_t k, size_t size);
// The first length bytes of the body of a stream of parts of partSize bytes.
std::string MultipartBodyPrefix(size_t length, size_t partSize);
// Serves the stream on fd until the peer goes or the server stops.
void ServeMultipart(int fd, const std::atomic<bool>& stopping, Framing framing, size_t partSize);

}  // namespace inet_test
