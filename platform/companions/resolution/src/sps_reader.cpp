#include "sps_reader.h"

#include "sps_bit_reader.h"

namespace spsreader {
namespace {

constexpr uint8_t kSpsNalType = 7;

// The profiles whose sequence parameter sets carry chroma format, bit depths and scaling
// matrices (7.3.2.1.1: high, high 10/4:2:2/4:4:4, CAVLC 4:4:4 intra, scalable, multiview,
// stereo and depth profiles).
bool HasChromaFields(uint8_t profile) {
  switch (profile) {
    case 100: case 110: case 122: case 244: case 44: case 83: case 86:
    case 118: case 128: case 138: case 139: case 134: case 135:
      return true;
    default:
      return false;
  }
}

// 7.3.2.1.1.1: the list's deltas are read until one makes the next scale 0; only the bit
// position matters here, but a delta outside -128..127 marks a broken set.
bool SkipScalingList(SpsBitReader& bits, int size) {
  int last = 8;
  int next = 8;
  for (int j = 0; j < size && next != 0; ++j) {
    const int32_t delta = bits.SignedGolomb();
    if (delta < -128 || delta > 127) return false;
    next = (last + delta + 256) % 256;
    if (next != 0) last = next;
  }
  return true;
}

// Skips a leading 00 00 01 or 00 00 00 01.
size_t StartCodeLength(const uint8_t* nal, size_t length) {
  if (length >= 3 && nal[0] == 0 && nal[1] == 0 && nal[2] == 1) return 3;
  if (length >= 4 && nal[0] == 0 && nal[1] == 0 && nal[2] == 0 && nal[3] == 1) return 4;
  return 0;
}

struct ChromaFields {
  uint32_t formatIdc = 1;  // 4:2:0 when the profile does not say
  bool separatePlanes = false;
};

bool ReadChromaFields(SpsBitReader& bits, ChromaFields* chroma) {
  chroma->formatIdc = bits.UnsignedGolomb();
  if (chroma->formatIdc > 3) return false;
  if (chroma->formatIdc == 3) chroma->separatePlanes = bits.Flag();
  const uint32_t lumaDepth = bits.UnsignedGolomb();    // bit_depth_luma_minus8
  const uint32_t chromaDepth = bits.UnsignedGolomb();  // bit_depth_chroma_minus8
  if (lumaDepth > 6 || chromaDepth > 6) return false;
  bits.Flag();  // qpprime_y_zero_transform_bypass_flag
  if (bits.Flag()) {  // seq_scaling_matrix_present_flag
    const int lists = chroma->formatIdc != 3 ? 8 : 12;
    for (int i = 0; i < lists; ++i) {
      if (bits.Flag() && !SkipScalingList(bits, i < 6 ? 16 : 64)) return false;
    }
  }
  return true;
}

bool SkipPictureOrderCount(SpsBitReader& bits) {
  const uint32_t type = bits.UnsignedGolomb();
  if (type > 2) return false;
  if (type == 0) {
    if (bits.UnsignedGolomb() > 12) return false;  // log2_max_pic_order_cnt_lsb_minus4
  } else if (type == 1) {
    bits.Flag();  // delta_pic_order_always_zero_flag
    bits.SignedGolomb();  // offset_for_non_ref_pic
    bits.SignedGolomb();  // offset_for_top_to_bottom_field
    const uint32_t cycle = bits.UnsignedGolomb();
    if (cycle > 255) return false;
    for (uint32_t i = 0; i < cycle && !bits.Overrun(); ++i) bits.SignedGolomb();
  }
  return true;
}

}  // namespace

SpsResult ReadSpsPictureSize(const uint8_t* nal, size_t length, SpsPictureSize* out) {
  const size_t skip = StartCodeLength(nal, length);
  nal += skip;
  length -= skip;
  if (length < 1) return SpsResult::kTruncated;
  if ((nal[0] & 0x1F) != kSpsNalType) return SpsResult::kNotSps;

  SpsBitReader bits(nal + 1, length - 1);
  const uint8_t profile = static_cast<uint8_t>(bits.Bits(8));
  bits.Bits(16);  // constraint flags, reserved bits, level_idc
  if (bits.UnsignedGolomb() > 31) return SpsResult::kOutOfRange;  // seq_parameter_set_id
  ChromaFields chroma;
  if (HasChromaFields(profile) && !ReadChromaFields(bits, &chroma)) return SpsResult::kOutOfRange;
  if (bits.UnsignedGolomb() > 12) return SpsResult::kOutOfRange;  // log2_max_frame_num_minus4
  if (!SkipPictureOrderCount(bits)) return SpsResult::kOutOfRange;
  bits.UnsignedGolomb();  // max_num_ref_frames
  bits.Flag();            // gaps_in_frame_num_value_allowed_flag
  const uint64_t widthMbs = uint64_t{bits.UnsignedGolomb()} + 1;
  const uint64_t heightMapUnits = uint64_t{bits.UnsignedGolomb()} + 1;
  const bool frameMbsOnly = bits.Flag();
  if (!frameMbsOnly) bits.Flag();  // mb_adaptive_frame_field_flag
  bits.Flag();                     // direct_8x8_inference_flag
  uint64_t cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;
  if (bits.Flag()) {  // frame_cropping_flag
    cropLeft = bits.UnsignedGolomb();
    cropRight = bits.UnsignedGolomb();
    cropTop = bits.UnsignedGolomb();
    cropBottom = bits.UnsignedGolomb();
  }
  if (bits.Overrun()) return SpsResult::kTruncated;

  // 7.4.2.1.1: crop units follow the chroma sampling (none for monochrome or separate planes)
  // and count field rows twice when the picture may be field-coded.
  const uint32_t arrayType = chroma.separatePlanes ? 0 : chroma.formatIdc;
  const uint64_t subWidth = arrayType == 1 || arrayType == 2 ? 2 : 1;
  const uint64_t subHeight = arrayType == 1 ? 2 : 1;
  const uint64_t fieldFactor = frameMbsOnly ? 1 : 2;
  const uint64_t codedWidth = widthMbs * 16;
  const uint64_t codedHeight = fieldFactor * heightMapUnits * 16;
  const uint64_t cropWidth = subWidth * (cropLeft + cropRight);
  const uint64_t cropHeight = subHeight * fieldFactor * (cropTop + cropBottom);
  // Level 6.2 allows 139264 macroblocks a frame; beyond 2^16 luma samples a side is no H.264.
  if (codedWidth > 65536 || codedHeight > 65536) return SpsResult::kOutOfRange;
  if (cropWidth >= codedWidth || cropHeight >= codedHeight) return SpsResult::kOutOfRange;

  out->width = static_cast<uint32_t>(codedWidth - cropWidth);
  out->height = static_cast<uint32_t>(codedHeight - cropHeight);
  out->profileIdc = profile;
  out->chromaFormatIdc = chroma.formatIdc;
  out->frameMbsOnly = frameMbsOnly;
  return SpsResult::kOk;
}

}  // namespace spsreader
