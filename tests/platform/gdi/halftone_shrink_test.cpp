// HALFTONE shrinks of 24- and 32-bit pictures by whole factors on each axis: every target pixel
// is the mean of its source block per byte, rounded to nearest, wherever the rows lie in memory;
// and the result agrees with ffmpeg's area scaler within one level.
#include <gtest/gtest.h>

#include <wingdi.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/pictures.h"

using gdi_test::DibCanvas;
using gdi_test::Picture;

namespace {

struct ShrinkCase {
  const char* name;
  int bits;
  int srcWidth, srcHeight, dstWidth, dstHeight;
  bool srcTopDown, dstTopDown;
  int margin;       // pixels of bitmap around the rectangles (left, top, right, bottom)
  bool fromMemory;  // StretchDIBits from packed bits (whole, margin 0) instead of StretchBlt
};

void PrintTo(const ShrinkCase& c, std::ostream* os) { *os << c.name; }

constexpr uint8_t kUntouched = 0x5A;

// Every byte of the source bitmap differs from its neighbours, margins included, so that a
// block read from the wrong place or a wrong row shows.
uint8_t SourceByte(int x, int y, int k) {
  return static_cast<uint8_t>(((static_cast<uint32_t>(x) * 7919u + static_cast<uint32_t>(y) * 104729u +
                                static_cast<uint32_t>(k) * 31u + 12345u) *
                               2654435761u) >>
                              24);
}

// Byte k of a pixel at (x, y) counted from the top of packed rows of `width` pixels.
size_t Offset(int x, int y, int width, int height, int bits, bool topDown) {
  const size_t stride = static_cast<size_t>((width * bits + 31) / 32) * 4;
  const int memoryRow = topDown ? y : height - 1 - y;
  return static_cast<size_t>(memoryRow) * stride + static_cast<size_t>(x) * (bits / 8);
}

struct Shrunk {
  bool ok = false;
  int width = 0, height = 0, bytes = 0;
  std::vector<uint8_t> pixels;  // the target rectangle, top row first, no padding
  int touchedOutside = 0;       // target bytes outside the rectangle that changed
};

Shrunk Stretch(const ShrinkCase& c) {
  const int bytes = c.bits / 8;
  const int m = c.margin;
  const int srcW = c.srcWidth + 2 * m, srcH = c.srcHeight + 2 * m;
  const int dstW = c.dstWidth + 2 * m, dstH = c.dstHeight + 2 * m;
  DibCanvas dst(dstW, c.dstTopDown ? -dstH : dstH, c.bits);
  Shrunk out;
  if (!dst.ok()) return out;
  for (int y = 0; y < dstH; ++y) {
    for (int x = 0; x < dstW; ++x) std::fill_n(dst.Pixel(x, y), bytes, kUntouched);
  }
  SetStretchBltMode(dst.dc(), HALFTONE);
  if (c.fromMemory) {
    BITMAPINFO info = gdi_test::DibInfo(srcW, c.srcTopDown ? -srcH : srcH, c.bits);
    std::vector<uint8_t> bits(Offset(0, c.srcTopDown ? srcH - 1 : 0, srcW, srcH, c.bits, c.srcTopDown) +
                              static_cast<size_t>((srcW * c.bits + 31) / 32) * 4);
    for (int y = 0; y < srcH; ++y) {
      for (int x = 0; x < srcW; ++x) {
        for (int k = 0; k < bytes; ++k) bits[Offset(x, y, srcW, srcH, c.bits, c.srcTopDown) + k] = SourceByte(x, y, k);
      }
    }
    out.ok = StretchDIBits(dst.dc(), m, m, c.dstWidth, c.dstHeight, m, m, c.srcWidth, c.srcHeight, bits.data(),
                           &info, DIB_RGB_COLORS, SRCCOPY) != 0;
  } else {
    DibCanvas src(srcW, c.srcTopDown ? -srcH : srcH, c.bits);
    if (!src.ok()) return out;
    for (int y = 0; y < srcH; ++y) {
      for (int x = 0; x < srcW; ++x) {
        for (int k = 0; k < bytes; ++k) src.Pixel(x, y)[k] = SourceByte(x, y, k);
      }
    }
    out.ok = StretchBlt(dst.dc(), m, m, c.dstWidth, c.dstHeight, src.dc(), m, m, c.srcWidth, c.srcHeight, SRCCOPY) !=
             FALSE;
  }
  out.width = c.dstWidth;
  out.height = c.dstHeight;
  out.bytes = bytes;
  for (int y = 0; y < dstH; ++y) {
    for (int x = 0; x < dstW; ++x) {
      const bool inside = x >= m && x < m + c.dstWidth && y >= m && y < m + c.dstHeight;
      for (int k = 0; k < bytes; ++k) {
        const uint8_t value = dst.Pixel(x, y)[k];
        if (inside) {
          out.pixels.push_back(value);
        } else {
          out.touchedOutside += value != kUntouched;
        }
      }
    }
  }
  return out;
}

class HalftoneWholeFactorShrink : public ::testing::TestWithParam<ShrinkCase> {};

// The mean of each block by plain arithmetic: (2 * sum + n) / (2n) is sum / n rounded half up.
TEST_P(HalftoneWholeFactorShrink, EveryPixelIsItsBlockMeanRounded) {
  const ShrinkCase& c = GetParam();
  const Shrunk out = Stretch(c);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.touchedOutside, 0);
  const int fx = c.srcWidth / c.dstWidth, fy = c.srcHeight / c.dstHeight;
  const int n = fx * fy;
  int wrong = 0;
  for (int y = 0; y < c.dstHeight; ++y) {
    for (int x = 0; x < c.dstWidth; ++x) {
      for (int k = 0; k < out.bytes; ++k) {  // the fourth byte too, averaged as libswscale does
        int sum = 0;
        for (int j = 0; j < fy; ++j) {
          for (int i = 0; i < fx; ++i) sum += SourceByte(c.margin + x * fx + i, c.margin + y * fy + j, k);
        }
        const int expected = (2 * sum + n) / (2 * n);
        const int got = out.pixels[(static_cast<size_t>(y) * c.dstWidth + x) * out.bytes + k];
        if (got != expected && ++wrong <= 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") byte " << k << ": " << got << ", block mean " << expected;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// ffmpeg's area scaler (full chroma, accurate rounding) on the same source rectangle.
TEST_P(HalftoneWholeFactorShrink, AgreesWithFfmpegAreaScalerWithinOneLevel) {
  const ShrinkCase& c = GetParam();
  Picture in;
  in.width = c.srcWidth;
  in.height = c.srcHeight;
  in.bgr.resize(static_cast<size_t>(in.width) * in.height * 3);
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      for (int k = 0; k < 3; ++k) in.At(x, y)[k] = SourceByte(c.margin + x, c.margin + y, k);
    }
  }
  Picture reference;
  std::string error;
  if (!gdi_test::ScaleWithFfmpeg(in, c.dstWidth, c.dstHeight, "area+full_chroma_int+full_chroma_inp+accurate_rnd",
                                 reference, error)) {
    GTEST_SKIP() << error;
  }
  const Shrunk out = Stretch(c);
  ASSERT_TRUE(out.ok);
  int largest = 0;
  for (int y = 0; y < c.dstHeight; ++y) {
    for (int x = 0; x < c.dstWidth; ++x) {
      for (int k = 0; k < 3; ++k) {
        const int got = out.pixels[(static_cast<size_t>(y) * c.dstWidth + x) * out.bytes + k];
        largest = std::max(largest, std::abs(got - reference.At(x, y)[k]));
      }
    }
  }
  EXPECT_LE(largest, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Factors, HalftoneWholeFactorShrink,
    ::testing::Values(ShrinkCase{"Half24OddWidth", 24, 14, 10, 7, 5, false, false, 0, false},
                      ShrinkCase{"Half32TopDownIntoBottomUp", 32, 22, 18, 11, 9, true, false, 3, false},
                      ShrinkCase{"ThirdAcross24SameHeight", 24, 33, 7, 11, 7, true, true, 2, false},
                      ShrinkCase{"QuarterDown32SameWidth", 32, 9, 20, 9, 5, false, true, 1, false},
                      ShrinkCase{"ThreeByTwo24", 24, 15, 8, 5, 4, false, false, 3, false},
                      ShrinkCase{"FiveByThree32", 32, 35, 9, 7, 3, true, true, 0, false},
                      ShrinkCase{"LargeBlocks24", 24, 96, 48, 3, 3, false, true, 1, false},
                      ShrinkCase{"HalfAcrossThirdDown32", 32, 14, 9, 7, 3, false, false, 2, false},
                      ShrinkCase{"HalfAcross24SameHeight", 24, 18, 5, 9, 5, true, false, 1, false},
                      ShrinkCase{"HalfAcrossTallBlocks24", 24, 6, 300, 3, 2, false, false, 0, false},
                      ShrinkCase{"FromMemory24BottomUp", 24, 26, 6, 13, 3, false, false, 0, true},
                      ShrinkCase{"FromMemory32TopDown", 32, 20, 12, 5, 3, true, false, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
