/*
 * Checks how device-independent bitmaps are created, described, filled and read back. A table of
 * formats goes through CreateDIBSection to see which are accepted, then one section is inspected
 * with GetObject. The remaining tests push rows in with SetDIBits or SetDIBitsToDevice and look at
 * where they land, mixing bottom-up and top-down layouts so that a flipped row shows. Each test
 * makes its own bitmaps and passes no handle on to another.
 */
#include <gtest/gtest.h>

#include <wingdi.h>

#include "support/pictures.h"

namespace {

constexpr DWORD FourCC(char a, char b, char c, char d) {
  // The cast through BYTE keeps a negative char from sign-extending over the higher bytes. The
  // first character lands in the lowest byte, so Y, V, 1, 2 gives 0x32315659.
  return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
         (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}

struct FormatCase {
  const char* name;
  WORD bits;
  DWORD compression;
  bool accepted;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class DibSectionFormat : public ::testing::TestWithParam<FormatCase> {};

// Only uncompressed RGB layouts make DIB sections; the overlay relies on YV12 being refused.
TEST_P(DibSectionFormat, IsAcceptedOnlyForRgbLayouts) {
  const FormatCase& c = GetParam();
  BITMAPINFO info = gdi_test::DibInfo(64, 48, c.bits);
  info.bmiHeader.biCompression = c.compression;
  // Starts non-null so that a refused format must actively clear the pointer; starting from null
  // would hide a call that leaves it alone.
  void* bits = reinterpret_cast<void*>(1);
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  EXPECT_EQ(bitmap != nullptr, c.accepted);
  EXPECT_EQ(bits != nullptr, c.accepted);
  if (bitmap != nullptr) {
    EXPECT_TRUE(DeleteObject(bitmap));
  }
}

// Depth matters as well as compression: OneBit is BI_RGB and still refused, while Jpeg has an
// accepted depth and fails on its compression.
INSTANTIATE_TEST_SUITE_P(Formats, DibSectionFormat,
                         ::testing::Values(FormatCase{"Rgb24", 24, BI_RGB, true}, FormatCase{"Rgb32", 32, BI_RGB, true},
                                           FormatCase{"Yv12", 12, FourCC('Y', 'V', '1', '2'), false},
                                           FormatCase{"Yuy2", 16, FourCC('Y', 'U', 'Y', '2'), false},
                                           FormatCase{"Jpeg", 24, BI_JPEG, false}, FormatCase{"Rle8", 8, BI_RLE8, false},
                                           FormatCase{"OneBit", 1, BI_RGB, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows are padded to 4 bytes and a new section is all zeros; GetObject reports it as Windows
// lays it out.
TEST(DibSection, DescribesItselfWithPaddedRowsAndKeepsItsOrientation) {
  BITMAPINFO info = gdi_test::DibInfo(3, -5, 24);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  DIBSECTION ds{};
  ASSERT_EQ(GetObject(bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidth, 3);
  EXPECT_EQ(ds.dsBm.bmHeight, 5);
  // Three pixels of 24 bits take 9 bytes, padded to 12; five such rows make the 60 bytes of
  // biSizeImage. bmHeight is the plain row count, while biHeight keeps the minus sign that marks
  // top-down rows.
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBmih.biHeight, -5);
  EXPECT_EQ(ds.dsBmih.biSizeImage, 60u);
  const auto* bytes = static_cast<const uint8_t*>(bits);
  EXPECT_TRUE(std::all_of(bytes, bytes + 60, [](uint8_t b) { return b == 0; }));
  BITMAP bm{};
  EXPECT_EQ(GetObject(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
  // A null buffer asks only for the size needed, which for a section is the full DIBSECTION,
  // although the call above also accepts the shorter BITMAP.
  EXPECT_EQ(GetObject(bitmap, 0, nullptr), static_cast<int>(sizeof(DIBSECTION)));
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(DibBits, SetAndGetDIBitsConvertBetween24And32Bits) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 5, 3);
  ASSERT_NE(bitmap, nullptr);
  BITMAPINFO in = gdi_test::DibInfo(5, 3, 24);  // bottom-up
  // Five 24-bit pixels are 15 bytes, padded to 16 per row.
  std::vector<uint8_t> rows(16 * 3, 0);
  rows[0] = 1, rows[1] = 2, rows[2] = 3;  // bottom-left pixel
  ASSERT_EQ(SetDIBits(dc, bitmap, 0, 3, rows.data(), &in, DIB_RGB_COLORS), 3);

  BITMAPINFO out = gdi_test::DibInfo(5, -3, 32);  // top-down
  // The 0xEE filler makes the zero expected in back[0] prove that the call wrote there.
  std::vector<uint8_t> back(5 * 4 * 3, 0xEE);
  ASSERT_EQ(GetDIBits(dc, bitmap, 0, 3, back.data(), &out, DIB_RGB_COLORS), 3);
  // The output is top-down, so the bottom row is the third one, at byte 40.
  const uint8_t* bottomLeft = &back[2 * 5 * 4];
  EXPECT_EQ(bottomLeft[0], 1);
  EXPECT_EQ(bottomLeft[1], 2);
  EXPECT_EQ(bottomLeft[2], 3);
  EXPECT_EQ(back[0], 0);

  BITMAPINFO query{};
  // With biBitCount left at zero and no buffer, GetDIBits fills in the header instead of copying
  // pixels.
  query.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_NE(GetDIBits(dc, bitmap, 0, 0, nullptr, &query, DIB_RGB_COLORS), 0);
  EXPECT_EQ(query.bmiHeader.biWidth, 5);
  EXPECT_EQ(query.bmiHeader.biHeight, 3);
  EXPECT_EQ(query.bmiHeader.biBitCount, 32);
  EXPECT_EQ(query.bmiHeader.biSizeImage, 60u);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(dc));
}

// SetDIBitsToDevice draws the band of lines it is given, bottom-up lines counted from the
// bottom.
TEST(DibBits, SetDIBitsToDeviceDrawsOnlyTheGivenBand) {
  gdi_test::DibCanvas target(2, -4, 32);
  ASSERT_TRUE(target.ok());
  BITMAPINFO info = gdi_test::DibInfo(2, 4, 32);
  std::vector<uint8_t> band(2 * 4 * 2, 0x55);  // DIB lines 1 and 2
  // The 1 and 2 after the source origin are the first line and the line count. With four lines in
  // all, line n is drawn at y = 3 - n.
  ASSERT_EQ(SetDIBitsToDevice(target.dc(), 0, 0, 2, 4, 0, 0, 1, 2, band.data(), &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(target.Pixel(0, 0)[0], 0);     // line 3
  EXPECT_EQ(target.Pixel(0, 1)[0], 0x55);  // line 2
  EXPECT_EQ(target.Pixel(1, 2)[0], 0x55);  // line 1
  EXPECT_EQ(target.Pixel(0, 3)[0], 0);     // line 0
}

}  // namespace
