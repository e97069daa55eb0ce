// Reading an H.264 sequence parameter set (ITU-T H.264 7.3.2.1.1) far enough to know the
// picture size a decoder outputs: every profile's fields before the size (chroma format, bit
// depths, scaling lists, picture order count), the size in macroblocks, field coding and frame
// cropping.
#pragma once

#include <cstddef>
#include <cstdint>

namespace spsreader {

enum class SpsResult { kOk, kNotSps, kTruncated, kOutOfRange };

struct SpsPictureSize {
  uint32_t width;   // luma samples, cropping applied
  uint32_t height;  // luma rows of a frame (both fields of a field-coded picture)
  uint8_t profileIdc;
  uint32_t chromaFormatIdc;
  bool frameMbsOnly;
};

// `nal` is the NAL unit from its header byte; one start code in front of it is skipped.
// Emulation-prevention bytes (00 00 03) are taken out before the fields are read.
SpsResult ReadSpsPictureSize(const uint8_t* nal, size_t length, SpsPictureSize* out);

}  // namespace spsreader
