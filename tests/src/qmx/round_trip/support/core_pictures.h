// The module's decoder core called on a coded picture group as the decoder filter calls it,
// its bitmaps read back into top-first RGB pictures for comparison with the encoder's side.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <vector>

#include "group_reader.h"
#include "qmx/core/decoder_core.h"

namespace qmxcheck {

struct CoreCall {
  int selector = 0;
  int scale = 0;
  int sizeIndex = 0;
  int nativeSize = 1;
};

struct CoreOutput {
  int count = 0;
  std::array<DecoderCorePicture, 8> records{};
  std::vector<qmxtest::RgbPicture> pictures;  // bitmaps[0 .. count - 1], rows top first
  std::vector<std::vector<BYTE>> bitmaps;     // their BMP images as the core wrote them
  bool wroteOutside = false;                  // a byte past a picture's BMP size changed
};

// One call on fresh bitmaps filled with a marker byte.
CoreOutput DecodeWithCore(const std::vector<uint8_t>& group, const CoreCall& call);

// Pictures of a group size (2, 4, 8) at a size index (mod 4: 720, 360, 180, 240 wide) made
// from the native pictures by the kept lines and pixels of the size's resampling codes;
// a pixel taken from beyond a strip's 360 is black.
qmxtest::RgbPicture ResampledFromNative(const qmxtest::RgbPicture& native, int groupPictures, int sizeIndex);

// The picture of the full decode that selector k (1-based) gives.
int PictureOfSelector(int groupPictures, int selector);

bool SamePicture(const qmxtest::RgbPicture& a, const qmxtest::RgbPicture& b, std::string* where);

}  // namespace qmxcheck
