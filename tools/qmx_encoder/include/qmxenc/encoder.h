// A test-side encoder for the QMX recorders' own field-based picture coding: it turns two, four
// or eight pictures into one coded picture group, the byte record that the recorders store and
// send as the picture data of a QMX frame. For tests, the device simulator and benchmarks; it
// aims at valid groups of every kind and good quality, not at speed.
//
// A group always codes four fields of 240 (480-line standard) or 288 (576-line standard) lines
// and 720 pixels:
//   2 pictures of 720 x 480 (576): fields 0 and 1 are picture 0's even and odd lines, fields 2
//     and 3 picture 1's;
//   4 pictures of 720 x 240 (288): field f is picture f;
//   8 pictures of 360 x 240 (288): field f holds picture f on the left, picture f + 4 on the
//     right.
// With the single-picture flag the group carries one picture (of the size above) in field 0
// alone; the other fields decode from empty slots (for 2 pictures: every second line of the
// picture), and an 8-picture group's right strip is mid grey.
//
// What the coding keeps of a 360-pixel strip line: 180 luma samples in coding modes 0 and 1
// (the odd pixels interpolated), all 360 in mode 2 (the pair differences as detail lines), 90
// samples of each colour difference; Cb keeps no finest vertical detail. The encoder fits its
// samples to the decoder's interpolation in the least-squares sense.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qmxenc {

enum class LineStandard { Lines480, Lines576 };
enum class PixelFormat {
  Rgb24,     // rows top first, 3 * width bytes each: red, green, blue
  YCbCr444,  // three planes of width * height bytes: Y, then Cb, then Cr (BT.601 studio range)
};

struct Picture {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::Rgb24;
  std::vector<uint8_t> pixels;
};

// Quantisers by band, the same for all four fields (the temporal transform mixes the fields
// before the decoder dequantises them). Coding mode 0 and 1 and the single-picture form of mode
// 2 shift by the value (0 finest, 16 or more or negative: the band decodes to zero); mode 2
// multiplies by the step table's entry (0: step 4 finest, 21: 8192, 22 and 23: zero).
struct BandQuantisers {
  int lumaLow = 0;       // luma rows 0-3 of the low band (slots 0-3): the mean and coarse detail
  int lumaVertical = 0;  // luma rows 4-7 of the low band (slots 4-7): finest vertical detail
  int lumaHigh = 0;      // the luma horizontal high band (slots 8-15)
  int crLow = 0;         // Cr rows 0-3 (slots 16-19)
  int crHigh = 0;        // Cr rows 4-7 (slots 20-23)
  int cb = 0;            // Cb rows 0-3 (slots 24-27); Cb rows 4-7 carry nothing
  int detail = 0;        // coding mode 2: the luma detail lines' step (slots 28-35)

  static BandQuantisers Uniform(int q) { return {q, q, q, q, q, q, q}; }
};

// How the block flags (coding modes 1 and 2) are set. They choose, per unit position, between
// the 4-point temporal transform and the pairwise one (2 pictures) or none (4 and 8 pictures)
// where the temporal mode is neither 0 nor 1. Adaptive picks the cheaper per unit; the fixed
// patterns are written even where the decoder does not read them.
enum class BlockFlagPolicy { Adaptive, AllClear, AllSet, Alternate };

struct EncoderOptions {
  int pictures = 4;  // 2, 4 or 8
  LineStandard standard = LineStandard::Lines480;
  int codingMode = 0;        // 0, 1 or 2
  int16_t temporalMode = 0;  // 0: 4-point; 1: pairwise (2 pictures) or none; other: by block flag
  bool singlePicture = false;
  // Coding mode 0: the one quantiser of each band. Modes 1 and 2: the first quantisers, used by
  // units under the 4-point temporal transform.
  BandQuantisers first;
  // Modes 1 and 2: the second quantisers, used by units under the pairwise transform or none
  // (and so by every unit of a single-picture group); `second.detail` is the detail step.
  BandQuantisers second;
  BlockFlagPolicy blockFlags = BlockFlagPolicy::Adaptive;

  uint32_t groupValue = 0;  // copied by the decoder into every picture's record
  std::array<uint32_t, 8> pictureValues = {0, 1, 2, 3, 4, 5, 6, 7};
  // OR'd into the group word, e.g. 3 (size code 3, read as 8 pictures) or 0x1800 (coding mode
  // 3, read as 2) on top of the options above.
  uint32_t groupWordExtra = 0;

  // Code choices that decode alike (see slot_writer.h).
  bool zeroLengthRow = true;
  int longFormPeriod = 0;
  // Detail slots whose entries beyond this count the decoder ignores: the encoder coarsens a
  // detail slot's step until its entries fit, and drops the rest if even the coarsest does not.
  int detailEntryCap = 4983;
  // Above 0: all quantisers are raised together, by the least amount found, until the group fits
  // in this many bytes; an error (and no bytes) when even the coarsest do not fit.
  size_t maxGroupBytes = 0;
};

struct EncodeStats {
  std::array<int, 36> slotEntries{};  // entries per slot
  std::array<int, 36> slotQuantiserFirst{};
  std::array<int, 36> slotQuantiserSecond{};  // as written (mode 0: the 16-bit quantiser)
  int unitsFourPoint = 0;  // unit positions (per component) by temporal transform
  int unitsPairwise = 0;
  int unitsNone = 0;
  int blockFlagsSet = 0;
  int zeroLengthCodes = 0;
  int longFormCodes = 0;
  int droppedDetailEntries = 0;  // beyond the cap
  int quantiserRaise = 0;        // added to every quantiser to meet maxGroupBytes
  int liftedChromaUnits = 0;     // mode 2: units whose colour mean was raised (unit_coefficients.h)
};

struct EncodedGroup {
  std::vector<uint8_t> bytes;  // the coded picture group; its length is bytes.size()
  std::string error;           // empty on success
  EncodeStats stats;
  bool ok() const { return error.empty(); }
};

struct PictureSize {
  int width;
  int height;
};

// The size of each input picture under `options`, and how many are expected (1 with the
// single-picture flag).
PictureSize NativePictureSize(const EncoderOptions& options);
int ExpectedPictureCount(const EncoderOptions& options);

// Options checked against the ranges the decoder accepts; empty when they are usable.
std::string CheckOptions(const EncoderOptions& options);

EncodedGroup EncodeGroup(const std::vector<Picture>& pictures, const EncoderOptions& options);

}  // namespace qmxenc
