// What the QMX decoder's tests share: their fixtures (djpeg's BMP decodings, ffmpeg's pictures
// and area-scaled references), coded picture groups of flat grey pictures made by the
// test-side encoder (each picture its own grey, so that a delivered sample tells which picture
// it is), QMX frames around them, and a graph of a frame source, the decoder and a capture
// sink.
#pragma once

#include <dshow_sinks.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame_source.h"
#include "jpeg_test_support.h"
#include "qmx/decoder/qmx_decoder.h"
#include "qmxenc/frame.h"

namespace qmxdectest {

std::string Fixture(const std::string& name);

// A group of `pictures` (2, 4, 8) flat pictures, picture i of luma GreyLuma(i) and neutral
// colour; 576-line or not, coding mode, single-picture flag. Made once per kind.
const std::vector<BYTE>& GreyGroup(int pictures, bool lines576 = false, int mode = 0, bool single = false);
int GreyLuma(int picture);
// The picture of a grey group that a delivered sample shows (-1 for an empty sample).
int PictureOfSample(const lumora::sinks::CapturedSample& sample);

// A frame of `data` with one entry per time (numbers 0, 1, 2, ...), flags, rate and coding.
std::vector<BYTE> Frame(const std::vector<BYTE>& data, uint8_t flags, const std::vector<uint32_t>& times,
                        uint32_t rate, bool jpeg = false);
// Entry times t, t + 1, ... for `count` pictures.
std::vector<uint32_t> Times(int count, uint32_t first);

// A BMP as djpeg -bmp writes it (24-bit, or 8-bit with a grey palette) as the rows the decoder
// delivers: blue, green, red (and a zero fourth byte at 32 bits), rows padded to 4 bytes,
// bottom-up as in the file or top-down.
std::vector<BYTE> BmpAsFrame(const std::string& path, bool bottomUp, int bitCount = 24);

// Mean absolute difference, and the share of samples more than 64 apart.
struct Closeness {
  double meanDifference;
  double farShare;
};
Closeness Compare(const std::vector<BYTE>& a, const std::vector<BYTE>& b);

// A source, the decoder and a capture sink taking RGB24, connected and running.
class DecoderGraph : public jpegtest::GraphTest {
 protected:
  void SetUp() override;
  // Connects the three and runs the graph (after the test set the decoder up).
  void Start();
  HRESULT Push(const std::vector<BYTE>& frame) { return source_->Push(frame); }
  // The samples delivered from `first` on, once `count` have arrived (empty after 10 s).
  std::vector<lumora::sinks::CapturedSample> WaitForDelivered(size_t count, size_t first = 0);
  // The pictures (PictureOfSample) of those samples.
  std::vector<int> DeliveredPictures(size_t count, size_t first = 0);
  LONG QueueCount();
  // Halts delivery (a step with nothing queued), so that what follows stays queued.
  void HoldDelivery() { EXPECT_EQ(S_FALSE, decoder_->Step()); }
  // Holds delivery, runs `queue`, and lets the pictures go; the pictures delivered.
  template <class F>
  std::vector<int> QueuedInOrder(F queue) {
    const size_t before = sink_->SampleCount();
    HoldDelivery();
    queue();
    const LONG queued = QueueCount();
    decoder_->ResumeDelivery();
    return DeliveredPictures(static_cast<size_t>(queued), before);
  }

  FrameSource* source_ = nullptr;
  CQmxDecoder* decoder_ = nullptr;
  lumora::sinks::CaptureSink* sink_ = nullptr;
};

// Rate of the frames of most tests: 1000 pictures per second (1 ms each).
constexpr uint32_t kFastRate = 1000000000u;

}  // namespace qmxdectest
