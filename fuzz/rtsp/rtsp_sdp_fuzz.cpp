// SDP of DESCRIBE answers: the streams, their control URLs joined with a base, the notes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sdp_streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks one of the bases cameras send.
  static const char* const kBases[] = {"rtsp://cam:554/live/", "rtsp://cam:554/live.sdp",
                                       "rtsp://[fe80::1%25eth0]:554/a?x=1", "rtsp://cam"};
  if (size == 0) return 0;
  lumora_rtsp::SdpDescription description;
  std::vector<std::string> notes;
  lumora_rtsp::ReadSdp(data + 1, size - 1, kBases[data[0] % 4], description, notes);
  return 0;
}
