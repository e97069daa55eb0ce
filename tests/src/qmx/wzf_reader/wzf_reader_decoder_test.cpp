// The reader's frames through "QMX Decoder QX" into a capture sink: the pictures delivered
// equal the decoder core's pictures of the same stored groups (coded by the test-side encoder
// from ffmpeg's pictures), in play order: forward, in reverse, at speed 8, by steps and after
// a jump, at no more than the recording's pace. The decoder sends the core's rows as they are
// (no stretching, bottom-up).
//
// Most tests' recording has its pictures a second apart (its rate still 29.97, which sets the
// pace), so that a jump names a group by its second; the last ones play a recording of the
// recording's own pace, where all eight groups start in the same second, with the decoder's
// delivery held so that every frame arrives while pictures wait in its queue.
#include <gtest/gtest.h>

#include <chrono>

#include "decoder_core_environment.h"
#include "lumora/media_types.h"
#include "qmx/decoder/qmx_decoder.h"
#include "wzf_reader_fixture.h"

namespace wzftest {
namespace {

using lumora::sinks::CapturedSample;

// Picture `index` of the core's decoding of `group` at its own size, rows bottom-up.
Bytes CorePicture(const Bytes& group, int index) {
  std::vector<std::vector<BYTE>> storage(8, std::vector<BYTE>(kDecoderCoreBitmapBytes));
  BYTE* bitmaps[8];
  for (int i = 0; i < 8; ++i) bitmaps[i] = storage[static_cast<size_t>(i)].data();
  DecoderCorePicture records[8];
  const int count = DecoderCoreDecode(0, group.data(), static_cast<DWORD>(group.size()), bitmaps, 0, 0, 0, records, 1);
  DecoderCoreBitmapInfo info{};
  if (index >= count || !DecoderCoreReadBitmapInfo(bitmaps[index], kDecoderCoreBitmapBytes, &info)) return {};
  return Bytes(bitmaps[index] + 54, bitmaps[index] + info.bitmapSize);
}

class ReaderDecoderGraph : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    HRESULT hr = E_FAIL;
    decoder_ = Add(static_cast<CQmxDecoder*>(CQmxDecoder::CreateInstance(nullptr, &hr)), u"Decoder");
    ASSERT_EQ(hr, S_OK);
    ASSERT_EQ(S_OK, decoder_->put_Stretch(0));
    ASSERT_EQ(S_OK, decoder_->put_BottomUp(1));
    wzfwriter::SteadyRecordingOptions options;
    options.startTime = k120000;
    options.groupCount = 8;
    options.fieldsPerPicture = fieldsPerPicture_;
    options.groups = {EncodedGroup(4, 0), EncodedGroup(4, 4), EncodedGroup(4, 1), EncodedGroup(4, 5)};
    WriteRecording(wzfwriter::MakeSteadyRecording(options));
    for (const Bytes& group : recording_.groups) {
      std::vector<Bytes> pictures;
      for (int i = 0; i < 4; ++i) pictures.push_back(CorePicture(group, i));
      ASSERT_EQ(pictures[3].size(), 720u * 240u * 3u);
      core_.push_back(pictures);
    }
    sink_ = Add(new lumora::sinks::CaptureSink(), u"Sink");
    CMediaType rgb;
    rgb.SetType(&MEDIATYPE_Video);
    rgb.SetSubtype(&MEDIASUBTYPE_RGB24);
    sink_->AcceptMediaType(rgb);
    ASSERT_EQ(S_OK, Connect(reader_, decoder_));
    ASSERT_EQ(S_OK, Connect(decoder_, sink_));
    ASSERT_EQ(S_OK, reader_->OpenFile(const_cast<char*>(path_.c_str()), 0));
    ASSERT_EQ(S_OK, Run());
  }
  // The core's picture `index` of frame k (frames cycle through the four stored groups).
  const Bytes& Core(LONG k, int index) const { return core_[static_cast<size_t>(k % 4)][static_cast<size_t>(index)]; }
  // The samples from `first` on, once `count` have arrived.
  std::vector<Bytes> Pictures(size_t count, size_t first = 0) {
    EXPECT_TRUE(sink_->WaitForSamples(first + count, 30000)) << sink_->SampleCount() << " of " << first + count;
    std::vector<Bytes> pictures;
    const std::vector<CapturedSample> samples = sink_->Samples();
    for (size_t i = first; i < samples.size() && i < first + count; ++i) pictures.push_back(samples[i].data);
    return pictures;
  }
  // The index in `expected` of each picture (-1 for one that is none of them), for messages.
  static void ExpectSame(const std::vector<Bytes>& got, const std::vector<const Bytes*>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == *expected[i]) << "picture " << i;
  }

  uint16_t fieldsPerPicture_ = 60;
  CQmxDecoder* decoder_ = nullptr;
  std::vector<std::vector<Bytes>> core_;
};

// 8 groups of 4 pictures at 29.97 a second take a second to play: delivered no faster.
TEST_F(ReaderDecoderGraph, ForwardPlayShowsEveryPictureInOrderAtTheRecordingsPace) {
  ASSERT_EQ(S_OK, reader_->put_FramePosition(0));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(S_OK, reader_->Play());
  const std::vector<Bytes> pictures = Pictures(32);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<const Bytes*> expected;
  for (LONG k = 0; k < 8; ++k) {
    for (int i = 0; i < 4; ++i) expected.push_back(&Core(k, i));
  }
  ExpectSame(pictures, expected);
  EXPECT_GT(seconds, 0.5) << "31 pictures of 33 ms after the first";
  EXPECT_TRUE(WaitForNotice(kWzfNoticeRangeEndReached));
}

TEST_F(ReaderDecoderGraph, ReversePlayShowsEveryPictureBackwards) {
  ASSERT_EQ(S_OK, reader_->put_PlayDirection(2));
  ASSERT_EQ(S_OK, reader_->put_FramePosition(7));
  ASSERT_EQ(S_OK, reader_->Play());
  const std::vector<Bytes> pictures = Pictures(32);
  std::vector<const Bytes*> expected;
  for (LONG k = 7; k >= 0; --k) {
    for (int i = 3; i >= 0; --i) expected.push_back(&Core(k, i));
  }
  ExpectSame(pictures, expected);
  EXPECT_TRUE(WaitForNotice(kWzfNoticeRangeStartReached));
}

// At speed 8 every second group is built and the decoder shows its first picture only.
TEST_F(ReaderDecoderGraph, SpeedEightShowsTheFirstPictureOfEverySecondGroup) {
  ASSERT_EQ(S_OK, reader_->put_PlaySpeed(8.0));
  ASSERT_EQ(S_OK, reader_->put_FramePosition(0));
  ASSERT_EQ(S_OK, reader_->Play());
  EXPECT_TRUE(WaitForNotice(kWzfNoticeRangeEndReached));
  const std::vector<Bytes> pictures = Pictures(5);
  ExpectSame(pictures, {&Core(0, 0), &Core(2, 0), &Core(4, 0), &Core(6, 0), &Core(7, 0)});
  Sleep(300);
  EXPECT_EQ(sink_->SampleCount(), 5u);
}

// Steps from a frame position, then a jump to 12:00:13 (the group of picture 13, 3) and a
// step there.
TEST_F(ReaderDecoderGraph, StepsAndJumpsShowTheGroupsAtTheirPositions) {
  ASSERT_EQ(S_OK, reader_->put_FramePosition(1));
  ASSERT_EQ(S_OK, reader_->StepForward());
  ASSERT_EQ(S_OK, reader_->ExecuteStep());
  ExpectSame(Pictures(4), {&Core(1, 0), &Core(1, 1), &Core(1, 2), &Core(1, 3)});
  ASSERT_EQ(S_OK, reader_->ExecuteStep());
  ExpectSame(Pictures(4, 4), {&Core(2, 0), &Core(2, 1), &Core(2, 2), &Core(2, 3)});
  char jump[] = "2024/01/01 12:00:13:000";
  ASSERT_EQ(S_OK, reader_->Jump(jump));
  ASSERT_EQ(S_OK, reader_->StepForward());
  ASSERT_EQ(S_OK, reader_->ExecuteStep());
  ExpectSame(Pictures(4, 8), {&Core(3, 0), &Core(3, 1), &Core(3, 2), &Core(3, 3)});
  EXPECT_EQ(Text(&IWZfFileReader::get_CurrentTime), "2024/01/01 12:00:12:033");
}

// Pictures 1/29.97 s apart (2 fields each): groups 0 to 7 all start in 12:00:00.
class ReaderDecoderAtPace : public ReaderDecoderGraph {
 protected:
  ReaderDecoderAtPace() { fieldsPerPicture_ = 2; }
  // Holds the decoder's delivery, plays the whole range, and lets the pictures go once the
  // reader reported `end`: every picture the decoder queued, in order.
  std::vector<Bytes> PlayHeld(WPARAM end) {
    const size_t before = sink_->SampleCount();
    EXPECT_EQ(S_FALSE, decoder_->Step()) << "nothing queued yet: delivery halts";
    EXPECT_EQ(S_OK, reader_->Play());
    EXPECT_TRUE(WaitForNotice(end));
    EXPECT_TRUE(WaitUntil([&] { return Queued() == 0; })) << "the reader's last frames reach the decoder";
    LONG queued = 0;
    EXPECT_EQ(S_OK, decoder_->get_QueueCount(&queued));
    EXPECT_EQ(S_OK, decoder_->ResumeDelivery());
    return Pictures(static_cast<size_t>(queued), before);
  }
};

TEST_F(ReaderDecoderAtPace, EveryGroupOfOneSecondIsShownForwardAndInReverse) {
  ASSERT_EQ(S_OK, reader_->put_FramePosition(0));
  std::vector<const Bytes*> forward, reverse;
  for (LONG k = 0; k < 8; ++k) {
    for (int i = 0; i < 4; ++i) forward.push_back(&Core(k, i));
  }
  for (LONG k = 7; k >= 0; --k) {
    for (int i = 3; i >= 0; --i) reverse.push_back(&Core(k, i));
  }
  reverse.erase(reverse.begin());  // after the turn the picture on show is not shown again
  ExpectSame(PlayHeld(kWzfNoticeRangeEndReached), forward);
  ASSERT_EQ(S_OK, wzf_->Stop());
  ASSERT_EQ(S_OK, reader_->put_PlayDirection(2));
  ASSERT_EQ(S_OK, reader_->put_FramePosition(7));
  ExpectSame(PlayHeld(kWzfNoticeRangeStartReached), reverse);
}

}  // namespace
}  // namespace wzftest
