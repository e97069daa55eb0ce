/*
 * Makes coded groups from synthetic pictures and keeps them for the life of the process, so the
 * encoding is paid for once per combination of picture and group count. The provider hands the
 * kept groups to the simulated recorder, and DecodeWithCore checks a group by decoding it.
 */
#include "test_groups.h"

#include <map>
#include <memory>
#include <mutex>

#include "decoder_core_environment.h"
#include "qmx/core/decoder_core.h"
#include "qmxenc/encoder.h"

namespace qmxrecvtest {

namespace {

// Three bytes per pixel, rows without padding. The seed shifts each channel modulo 256: the first
// pixel is 0, 0, 0 for seed 0 and 40, 25, 60 for seed 1.
qmxenc::Picture Gradient(int width, int height, int seed) {
  qmxenc::Picture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &picture.pixels[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<uint8_t>((x + seed * 40) & 0xFF);
      p[1] = static_cast<uint8_t>((y * 2 + seed * 25) & 0xFF);
      p[2] = static_cast<uint8_t>((x + y + seed * 60) & 0xFF);
    }
  }
  return picture;
}

}  // namespace

const std::vector<std::vector<uint8_t>>& EncodedGroups(int pictures, int count) {
  static std::mutex lock;
  static std::map<std::pair<int, int>, std::vector<std::vector<uint8_t>>> made;
  std::lock_guard<std::mutex> guard(lock);
  // Map entries do not move, so returned references stay valid when other sizes are added later.
  auto& groups = made[{pictures, count}];
  if (!groups.empty()) return groups;
  qmxenc::EncoderOptions options;
  options.pictures = pictures;
  options.first = qmxenc::BandQuantisers::Uniform(3);
  options.second = options.first;
  options.maxGroupBytes = 60000;  // well inside the pin's samples
  const qmxenc::PictureSize size = qmxenc::NativePictureSize(options);
  for (int g = 0; g < count; ++g) {
    std::vector<qmxenc::Picture> input;
    // Seeds step by 8 per group, so groups of up to 8 pictures share none: group 1 starts at seed
    // 8.
    for (int i = 0; i < pictures; ++i) input.push_back(Gradient(size.width, size.height, g * 8 + i));
    qmxenc::EncodedGroup group = qmxenc::EncodeGroup(input, options);
    // A failed encoding leaves an empty group in its place, so the indices still match.
    groups.push_back(group.ok() ? group.bytes : std::vector<uint8_t>{});
  }
  return groups;
}

devicesim::QmxGroupProvider EncodedGroupProvider() {
  return [](const devicesim::QmxGroupRequest& request) {
    const auto& groups = EncodedGroups(request.pictures);
    // With the default two groups, frame 5 gets group 1.
    return groups[request.frameNumber % groups.size()];
  };
}

int DecodeWithCore(const uint8_t* group, size_t length) {
  std::vector<std::unique_ptr<BYTE[]>> buffers;
  // Room for 8 pictures, the largest group size.
  BYTE* bitmaps[8];
  for (BYTE*& bitmap : bitmaps) {
    buffers.emplace_back(new BYTE[kDecoderCoreBitmapBytes]());
    bitmap = buffers.back().get();
  }
  DecoderCorePicture records[8] = {};
  return DecoderCoreDecode(0, group, static_cast<DWORD>(length), bitmaps, 0, 0, 0, records, 1);
}

}  // namespace qmxrecvtest
