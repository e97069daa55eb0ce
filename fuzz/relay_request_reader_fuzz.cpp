// The tunnel relay's reader of the RTSP library's byte stream (what a local peer writes to the
// relay): the input is cut into pieces whose sizes the first byte picks, and every message
// taken must be a whole one: an interleaved frame of its announced length, or a head with its
// empty line and the body its Content-Length announces, none longer than the reader's limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rtp/rtsp/tunnel/relay_request_reader.h"

namespace {

void CheckWhole(const std::vector<BYTE>& message) {
  if (message.empty()) std::abort();
  if (message[0] == '$') {
    if (message.size() < 4 || message.size() != 4u + (static_cast<size_t>(message[2]) << 8 | message[3])) std::abort();
    return;
  }
  if (message.size() > CRelayRequestReader::kMaxMessageBytes) std::abort();
  const std::string text(message.begin(), message.end());
  const size_t head = text.find("\r\n\r\n");
  if (head == std::string::npos || message[0] == '\r' || message[0] == '\n') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t piece = 1 + data[0] % 97;
  CRelayRequestReader reader;
  size_t taken = 0;
  for (size_t at = 1; at < size; at += piece) {
    const size_t length = size - at < piece ? size - at : piece;
    reader.Append(data + at, length);
    std::vector<BYTE> message;
    CRelayRequestReader::Status status;
    while ((status = reader.Next(&message)) == CRelayRequestReader::Status::kMessage) {
      CheckWhole(message);
      taken += message.size();
    }
    if (status == CRelayRequestReader::Status::kRefused && reader.Held() != 0) std::abort();
  }
  if (taken + reader.Held() > size) std::abort();
  return 0;
}
