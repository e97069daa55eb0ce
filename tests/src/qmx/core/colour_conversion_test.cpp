// The colour conversion: the YCbCr equations over every byte triple against a direct evaluation
// and against libswscale's BT.601 studio-range conversion; 16-bit edge cases worked by hand; the
// horizontal luma synthesis; the chunks of a line, the thinning codes and the detail lines of
// coding mode 2.
#include <gtest/gtest.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core_test_support.h"
#include "qmx/core/colour_conversion.h"

namespace {

struct Bgr {
  int b, g, r;
};

Bgr Convert(int y, int cb, int cr) {
  BYTE out[3];
  ConvertYcbcrPixel(static_cast<SHORT>(y), static_cast<SHORT>(cb), static_cast<SHORT>(cr), out);
  return {out[0], out[1], out[2]};
}

// The equations evaluated in double precision, each sum divided by 64 and taken down to the
// integer below, then clamped. For byte inputs the 16-bit steps cannot wrap, and a saturated
// blue sum is above 255 either way.
int Down64Clamped(double sum) {
  const double value = std::floor(sum / 64.0);
  return value < 0 ? 0 : value > 255 ? 255 : static_cast<int>(value);
}

}  // namespace

TEST(ColourConversion, EveryByteTripleMatchesADirectEvaluation) {
  int mismatches = 0;
  for (int y = 0; y < 256; ++y) {
    for (int cb = 0; cb < 256; ++cb) {
      for (int cr = 0; cr < 256; ++cr) {
        const double luma = 74.0 * (y - 16);
        const Bgr expected = {Down64Clamped(luma + 129.0 * (cb - 128)),
                              Down64Clamped(luma - (52.0 * (cr - 128) + 25.0 * (cb - 128))),
                              Down64Clamped(luma + 102.0 * (cr - 128))};
        const Bgr got = Convert(y, cb, cr);
        if (got.b != expected.b || got.g != expected.g || got.r != expected.r) {
          if (++mismatches < 5) ADD_FAILURE() << y << "," << cb << "," << cr << ": " << got.b << " " << got.g << " " << got.r;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(ColourConversion, StudioRangeTriplesAreWithinTheSixBitConstantsOfLibswscalesBt601) {
  // All 2^24 triples as one 4096 x 4096 picture in planar 4:4:4. Compared are the studio
  // range's own values (Y 16..235, Cb and Cr 16..240): beyond them libswscale's fixed-point
  // path itself wraps (Y 236 with Cb 255 comes out with blue 0).
  const int side = 4096;
  std::vector<uint8_t> planes[3] = {std::vector<uint8_t>(side * side), std::vector<uint8_t>(side * side),
                                    std::vector<uint8_t>(side * side)};
  for (int i = 0; i < side * side; ++i) {
    planes[0][i] = static_cast<uint8_t>(i >> 16);
    planes[1][i] = static_cast<uint8_t>(i >> 8);
    planes[2][i] = static_cast<uint8_t>(i);
  }
  std::vector<uint8_t> bgr(3 * side * side);
  SwsContext* sws = sws_getContext(side, side, AV_PIX_FMT_YUV444P, side, side, AV_PIX_FMT_BGR24,
                                   SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_BITEXACT, nullptr, nullptr,
                                   nullptr);
  ASSERT_NE(sws, nullptr);
  const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
  sws_setColorspaceDetails(sws, coefficients, 0, coefficients, 1, 0, 1 << 16, 1 << 16);
  const uint8_t* source[4] = {planes[0].data(), planes[1].data(), planes[2].data(), nullptr};
  const int sourceStrides[4] = {side, side, side, 0};
  uint8_t* target[4] = {bgr.data(), nullptr, nullptr, nullptr};
  const int targetStrides[4] = {3 * side, 0, 0, 0};
  ASSERT_EQ(sws_scale(sws, source, sourceStrides, 0, side, target, targetStrides), side);
  sws_freeContext(sws);

  // The 6-bit constants fall short of BT.601's by 1.164383 - 74/64 per luma level above 16 and
  // by at most 0.0023 per chroma level; add one level for taking the sum down and one for the
  // library's own rounding.
  auto allowed = [](int y, int c) { return 0.00814 * std::abs(y - 16) + 0.0023 * std::abs(c - 128) * 2 + 2.0; };
  int outside = 0;
  double largest = 0;
  for (int i = 0; i < side * side; ++i) {
    const int y = i >> 16, cb = (i >> 8) & 255, cr = i & 255;
    if (y < 16 || y > 235 || cb < 16 || cb > 240 || cr < 16 || cr > 240) continue;
    const Bgr ours = Convert(y, cb, cr);
    const int theirs[3] = {bgr[3 * i], bgr[3 * i + 1], bgr[3 * i + 2]};
    const int mine[3] = {ours.b, ours.g, ours.r};
    for (int channel = 0; channel < 3; ++channel) {
      const double difference = std::abs(mine[channel] - theirs[channel]);
      largest = std::max(largest, difference);
      if (difference > allowed(y, channel == 0 ? cb : cr)) {
        if (++outside < 5) ADD_FAILURE() << y << "," << cb << "," << cr << " channel " << channel << ": " << mine[channel] << " vs " << theirs[channel];
      }
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_LE(largest, 4.0);
  std::printf("largest difference from libswscale: %.0f levels\n", largest);
}

TEST(ColourConversion, SixteenBitEdgesWorkedByHand) {
  struct Case { int y, cb, cr; Bgr expected; const char* why; } cases[] = {
      {16, 128, 128, {0, 0, 0}, "black level"},
      {235, 128, 128, {253, 253, 253}, "(219 * 74) >> 6"},
      {128, 128, 128, {129, 129, 129}, "8288 >> 6"},
      {400, 128, 128, {255, 255, 255}, "28416 >> 6 clamped"},
      {32767, 128, 128, {0, 0, 0}, "32751 * 74 keeps its low 16 bits: -1258"},
      {-32768, 228, 128, {201, 0, 0}, "-32768 * 74 keeps 0; blue 100 * 129 >> 6"},
      {255, 255, 128, {255, 226, 255}, "the blue sum 34069 saturates (a wrap would be negative)"},
      {128, 1000, 128, {0, 0, 129}, "872 * 129 keeps its low 16 bits: -18584"},
  };
  for (const Case& c : cases) {
    const Bgr got = Convert(c.y, c.cb, c.cr);
    EXPECT_EQ(got.b, c.expected.b) << c.why;
    EXPECT_EQ(got.g, c.expected.g) << c.why;
    EXPECT_EQ(got.r, c.expected.r) << c.why;
  }
}

namespace {

// A luma line of a field plane (768 samples: the line and its detail-line buffer).
struct LumaLine {
  SHORT samples[768] = {};
  SHORT& Low(int j) { return samples[16 * (j / 8) + j % 8]; }
  SHORT& High(int j) { return samples[16 * (j / 8) + 8 + j % 8]; }
};

std::vector<SHORT> Synthesize(LumaLine& line) {
  std::vector<SHORT> x(384);
  SynthesizeLumaLine(line.samples, x.data());
  return x;
}

}  // namespace

TEST(ColourConversion, LumaSynthesisOfFlatLowBandsAndHighBandImpulses) {
  {
    LumaLine line;
    for (int j = 0; j <= 192; ++j) line.Low(j) = 300;
    const auto x = Synthesize(line);
    for (int i = 0; i < 384; ++i) ASSERT_EQ(x[i], 150) << i;
  }
  {
    // b[10] = 40 (sample 26): x[20] = x[22] = -10, x[21] = 30, x[19] = x[23] = -5.
    LumaLine line;
    line.High(10) = 40;
    const auto x = Synthesize(line);
    for (int i = 0; i < 384; ++i) {
      const int expected = i == 20 || i == 22 ? -10 : i == 21 ? 30 : i == 19 || i == 23 ? -5 : 0;
      ASSERT_EQ(x[i], expected) << i;
    }
  }
  {
    // For j = 0..3 the update is b[j] alone: b[2] = 40 gives x[4] = -20 and leaves x[6] at 0.
    LumaLine line;
    line.High(2) = 40;
    const auto x = Synthesize(line);
    const int expected[9] = {0, 0, 0, -10, -20, 30, 0, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(x[i], expected[i]) << i;
  }
  {
    // b[4] = 40 takes the averaged update on both sides: x[8] = x[10] = -10, x[7] = x[11] = -5.
    LumaLine line;
    line.High(4) = 40;
    const auto x = Synthesize(line);
    const int expected[13] = {0, 0, 0, 0, 0, 0, 0, -5, -10, 30, -10, -5, 0};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(x[i], expected[i]) << i;
  }
}

TEST(ColourConversion, LumaSynthesisSaturatesAndReadsPastTheLineOnlyForItsLastSample) {
  {
    LumaLine line;
    for (int j = 0; j < 192; ++j) line.Low(j) = 32767, line.High(j) = -32768;
    const auto x = Synthesize(line);
    EXPECT_EQ(x[0], 16383);   // (32767 + 32768 saturated) >> 1
    EXPECT_EQ(x[200], 16383);  // (32767 - (-65536 saturated >> 1)) saturated, >> 1
    EXPECT_EQ(x[201], -16385);  // -32768 + 16383
  }
  {
    LumaLine line;
    line.samples[384] = 100;  // a[192], the first sample after the line
    const auto x = Synthesize(line);
    EXPECT_EQ(x[383], 25);  // 0 + (0 + 50) >> 1
    EXPECT_EQ(x[382], 0);
  }
  {
    // Source and destination may be the same.
    LumaLine line;
    line.High(10) = 40;
    SynthesizeLumaLine(line.samples, line.samples);
    EXPECT_EQ(line.samples[21], 30);
    EXPECT_EQ(line.samples[20], -10);
  }
}

namespace {

struct ChromaLine {
  SHORT samples[192];
  explicit ChromaLine(SHORT value) {
    for (SHORT& s : samples) s = value;
  }
};

// A row buffer with room to spare, filled with the canary.
struct Row {
  std::vector<BYTE> bytes = std::vector<BYTE>(3 * 800, kCanary);
  BYTE* data() { return bytes.data(); }
  int Written() const {
    int end = static_cast<int>(bytes.size());
    while (end > 0 && bytes[end - 1] == kCanary) --end;
    return end;
  }
  int Grey(int pixel) const { return bytes[3 * pixel]; }
};

void FillLuma(SHORT* x, SHORT value) {
  for (int i = 0; i < 768; ++i) x[i] = value;
}

}  // namespace

TEST(ColourConversion, ALineGivesTwoStripsOf360PixelsThinnedByTheHorizontalCode) {
  SHORT x[768];
  FillLuma(x, 256);  // Y = 128 everywhere
  const ChromaLine chroma(256);
  struct Case { int code; int pixels; } cases[] = {{1, 720}, {2, 360}, {3, 240}, {4, 180}, {5, 720}, {6, 720}};
  for (const Case& c : cases) {
    Row row;
    ConvertLineToRgb(x, chroma.samples, chroma.samples, row.data(), nullptr, 4, c.code);
    EXPECT_EQ(row.Written(), 3 * c.pixels) << c.code;
    for (int p = 0; p < c.pixels; ++p) ASSERT_EQ(row.Grey(p), 129) << c.code << " pixel " << p;
  }
  // 8-picture groups: the right strip goes to the second target.
  Row left;
  Row right;
  ConvertLineToRgb(x, chroma.samples, chroma.samples, left.data(), right.data(), 8, 1);
  EXPECT_EQ(left.Written(), 3 * 360);
  EXPECT_EQ(right.Written(), 3 * 360);
}

TEST(ColourConversion, LumaAndChromaAreDoubledByHalvingAndNeighbourAverages) {
  SHORT x[768];
  FillLuma(x, 256);
  x[0] = 100;
  x[1] = 300;
  // Luma 180..191 lie outside the left strip: 180 is only the last pixel's neighbour.
  for (int i = 180; i < 192; ++i) x[i] = 500;
  ChromaLine cb(256);
  cb.samples[1] = 512;  // pixels 4, 5 take Cb 256 (512 >> 1); pixels 2, 3 (256 + 512) >> 2 = 192
  for (int i = 91; i < 96; ++i) cb.samples[i] = 0;  // never shown
  const ChromaLine cr(256);
  Row row;
  ConvertLineToRgb(x, cr.samples, cb.samples, row.data(), nullptr, 4, 1);
  EXPECT_EQ(row.bytes[0], GreyOfLuma(50));        // x[0] >> 1
  EXPECT_EQ(row.bytes[3], GreyOfLuma(100));       // (x[0] + x[1]) >> 2
  EXPECT_EQ(row.bytes[3 * 359], GreyOfLuma(189));  // (256 + 500) >> 2
  EXPECT_EQ(row.bytes[3 * 358], 129);
  EXPECT_EQ(row.bytes[3 * 360], 129);              // the right strip starts at luma 192
  // Pixel 4: Y = x[2] >> 1 = 128, Cb 512 >> 1 = 256: blue (8288 + 16512) >> 6 clamped, green
  // (8288 - 128 * 25) >> 6 = 79. Pixel 6: Cb (512 + 256) >> 2 = 192: green (8288 - 1600) >> 6.
  // Pixel 2: the same Cb with Y = x[1] >> 1 = 150: green (9916 - 1600) >> 6 = 129.
  EXPECT_EQ(row.bytes[3 * 4], 255);
  EXPECT_EQ(row.bytes[3 * 4 + 1], 79);
  EXPECT_EQ(row.bytes[3 * 6 + 1], 104);
  EXPECT_EQ(row.bytes[3 * 2 + 1], 129);
  EXPECT_EQ(row.bytes[3 * 3 + 1], 117);  // Y (300 + 256) >> 2 = 139: (9102 - 1600) >> 6
  for (int p = 8; p < 358; ++p) ASSERT_EQ(row.bytes[3 * p], 129) << p;
}

TEST(ColourConversion, ThinningKeepsEverySecondThirdOrFourthPixelOfTheLine) {
  // A line whose every pixel differs (a luma ramp) converted at code 1 and thinned.
  SHORT x[768];
  for (int i = 0; i < 768; ++i) x[i] = static_cast<SHORT>(32 + (i * 7) % 440);
  const ChromaLine chroma(256);
  Row full;
  ConvertLineToRgb(x, chroma.samples, chroma.samples, full.data(), nullptr, 4, 1);
  for (int code : {2, 3, 4}) {
    Row thin;
    ConvertLineToRgb(x, chroma.samples, chroma.samples, thin.data(), nullptr, 4, code);
    for (int p = 0; p < 720 / code; ++p)
      ASSERT_EQ(std::memcmp(thin.data() + 3 * p, full.data() + 3 * code * p, 3), 0) << "code " << code << " pixel " << p;
  }
}

namespace {

// A detail slot with its own storage.
struct TestSlot {
  std::vector<BYTE> storage = std::vector<BYTE>(sizeof(DecoderCoreSlot) + 16, 0);
  DecoderCoreSlot* slot;
  TestSlot(signed char secondQuantiser, const std::vector<WORD>& positions, const std::vector<std::array<SHORT, 4>>& values) {
    slot = reinterpret_cast<DecoderCoreSlot*>((reinterpret_cast<uintptr_t>(storage.data()) + 15) & ~uintptr_t{15});
    slot->countMinusOne = static_cast<LONG>(positions.size()) - 1;
    slot->secondQuantiser = secondQuantiser;
    for (size_t e = 0; e < positions.size(); ++e) {
      slot->positions[e] = positions[e];
      std::memcpy(slot->values[e], values[e].data(), sizeof slot->values[e]);
    }
    for (int m = 0; m < kCoreSlotEndMarks; ++m) slot->positions[positions.size() + m] = kCoreSlotEndMark;
  }
};

Row DetailLine(SHORT* x, TestSlot& slot, const ChromaLine& cb, const ChromaLine& cr, BYTE* second = nullptr) {
  Row row;
  ConvertDetailLineToRgb(x, x + 384, cr.samples, cb.samples, row.data(), second, second ? 8 : 4, 1, slot.slot,
                         kCoreMode2Steps);
  return row;
}

}  // namespace

TEST(ColourConversion, DetailLinesAddTheSlotsNext96PositionsTimesTheStep) {
  SHORT x[768];
  FillLuma(x, 256);
  const ChromaLine chroma(256);
  // Step 4 (second quantiser 0): D[0] = 16 gives H = 64, D[7] = -8 gives H = -32.
  TestSlot slot(0, {0, 1, 96}, {{16, 0, 0, 0}, {0, 0, 0, -8}, {50, 0, 0, 0}});
  Row first = DetailLine(x, slot, chroma, chroma);
  EXPECT_EQ(first.Grey(0), GreyOfLuma(160));  // (256 + 64) >> 1
  EXPECT_EQ(first.Grey(1), GreyOfLuma(96));   // (256 - 64) >> 1
  EXPECT_EQ(first.Grey(14), GreyOfLuma(112));  // (256 - 32) >> 1
  EXPECT_EQ(first.Grey(15), GreyOfLuma(144));
  for (int p = 2; p < 14; ++p) EXPECT_EQ(first.Grey(p), 129) << p;
  EXPECT_EQ(slot.slot->runningPosition, 96);
  EXPECT_EQ(slot.slot->readIndex, 2);
  // The next line takes position 96: D[0] = 50, H = 200.
  Row second = DetailLine(x, slot, chroma, chroma);
  EXPECT_EQ(second.Grey(0), GreyOfLuma(228));
  EXPECT_EQ(second.Grey(1), GreyOfLuma(28));
  EXPECT_EQ(second.Grey(14), 129);  // the buffer was cleared
  // A slot of fewer than two entries adds nothing and does not move.
  TestSlot lone(0, {0}, {{100, 0, 0, 0}});
  Row plain = DetailLine(x, lone, chroma, chroma);
  EXPECT_EQ(plain.Grey(0), 129);
  EXPECT_EQ(lone.slot->runningPosition, 0);
}

TEST(ColourConversion, DetailEntriesArePlacedUpToTheSlots4983rdEntry) {
  SHORT x[768];
  FillLuma(x, 256);
  const ChromaLine chroma(256);
  TestSlot slot(0, {}, {});
  slot.slot->countMinusOne = 4999;
  for (int e = 0; e < 5000; ++e) {
    slot.slot->positions[e] = static_cast<WORD>(e < 4982 ? 0 : 96 * 60 + (e - 4982));
    slot.slot->values[e][0] = 16;
  }
  for (int m = 0; m < kCoreSlotEndMarks; ++m) slot.slot->positions[5000 + m] = kCoreSlotEndMark;
  slot.slot->readIndex = 4982;
  slot.slot->runningPosition = 96 * 60;
  Row row = DetailLine(x, slot, chroma, chroma);
  EXPECT_EQ(row.Grey(0), GreyOfLuma(160));  // entry 4982 (the 4,983rd), position 0 of the line
  EXPECT_EQ(row.Grey(8), 129);              // entry 4983 (position 1) is not placed
  EXPECT_EQ(slot.slot->readIndex, 4983);
}

TEST(ColourConversion, ThePredictorIsTheCarriedOneSidedDifferenceAcrossTheSkippedChunk) {
  SHORT x[768];
  FillLuma(x, 256);
  const ChromaLine chroma(256);
  TestSlot empty(0, {}, {});
  {
    // A step down from 512 to 384 to 256 at samples 14..16: P = 128, 256, 128, H = P >> 3.
    for (int i = 0; i < 15; ++i) x[i] = 512;
    x[15] = 384;
    Row row = DetailLine(x, empty, chroma, chroma);
    EXPECT_EQ(row.Grey(27), 255);                 // x = 512, P = 0: Y = 256
    EXPECT_EQ(row.Grey(30), GreyOfLuma(208));     // (384 + 32) >> 1
    EXPECT_EQ(row.Grey(31), GreyOfLuma(176));
    EXPECT_EQ(row.Grey(32), GreyOfLuma(136));     // carried into chunk 2: (256 + 16) >> 1
    EXPECT_EQ(row.Grey(33), GreyOfLuma(120));
    EXPECT_EQ(row.Grey(34), 129);
    EXPECT_EQ(row.Grey(0), 255);                  // P[0] = 0 at the line's start
  }
  {
    FillLuma(x, 256);
    x[183] = 300;
    x[185] = 100;  // sample 192 carries P of 184: 200, H = 25
    Row row = DetailLine(x, empty, chroma, chroma);
    EXPECT_EQ(row.Grey(360), GreyOfLuma(140));
    EXPECT_EQ(row.Grey(361), GreyOfLuma(115));
    EXPECT_EQ(row.Grey(359), 129);
  }
  {
    // P is a difference of unsigned values: -2 - 10 is 65524, -12 as a signed value, >> 3 = -2.
    FillLuma(x, 256);
    x[99] = -2;
    x[101] = 10;
    Row row = DetailLine(x, empty, chroma, chroma);
    EXPECT_EQ(row.Grey(200), GreyOfLuma(127));  // (256 - 2) >> 1
    EXPECT_EQ(row.Grey(201), GreyOfLuma(129));  // (256 + 2) >> 1
    x[99] = 10;
    x[101] = -2;  // 10 is smaller than 65534: P = 0
    Row none = DetailLine(x, empty, chroma, chroma);
    EXPECT_EQ(none.Grey(200), 129);
  }
}

TEST(ColourConversion, CodingMode2HalvesEvenChromaValuesAsUnsigned) {
  SHORT x[768];
  FillLuma(x, 256);
  const ChromaLine cb(-256);
  const ChromaLine cr(256);
  TestSlot empty(0, {}, {});
  // Logical: 0xFF00 >> 1 = 32640, cb = 32512, * 129 keeps -256: blue (8288 - 256) >> 6 = 125;
  // * 25 keeps 26368: green 0.
  Row detail = DetailLine(x, empty, cb, cr);
  EXPECT_EQ(detail.bytes[0], 125);
  EXPECT_EQ(detail.bytes[1], 0);
  EXPECT_EQ(detail.bytes[2], 129);
  // Modes 0 and 1 halve arithmetically: cb = -256, -256 * 129 keeps 32512: blue saturates.
  Row plain;
  ConvertLineToRgb(x, cr.samples, cb.samples, plain.data(), nullptr, 4, 1);
  EXPECT_EQ(plain.bytes[0], 255);
  EXPECT_EQ(plain.bytes[1], 229);  // (8288 + 6400) >> 6
  EXPECT_EQ(plain.bytes[2], 129);
}
