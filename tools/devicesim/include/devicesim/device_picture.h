// The pictures as the devices send them: a JPEG whose start-of-image marker is followed by a
// comment segment holding the device's frame header (big-endian tags: 16-bit type, 16-bit
// length counting the 4-byte head, value), wrapped in a part of the multipart stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devicesim {

constexpr char kBoundary[] = "myboundary";

struct FrameHeader {
  uint32_t seconds = 0;        // tag 17: picture time, seconds since 1970 (UTC)
  uint8_t zoneSign = 0;        // 0 east, 1 west
  uint8_t zoneHours = 9;
  uint8_t zoneMinutes = 0;
  uint8_t summerTime = 0;
  uint16_t hundredths = 0;     // tag 18
  uint16_t rateTenths = 0;     // tag 9, 0: not sent
  uint64_t pictureKey = 0;     // tag 11, 0: not sent
  uint16_t show = 1;           // tag 12
  std::vector<uint8_t> blob14; // tag 14 value, empty: not sent
  std::vector<uint8_t> blob15; // tag 15 value, empty: not sent
  // Extra raw tag bytes appended to the tag list as they are (for malformed headers).
  std::vector<uint8_t> rawTags;
};

// The tag list of `header`.
std::vector<uint8_t> EncodeFrameHeaderTags(const FrameHeader& header);
// `jpeg` (starting with 0xFF 0xD8) with a comment segment of `tags` right after its marker,
// followed by `spareBytes` unused zero bytes inside the segment: most devices leave two, some
// end the segment with their last tag (0).
std::vector<uint8_t> InsertFrameHeader(const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& tags,
                                       size_t spareBytes = 2);

// "--myboundary\r\n" with the part headers (the Content-Length one unless `withLength` is
// false), the picture and the line break that closes it.
std::string MultipartPart(const std::vector<uint8_t>& picture, bool withLength = true);
// The Content-Type of the stream's answer.
std::string MultipartContentType();

}  // namespace devicesim
