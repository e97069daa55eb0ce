#include <gtest/gtest.h>

#include <wingdi.h>

#include <cmath>

#include "support/pictures.h"

using gdi_test::DibCanvas;
using gdi_test::Picture;

namespace {

Picture StretchHalftone(const Picture& in, int width, int height, int bits) {
  DibCanvas src(in.width, in.height, bits);
  DibCanvas dst(width, height, bits);
  EXPECT_TRUE(src.ok() && dst.ok());
  src.Load(in);
  EXPECT_NE(SetStretchBltMode(dst.dc(), HALFTONE), 0);
  EXPECT_EQ(GetStretchBltMode(dst.dc()), HALFTONE);
  EXPECT_TRUE(StretchBlt(dst.dc(), 0, 0, width, height, src.dc(), 0, 0, in.width, in.height, SRCCOPY));
  return dst.Read();
}

struct HalftoneCase {
  const char* name;
  int width;
  int height;
  int bits;
};

void PrintTo(const HalftoneCase& c, std::ostream* os) { *os << c.name; }

class HalftoneStretch : public ::testing::TestWithParam<HalftoneCase> {};

// HALFTONE averages areas when shrinking and interpolates when enlarging; either way the
// picture must agree with ffmpeg's area scaler, keep its mean colour and keep the edges where
// they were.
TEST_P(HalftoneStretch, MatchesFfmpegAreaScalerAndKeepsMeanAndEdges) {
  const HalftoneCase& c = GetParam();
  Picture in = gdi_test::MakeTestPicture();
  Picture ours = StretchHalftone(in, c.width, c.height, c.bits);
  Picture reference;
  std::string error;
  if (!gdi_test::ScaleWithFfmpeg(in, c.width, c.height, "area", reference, error)) GTEST_SKIP() << error;

  EXPECT_LT(gdi_test::MeanAbsDiff(ours, reference), 1.5);
  for (int channel = 0; channel < 3; ++channel) {
    EXPECT_NEAR(gdi_test::ChannelMean(ours, channel), gdi_test::ChannelMean(in, channel), 1.0) << channel;
  }
  // The vertical edge at half the width and the horizontal one at three quarters of the height.
  const double sx = c.width / 320.0;
  const double sy = c.height / 240.0;
  const int edgeX = static_cast<int>(160 * sx);
  const int edgeY = static_cast<int>(180 * sy);
  const int row = static_cast<int>(150 * sy);
  EXPECT_LE(ours.At(edgeX - 2, row)[1], 8);
  EXPECT_GE(ours.At(edgeX + 1, row)[1], 247);
  const int column = static_cast<int>(240 * sx);
  EXPECT_GE(ours.At(column, edgeY - 2)[1], 247);
  EXPECT_NEAR(ours.At(column, edgeY + 1)[1], 128, 8);
  // Stripes finer than the output average out to grey when shrinking; enlarging them gives
  // the in-between shades of interpolation, not only black and white.
  int between = 0, stripes = 0;
  for (int y = static_cast<int>(130 * sy); y < static_cast<int>(230 * sy); ++y) {
    for (int x = static_cast<int>(10 * sx); x < static_cast<int>(70 * sx); ++x, ++stripes) {
      between += ours.At(x, y)[0] > 40 && ours.At(x, y)[0] < 215;
    }
  }
  if (c.width < 320) {
    EXPECT_NEAR(ours.At(static_cast<int>(40 * sx), static_cast<int>(200 * sy))[0], 128, 3);
    EXPECT_EQ(between, stripes);
  } else {
    EXPECT_GT(between, stripes / 3);
  }
  // A bar's middle keeps its exact colour.
  const uint8_t* cyan = ours.At(static_cast<int>(60 * sx), static_cast<int>(60 * sy));
  EXPECT_EQ(cyan[0], 0);
  EXPECT_EQ(cyan[1], 255);
  EXPECT_EQ(cyan[2], 255);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HalftoneStretch,
                         ::testing::Values(HalftoneCase{"Shrink24", 160, 120, 24}, HalftoneCase{"Enlarge24", 640, 480, 24},
                                           HalftoneCase{"Shrink32", 160, 120, 32}, HalftoneCase{"Enlarge32", 640, 480, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

// COLORONCOLOR takes the nearest pixel: a 2x enlargement repeats every pixel exactly.
TEST(ColorOnColorStretch, DoublesEveryPixelExactly) {
  Picture in;
  in.width = 37;
  in.height = 23;
  in.bgr.resize(37 * 23 * 3);
  for (size_t i = 0; i < in.bgr.size(); ++i) in.bgr[i] = static_cast<uint8_t>((i * 7919) >> 3);
  DibCanvas src(37, 23, 24);
  DibCanvas dst(74, 46, 24);
  ASSERT_TRUE(src.ok() && dst.ok());
  src.Load(in);
  SetStretchBltMode(dst.dc(), COLORONCOLOR);
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 74, 46, src.dc(), 0, 0, 37, 23, SRCCOPY));
  Picture out = dst.Read();
  int wrong = 0;
  for (int y = 0; y < 46; ++y) {
    for (int x = 0; x < 74; ++x) {
      for (int k = 0; k < 3; ++k) wrong += out.At(x, y)[k] != in.At(x / 2, y / 2)[k];
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A top-down source drawn 1:1 into a bottom-up target lands upright: the top row of the
// picture is the last row in the target's memory.
TEST(DibOrientation, TopDownAndBottomUpRowsMapByPictureRow) {
  DibCanvas topDown(8, -4, 32);
  DibCanvas bottomUp(8, 4, 32);
  ASSERT_TRUE(topDown.ok() && bottomUp.ok());
  topDown.bits()[0] = 0xAB;  // first byte in memory = top-left pixel's blue
  ASSERT_TRUE(BitBlt(bottomUp.dc(), 0, 0, 8, 4, topDown.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(bottomUp.bits()[3 * bottomUp.stride()], 0xAB);
  EXPECT_EQ(bottomUp.bits()[0], 0);

  // StretchDIBits from bottom-up bits: the first row in memory is the bottom of the picture.
  BITMAPINFO info = gdi_test::DibInfo(8, 4, 32);
  std::vector<uint8_t> bits(8 * 4 * 4, 0);
  bits[1] = 0xCD;  // bottom-left pixel's green
  DibCanvas target(8, -4, 32);
  ASSERT_EQ(StretchDIBits(target.dc(), 0, 0, 8, 4, 0, 0, 8, 4, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 4);
  EXPECT_EQ(target.Pixel(0, 3)[1], 0xCD);
  EXPECT_EQ(target.Pixel(0, 0)[1], 0);
}

// Negative widths mirror, as StretchBlt does when the signs of the widths differ.
TEST(StretchBltMirror, NegativeDestinationWidthMirrorsTheRow) {
  DibCanvas src(4, 1, 24);
  DibCanvas dst(4, 1, 24);
  ASSERT_TRUE(src.ok() && dst.ok());
  for (int x = 0; x < 4; ++x) src.Pixel(x, 0)[2] = static_cast<uint8_t>(10 * (x + 1));
  SetStretchBltMode(dst.dc(), COLORONCOLOR);
  ASSERT_TRUE(StretchBlt(dst.dc(), 3, 0, -4, 1, src.dc(), 0, 0, 4, 1, SRCCOPY));
  // The destination span is [x + w, x) = [-1, 3): pixel -1 (cut off) takes the last source
  // pixel, pixel 2 the first.
  EXPECT_EQ(dst.Pixel(0, 0)[2], 30);
  EXPECT_EQ(dst.Pixel(1, 0)[2], 20);
  EXPECT_EQ(dst.Pixel(2, 0)[2], 10);
  EXPECT_EQ(dst.Pixel(3, 0)[2], 0);
}

TEST(BitBltClipping, SourceAndTargetOutsideTheirBitmapsAreCut) {
  DibCanvas src(4, 4, 32);
  DibCanvas dst(4, 4, 32);
  ASSERT_TRUE(src.ok() && dst.ok());
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) src.Pixel(x, y)[0] = static_cast<uint8_t>(1 + x + 4 * y);
  }
  ASSERT_TRUE(BitBlt(dst.dc(), 2, 2, 10, 10, src.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(dst.Pixel(2, 2)[0], 1);
  EXPECT_EQ(dst.Pixel(3, 3)[0], 6);
  EXPECT_EQ(dst.Pixel(1, 1)[0], 0);
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 4, src.dc(), -2, -2, SRCCOPY));
  EXPECT_EQ(dst.Pixel(2, 2)[0], 1);
}

TEST(BitBltLimits, AbsurdRectanglesFailWithoutOverflowing) {
  DibCanvas src(4, 4, 32);
  DibCanvas dst(4, 4, 32);
  ASSERT_TRUE(src.ok() && dst.ok());
  EXPECT_FALSE(StretchBlt(dst.dc(), 0, 0, INT32_MIN, 4, src.dc(), 0, 0, 4, 4, SRCCOPY));
  EXPECT_FALSE(StretchBlt(dst.dc(), INT32_MAX, 0, 4, 4, src.dc(), 0, 0, 4, 4, SRCCOPY));
  EXPECT_FALSE(StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), INT32_MIN, 0, 4, 4, SRCCOPY));
  RECT huge{INT32_MIN, 0, INT32_MAX, 4};
  EXPECT_EQ(FillRect(dst.dc(), &huge, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 0);
  EXPECT_EQ(DrawTextA(dst.dc(), "x", 1, &huge, DT_SINGLELINE), 0);
  // A huge but sane enlargement is clipped to the target, not refused.
  src.Pixel(2, 2)[0] = 77;
  SetStretchBltMode(dst.dc(), COLORONCOLOR);
  EXPECT_TRUE(StretchBlt(dst.dc(), -2000, -2000, 4000, 4000, src.dc(), 0, 0, 4, 4, SRCCOPY));
  EXPECT_EQ(dst.Pixel(0, 0)[0], 77);
}

struct RopCase {
  DWORD rop;
  uint8_t dst;
  uint8_t src;
  uint8_t expected;
};

void PrintTo(const RopCase& c, std::ostream* os) {
  *os << std::hex << "rop " << c.rop << " dst " << int(c.dst) << " src " << int(c.src);
}

class RasterOperation : public ::testing::TestWithParam<RopCase> {};

TEST_P(RasterOperation, CombinesSourceAndDestinationByteWise) {
  const RopCase& c = GetParam();
  DibCanvas src(2, 2, 24);
  DibCanvas dst(2, 2, 24);
  ASSERT_TRUE(src.ok() && dst.ok());
  std::fill(src.bits(), src.bits() + src.stride() * 2, c.src);
  std::fill(dst.bits(), dst.bits() + dst.stride() * 2, c.dst);
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, c.rop));
  EXPECT_EQ(dst.Pixel(1, 1)[1], c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rops, RasterOperation,
                         ::testing::Values(RopCase{SRCCOPY, 0x0F, 0x3C, 0x3C}, RopCase{SRCPAINT, 0x0F, 0x3C, 0x3F},
                                           RopCase{SRCAND, 0x0F, 0x3C, 0x0C}, RopCase{SRCINVERT, 0x0F, 0x3C, 0x33},
                                           RopCase{NOTSRCCOPY, 0x0F, 0x3C, 0xC3}, RopCase{DSTINVERT, 0x0F, 0x3C, 0xF0},
                                           RopCase{BLACKNESS, 0x0F, 0x3C, 0x00}, RopCase{WHITENESS, 0x0F, 0x3C, 0xFF},
                                           RopCase{SRCERASE, 0x0F, 0x3C, 0x30}));

TEST(StretchDIBits, EightBitPaletteSourceIsExpanded) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info{};
  info.header = gdi_test::DibInfo(4, 1, 8).bmiHeader;
  info.header.biClrUsed = 2;
  info.colors[1] = RGBQUAD{10, 20, 30, 0};
  uint8_t bits[4] = {0, 1, 1, 0};
  DibCanvas dst(4, 1, 24);
  ASSERT_TRUE(dst.ok());
  ASSERT_EQ(StretchDIBits(dst.dc(), 0, 0, 4, 1, 0, 0, 4, 1, bits, reinterpret_cast<BITMAPINFO*>(&info),
                          DIB_RGB_COLORS, SRCCOPY),
            1);
  EXPECT_EQ(dst.Pixel(1, 0)[0], 10);
  EXPECT_EQ(dst.Pixel(1, 0)[1], 20);
  EXPECT_EQ(dst.Pixel(1, 0)[2], 30);
  EXPECT_EQ(dst.Pixel(0, 0)[2], 0);
}

}  // namespace
