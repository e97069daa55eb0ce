/*
 * Builds raw frames byte by byte, with every multi-byte number stored big-endian, and splits a
 * byte stream into frames at a marker. The tag builders make values that MakeRawFrame writes
 * behind an 8-byte head, whose two lengths it fills in only once the sizes they describe are
 * known. CutStream works independently of these and returns copies.
 */
#include "raw_frames.h"

#include <algorithm>

namespace jpegtest {

void PutBig32(BYTE* p, DWORD value) {
  p[0] = static_cast<BYTE>(value >> 24);
  p[1] = static_cast<BYTE>(value >> 16);
  p[2] = static_cast<BYTE>(value >> 8);
  p[3] = static_cast<BYTE>(value);
}

namespace {

// The padding is zero bytes after the value: Big16(5, 2) gives 00 05 00 00.
std::vector<BYTE> Big16(WORD value, size_t padding = 0) {
  std::vector<BYTE> bytes{static_cast<BYTE>(value >> 8), static_cast<BYTE>(value)};
  bytes.resize(2 + padding, 0);
  return bytes;
}

}  // namespace

RawTag KindTag(WORD kind) { return RawTag{0x1001, Big16(kind, 2)}; }
RawTag VariantTag(WORD variant) { return RawTag{0x1002, Big16(variant, 2)}; }
RawTag HundredthsTag(WORD hundredths) { return RawTag{0x0012, Big16(hundredths, 2)}; }

RawTag TimeTag(DWORD seconds, BYTE sign, BYTE hours, BYTE minutes, BYTE summer) {
  RawTag tag{0x0011, std::vector<BYTE>(8)};
  PutBig32(tag.value.data(), seconds);
  tag.value[4] = sign;
  tag.value[5] = hours;
  tag.value[6] = minutes;
  tag.value[7] = summer;
  return tag;
}

std::vector<BYTE> MakeRawFrame(const std::vector<RawTag>& tags, const std::vector<BYTE>& data) {
  std::vector<BYTE> frame(8);
  for (const RawTag& tag : tags) {
    // The length includes the tag's own 4-byte head, so a 4-byte value is stored as 8. It has to
    // fit in 16 bits, which limits a value to 65531 bytes.
    const WORD length = static_cast<WORD>(4 + tag.value.size());
    frame.insert(frame.end(), {static_cast<BYTE>(tag.type >> 8), static_cast<BYTE>(tag.type),
                               static_cast<BYTE>(length >> 8), static_cast<BYTE>(length)});
    frame.insert(frame.end(), tag.value.begin(), tag.value.end());
  }
  // Written before the data is appended, so it covers the head and tags only: 16 for a frame with
  // one KindTag. The pointer is fetched anew because the inserts may have moved the buffer.
  PutBig32(frame.data() + 4, static_cast<DWORD>(frame.size()));
  frame.insert(frame.end(), data.begin(), data.end());
  PutBig32(frame.data(), static_cast<DWORD>(frame.size()));
  return frame;
}

std::vector<std::vector<BYTE>> CutStream(const std::vector<BYTE>& stream, const std::vector<BYTE>& marker) {
  std::vector<size_t> starts{0};
  auto at = std::search(stream.begin(), stream.end(), marker.begin(), marker.end());
  // Stepping past the first marker keeps it from causing a cut. Without any marker the whole
  // stream comes back as one frame.
  if (at != stream.end()) ++at;
  while ((at = std::search(at, stream.end(), marker.begin(), marker.end())) != stream.end()) {
    starts.push_back(static_cast<size_t>(at - stream.begin()));
    ++at;
  }
  // The end closes the last frame; an empty stream gives one empty frame.
  starts.push_back(stream.size());
  std::vector<std::vector<BYTE>> frames;
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    frames.emplace_back(stream.begin() + static_cast<long>(starts[i]), stream.begin() + static_cast<long>(starts[i + 1]));
  }
  return frames;
}

}  // namespace jpegtest
