// Fitting a decoded picture to the output size: StretchDib on bitmap blocks, and the kept
// sections of the decoder's stretcher when the stretch switch changes between frames.
#include <gtest/gtest.h>

#include <cstring>

#include "jpeg/decoder/jpeg_decoder_dib.h"
#include "jpeg/decoder/jpeg_decoder_stretch.h"
#include "jpeg/codec/jpeg_file.h"
#include "jpeg_test_support.h"

namespace jpegtest {
namespace {

BYTE* Decode(const char* picture, BOOL bits24) {
  const std::vector<BYTE> jpeg = ReadBytes(Fixture(picture));
  LONG width = 0, height = 0;
  return CJpegFile::JpegStreamToRGB(jpeg.data(), static_cast<DWORD>(jpeg.size()), JpegDecodeOptions{TRUE, bits24},
                                    &width, &height);
}

double Mean(const BYTE* bytes, size_t count) {
  double sum = 0;
  for (size_t i = 0; i < count; ++i) sum += bytes[i];
  return sum / count;
}

TEST(StretchDib, ScalesABlockToTheTargetSizeKeepingItsMeanColour) {
  for (BOOL bits24 : {TRUE, FALSE}) {
    BYTE* source = Decode("320x240_444.jpg", bits24);
    ASSERT_NE(source, nullptr);
    const double sourceMean = Mean(DibBits(source), DibHeader(source)->biSizeImage);
    BYTE* result = StretchDib(source, StretchTarget{640, 480, TRUE}, 320, 240);  // takes the source
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(DibHeader(result)->biWidth, 640);
    EXPECT_EQ(DibHeader(result)->biHeight, 480);
    EXPECT_EQ(DibHeader(result)->biBitCount, bits24 ? 24 : 32);
    EXPECT_EQ(DibHeader(result)->biSizeImage, 640u * 480u * (bits24 ? 3u : 4u));
    EXPECT_NEAR(Mean(DibBits(result), DibHeader(result)->biSizeImage), sourceMean, 1.0);
    delete[] result;
  }
}

// A larger picture placed unscaled is clipped to the target; an odd width's row padding is
// not carried into the target.
TEST(StretchDib, PlacesALargerOddPictureClipped) {
  BYTE* source = Decode("333x201_420.jpg", TRUE);
  ASSERT_NE(source, nullptr);
  std::vector<BYTE> picture(DibBits(source), DibBits(source) + DibHeader(source)->biSizeImage);
  BYTE* result = StretchDib(source, StretchTarget{320, 160, FALSE}, 333, 201);
  ASSERT_NE(result, nullptr);
  size_t wrong = 0;
  for (size_t row = 0; row < 160; ++row) {
    wrong += std::memcmp(DibBits(result) + row * 960, &picture[row * DibStride(333, 24)], 960) != 0;
  }
  EXPECT_EQ(wrong, 0u);
  delete[] result;
}

// The stretcher keeps its sections between frames: placing after scaling must not leave the
// scaled picture's pixels around the placed one.
TEST(Stretcher, PlacingAfterScalingLeavesNothingOfTheScaledFrame) {
  BYTE* picture = Decode("320x240_420.jpg", TRUE);
  ASSERT_NE(picture, nullptr);
  CJpegStretcher stretcher;
  for (BOOL stretch : {TRUE, FALSE}) {
    BYTE* bits = stretcher.Prepare(320, 240, StretchTarget{640, 480, stretch}, 24);
    ASSERT_NE(bits, nullptr);
    std::memcpy(bits, DibBits(picture), DibHeader(picture)->biSizeImage);
    const BYTE* target = stretcher.Fit();
    size_t outside = 0;
    for (size_t row = 0; row < 480; ++row) {
      for (size_t column = 0; column < 640 * 3; ++column) {
        if (row >= 240 || column >= 320 * 3) outside += target[row * 640 * 3 + column] != 0;
      }
    }
    if (stretch) {
      EXPECT_GT(outside, 0u);
    } else {
      EXPECT_EQ(outside, 0u);
    }
  }
  delete[] picture;
}

}  // namespace
}  // namespace jpegtest
