/*
 * Checks the checksum functions and the BMP and PNG encoders with a made-up picture whose pixels
 * follow a formula. TestPicture gives the same picture in two forms: a bottom-up DIB for the
 * encoders and top-down RGB as the expected result of decoding. Some tests read header fields and
 * chunks straight from the encoded bytes. Where an ffmpeg path is defined at build time, a further
 * test writes files and compares the pixels ffmpeg decodes from them.
 */
#include "sinks/image_encoders.h"

#include "byte_fields.h"
#include "graph_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace lumora::sinks;

using graphtest::Be32;
using graphtest::Le32;

// A bottom-up DIB whose pixel (x, y from the top) has R = 10x + y, G = 100 + y, B = 200 - x.
struct TestPicture {
  int32_t width;
  int32_t height;
  uint16_t bits;
  std::vector<uint8_t> dib;

  // Every byte starts as 0xEE, so row padding and the fourth byte of 32-bit pixels keep a value
  // that is easy to tell from zero. Five 24-bit pixels take 15 bytes and are padded to a stride of
  // 16.
  TestPicture(int32_t w, int32_t h, uint16_t b) : width(w), height(h), bits(b), dib(DibStride(w, b) * h, 0xEE) {
    const size_t stride = DibStride(w, b);
    for (int32_t y = 0; y < h; ++y) {
      // The top row is stored last: with h = 3, y = 0 goes to stored row 2 and y = 2 to stored row
      // 0.
      uint8_t* row = dib.data() + static_cast<size_t>(h - 1 - y) * stride;
      for (int32_t x = 0; x < w; ++x) {
        uint8_t* px = row + static_cast<size_t>(x) * (b / 8);
        // DIB pixels are stored blue, green, red. The casts wrap modulo 256, so x = 30, y = 0
        // gives a red of 300 - 256 = 44; Rgb24 wraps the same way and still matches.
        px[0] = static_cast<uint8_t>(200 - x);
        px[1] = static_cast<uint8_t>(100 + y);
        px[2] = static_cast<uint8_t>(10 * x + y);
      }
    }
  }
  // The frame points into dib and owns nothing, so the picture must outlive it.
  DibFrame Frame() const { return DibFrame{width, height, bits, dib.data(), dib.size()}; }
  // The picture as rgb24, top row first: what a decoder gives back.
  std::string Rgb24() const {
    std::string out;
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        out.push_back(static_cast<char>(10 * x + y));
        out.push_back(static_cast<char>(100 + y));
        out.push_back(static_cast<char>(200 - x));
      }
    }
    return out;
  }
};

TEST(ChecksumTest, KnownVectors) {
  const char* digits = "123456789";
  EXPECT_EQ(0xCBF43926u, Crc32(reinterpret_cast<const uint8_t*>(digits), 9));
  const char* word = "Wikipedia";
  EXPECT_EQ(0x11E60398u, Adler32(reinterpret_cast<const uint8_t*>(word), 9));
  // Adler-32 starts from 1, which is therefore the sum of no bytes. The length of 0 allows the
  // null pointer.
  EXPECT_EQ(1u, Adler32(nullptr, 0));
}

TEST(BmpEncoderTest, HeadersDescribeTheRows) {
  const TestPicture picture(5, 3, 24);
  const std::vector<uint8_t> bmp = EncodeBmp(picture.Frame());
  // A 14-byte file header and a 40-byte info header make 54. The rows are 3 * 16 = 48 bytes, so
  // the file has 102.
  ASSERT_EQ(54u + picture.dib.size(), bmp.size());
  EXPECT_EQ('B', bmp[0]);
  EXPECT_EQ('M', bmp[1]);
  EXPECT_EQ(bmp.size(), Le32(bmp, 2));
  EXPECT_EQ(54u, Le32(bmp, 10));
  EXPECT_EQ(40u, Le32(bmp, 14));
  EXPECT_EQ(5u, Le32(bmp, 18));
  EXPECT_EQ(3u, Le32(bmp, 22));
  EXPECT_EQ(24, bmp[28]);
  // The rows are expected byte for byte, padding and bottom-up order included.
  EXPECT_EQ(0, std::memcmp(bmp.data() + 54, picture.dib.data(), picture.dib.size()));
}

TEST(BmpEncoderTest, RefusesWhatItCannotEncode) {
  const TestPicture picture(5, 3, 24);
  DibFrame short_ = picture.Frame();
  // One byte less than the rows need must be refused, as encoding it would read past the given
  // size. An empty vector is how the encoders report failure.
  short_.size -= 1;
  EXPECT_TRUE(EncodeBmp(short_).empty());
  DibFrame paletted = picture.Frame();
  paletted.bitCount = 8;
  EXPECT_TRUE(EncodeBmp(paletted).empty());
  EXPECT_TRUE(EncodePng(DibFrame{}).empty());
}

TEST(PngEncoderTest, ChunksCarryValidChecksums) {
  const TestPicture picture(4, 2, 32);
  const std::vector<uint8_t> png = EncodePng(picture.Frame());
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(0x89, png[0]);
  EXPECT_EQ('P', png[1]);
  std::vector<std::string> types;
  size_t at = 8;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence 12 bytes
  // besides the data. The first one follows the 8-byte signature.
  while (at + 12 <= png.size()) {
    const uint32_t length = Be32(png, at);
    // Has to be an ASSERT: a wrong length would send the reads below past the end of the buffer.
    ASSERT_LE(at + 12 + length, png.size());
    types.emplace_back(reinterpret_cast<const char*>(png.data() + at + 4), 4);
    // The checksum covers the type and the data but not the length field, so it starts at offset 4
    // and spans 4 + length bytes.
    EXPECT_EQ(Be32(png, at + 8 + length), Crc32(png.data() + at + 4, 4 + length)) << types.back();
    at += 12 + length;
  }
  EXPECT_EQ(png.size(), at);
  EXPECT_EQ((std::vector<std::string>{"IHDR", "IDAT", "IEND"}), types);
  // The header chunk's data starts at 8 + 4 + 4 = 16, with the width first and the height at 20.
  EXPECT_EQ(4u, Be32(png, 16));
  EXPECT_EQ(2u, Be32(png, 20));
}

// A picture larger than one stored deflate block (65535 bytes) needs several.
TEST(PngEncoderTest, LargePictureSpansSeveralBlocks) {
  const TestPicture picture(200, 120, 24);
  const std::vector<uint8_t> png = EncodePng(picture.Frame());
  // The raw pixels are 72000 bytes, over the 65535 a stored block can hold. Stored blocks do not
  // compress, so the file must be larger than the pixels.
  EXPECT_GT(png.size(), 200u * 120u * 3u);
}

#if defined(FFMPEG_EXECUTABLE)
// ffmpeg decodes what we wrote back to the same pixels.
class DecoderTest : public ::testing::TestWithParam<std::tuple<uint16_t, bool>> {};

TEST_P(DecoderTest, FfmpegDecodesThePixels) {
  const auto [bits, png] = GetParam();
  graphtest::TempFolder folder;
  // Seven 24-bit pixels take 21 bytes, so these rows have padding that a decoder must skip. Width
  // and height differ, which would show them swapped.
  const TestPicture picture(7, 5, bits);
  const std::string path = folder.path() + (png ? "/picture.png" : "/picture.bmp");
  ASSERT_TRUE(WriteWholeFile(path, png ? EncodePng(picture.Frame()) : EncodeBmp(picture.Frame())));
  const std::string decoded = graphtest::CommandOutput(std::string(FFMPEG_EXECUTABLE) + " -v error -i '" + path +
                                                       "' -f rawvideo -pix_fmt rgb24 - 2>/dev/null");
  EXPECT_EQ(picture.Rgb24(), decoded);
}

// Two bit depths times two formats give four cases; false stands for BMP and true for PNG.
INSTANTIATE_TEST_SUITE_P(Formats, DecoderTest,
                         ::testing::Combine(::testing::Values(uint16_t{24}, uint16_t{32}), ::testing::Bool()));
#endif

}  // namespace
