// JPEG frames through the decoder: every picture byte for byte as djpeg -bmp decodes it, in
// both row orders (cjpeg's and ffmpeg's pictures of each sampling, greyscale, progressive, odd
// sizes, truncated and corrupt data), CMYK as the JPEG family converts it, scaled pictures
// close to ffmpeg's area scaler, the output sample's probe for 24 or 32 bits, and pictures
// refused: data libjpeg cannot read (with its "JPEG Fatal Error" line) and unscaled pictures
// larger than the picture buffers.
#include <gtest/gtest.h>

#include <debugapi.h>

#include <chrono>
#include <string>

#include "decoder_test_support.h"
#include "jpeg/codec/jpeg_file.h"
#include "jpeg/decoder/jpeg_decoder_dib.h"

namespace qmxdectest {
namespace {

using lumora::sinks::CapturedSample;

class JpegPath : public DecoderGraph {
 protected:
  // One JPEG frame; the sample it became (an empty record when none came within 10 s).
  CapturedSample Play(const std::vector<BYTE>& jpeg) {
    const size_t before = sink_->SampleCount();
    next_ += 10;
    EXPECT_EQ(S_OK, Push(Frame(jpeg, 0x10, {next_}, kFastRate, true)));
    const std::vector<CapturedSample> samples = WaitForDelivered(1, before);
    return samples.empty() ? CapturedSample{} : samples[0];
  }
  CapturedSample PlayFixture(const std::string& name) { return Play(jpegtest::ReadBytes(Fixture("jpeg/" + name))); }
  uint32_t next_ = 1400000000;
};

struct PictureCase {
  const char* name;
  bool bottomUp;
};

class LikeDjpeg : public JpegPath, public testing::WithParamInterface<PictureCase> {};

TEST_P(LikeDjpeg, EveryPictureByteAsDjpegDecodesIt) {
  const PictureCase& c = GetParam();
  ASSERT_EQ(S_OK, decoder_->put_Stretch(0));
  ASSERT_EQ(S_OK, decoder_->put_OutputSize(1280, 960));
  ASSERT_EQ(S_OK, decoder_->put_BottomUp(c.bottomUp ? 1 : 0));
  Start();
  const std::vector<BYTE> expected = BmpAsFrame(Fixture(std::string("jpeg/") + c.name + ".bmp"), c.bottomUp);
  ASSERT_FALSE(expected.empty()) << "no djpeg decoding of " << c.name;
  const CapturedSample frame = PlayFixture(std::string(c.name) + ".jpg");
  EXPECT_EQ(frame.bufferSize, 1280 * 960 * 3);
  ASSERT_EQ(frame.data.size(), expected.size());
  EXPECT_TRUE(frame.data == expected);
}

std::vector<PictureCase> DjpegCases() {
  std::vector<PictureCase> cases;
  for (const char* name : {"320x240_420", "640x480_422", "333x201_444", "333x201_420", "1280x960_grey",
                           "333x201_grey", "640x480_progressive", "ffmpeg_720x480_yuvj420p", "ffmpeg_333x201_yuvj422p",
                           "ffmpeg_333x201_yuvj444p", "truncated", "corrupt_scan"}) {
    cases.push_back({name, true});
    cases.push_back({name, false});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Pictures, LikeDjpeg, testing::ValuesIn(DjpegCases()),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                           return std::string(info.param.name) + (info.param.bottomUp ? "_BottomUp" : "_TopDown");
                         });

struct ScaleCase {
  const char* name;
  LONG width, height;
};

class Scaled : public JpegPath, public testing::WithParamInterface<ScaleCase> {};

// HALFTONE scaling lands close to ffmpeg's area scaler on djpeg's decoding: a small mean
// difference and almost no pixel far off (an edge in the wrong place would be).
TEST_P(Scaled, CloseToFfmpegsAreaScaler) {
  const ScaleCase& c = GetParam();
  ASSERT_EQ(S_OK, decoder_->put_OutputSize(c.width, c.height));
  ASSERT_EQ(S_OK, decoder_->put_BottomUp(0));  // rows top first, as ffmpeg writes them
  Start();
  const std::vector<BYTE> reference = jpegtest::ReadBytes(
      Fixture("jpeg/" + std::string(c.name) + "_area_" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".bgr"));
  ASSERT_EQ(reference.size(), static_cast<size_t>(c.width) * c.height * 3);
  const CapturedSample frame = PlayFixture(std::string(c.name) + ".jpg");
  ASSERT_EQ(frame.data.size(), reference.size());
  const Closeness closeness = Compare(frame.data, reference);
  EXPECT_LT(closeness.meanDifference, 2.0);
  EXPECT_LT(closeness.farShare, 0.002);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Scaled,
                         testing::Values(ScaleCase{"640x480_420", 720, 480}, ScaleCase{"1280x960_444", 720, 576},
                                         ScaleCase{"333x201_422", 640, 480},
                                         ScaleCase{"ffmpeg_720x480_yuvj422p", 640, 480}),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// A CMYK picture (libjpeg's 4 components), made here with libjpeg.
std::vector<BYTE> CmykJpeg() {
  constexpr int kWidth = 48, kHeight = 32;
  std::vector<BYTE> inks(kWidth * kHeight * 4);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    inks[i * 4 + 0] = static_cast<BYTE>(i * 7);
    inks[i * 4 + 1] = static_cast<BYTE>(255 - i);
    inks[i * 4 + 2] = 128;
    inks[i * 4 + 3] = static_cast<BYTE>(200 + i % 50);
  }
  return jpegtest::EncodeCmykJpeg(inks, kWidth, kHeight, 75);
}

// Four components are converted as the JPEG family's decoder converts them.
TEST_F(JpegPath, CmykPicturesAreConvertedAsTheJpegDecoderDoes) {
  ASSERT_EQ(S_OK, decoder_->put_Stretch(0));
  Start();
  const std::vector<BYTE> jpeg = CmykJpeg();
  for (const bool bottomUp : {true, false}) {
    ASSERT_EQ(S_OK, decoder_->put_BottomUp(bottomUp ? 1 : 0));
    LONG width = 0, height = 0;
    BYTE* block = CJpegFile::JpegStreamToRGB(jpeg.data(), static_cast<DWORD>(jpeg.size()),
                                             JpegDecodeOptions{bottomUp ? FALSE : TRUE, TRUE}, &width, &height);
    ASSERT_NE(block, nullptr);
    const std::vector<BYTE> expected(DibBits(block), DibBits(block) + DibHeader(block)->biSizeImage);
    delete[] block;
    const CapturedSample frame = Play(jpeg);
    EXPECT_TRUE(frame.data == expected) << (bottomUp ? "bottom-up" : "top-down");
  }
}

// Data libjpeg cannot read writes the library's message in a "JPEG Fatal Error" line to
// standard output and yields no picture; the next frame decodes.
TEST_F(JpegPath, DataLibjpegRefusesWritesTheFatalErrorLineAndYieldsNothing) {
  Start();
  for (const std::vector<BYTE>& junk : {jpegtest::ReadBytes(Fixture("jpeg/corrupt_header.jpg")),
                                        std::vector<BYTE>{0x00, 0x11, 0x22, 0x33}}) {
    testing::internal::CaptureStdout();
    next_ += 10;
    EXPECT_EQ(S_OK, Push(Frame(junk, 0x10, {next_}, kFastRate, true)));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.rfind("JPEG Fatal Error(", 0), 0u) << output;
    EXPECT_EQ(output.back(), '\n');
    EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line";
    EXPECT_EQ(QueueCount(), 0);
  }
  EXPECT_EQ(PlayFixture("320x240_420.jpg").data.size(), 720u * 480u * 3u);
}

// A sample of 4 bytes per output pixel switches the pictures to 32 bits, the fourth byte 0:
// a 640 x 480 picture scaled to 1280 x 960 then takes 4.9 MB in the picture buffer.
TEST_F(JpegPath, ASampleOfFourBytesPerPixelMakesThirtyTwoBitPictures) {
  ASSERT_EQ(S_OK, decoder_->put_OutputSize(640, 480));
  ASSERT_EQ(S_OK, decoder_->put_Stretch(0));
  sink_->SetAllocatorMode(lumora::sinks::AllocatorMode::Own, 2, 640 * 480 * 4);
  Start();
  const CapturedSample unscaled = PlayFixture("640x480_420.jpg");
  EXPECT_TRUE(unscaled.data == jpegtest::ExpectedFrame(jpegtest::ReadPnm(Fixture("jpeg/640x480_420.pnm")), 32, false));
}

TEST_F(JpegPath, ThirtyTwoBitPicturesScaledToTheLargestOutputFitThePictureBuffers) {
  ASSERT_EQ(S_OK, decoder_->put_OutputSize(1280, 960));
  sink_->SetAllocatorMode(lumora::sinks::AllocatorMode::Own, 2, 1280 * 960 * 4);
  Start();
  const CapturedSample scaled = PlayFixture("640x480_420.jpg");
  ASSERT_EQ(scaled.data.size(), 1280u * 960u * 4u);
  size_t fourth = 0;
  for (size_t i = 3; i < scaled.data.size(); i += 4) fourth += scaled.data[i] != 0;
  EXPECT_EQ(fourth, 0u);
}

// Stretching off, a picture larger than the picture buffers (made for a 16 x 16 output) is
// refused with a line on the debugger output; one that fits goes out, cut to the sample.
TEST_F(JpegPath, AnUnscaledPictureLargerThanThePictureBuffersIsRefused) {
  ASSERT_EQ(S_OK, decoder_->put_OutputSize(16, 16));
  ASSERT_EQ(S_OK, decoder_->put_Stretch(0));
  Start();
  lumora::platform::DebugOutputCapture debug;
  next_ += 10;
  EXPECT_EQ(S_OK, Push(Frame(jpegtest::ReadBytes(Fixture("jpeg/1280x960_420.jpg")), 0x10, {next_}, kFastRate, true)));
  EXPECT_EQ(QueueCount(), 0);
  EXPECT_TRUE(debug.Contains("QMX Decoder: a JPEG picture of 1280 x 960 does not fit the picture buffer"));
  const CapturedSample fits = PlayFixture("640x480_420.jpg");
  EXPECT_EQ(fits.data.size(), 16u * 16u * 3u);
}

// Without a rate a JPEG picture lasts a second.
TEST_F(JpegPath, APictureWithoutARateLastsASecond) {
  Start();
  const std::vector<BYTE> jpeg = jpegtest::ReadBytes(Fixture("jpeg/320x240_420.jpg"));
  const size_t before = sink_->SampleCount();
  ASSERT_EQ(S_OK, Push(Frame(jpeg, 0x10, {1400000000}, 0, true)));
  ASSERT_TRUE(sink_->WaitForSamples(before + 1, 10000));
  const auto first = std::chrono::steady_clock::now();
  ASSERT_EQ(S_OK, Push(Frame(jpeg, 0x10, {1400000001}, 0, true)));
  ASSERT_TRUE(sink_->WaitForSamples(before + 2, 10000));
  EXPECT_GE(std::chrono::steady_clock::now() - first, std::chrono::milliseconds(900));
}

}  // namespace
}  // namespace qmxdectest
