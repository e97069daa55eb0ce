// The JPEG decoder filter in a graph (input adapter, decoder, capture sink) and called
// directly: frames equal to djpeg's, scaling, placing and automatic size, the input checks,
// the 2 MiB limit, time stamps, media types, buffer sizes and the settings' bounds.
#include <gtest/gtest.h>

#include <dshow_sinks.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "jpeg/decoder/jpeg_decoder.h"
#include "jpeg/adapters/jpeg_in/jpeg_in_adapter.h"
#include "jpeg_test_support.h"
#include "lumora/class_ids.h"
#include "lumora/media_types.h"

namespace jpegtest {
namespace {

using lumora::sinks::AllocatorMode;
using lumora::sinks::CapturedSample;
using lumora::sinks::CaptureSink;

// A type without a format block, so it fixes only the pixel format and leaves the size open. Any
// bit count other than 24 gives RGB32.
CMediaType PartialRgb(WORD bitCount) {
  CMediaType type;
  type.SetType(&MEDIATYPE_Video);
  type.SetSubtype(bitCount == 24 ? &MEDIASUBTYPE_RGB24 : &MEDIASUBTYPE_RGB32);
  return type;
}

// The cast is unchecked: T must be the class that the given function really creates. Callers pass
// the object straight to Add or into a ComPtr, which look after its lifetime.
template <class T>
T* Create(CUnknown* (*create)(LPUNKNOWN, HRESULT*)) {
  HRESULT hr = E_FAIL;
  CUnknown* object = create(nullptr, &hr);
  EXPECT_EQ(hr, S_OK);
  return static_cast<T*>(object);
}

// The filters are added but not connected, since most settings tested here must be in place before
// the types and buffers are negotiated. A test puts its settings, calls Build, and then either
// runs the graph and uses Play or pauses it and uses ReceiveDirect.
class DecoderGraph : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    adapter_ = Add(Create<CJpegInAdapter>(CJpegInAdapter::CreateInstance), u"Adapter");
    decoder_ = Add(Create<CJpegDecoder>(CJpegDecoder::CreateInstance), u"Decoder");
    sink_ = Add(new CaptureSink(), u"Sink");
  }

  // Connects the three; the sink takes the RGB type of that bit count (or exactly `output`).
  void Build(WORD bitCount, const AM_MEDIA_TYPE* output = nullptr) {
    // A full type goes both to the sink and to Connect, so the connection is made with exactly
    // that size and image size. Without one the sink names only the pixel format and the decoder
    // fills in the rest from its output size.
    sink_->AcceptMediaType(output != nullptr ? *output : PartialRgb(bitCount));
    ASSERT_EQ(S_OK, Connect(adapter_, decoder_));
    ASSERT_EQ(S_OK, Connect(decoder_, sink_, output));
  }

  // Plays one fixture through the graph and gives the frame the sink received.
  CapturedSample Play(const std::string& picture) {
    // The old count is also the index of the sample that comes next.
    const size_t before = sink_->SampleCount();
    EXPECT_EQ(S_OK, adapter_->LoadJpegFile(Fixture(picture).c_str()));
    EXPECT_TRUE(sink_->WaitForSamples(before + 1, 10000));
    return sink_->Sample(before);
  }

  // Receive called as the upstream pin would, with the graph paused.
  HRESULT ReceiveDirect(const std::vector<BYTE>& bytes, LONG capacity = 0) {
    // Goes round the adapter, so the test sees Receive's own result and can send bytes that are no
    // picture. The sample lives until Receive has returned.
    TestSample sample(bytes, capacity);
    return decoder_->Receive(sample.get());
  }

  CJpegInAdapter* adapter_ = nullptr;
  CJpegDecoder* decoder_ = nullptr;
  CaptureSink* sink_ = nullptr;
};

struct GraphCase {
  const char* picture;
  LONG width;
  LONG height;
  WORD bitCount;
};

class DecoderFrames : public DecoderGraph, public ::testing::WithParamInterface<GraphCase> {};

// At the picture's own size the frame is djpeg's decoding, byte for byte, first row first.
TEST_P(DecoderFrames, EqualDjpegOutput) {
  const GraphCase& c = GetParam();
  // Before Build, because the media type and the buffers agreed on there follow from the output
  // size.
  ASSERT_EQ(S_OK, decoder_->put_OutputSize(c.width, c.height));
  Build(c.bitCount);
  ASSERT_EQ(S_OK, Run());
  const CapturedSample frame = Play(std::string(c.picture) + ".jpg");
  const std::vector<BYTE> expected = ExpectedFrame(ReadPnm(Fixture(std::string(c.picture) + ".pnm")), c.bitCount, true);
  // Checked on its own first, so that a wrong size is reported as numbers and not merely as
  // unequal data.
  ASSERT_EQ(frame.data.size(), expected.size());
  EXPECT_TRUE(frame.data == expected);
  EXPECT_TRUE(frame.syncPoint);
  // The frame has the size of the connection, so no new type needs to travel with it.
  EXPECT_FALSE(frame.hasMediaType);
}

// Covers the chroma layouts, grey and progressive pictures. The same picture may stand here with
// both bit counts.
INSTANTIATE_TEST_SUITE_P(
    Pictures, DecoderFrames,
    ::testing::Values(GraphCase{"320x240_420", 320, 240, 24}, GraphCase{"320x240_420", 320, 240, 32},
                      GraphCase{"640x480_422", 640, 480, 24}, GraphCase{"640x480_444", 640, 480, 32},
                      GraphCase{"640x480_grey", 640, 480, 24}, GraphCase{"640x480_grey", 640, 480, 32},
                      GraphCase{"640x480_progressive", 640, 480, 24}, GraphCase{"1280x960_420", 1280, 960, 24},
                      GraphCase{"1280x960_progressive", 1280, 960, 32}),
    [](const auto& info) {
      // The bit count belongs in the name because test names must be unique and some pictures
      // appear twice.
      return std::string("p") + info.param.picture + "_" + std::to_string(info.param.bitCount);
    });

// The last argument of ExpectedFrame gives the row order: false here, true in the tests that leave
// the switch off.
TEST_F(DecoderGraph, RowOrderSwitchStoresTheFirstDecodedRowLast) {
  ASSERT_EQ(S_OK, decoder_->put_FlipVertical(1));
  Build(24);
  ASSERT_EQ(S_OK, Run());
  const CapturedSample frame = Play("640x480_420.jpg");
  EXPECT_TRUE(frame.data == ExpectedFrame(ReadPnm(Fixture("640x480_420.pnm")), 24, false));
}

// ffmpeg's area scaler on djpeg's decoding, as bgr24 rows top first: a plain area average of
// the pixels (without its full-chroma flags libswscale averages RGB by way of subsampled YUV).
std::vector<BYTE> FfmpegScaled(const std::string& pnm, int width, int height) {
  // The scaled picture comes back through standard output as bare pixels, three bytes each and
  // without row padding. The option -nostdin keeps ffmpeg from reading the test's own input.
  const std::string command = "ffmpeg -nostdin -v error -i '" + pnm + "' -vf scale=" + std::to_string(width) + ":" +
                              std::to_string(height) + ":flags=area+accurate_rnd+full_chroma_int+full_chroma_inp -f rawvideo -pix_fmt bgr24 -";
  std::vector<BYTE> bytes;
  FILE* pipe = popen(command.c_str(), "r");
  // An empty result, like a short one from a failed run, is caught by the caller's check of the
  // size.
  if (pipe == nullptr) return bytes;
  BYTE buffer[65536];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  pclose(pipe);
  return bytes;
}

// Channel 0 is blue, 1 green and 2 red, as the bytes lie in bgr24. The picture must not be empty,
// or the division is by zero.
double ChannelMean(const std::vector<BYTE>& bgr, int channel) {
  double sum = 0;
  for (size_t i = channel; i < bgr.size(); i += 3) sum += bgr[i];
  return sum / (bgr.size() / 3);
}

// The frame's pixels as bgr24 rows top first, whatever its pixel size and row order.
std::vector<BYTE> TopFirstBgr(const std::vector<BYTE>& frame, int width, int height, WORD bitCount, bool flipped) {
  const size_t step = bitCount / 8;
  // Rows are padded to a multiple of four bytes: 333 pixels of 3 bytes are 999, and (999 + 3) & ~3
  // gives 1000.
  const size_t stride = (step * width + 3) & ~size_t{3};
  std::vector<BYTE> bgr;
  bgr.reserve(static_cast<size_t>(width) * height * 3);
  for (int row = 0; row < height; ++row) {
    // With flipped rows the top row is the last one stored: row 0 of 480 is read from row 479.
    const BYTE* in = frame.data() + stride * static_cast<size_t>(flipped ? height - 1 - row : row);
    // Copies three bytes of each pixel and steps over the fourth in a 32-bit frame, so that both
    // formats compare with the same reference.
    for (int x = 0; x < width; ++x) bgr.insert(bgr.end(), in + step * x, in + step * x + 3);
  }
  return bgr;
}

struct StretchCase {
  const char* picture;
  LONG width;
  LONG height;
  WORD bitCount;
  bool flipped;
};

class DecoderStretches : public DecoderGraph, public ::testing::WithParamInterface<StretchCase> {};

// A picture of another size comes out at the output size like ffmpeg's area scaler on
// djpeg's full decoding: small mean difference, the same mean colour, and no pixel far off (an
// edge in the wrong place would be). An exact shrink by 2 is the decoder's own; the others
// shrink by 2 or 4 on the way where that leaves enough to do, and stretch the planes (or, for
// pictures that end in half a chroma sample, the rows) the rest of the way.
TEST_P(DecoderStretches, MatchesAnAreaScalerOnTheFullDecoding) {
  // The two scalers round differently, so the frames are compared by tolerance. Both are first
  // brought into the same form: bgr24, top row first, no padding.
  const StretchCase& c = GetParam();
  ASSERT_EQ(S_OK, decoder_->put_OutputSize(c.width, c.height));
  ASSERT_EQ(S_OK, decoder_->put_FlipVertical(c.flipped ? 1 : 0));
  Build(c.bitCount);
  ASSERT_EQ(S_OK, Run());
  const CapturedSample frame = Play(std::string(c.picture) + ".jpg");
  const std::vector<BYTE> reference = FfmpegScaled(Fixture(std::string(c.picture) + ".pnm"), c.width, c.height);
  ASSERT_EQ(reference.size(), static_cast<size_t>(c.width) * c.height * 3) << "ffmpeg could not scale";
  // No padding enters this product: output widths are multiples of 16, so a 24-bit row is already
  // a multiple of four bytes.
  ASSERT_EQ(frame.data.size(), static_cast<size_t>(c.width) * c.height * (c.bitCount / 8));
  const std::vector<BYTE> ours = TopFirstBgr(frame.data, c.width, c.height, c.bitCount, c.flipped);
  double difference = 0;
  size_t far = 0;
  for (size_t i = 0; i < reference.size(); ++i) {
    const int d = std::abs(static_cast<int>(ours[i]) - reference[i]);
    difference += d;
    // Counts single channel values, not pixels, that are more than 64 of 255 levels off.
    far += d > 64;
  }
  // The mean allows for rounding, the second limit for a few hard edges. At 640x480 there are
  // 921,600 values, of which fewer than 1,843 may be far off.
  EXPECT_LT(difference / reference.size(), 2.0);
  EXPECT_LT(far, reference.size() / 500);
  // A small shift of the whole picture could stay below the limits above; the mean of each colour
  // would show it.
  for (int channel = 0; channel < 3; ++channel) {
    EXPECT_NEAR(ChannelMean(ours, channel), ChannelMean(reference, channel), 1.0) << channel;
  }
  if (c.bitCount == 32) {
    // The unused fourth byte of each 32-bit pixel must be written as zero.
    size_t fourth = 0;
    for (size_t i = 3; i < frame.data.size(); i += 4) fourth += frame.data[i] != 0;
    EXPECT_EQ(fourth, 0u);
  }
}

// Enlarging, an exact half, uneven ratios such as 1280 to 960, a changed aspect ratio (1280x960 to
// 320x176), pictures of odd size and both row orders.
INSTANTIATE_TEST_SUITE_P(
    Pictures, DecoderStretches,
    ::testing::Values(StretchCase{"320x240_420", 640, 480, 24, false}, StretchCase{"640x480_422", 1280, 960, 32, false},
                      StretchCase{"1280x960_420", 640, 480, 24, false}, StretchCase{"1280x960_420", 960, 720, 24, false},
                      StretchCase{"1280x960_444", 800, 592, 32, false}, StretchCase{"1280x960_422", 320, 176, 24, false},
                      StretchCase{"1280x960_grey", 480, 368, 24, false},
                      StretchCase{"1280x960_progressive", 960, 720, 24, true},
                      StretchCase{"333x201_420", 160, 96, 24, false}, StretchCase{"333x201_444", 320, 192, 32, true},
                      StretchCase{"333x201_444", 160, 96, 24, false}, StretchCase{"333x201_420", 320, 192, 24, false},
                      StretchCase{"640x480_444", 480, 368, 24, false}, StretchCase{"640x480_420", 480, 368, 24, false}),
    [](const auto& info) {
      return std::string("p") + info.param.picture + "_to_" + std::to_string(info.param.width) + "x" +
             std::to_string(info.param.height) + "_" + std::to_string(info.param.bitCount) +
             (info.param.flipped ? "_flipped" : "");
    });

// Here the reference is a file made by djpeg, so the result can be held to every byte, unlike in
// the stretch tests.
struct ShrinkCase {
  const char* picture;
  const char* reference;  // djpeg's decoding at the scale
  LONG width;
  LONG height;
  WORD bitCount;
};

class DecoderShrinks : public DecoderGraph, public ::testing::WithParamInterface<ShrinkCase> {};

// A picture of exactly 2, 4 or 8 times the output size is shrunk while it is decoded: the frame
// is djpeg's scaled decoding of it, byte for byte.
TEST_P(DecoderShrinks, EqualDjpegScaledOutput) {
  const ShrinkCase& c = GetParam();
  ASSERT_EQ(S_OK, decoder_->put_OutputSize(c.width, c.height));
  Build(c.bitCount);
  ASSERT_EQ(S_OK, Run());
  const CapturedSample frame = Play(std::string(c.picture) + ".jpg");
  const std::vector<BYTE> expected = ExpectedFrame(ReadPnm(Fixture(c.reference)), c.bitCount, true);
  ASSERT_EQ(frame.data.size(), expected.size());
  EXPECT_TRUE(frame.data == expected);
  EXPECT_FALSE(frame.hasMediaType);
}

// 1280x960 to 640x480 is the half, to 320x240 the quarter, and 640x512 to 80x64 the eighth.
INSTANTIATE_TEST_SUITE_P(
    Pictures, DecoderShrinks,
    ::testing::Values(ShrinkCase{"1280x960_420", "1280x960_420_half.pnm", 640, 480, 24},
                      ShrinkCase{"1280x960_grey", "1280x960_grey_half.pnm", 640, 480, 32},
                      ShrinkCase{"1280x960_progressive", "1280x960_progressive_half.pnm", 640, 480, 24},
                      ShrinkCase{"1280x960_444", "1280x960_444_half.pnm", 640, 480, 32},
                      ShrinkCase{"1280x960_444", "1280x960_444_quarter.pnm", 320, 240, 24},
                      ShrinkCase{"640x512_420", "640x512_420_eighth.pnm", 80, 64, 32}),
    [](const auto& info) {
      const std::string reference = info.param.reference;
      // Cuts off the four characters of ".pnm", since a test name may not contain a dot:
      // 1280x960_420_half.pnm at 24 bits becomes 1280x960_420_half_24.
      return reference.substr(0, reference.size() - 4) + "_" + std::to_string(info.param.bitCount);
    });

TEST_F(DecoderGraph, StretchOffPlacesThePictureUnscaledInTheFirstRowsAndColumns) {
  ASSERT_EQ(S_OK, decoder_->put_Stretch(0));
  Build(24);
  ASSERT_EQ(S_OK, Run());
  const CapturedSample frame = Play("320x240_420.jpg");
  const std::vector<BYTE> picture = ExpectedFrame(ReadPnm(Fixture("320x240_420.pnm")), 24, true);
  // The output keeps its initial 640x480. The size must be right before the loops below index into
  // the data.
  ASSERT_EQ(frame.data.size(), 640u * 480u * 3u);
  size_t wrong = 0, nonZero = 0;
  for (size_t row = 0; row < 480; ++row) {
    for (size_t column = 0; column < 640 * 3; ++column) {
      const BYTE value = frame.data[row * 640 * 3 + column];
      // The columns are counted in bytes. The picture fills the first 960 of the 1,920 bytes in
      // each of the first 240 rows, and its own rows are 960 bytes apart. Everything to the right
      // and below must be zero, not left over from an earlier use of the buffer.
      if (row < 240 && column < 320 * 3) {
        wrong += value != picture[row * 320 * 3 + column];
      } else {
        nonZero += value != 0;
      }
    }
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(nonZero, 0u);
}

// The parameter says whether the sink accepts a change of format while connected.
class AutomaticSize : public DecoderGraph, public ::testing::WithParamInterface<bool> {};

// The picture keeps its size; its type goes with the sample only when downstream accepts it,
// and the configured output size stays.
TEST_P(AutomaticSize, DeliversThePictureAtItsOwnSize) {
  const bool accepted = GetParam();
  ASSERT_EQ(S_OK, decoder_->put_AutoResize(1));
  sink_->SetFormatChangeAccepted(accepted);
  Build(24);
  ASSERT_EQ(S_OK, Run());
  const CapturedSample frame = Play("333x201_420.jpg");
  const std::vector<BYTE> expected = ExpectedFrame(ReadPnm(Fixture("333x201_420.pnm")), 24, true);
  // The pixels are the same in both cases: when the sink refuses the new type, the frame still
  // goes out at the size of the picture.
  EXPECT_TRUE(frame.data == expected) << frame.data.size();
  // Stops the test on a mismatch, as the format read below exists only when the sample carries a
  // type.
  ASSERT_EQ(frame.hasMediaType, accepted);
  if (accepted) {
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(frame.mediaType.Format());
    EXPECT_EQ(info->bmiHeader.biWidth, 333);
    EXPECT_EQ(info->bmiHeader.biHeight, 201);
    EXPECT_EQ(info->bmiHeader.biSizeImage, expected.size());
    EXPECT_EQ(info->rcSource.right, 333);
    EXPECT_EQ(info->rcTarget.bottom, 201);
  }
  LONG width = 0, height = 0;
  // The new size belongs to the sample alone; the setting still reads 640x480 afterwards.
  decoder_->get_OutputSize(&width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
}

INSTANTIATE_TEST_SUITE_P(Downstream, AutomaticSize, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Accepts" : "Refuses"; });

// A picture larger than the output size does not fit the sample: it is sent empty.
TEST_F(DecoderGraph, AutomaticSizeWithABiggerPictureSendsAnEmptySample) {
  // The picture needs 1280 * 960 * 3 = 3,686,400 bytes, and the buffers were agreed for 640 * 480
  // * 3 = 921,600. The frame is not cut to fit, and no type is attached.
  ASSERT_EQ(S_OK, decoder_->put_AutoResize(1));
  Build(24);
  ASSERT_EQ(S_OK, Run());
  lumora::platform::DebugOutputCapture capture;
  const CapturedSample frame = Play("1280x960_420.jpg");
  EXPECT_TRUE(frame.data.empty());
  EXPECT_FALSE(frame.hasMediaType);
  EXPECT_TRUE(capture.Contains("does not fit the output sample"));
}

// Buffers for neither 3 nor 4 bytes per pixel keep the pixel size of the last type asked for;
// a 32-bit frame then does not fit and goes out empty.
TEST_F(DecoderGraph, FrameLargerThanABufferOfAnotherPixelSizeGoesOutEmpty) {
  // 1,000,000 bytes for 307,200 pixels is neither 3 nor 4 bytes each, so the buffer size does not
  // tell the decoder which pixel size to use.
  const CMediaType odd = RgbType(640, 480, 24, 1000000);
  Build(24, &odd);
  CMediaType asked;
  // GetMediaType is not a mere query here: asking for a type changes what the decoder writes
  // later. The frame now needs 1,228,800 bytes and the buffer has 1,000,000.
  ASSERT_EQ(S_OK, decoder_->GetMediaType(1, &asked));  // the 32-bit type: 4 bytes per pixel from now
  ASSERT_EQ(S_OK, decoder_->put_OutputSize(640, 480));
  ASSERT_EQ(S_OK, Pause());
  lumora::platform::DebugOutputCapture capture;
  EXPECT_EQ(S_OK, ReceiveDirect(ReadBytes(Fixture("640x480_420.jpg"))));
  ASSERT_EQ(sink_->SampleCount(), 1u);
  EXPECT_TRUE(sink_->Sample(0).data.empty());
  EXPECT_TRUE(capture.Contains("does not fit the output sample"));
}

TEST_F(DecoderGraph, BuffersSmallerThanTheOutputImageFailEveryFrame) {
  // The buffers hold 160 * 120 * 3 = 57,600 bytes while the output image is still 640x480. The
  // output size decides, not the picture, so the smaller picture fails too. This is an error to
  // the caller, with no empty sample sent.
  const CMediaType small = RgbType(160, 120, 24);
  Build(24, &small);
  ASSERT_EQ(S_OK, Pause());
  EXPECT_EQ(E_OUTOFMEMORY, ReceiveDirect(ReadBytes(Fixture("640x480_420.jpg"))));
  EXPECT_EQ(E_OUTOFMEMORY, ReceiveDirect(ReadBytes(Fixture("320x240_420.jpg"))));
  EXPECT_EQ(sink_->SampleCount(), 0u);
}

// Empty means that a sample arrives with no data in it; Nothing means that no sample arrives at
// all.
enum class Delivered { Nothing, Empty, Frame };

struct ReceiveCase {
  const char* name;
  std::vector<BYTE> bytes;
  HRESULT result;
  Delivered delivered;
};

// Changes just the first two bytes of a good picture, so the answer depends on the start check and
// not on damage further in.
std::vector<BYTE> WithStart(BYTE first, BYTE second) {
  std::vector<BYTE> bytes = ReadBytes(Fixture("320x240_420.jpg"));
  bytes[0] = first;
  bytes[1] = second;
  return bytes;
}

// The size must not be below that of the file, or resize would cut the picture instead of padding
// it.
std::vector<BYTE> PaddedTo(size_t size) {
  std::vector<BYTE> bytes = ReadBytes(Fixture("320x240_420.jpg"));
  bytes.resize(size, 0);  // after the EOI marker: the decoder never reads it
  return bytes;
}

class DecoderReceive : public DecoderGraph, public ::testing::WithParamInterface<ReceiveCase> {};

TEST_P(DecoderReceive, AnswersAndDeliversAsTheInputDeserves) {
  const ReceiveCase& c = GetParam();
  ASSERT_EQ(S_OK, decoder_->put_OutputSize(320, 240));
  Build(24);
  ASSERT_EQ(S_OK, Pause());
  // Every case gets a buffer with room for 0x200001 bytes, so the cases differ in the length of
  // their data and not in the capacity of the sample.
  EXPECT_EQ(c.result, ReceiveDirect(c.bytes, 0x200001));
  const auto samples = sink_->Samples();
  switch (c.delivered) {
    case Delivered::Nothing:
      EXPECT_EQ(samples.size(), 0u);
      break;
    case Delivered::Empty:
      ASSERT_EQ(samples.size(), 1u);
      EXPECT_TRUE(samples[0].data.empty());
      break;
    case Delivered::Frame:
      ASSERT_EQ(samples.size(), 1u);
      EXPECT_EQ(samples[0].data.size(), 320u * 240u * 3u);
      break;
  }
}

// A start of FF followed by something other than D8 gives an empty sample, as does no data at all;
// a first byte of 00 or a lone FF gives none. All of these answer S_OK, so a bad picture does not
// stop the stream. Only input over the limit fails: 0x200000 bytes still pass, one more gives
// E_FAIL.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DecoderReceive,
    ::testing::Values(ReceiveCase{"StartOfImage", WithStart(0xFF, 0xD8), S_OK, Delivered::Frame},
                      ReceiveCase{"App5Start", WithStart(0xFF, 0xE5), S_OK, Delivered::Empty},
                      ReceiveCase{"EndOfImageStart", WithStart(0xFF, 0xD9), S_OK, Delivered::Empty},
                      ReceiveCase{"NotAPicture", WithStart(0x00, 0xFF), S_OK, Delivered::Nothing},
                      ReceiveCase{"SingleByte", {0xFF}, S_OK, Delivered::Nothing},
                      ReceiveCase{"EmptyInput", {}, S_OK, Delivered::Empty},
                      ReceiveCase{"Exactly2MiB", PaddedTo(0x200000), S_OK, Delivered::Frame},
                      ReceiveCase{"OneByteOver2MiB", PaddedTo(0x200001), E_FAIL, Delivered::Nothing},
                      ReceiveCase{"CorruptHeader", ReadBytes(Fixture("corrupt_header.jpg")), S_OK, Delivered::Empty}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture cut short is not treated like a corrupt header: a full frame goes out, and what stands
// after the cut must equal djpeg's output too.
TEST_F(DecoderGraph, TruncatedPictureStillGivesDjpegsFrame) {
  Build(24);
  ASSERT_EQ(S_OK, Run());
  const CapturedSample frame = Play("truncated.jpg");
  EXPECT_TRUE(frame.data == ExpectedFrame(ReadPnm(Fixture("truncated.pnm")), 24, true));
}

TEST_F(DecoderGraph, StoppedFilterIgnoresSamplesAndAMissingSampleFails) {
  Build(24);
  // The graph has not been paused yet. The sample is taken with S_OK and dropped, so that a late
  // sample during a stop is no error.
  EXPECT_EQ(S_OK, ReceiveDirect(ReadBytes(Fixture("640x480_420.jpg"))));
  EXPECT_EQ(sink_->SampleCount(), 0u);
  ASSERT_EQ(S_OK, Pause());
  EXPECT_EQ(E_FAIL, decoder_->Receive(nullptr));
}

// The input's times go with the frame; a sample without times gives a frame at 0.
TEST_F(DecoderGraph, OutputCarriesTheInputTimes) {
  Build(24);
  ASSERT_EQ(S_OK, Pause());
  const std::vector<BYTE> jpeg = ReadBytes(Fixture("640x480_420.jpg"));
  TestSample timed(jpeg);
  // In units of 100 ns: from 0.4 s to 0.44 s.
  timed.SetTimes(4000000, 4400000);
  ASSERT_EQ(S_OK, decoder_->Receive(timed.get()));
  TestSample untimed(jpeg);
  ASSERT_EQ(S_OK, decoder_->Receive(untimed.get()));
  const auto samples = sink_->Samples();
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].timeResult, S_OK);
  EXPECT_EQ(samples[0].start, 4000000);
  EXPECT_EQ(samples[0].stop, 4400000);
  // The output has a valid time even where the input had none, so downstream reads 0 and 0 and not
  // "time not set".
  EXPECT_EQ(samples[1].timeResult, S_OK);
  EXPECT_EQ(samples[1].start, 0);
  EXPECT_EQ(samples[1].stop, 0);
}

// A format change that downstream attaches is checked like a connection: one the decoder
// cannot make loses the frame.
TEST_F(DecoderGraph, RefusedDownstreamFormatChangeLosesTheFrame) {
  // One buffer with room for 32-bit pixels. The connection starts at 24 bits (921,600 bytes) and
  // later changes to 32 (1,228,800) without new buffers.
  sink_->SetAllocatorMode(AllocatorMode::Own, 1, 640 * 480 * 4);
  Build(24);
  ASSERT_EQ(S_OK, Pause());
  CMediaType yuy2;
  yuy2.SetType(&MEDIATYPE_Video);
  yuy2.SetSubtype(&MEDIASUBTYPE_YUY2);
  // The type comes with the next buffer the decoder fetches, so the request is seen in the middle
  // of Receive.
  sink_->AttachMediaTypeToNextBuffer(yuy2);
  EXPECT_EQ(E_FAIL, ReceiveDirect(ReadBytes(Fixture("640x480_420.jpg"))));
  EXPECT_EQ(sink_->SampleCount(), 0u);
  const CMediaType rgb32 = RgbType(640, 480, 32);
  // The refusal before left the decoder usable: the next picture, with a type it can make, goes
  // through.
  sink_->AttachMediaTypeToNextBuffer(rgb32);
  EXPECT_EQ(S_OK, ReceiveDirect(ReadBytes(Fixture("640x480_420.jpg"))));
  AM_MEDIA_TYPE current{};
  // The accepted type has become that of the connection. ConnectionMediaType gives a copy, whose
  // format block is freed below.
  ASSERT_EQ(S_OK, FirstPin(decoder_, PINDIR_OUTPUT)->ConnectionMediaType(&current));
  EXPECT_TRUE(current.subtype == MEDIASUBTYPE_RGB32);
  FreeMediaType(current);
}

TEST_F(DecoderGraph, BufferNegotiationAsksForTheBufferCountAndImageSize) {
  // Before Build, because the buffers are agreed on while the pins connect.
  ASSERT_EQ(S_OK, decoder_->put_OutputBuffers(3));
  // With an allocator of its own the sink can show what the decoder asked for.
  sink_->SetAllocatorMode(AllocatorMode::Own);
  Build(32);
  ALLOCATOR_PROPERTIES properties{};
  bool own = false;
  ASSERT_TRUE(sink_->NegotiatedAllocator(properties, own));
  EXPECT_EQ(properties.cBuffers, 3);
  EXPECT_EQ(properties.cbBuffer, 640 * 480 * 4);
  EXPECT_EQ(E_POINTER, decoder_->DecideBufferSize(nullptr, &properties));
}

// A null subtype marks a position at which no type is expected.
struct MediaTypeCase {
  int position;
  HRESULT result;
  const GUID* subtype;
  WORD bitCount;
};

class DecoderMediaTypes : public ::testing::TestWithParam<MediaTypeCase> {};

TEST_P(DecoderMediaTypes, OffersRgb24ThenRgb32AtTheOutputSize) {
  const MediaTypeCase& c = GetParam();
  CJpegDecoder* decoder = Create<CJpegDecoder>(CJpegDecoder::CreateInstance);
  // Holds the decoder for the length of the test; there is no graph here to do so.
  ComPtr<IBaseFilter> keep(decoder);
  ASSERT_EQ(S_OK, decoder->put_OutputSize(720, 480));
  CMediaType type;
  EXPECT_EQ(c.result, decoder->GetMediaType(c.position, &type));
  if (c.subtype == nullptr) return;
  EXPECT_TRUE(type.majortype == MEDIATYPE_Video);
  EXPECT_TRUE(type.subtype == *c.subtype);
  EXPECT_TRUE(type.formattype == FORMAT_VideoInfo);
  EXPECT_FALSE(type.bTemporalCompression);
  const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.Format());
  EXPECT_EQ(info->bmiHeader.biWidth, 720);
  EXPECT_EQ(info->bmiHeader.biHeight, 480);
  EXPECT_EQ(info->bmiHeader.biBitCount, c.bitCount);
  // For 720x480 this is 1,036,800 bytes at 24 bits and 1,382,400 at 32.
  EXPECT_EQ(info->bmiHeader.biSizeImage, 720u * 480u * c.bitCount / 8);
  EXPECT_EQ(type.lSampleSize, info->bmiHeader.biSizeImage);
  EXPECT_EQ(info->rcTarget.right, 720);
  // The source rectangle stays empty while the target covers the whole image.
  EXPECT_TRUE(IsRectEmpty(&info->rcSource));
  // The decoder must accept what it offers. The RGB type stands in for the input as well, so it is
  // the output side that is tested here.
  EXPECT_EQ(S_OK, decoder->CheckTransform(&type, &type));
}

// VFW_S_NO_MORE_ITEMS is a success code, so a caller that walks the list has to compare with it
// and cannot rely on FAILED. A negative position is a real error.
INSTANTIATE_TEST_SUITE_P(Positions, DecoderMediaTypes,
                         ::testing::Values(MediaTypeCase{-1, E_INVALIDARG, nullptr, 0},
                                           MediaTypeCase{0, S_OK, &MEDIASUBTYPE_RGB24, 24},
                                           MediaTypeCase{1, S_OK, &MEDIASUBTYPE_RGB32, 32},
                                           MediaTypeCase{2, VFW_S_NO_MORE_ITEMS, nullptr, 0},
                                           MediaTypeCase{5, VFW_S_NO_MORE_ITEMS, nullptr, 0}));

TEST(DecoderTypeChecks, TakesJpegPicturesAndGivesUncompressedRgb) {
  CJpegDecoder* decoder = Create<CJpegDecoder>(CJpegDecoder::CreateInstance);
  ComPtr<IBaseFilter> keep(decoder);
  CMediaType jpeg;
  jpeg.SetType(&MEDIATYPE_Video);
  jpeg.SetSubtype(&MEDIASUBTYPE_JpegFrame);
  CMediaType h264 = jpeg;
  h264.SetSubtype(&MEDIASUBTYPE_H264Video);
  EXPECT_EQ(S_OK, decoder->CheckInputType(&jpeg));
  EXPECT_EQ(VFW_E_TYPE_NOT_ACCEPTED, decoder->CheckInputType(&h264));
  EXPECT_EQ(E_POINTER, decoder->CheckInputType(nullptr));
  CMediaType rgb24 = RgbType(100, 100, 24);
  // The format block says 32 bits and the subtype 24. The decoder must compare the two, or it
  // would write pixels of the wrong size.
  CMediaType mislabelled = RgbType(100, 100, 32);
  mislabelled.SetSubtype(&MEDIASUBTYPE_RGB24);
  // A type without a format block has no size to write to. It is enough to narrow the sink's
  // choice but not as the output type itself.
  CMediaType noFormat = PartialRgb(24);
  EXPECT_EQ(S_OK, decoder->CheckTransform(&jpeg, &rgb24));
  EXPECT_EQ(VFW_E_TYPE_NOT_ACCEPTED, decoder->CheckTransform(&jpeg, &mislabelled));
  EXPECT_EQ(VFW_E_TYPE_NOT_ACCEPTED, decoder->CheckTransform(&jpeg, &noFormat));
  EXPECT_EQ(E_POINTER, decoder->CheckTransform(&jpeg, nullptr));
}

// One table for the setters: what each answers and what the getter then reads.
struct SetterCase {
  const char* name;
  HRESULT (*put)(CJpegDecoder*);
  HRESULT result;
  LONG (*get)(CJpegDecoder*);
  // For a refused call this is the initial value, since each case starts with a new decoder.
  LONG readBack;
};

// Packs both numbers into one so that the size fits the table: 640x480 reads as 6400480. The
// height has to stay below 10,000.
LONG Width(CJpegDecoder* d) {
  LONG w = 0, h = 0;
  d->get_OutputSize(&w, &h);
  return w * 10000 + h;
}
// What a one-number getter reads (-1 when it writes nothing).
template <HRESULT (STDMETHODCALLTYPE CJpegDecoder::*Get)(LONG*)>
LONG Read(CJpegDecoder* d) {
  // No setting in the table reads -1, so a getter that writes nothing is noticed.
  LONG v = -1;
  (d->*Get)(&v);
  return v;
}
// The getter is a template argument, so each of these is a plain function pointer that fits the
// table's get field.
constexpr auto Stretch = Read<&CJpegDecoder::get_Stretch>;
constexpr auto Flip = Read<&CJpegDecoder::get_FlipVertical>;
constexpr auto Incremental = Read<&CJpegDecoder::get_IncrementalInput>;
constexpr auto AutoResize = Read<&CJpegDecoder::get_AutoResize>;
constexpr auto Buffers = Read<&CJpegDecoder::get_OutputBuffers>;
constexpr auto LogMode = Read<&CJpegDecoder::get_LogMode>;

class DecoderSetters : public ::testing::TestWithParam<SetterCase> {};

TEST_P(DecoderSetters, RefuseOutOfBoundsAndKeepTheOldValue) {
  const SetterCase& c = GetParam();
  CJpegDecoder* decoder = Create<CJpegDecoder>(CJpegDecoder::CreateInstance);
  ComPtr<IBaseFilter> keep(decoder);
  EXPECT_EQ(c.result, c.put(decoder));
  EXPECT_EQ(c.readBack, c.get(decoder));
}

// Sizes must be multiples of 16 and not too large: 722 and 490 fail the first rule, while 4048 is
// 253 * 16 and fails the second. The refused calls also pin down the initial values: 640x480,
// stretch on, flip and automatic size off, one buffer. Switching incremental input on gives
// S_FALSE and leaves it at 0, so a caller testing with SUCCEEDED would miss it.
INSTANTIATE_TEST_SUITE_P(
    Bounds, DecoderSetters,
    ::testing::Values(
        SetterCase{"Size720x480", [](CJpegDecoder* d) { return d->put_OutputSize(720, 480); }, S_OK, Width, 7200480},
        SetterCase{"Size4032x4032", [](CJpegDecoder* d) { return d->put_OutputSize(4032, 4032); }, S_OK, Width, 40324032},
        SetterCase{"Size16x16", [](CJpegDecoder* d) { return d->put_OutputSize(16, 16); }, S_OK, Width, 160016},
        SetterCase{"Size722", [](CJpegDecoder* d) { return d->put_OutputSize(722, 480); }, E_FAIL, Width, 6400480},
        SetterCase{"Size0", [](CJpegDecoder* d) { return d->put_OutputSize(0, 480); }, E_FAIL, Width, 6400480},
        SetterCase{"Size4048", [](CJpegDecoder* d) { return d->put_OutputSize(4048, 480); }, E_FAIL, Width, 6400480},
        SetterCase{"Height490", [](CJpegDecoder* d) { return d->put_OutputSize(640, 490); }, E_FAIL, Width, 6400480},
        SetterCase{"Stretch0", [](CJpegDecoder* d) { return d->put_Stretch(0); }, S_OK, Stretch, 0},
        SetterCase{"Stretch2", [](CJpegDecoder* d) { return d->put_Stretch(2); }, E_FAIL, Stretch, 1},
        SetterCase{"Flip1", [](CJpegDecoder* d) { return d->put_FlipVertical(1); }, S_OK, Flip, 1},
        SetterCase{"FlipMinus1", [](CJpegDecoder* d) { return d->put_FlipVertical(-1); }, E_FAIL, Flip, 0},
        SetterCase{"Incremental0", [](CJpegDecoder* d) { return d->put_IncrementalInput(0); }, S_OK, Incremental, 0},
        SetterCase{"Incremental1", [](CJpegDecoder* d) { return d->put_IncrementalInput(1); }, S_FALSE, Incremental, 0},
        SetterCase{"Incremental2", [](CJpegDecoder* d) { return d->put_IncrementalInput(2); }, E_FAIL, Incremental, 0},
        SetterCase{"AutoResize1", [](CJpegDecoder* d) { return d->put_AutoResize(1); }, S_OK, AutoResize, 1},
        SetterCase{"AutoResize3", [](CJpegDecoder* d) { return d->put_AutoResize(3); }, E_FAIL, AutoResize, 0},
        SetterCase{"Buffers20", [](CJpegDecoder* d) { return d->put_OutputBuffers(20); }, S_OK, Buffers, 20},
        SetterCase{"Buffers0", [](CJpegDecoder* d) { return d->put_OutputBuffers(0); }, E_FAIL, Buffers, 1},
        SetterCase{"Buffers21", [](CJpegDecoder* d) { return d->put_OutputBuffers(21); }, E_FAIL, Buffers, 1},
        SetterCase{"LogMode2", [](CJpegDecoder* d) { return d->put_LogMode(2); }, S_OK, LogMode, 2},
        SetterCase{"LogMode3", [](CJpegDecoder* d) { return d->put_LogMode(3); }, E_FAIL, LogMode, 0},
        SetterCase{"MissingOutArgument", [](CJpegDecoder* d) { return d->get_Stretch(nullptr); }, E_FAIL, Stretch, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The path field holds 260 bytes with its terminator; the getter writes no more than that.
TEST(DecoderLogFile, TakesUpTo259CharactersAndCopiesAtMost260Bytes) {
  CJpegDecoder* decoder = Create<CJpegDecoder>(CJpegDecoder::CreateInstance);
  ComPtr<IBaseFilter> keep(decoder);
  const std::string longest(259, 'p');
  EXPECT_EQ(S_OK, decoder->put_LogFile(longest.c_str()));
  // 260 characters would leave no room for the terminator. Neither this call nor the null one may
  // disturb the stored path, which is read back below.
  EXPECT_EQ(E_FAIL, decoder->put_LogFile(std::string(260, 'q').c_str()));
  EXPECT_EQ(E_FAIL, decoder->put_LogFile(nullptr));
  std::vector<char> buffer(300, '#');
  EXPECT_EQ(S_OK, decoder->get_LogFile(buffer.data()));
  EXPECT_EQ(std::string(buffer.data()), longest);
  // The 259 characters and the terminator fill indexes 0 to 259; a caller needs a buffer of 260
  // bytes.
  EXPECT_EQ(buffer[260], '#');
  EXPECT_EQ(E_FAIL, decoder->get_LogFile(nullptr));
}

TEST(DecoderInterfaces, AnswersItsInterfacesAndNamesItsPage) {
  CJpegDecoder* decoder = Create<CJpegDecoder>(CJpegDecoder::CreateInstance);
  ComPtr<IBaseFilter> filter(decoder);
  EXPECT_TRUE(filter.As<IJPEGDecoder>(IID_IJPEGDecoder));
  EXPECT_TRUE(filter.As<IJPEGDecoderLog>(IID_IJPEGDecoderLog));
  ComPtr<ISpecifyPropertyPages> pages = filter.As<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages);
  ASSERT_TRUE(pages);
  CAUUID ids{};
  ASSERT_EQ(S_OK, pages->GetPages(&ids));
  // Stops here on another count, as the next line reads the first element.
  ASSERT_EQ(ids.cElems, 1u);
  EXPECT_TRUE(ids.pElems[0] == CLSID_JpegDecoderPropertyPage);
  CoTaskMemFree(ids.pElems);
  EXPECT_EQ(E_POINTER, pages->GetPages(nullptr));
  CLSID clsid{};
  filter->GetClassID(&clsid);
  EXPECT_TRUE(clsid == CLSID_JpegDecoderQxko);
}

}  // namespace
}  // namespace jpegtest
