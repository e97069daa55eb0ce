/*
 * Locates an MPEG-4 layer header among configuration headers and reads the picture size from its
 * bit fields. FindMpeg4SizedLayer gives the offset where the data for ParseMpeg4VolSize should
 * begin, since the parser skips the start code without checking it. Optional fields precede the
 * size, so each must be walked in order. BitReader's failure flag is never cleared, which lets the
 * parser test for a short header at two points rather than after every read.
 */
#include "rtp/handlers/mpeg4/mpeg4_vol_parser.h"

#include "common/byte_order.h"

namespace {

// Reads big-endian bits; a read past the end marks the reader failed and gives 0.
class BitReader {
 public:
  BitReader(const BYTE* data, LONG length) : data_(data), bits_(length > 0 ? static_cast<size_t>(length) * 8 : 0) {}

  DWORD Read(int count) {
    DWORD value = 0;
    for (int i = 0; i < count; ++i) {
      if (position_ >= bits_) {
        failed_ = true;
        return 0;
      }
      // Most significant bit first: position 10 takes byte 1 (10 >> 3), shifted right by 7 - 2 =
      // 5.
      value = (value << 1) | ((data_[position_ >> 3] >> (7 - (position_ & 7))) & 1);
      ++position_;
    }
    return value;
  }
  void Skip(int count) { Read(count); }
  bool Failed() const { return failed_; }

 private:
  const BYTE* data_;
  size_t bits_;
  size_t position_ = 0;
  bool failed_ = false;
};

// Bits of fixed_vop_time_increment: enough for resolution - 1, at least one.
int IncrementBits(DWORD resolution) {
  // A resolution of 30 gives 5 bits (32 >= 30); 0, 1 and 2 all give 1.
  int bits = 1;
  while (bits < 16 && (static_cast<DWORD>(1) << bits) < resolution) ++bits;
  return bits;
}

}  // namespace

DWORD Mpeg4StartCode(const BYTE* data, LONG length) { return length >= 4 ? ReadBigEndian32(data) : 0; }

bool IsMpeg4ConfigurationHeader(DWORD startCode) {
  return startCode == kMpeg4VisualObjectSequence || startCode == kMpeg4VisualObject ||
         (startCode >= kMpeg4VolFirst && startCode <= kMpeg4VolLast);
}

int Mpeg4VopCodingType(const BYTE* data, LONG length) {
  if (Mpeg4StartCode(data, length) != kMpeg4VopStart || length < 5) return -1;
  return data[4] >> 6;
}

LONG FindMpeg4SizedLayer(const BYTE* data, LONG length) {
  if (!IsMpeg4ConfigurationHeader(Mpeg4StartCode(data, length))) return -1;
  for (LONG at = 0; at + 4 <= length; ++at) {
    // The loop bound keeps four bytes readable here, so the full code can be read after the prefix
    // matches.
    if (data[at] != 0 || data[at + 1] != 0 || data[at + 2] != 1) continue;
    const DWORD code = ReadBigEndian32(data + at);
    if (StartsMpeg4SizedLayer(code)) return at;
    if (code == kMpeg4VopStart || code == kMpeg4GroupOfVops) return -1;
  }
  return -1;
}

bool ParseMpeg4VolSize(const BYTE* data, LONG length, DWORD* width, DWORD* height) {
  BitReader bits(data, length);
  bits.Skip(32);  // start code
  bits.Skip(9);   // random_accessible_vol, video_object_type_indication
  DWORD verid = 1;
  if (bits.Read(1) != 0) {  // is_object_layer_identifier
    verid = bits.Read(4);
    bits.Skip(3);  // video_object_layer_priority
  }
  if (bits.Read(4) == 15) bits.Skip(16);  // aspect_ratio_info: extended PAR
  if (bits.Read(1) != 0) {                // vol_control_parameters
    bits.Skip(3);                         // chroma_format, low_delay
    // Longer than a DWORD, which does no harm: the value is discarded and only the position
    // counts.
    if (bits.Read(1) != 0) bits.Skip(79);  // vbv_parameters
  }
  const DWORD shape = bits.Read(2);
  if (shape == 3 && verid != 1) bits.Skip(4);  // video_object_layer_shape_extension
  bits.Skip(1);                                // marker
  const DWORD resolution = bits.Read(16);
  bits.Skip(1);  // marker
  if (bits.Read(1) != 0) {  // fixed_vop_rate
    // With resolution 30 the 5-bit field can hold 31, which is refused; 30 itself passes.
    if (bits.Read(IncrementBits(resolution)) > resolution) return false;
  }
  // Reads past the end give 0, the rectangular shape's value, so the shape alone does not prove
  // the header reached this far.
  if (shape != 0 || bits.Failed()) return false;
  bits.Skip(1);
  const DWORD w = bits.Read(13);
  bits.Skip(1);
  const DWORD h = bits.Read(13);
  if (bits.Failed()) return false;
  *width = w;
  *height = h;
  return true;
}
