// StretchDIBits from planar full-range YCbCr DIBs (the J420 family): planes where the header
// says, chroma where its subsampling puts it, colours as JFIF converts them.
#include <gtest/gtest.h>

#include <wingdi.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/pictures.h"

using gdi_test::DibCanvas;

namespace {

struct Ycc {
  uint8_t y, cb, cr;
};

// JFIF section 7, worked out here in floating point.
void ExpectColourOf(const uint8_t* bgr, Ycc c, const char* where) {
  const double r = c.y + 1.402 * (c.cr - 128);
  const double g = c.y - 0.344136 * (c.cb - 128) - 0.714136 * (c.cr - 128);
  const double b = c.y + 1.772 * (c.cb - 128);
  auto clamp = [](double v) { return std::min(255.0, std::max(0.0, v)); };
  EXPECT_NEAR(bgr[0], clamp(b), 1.0) << where;
  EXPECT_NEAR(bgr[1], clamp(g), 1.0) << where;
  EXPECT_NEAR(bgr[2], clamp(r), 1.0) << where;
}

BITMAPINFO PlanarInfo(int width, int height, DWORD fourcc) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 12;
  info.bmiHeader.biCompression = fourcc;
  return info;
}

struct PlanarCase {
  const char* name;
  DWORD fourcc;
  int chromaX;
  int chromaY;
  int bits;       // of the target
  int shrink;     // the target is the picture's size divided by this
  bool topDown;   // the target's orientation
};

class PlanarDib : public ::testing::TestWithParam<PlanarCase> {};

// Four quadrants of four colours (grey for J400): each lands in its own quadrant of the target.
TEST_P(PlanarDib, QuadrantsKeepTheirColourAndPlace) {
  const PlanarCase& c = GetParam();
  const bool grey = c.fourcc == BI_J400;
  const int width = 64, height = 48;  // multiples of every subsampling
  const Ycc colours[4] = {{100, 150, 90}, {200, 60, 180}, {40, 128, 128}, {160, 200, 40}};
  const int cw = width / c.chromaX, ch = height / c.chromaY;
  std::vector<uint8_t> bits(static_cast<size_t>(width) * height + (grey ? 0 : 2 * cw * ch));
  auto quadrant = [](int x, int y, int w, int h) { return (y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0); };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bits[static_cast<size_t>(y) * width + x] = colours[quadrant(x, y, width, height)].y;
  }
  if (!grey) {
    uint8_t* cb = bits.data() + static_cast<size_t>(width) * height;
    uint8_t* cr = cb + static_cast<size_t>(cw) * ch;
    for (int y = 0; y < ch; ++y) {
      for (int x = 0; x < cw; ++x) {
        cb[y * cw + x] = colours[quadrant(x, y, cw, ch)].cb;
        cr[y * cw + x] = colours[quadrant(x, y, cw, ch)].cr;
      }
    }
  }
  BITMAPINFO info = PlanarInfo(width, height, c.fourcc);  // top-down whatever the sign
  const int tw = width / c.shrink, th = height / c.shrink;
  DibCanvas target(tw, c.topDown ? -th : th, c.bits);
  ASSERT_TRUE(target.ok());
  SetStretchBltMode(target.dc(), HALFTONE);
  ASSERT_EQ(StretchDIBits(target.dc(), 0, 0, tw, th, 0, 0, width, height, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY),
            height);
  const int probes[4][2] = {{tw / 4, th / 4}, {3 * tw / 4, th / 4}, {tw / 4, 3 * th / 4}, {3 * tw / 4, 3 * th / 4}};
  for (int q = 0; q < 4; ++q) {
    Ycc expected = colours[q];
    if (grey) expected.cb = expected.cr = 128;
    const uint8_t* pixel = target.Pixel(probes[q][0], probes[q][1]);
    ExpectColourOf(pixel, expected, ("quadrant " + std::to_string(q)).c_str());
    if (c.bits == 32) {
      EXPECT_EQ(pixel[3], 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PlanarDib,
    ::testing::Values(PlanarCase{"J420", BI_J420, 2, 2, 24, 1, false}, PlanarCase{"J420_shrunk", BI_J420, 2, 2, 24, 2, false},
                      PlanarCase{"J420_topdown_32", BI_J420, 2, 2, 32, 2, true},
                      PlanarCase{"J422", BI_J422, 2, 1, 24, 2, false}, PlanarCase{"J444", BI_J444, 1, 1, 24, 1, true},
                      PlanarCase{"J444_shrunk_32", BI_J444, 1, 1, 32, 2, false},
                      PlanarCase{"J440", BI_J440, 1, 2, 24, 2, false}, PlanarCase{"J411", BI_J411, 4, 1, 24, 2, false},
                      PlanarCase{"J400", BI_J400, 1, 1, 24, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Only StretchDIBits reads them: a DIB section of that kind is refused, as is a planar DIB
// whose size its subsampling does not divide.
TEST(PlanarDib, IsASourceOnly) {
  BITMAPINFO info = PlanarInfo(16, 16, BI_J420);
  void* bits = nullptr;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  DibCanvas target(8, 8, 24);
  ASSERT_TRUE(target.ok());
  std::vector<uint8_t> planes(16 * 16 * 3 / 2, 128);
  info.bmiHeader.biWidth = 15;
  EXPECT_EQ(StretchDIBits(target.dc(), 0, 0, 8, 8, 0, 0, 15, 16, planes.data(), &info, DIB_RGB_COLORS, SRCCOPY), 0);
}

}  // namespace
