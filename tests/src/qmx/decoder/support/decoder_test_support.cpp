/*
 * Makes coded groups of flat pictures, each with its own grey, and wraps them into frames, so that
 * a delivered sample can be traced back to its picture by its grey alone. Encoding and recognition
 * both take their levels from GreyLuma, which keeps the two in step. The graph part has a fixed
 * order: SetUp adds the filters, the test may then set the decoder up, Start connects and runs,
 * and only after that do pushes and waits make sense. BMP reading and Compare serve tests that
 * check real picture content against reference decodings.
 */
#include "decoder_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>

#include "decoder_core_environment.h"
#include "qmxenc/encoder.h"
#include "test_pictures.h"

namespace qmxdectest {

namespace {

// What a flat luma Y shows on every channel: ((Y - 16) x 74) >> 6.
int GreyOfLuma(int y) { return std::clamp(((y - 16) * 74) >> 6, 0, 255); }

}  // namespace

std::string Fixture(const std::string& name) { return std::string(LUMORA_QMX_DECODER_FIXTURES) + "/" + name; }

// Pictures 0 to 7 get luma 40 to 208. One step of 24 is 27 or 28 apart in RGB (picture 0 shows 27,
// picture 1 shows 55), wide enough for PictureOfSample to tell neighbours apart.
int GreyLuma(int picture) { return 40 + 24 * picture; }

// The returned reference stays good after the lock is gone, because a std::map does not move its
// elements when others are inserted. The lock is held while encoding, so two threads asking for
// the same kind do not both make it.
const std::vector<BYTE>& GreyGroup(int pictures, bool lines576, int mode, bool single) {
  static std::mutex lock;
  static std::map<std::tuple<int, bool, int, bool>, std::vector<BYTE>> made;
  std::lock_guard<std::mutex> hold(lock);
  std::vector<BYTE>& group = made[{pictures, lines576, mode, single}];
  // An entry left empty by a failed encoding is tried again on the next call.
  if (group.empty()) {
    qmxenc::EncoderOptions options;
    options.pictures = pictures;
    options.standard = lines576 ? qmxenc::LineStandard::Lines576 : qmxenc::LineStandard::Lines480;
    options.codingMode = mode;
    options.singlePicture = single;
    options.temporalMode = 2;
    const qmxenc::PictureSize size = qmxenc::NativePictureSize(options);
    std::vector<qmxenc::Picture> inputs;
    for (int i = 0; i < qmxenc::ExpectedPictureCount(options); ++i) {
      inputs.push_back(qmxtest::FlatYCbCr(size.width, size.height, GreyLuma(i), 128, 128));
    }
    const qmxenc::EncodedGroup encoded = qmxenc::EncodeGroup(inputs, options);
    EXPECT_TRUE(encoded.ok()) << encoded.error;
    group.assign(encoded.bytes.begin(), encoded.bytes.end());
  }
  return group;
}

// Gives -2 when no picture's grey is near enough, as opposed to -1 for too little data. A grey of
// 85 is 2 from picture 2 (83) and gives 2; a grey of 70 is 13 from its nearest and gives -2.
int PictureOfSample(const lumora::sinks::CapturedSample& sample) {
  if (sample.data.size() < 30) return -1;
  // Bytes 24 to 26 are pixel 8 of the first stored row, counted from 0, which holds for RGB24
  // only.
  const int grey = (sample.data[24] + sample.data[25] + sample.data[26]) / 3;
  int best = -1;
  int distance = 256;
  for (int i = 0; i < 8; ++i) {
    const int d = std::abs(GreyOfLuma(GreyLuma(i)) - grey);
    if (d < distance) {
      distance = d;
      best = i;
    }
  }
  return distance <= 6 ? best : -2;
}

std::vector<BYTE> Frame(const std::vector<BYTE>& data, uint8_t flags, const std::vector<uint32_t>& times,
                        uint32_t rate, bool jpeg) {
  qmxenc::FrameOptions options;
  options.flags = flags;
  options.jpeg = jpeg;
  options.pictureRate = rate;
  options.text = "decoder test";
  for (size_t i = 0; i < times.size(); ++i) {
    // The number is one byte and wraps after 255.
    options.pictures.push_back(qmxenc::FramePicture{times[i], static_cast<uint8_t>(i), 0, 1});
  }
  const std::vector<uint8_t> frame = qmxenc::WrapFrame(std::vector<uint8_t>(data.begin(), data.end()), options);
  return std::vector<BYTE>(frame.begin(), frame.end());
}

std::vector<uint32_t> Times(int count, uint32_t first) {
  std::vector<uint32_t> times;
  for (int i = 0; i < count; ++i) times.push_back(first + static_cast<uint32_t>(i));
  return times;
}

std::vector<BYTE> BmpAsFrame(const std::string& path, bool bottomUp, int bitCount) {
  const std::vector<BYTE> file = jpegtest::ReadBytes(path);
  auto u32 = [&](size_t at) { return static_cast<DWORD>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24); };
  if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return {};
  const DWORD offset = u32(10);
  const int width = static_cast<int>(u32(18));
  const int height = static_cast<int>(u32(22));
  const int fileBits = file[28] | file[29] << 8;
  // Rows are rounded up to 4 bytes: 5 pixels at 24 bits take 15 bytes, stored as 16.
  const size_t fileStride = (static_cast<size_t>(fileBits / 8) * width + 3) & ~size_t{3};
  const size_t step = static_cast<size_t>(bitCount / 8);
  const size_t stride = (step * width + 3) & ~size_t{3};
  // The zero fill supplies the row padding and the fourth byte of 32-bit pixels; the copy below
  // writes three bytes per pixel.
  std::vector<BYTE> frame(stride * height, 0);
  for (int r = 0; r < height; ++r) {  // file row r is the picture's row height - 1 - r
    const BYTE* in = &file[offset + fileStride * r];
    BYTE* out = &frame[stride * (bottomUp ? r : height - 1 - r)];
    for (int x = 0; x < width; ++x) {
      const BYTE* pixel = fileBits == 24 ? in + 3 * x : &file[14 + 40 + 4 * in[x]];  // palette: blue, green, red, 0
      std::copy(pixel, pixel + 3, out + step * x);
    }
  }
  return frame;
}

// Only the common length is compared, so a difference in size has to be checked by the caller. If
// either side is empty the result is the worst possible, 255 and 1, and missing output cannot pass
// as a close match.
Closeness Compare(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
  const size_t n = std::min(a.size(), b.size());
  double sum = 0;
  size_t far = 0;
  for (size_t i = 0; i < n; ++i) {
    const int d = std::abs(static_cast<int>(a[i]) - b[i]);
    sum += d;
    far += d > 64;
  }
  return Closeness{n ? sum / n : 255.0, n ? static_cast<double>(far) / n : 1.0};
}

void DecoderGraph::SetUp() {
  GraphTest::SetUp();
  // Starting from a failure makes the assertion below catch a CreateInstance that never sets the
  // result.
  HRESULT hr = E_FAIL;
  source_ = Add(new FrameSource(), u"Source");
  decoder_ = Add(static_cast<CQmxDecoder*>(CQmxDecoder::CreateInstance(nullptr, &hr)), u"Decoder");
  ASSERT_EQ(hr, S_OK);
  sink_ = Add(new lumora::sinks::CaptureSink(), u"Sink");
}

void DecoderGraph::Start() {
  CMediaType rgb;
  rgb.SetType(&MEDIATYPE_Video);
  rgb.SetSubtype(&MEDIASUBTYPE_RGB24);
  // Set before connecting, since the media type is agreed during Connect and PictureOfSample
  // relies on three-byte pixels.
  sink_->AcceptMediaType(rgb);
  ASSERT_EQ(S_OK, Connect(source_, decoder_));
  ASSERT_EQ(S_OK, Connect(decoder_, sink_));
  ASSERT_EQ(S_OK, Run());
}

std::vector<lumora::sinks::CapturedSample> DecoderGraph::WaitForDelivered(size_t count, size_t first) {
  // Waits for the total since the sink began capturing: first 3 and count 2 wait for five samples
  // and return those at 3 and 4. Samples beyond them are left out.
  if (!sink_->WaitForSamples(first + count, 10000)) return {};
  std::vector<lumora::sinks::CapturedSample> samples = sink_->Samples();
  return std::vector<lumora::sinks::CapturedSample>(samples.begin() + first, samples.begin() + first + count);
}

std::vector<int> DecoderGraph::DeliveredPictures(size_t count, size_t first) {
  std::vector<int> pictures;
  for (const auto& sample : WaitForDelivered(count, first)) pictures.push_back(PictureOfSample(sample));
  return pictures;
}

LONG DecoderGraph::QueueCount() {
  LONG count = -1;
  decoder_->get_QueueCount(&count);
  return count;
}

}  // namespace qmxdectest
