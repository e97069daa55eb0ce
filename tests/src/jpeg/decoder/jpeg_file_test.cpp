// Decoding a picture held in memory into the decoder's bitmap block: the same pixels djpeg
// writes for every sampling, size and progressive picture, both pixel sizes and row orders;
// the libjpeg source manager's treatment of short and empty input; and the header probe.
#include <gtest/gtest.h>

#include <cstring>

#include "jpeg/decoder/jpeg_decoder_dib.h"
#include "jpeg/codec/jpeg_file.h"
#include "jpeg/codec/jpeg_memory_source.h"
#include "jpeg_test_support.h"

namespace jpegtest {
namespace {

struct DecodeCase {
  const char* picture;
  int bitCount;
  bool firstRowFirst;
};

std::string CaseName(const ::testing::TestParamInfo<DecodeCase>& info) {
  return std::string("p") + info.param.picture + "_" + std::to_string(info.param.bitCount) +
         (info.param.firstRowFirst ? "_FirstRowFirst" : "_LastRowFirst");
}

class DecodeLikeDjpeg : public ::testing::TestWithParam<DecodeCase> {};

// The frame is exactly djpeg's output (same IDCT, same upsampling) laid out as the bitmap.
TEST_P(DecodeLikeDjpeg, PixelsEqualDjpegOutput) {
  const DecodeCase& c = GetParam();
  const std::vector<BYTE> jpeg = ReadBytes(Fixture(std::string(c.picture) + ".jpg"));
  const Pnm reference = ReadPnm(Fixture(std::string(c.picture) + ".pnm"));
  ASSERT_FALSE(jpeg.empty());
  ASSERT_GT(reference.width, 0);
  LONG width = 0, height = 0;
  BYTE* block = CJpegFile::JpegStreamToRGB(jpeg.data(), static_cast<DWORD>(jpeg.size()),
                                           JpegDecodeOptions{c.firstRowFirst, c.bitCount == 24}, &width, &height);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(width, reference.width);
  EXPECT_EQ(height, reference.height);
  const BITMAPINFOHEADER* header = DibHeader(block);
  EXPECT_EQ(header->biSize, 40u);
  EXPECT_EQ(header->biWidth, reference.width);
  EXPECT_EQ(header->biHeight, reference.height);
  EXPECT_EQ(header->biPlanes, 1);
  EXPECT_EQ(header->biBitCount, c.bitCount);
  EXPECT_EQ(header->biCompression, static_cast<DWORD>(BI_RGB));
  const std::vector<BYTE> expected = ExpectedFrame(reference, c.bitCount, c.firstRowFirst);
  ASSERT_EQ(header->biSizeImage, expected.size());
  EXPECT_EQ(0, std::memcmp(DibBits(block), expected.data(), expected.size()));
  delete[] block;
}

const char* const kPictures[] = {
    "320x240_420",  "320x240_422",  "320x240_444",  "320x240_grey",  "320x240_progressive",
    "640x480_420",  "640x480_422",  "640x480_444",  "640x480_grey",  "640x480_progressive",
    "1280x960_420", "1280x960_422", "1280x960_444", "1280x960_grey", "1280x960_progressive",
    "333x201_420",  "333x201_422",  "333x201_444",  "333x201_grey",  "333x201_progressive",
    "truncated",
};

std::vector<DecodeCase> Cases() {
  std::vector<DecodeCase> cases;
  for (const char* picture : kPictures) {
    cases.push_back({picture, 24, true});
    cases.push_back({picture, 32, true});
  }
  // The other row order, once per sampling.
  for (const char* picture : {"333x201_420", "640x480_422", "320x240_grey"}) {
    cases.push_back({picture, 24, false});
    cases.push_back({picture, 32, false});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Pictures, DecodeLikeDjpeg, ::testing::ValuesIn(Cases()), CaseName);

// Inverted CMYK as Adobe writes it: the library hands back the inks, the decoder converts.
TEST(DecodeCmyk, InvertedCmykBecomesInkTimesBlack) {
  constexpr int kWidth = 32, kHeight = 16;
  std::vector<BYTE> inks(kWidth * kHeight * 4);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    inks[i * 4 + 0] = 255;                            // no cyan: red = K
    inks[i * 4 + 1] = static_cast<BYTE>(i < 256 ? 0 : 255);
    inks[i * 4 + 2] = 128;
    inks[i * 4 + 3] = 200;
  }
  const std::vector<BYTE> encoded = EncodeCmykJpeg(inks, kWidth, kHeight, 100);

  LONG width = 0, height = 0;
  BYTE* block = CJpegFile::JpegStreamToRGB(encoded.data(), static_cast<DWORD>(encoded.size()),
                                           JpegDecodeOptions{TRUE, TRUE}, &width, &height);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(width, kWidth);
  const BYTE* first = DibBits(block);  // first row, first pixel: C 255, M 0, Y 128, K 200
  EXPECT_NEAR(first[2], 200, 3);       // red = C x K / 255
  EXPECT_NEAR(first[1], 0, 3);         // green = M x K / 255
  EXPECT_NEAR(first[0], 100, 3);       // blue = Y x K / 255
  const BYTE* last = DibBits(block) + DibStride(kWidth, 24) * (kHeight - 1);  // M 255 there
  EXPECT_NEAR(last[1], 200, 3);
  EXPECT_NEAR(last[2], 200, 3);
  delete[] block;
}

struct RefusedCase {
  const char* name;
  std::vector<BYTE> bytes;
};

class DecodeRefuses : public ::testing::TestWithParam<RefusedCase> {};

// Nothing at all, no JPEG, or a broken header: the library's error exit returns no bitmap.
TEST_P(DecodeRefuses, ReturnsNoBitmap) {
  const std::vector<BYTE>& bytes = GetParam().bytes;
  LONG width = -1, height = -1;
  BYTE* block = CJpegFile::JpegStreamToRGB(bytes.empty() ? nullptr : bytes.data(), static_cast<DWORD>(bytes.size()),
                                           JpegDecodeOptions{TRUE, TRUE}, &width, &height);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(width, -1) << "outputs untouched";
  delete[] block;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DecodeRefuses,
    ::testing::Values(RefusedCase{"Empty", {}}, RefusedCase{"NotJpeg", {0x00, 0xFF, 0xD8, 0x01, 0x02}},
                      RefusedCase{"EoiOnly", {0xFF, 0xD9}}, RefusedCase{"App5Only", {0xFF, 0xE5, 0x00, 0x04, 0x00, 0x00}},
                      RefusedCase{"CorruptHeader", ReadBytes(Fixture("corrupt_header.jpg"))}),
    [](const auto& info) { return std::string(info.param.name); });

// Data overwritten in the middle of the scan still decodes to a whole frame.
TEST(DecodeCorrupt, DamagedScanStillGivesAWholeFrame) {
  const std::vector<BYTE> jpeg = ReadBytes(Fixture("corrupt_scan.jpg"));
  LONG width = 0, height = 0;
  BYTE* block = CJpegFile::JpegStreamToRGB(jpeg.data(), static_cast<DWORD>(jpeg.size()), JpegDecodeOptions{TRUE, TRUE},
                                           &width, &height);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  delete[] block;
}

// A header claiming a frame no host could hold is refused as an allocation failure, before
// the library allocates anything for it.
TEST(DecodeHuge, FrameBeyondTheLimitIsRefused) {
  std::vector<BYTE> jpeg = ReadBytes(Fixture("320x240_420.jpg"));
  for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
      jpeg[i + 5] = 0xFF;
      jpeg[i + 6] = 0xD0;
      jpeg[i + 7] = 0xFF;
      jpeg[i + 8] = 0xD0;
      break;
    }
  }
  lumora::platform::DebugOutputCapture capture;
  LONG width = 0, height = 0;
  BYTE* block = CJpegFile::JpegStreamToRGB(jpeg.data(), static_cast<DWORD>(jpeg.size()), JpegDecodeOptions{TRUE, FALSE},
                                           &width, &height);
  EXPECT_EQ(block, nullptr);
  EXPECT_TRUE(capture.Contains("#1296 NULL_POINT_WRITER_CATTCH_2"));
  delete[] block;
}

// The probe the stream analyser uses reads only the header.
TEST(HeaderProbe, GivesTheSizeFromTheHeaderAlone) {
  std::vector<BYTE> jpeg = ReadBytes(Fixture("333x201_progressive.jpg"));
  jpeg.resize(jpeg.size() / 3);  // the scans are not needed
  LONG width = 0, height = 0;
  EXPECT_TRUE(JpegReadHeaderSize(jpeg.data(), static_cast<DWORD>(jpeg.size()), &width, &height));
  EXPECT_EQ(width, 333);
  EXPECT_EQ(height, 201);
  const BYTE notJpeg[] = {'h', 'e', 'l', 'l', 'o'};
  width = height = 7;
  EXPECT_FALSE(JpegReadHeaderSize(notJpeg, sizeof(notJpeg), &width, &height));
  EXPECT_FALSE(JpegReadHeaderSize(nullptr, 0, &width, &height));
  EXPECT_EQ(width, 7);
}

// The source manager hands the picture over in 4 KiB steps, skips across steps, and ends a
// short picture with a warning and a fake EOI marker (the library then stops cleanly).
TEST(MemorySource, FillsInStepsSkipsAndEndsShortInputWithEoi) {
  std::vector<BYTE> data(10000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7);
  jpeg_decompress_struct cinfo{};
  JpegErrorManager error;
  cinfo.err = JpegErrorManagerInit(&error);
  jpeg_create_decompress(&cinfo);
  JpegMemorySourceSetup(&cinfo, data.data(), static_cast<DWORD>(data.size()));
  jpeg_source_mgr* source = cinfo.src;
  source->init_source(&cinfo);
  ASSERT_TRUE(source->fill_input_buffer(&cinfo));
  EXPECT_EQ(source->bytes_in_buffer, 4096u);
  EXPECT_EQ(source->next_input_byte[1], data[1]);
  source->skip_input_data(&cinfo, 5000);  // across into the second step
  EXPECT_EQ(source->next_input_byte[0], data[5000]);
  EXPECT_EQ(source->bytes_in_buffer, 8192u - 5000u);
  source->skip_input_data(&cinfo, static_cast<long>(source->bytes_in_buffer));
  ASSERT_TRUE(source->fill_input_buffer(&cinfo));
  EXPECT_EQ(source->bytes_in_buffer, 10000u - 8192u);
  EXPECT_EQ(source->next_input_byte[0], data[8192]);
  lumora::platform::DebugOutputCapture capture;
  ASSERT_TRUE(source->fill_input_buffer(&cinfo));
  ASSERT_EQ(source->bytes_in_buffer, 2u);
  EXPECT_EQ(source->next_input_byte[0], 0xFF);
  EXPECT_EQ(source->next_input_byte[1], 0xD9);
  EXPECT_TRUE(capture.Contains("Premature end of JPEG file"));
  // A second set-up on the same object starts over.
  JpegMemorySourceSetup(&cinfo, data.data() + 100, 50);
  EXPECT_EQ(cinfo.src, source);
  EXPECT_EQ(source->bytes_in_buffer, 0u);
  source->init_source(&cinfo);
  ASSERT_TRUE(source->fill_input_buffer(&cinfo));
  EXPECT_EQ(source->bytes_in_buffer, 50u);
  EXPECT_EQ(source->next_input_byte[0], data[100]);
  jpeg_destroy_decompress(&cinfo);
}

}  // namespace
}  // namespace jpegtest

namespace jpegtest {
namespace {

// libjpeg's longest message (JMSG_LENGTH_MAX with its zero) reaches the debugger output whole,
// behind the prefix and before the line break.
void LongestMessage(j_common_ptr, char* buffer) {
  std::memset(buffer, 'm', JMSG_LENGTH_MAX - 1);
  buffer[JMSG_LENGTH_MAX - 1] = '\0';
}

TEST(ErrorManager, LongestLibraryMessageGoesOutWhole) {
  JpegErrorManager manager;
  jpeg_decompress_struct cinfo{};
  cinfo.err = JpegErrorManagerInit(&manager);
  manager.pub.format_message = LongestMessage;
  lumora::platform::DebugOutputCapture capture;
  (*manager.pub.output_message)(reinterpret_cast<j_common_ptr>(&cinfo));
  EXPECT_TRUE(capture.Contains("libjpeg: " + std::string(JMSG_LENGTH_MAX - 1, 'm')));
}

}  // namespace
}  // namespace jpegtest
