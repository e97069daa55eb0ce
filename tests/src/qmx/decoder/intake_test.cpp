// The intake between a frame source and a capture sink: which pictures of a frame are queued
// in which order (play modes, skip factors, single steps, time-0 entries), the ordering guard,
// the turns of direction and fast play, rates, the sample and frame checks and the limits.
// Frames carry groups of flat grey pictures, so each delivered sample tells its picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoder_test_support.h"
#include "qmx/frame/qmx_frame.h"

namespace qmxdectest {
namespace {

using Pictures = std::vector<int>;

class Intake : public DecoderGraph {
 protected:
  void SetUp() override {
    DecoderGraph::SetUp();
    Start();
  }
  // A frame of the 4-picture grey group, entries from `time` on.
  std::vector<BYTE> Four(uint8_t flags, uint32_t time, uint32_t rate = kFastRate) {
    return Frame(GreyGroup(4), flags, Times(4, time), rate);
  }
};

TEST_F(Intake, PlayModesAndSkipFactorsChooseThePicturesAndTheirOrder) {
  struct Case {
    uint8_t flags;
    Pictures pictures;
  } cases[] = {
      {0x10, {0, 1, 2, 3}}, {0x20, {3, 2, 1, 0}}, {0x11, {0}},          {0x21, {3}},
      {0x30, {0, 1, 2, 3}}, {0x40, {3, 2, 1, 0}}, {0x92, {0}},          {0xA0, {3, 2, 1, 0}},
      {0x00, {0, 1, 2, 3}},
  };
  uint32_t time = 1000;
  for (const Case& c : cases) {
    ASSERT_EQ(S_OK, decoder_->FlushQueue(1));
    time += 100;
    const Pictures queued = QueuedInOrder([&] { EXPECT_EQ(S_OK, Push(Four(c.flags, time))); });
    EXPECT_EQ(queued, c.pictures) << "flags " << int(c.flags);
  }
}

TEST_F(Intake, ASingleStepKeepsTheDirectionOfPlay) {
  EXPECT_EQ(QueuedInOrder([&] { Push(Four(0x20, 500)); }), (Pictures{3, 2, 1, 0}));
  EXPECT_EQ(QueuedInOrder([&] { Push(Four(0x50, 400)); }), (Pictures{3, 2, 1, 0}));
  ASSERT_EQ(S_OK, decoder_->FlushQueue(1));
  EXPECT_EQ(QueuedInOrder([&] { Push(Four(0x10, 600)); }), (Pictures{0, 1, 2, 3}));
  EXPECT_EQ(QueuedInOrder([&] { Push(Four(0x50, 700)); }), (Pictures{0, 1, 2, 3}));
}

TEST_F(Intake, EntriesWithoutATimeAreSkippedOneByOne) {
  struct Case {
    uint8_t flags;
    std::vector<uint32_t> times;
    Pictures pictures;
  } cases[] = {
      {0x10, {0, 101, 0, 103}, {1, 3}},
      {0x20, {100, 0, 102, 0}, {2, 0}},
      {0x11, {0, 101, 102, 103}, {1}},  // the skip moves on by one past an empty entry, then by the stride
      {0x21, {100, 101, 102, 0}, {2}},
      {0x10, {0, 0, 0, 0}, {}},
  };
  uint32_t base = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(S_OK, decoder_->FlushQueue(1));
    base += 1000;
    std::vector<uint32_t> times = c.times;
    for (uint32_t& t : times) t = t ? t + base : 0;
    const Pictures queued = QueuedInOrder([&] { EXPECT_EQ(S_OK, Push(Frame(GreyGroup(4), c.flags, times, kFastRate))); });
    EXPECT_EQ(queued, c.pictures) << "flags " << int(c.flags);
  }
}

TEST_F(Intake, TheSameFrameTimeIsDroppedWhilePicturesWaitAndTakenOnceTheyLeft) {
  HoldDelivery();
  ASSERT_EQ(S_OK, Push(Four(0x10, 5000)));
  ASSERT_EQ(QueueCount(), 4);
  EXPECT_EQ(S_OK, Push(Four(0x10, 5000))) << "a dropped frame is no error";
  EXPECT_EQ(QueueCount(), 4);
  EXPECT_EQ(S_OK, Push(Four(0x10, 4990)));
  EXPECT_EQ(QueueCount(), 4);
  decoder_->ResumeDelivery();
  ASSERT_EQ(WaitForDelivered(4).size(), 4u);
  ASSERT_EQ(QueueCount(), 0);
  EXPECT_EQ(QueuedInOrder([&] { Push(Four(0x10, 5000)); }), (Pictures{0, 1, 2, 3}));
}

// Frames as a 29.97 pictures/s recording gives them: group k holds pictures 4k .. 4k + 3 of
// the recording, picture p at second kRecordingStart + p x 1001 / 30000 with number p mod 256.
// From picture 240 on, all eight groups start in one second (pictures 240 .. 269 share it),
// and the numbers wrap from 255 to 0 in the seventh group.
constexpr uint32_t kRecordingStart = 1400000000;
constexpr int kRecordingFirstPicture = 240;

std::vector<BYTE> RecordedGroup(uint8_t flags, int group) {
  qmxenc::FrameOptions options;
  options.flags = flags;
  options.pictureRate = 29970000;
  options.text = "decoder test";
  for (int i = 0; i < 4; ++i) {
    const int p = kRecordingFirstPicture + 4 * group + i;
    const uint32_t time = kRecordingStart + static_cast<uint32_t>(p * 1001 / 30000);
    options.pictures.push_back(qmxenc::FramePicture{time, static_cast<uint8_t>(p % 256), 0, 1});
  }
  const std::vector<BYTE>& data = GreyGroup(4);
  const std::vector<uint8_t> frame = qmxenc::WrapFrame(std::vector<uint8_t>(data.begin(), data.end()), options);
  return std::vector<BYTE>(frame.begin(), frame.end());
}

// Groups that start in the same second as the one before are later pictures, not repeats:
// every one of them is queued, in either direction, while a group sent again or one that
// goes back in the play direction is still dropped.
TEST_F(Intake, GroupsStartingInTheSameSecondAreAllQueuedInPlayOrder) {
  const Pictures forwardGroup{0, 1, 2, 3}, reverseGroup{3, 2, 1, 0};
  struct Case {
    const char* name;
    uint8_t flags;
    std::vector<int> groups;  // in the order sent
    std::vector<bool> queued;  // per group sent
  } cases[] = {
      {"forward", 0x10, {0, 1, 2, 3, 4, 5, 6, 7}, std::vector<bool>(8, true)},
      {"reverse", 0x20, {7, 6, 5, 4, 3, 2, 1, 0}, std::vector<bool>(8, true)},
      {"forward, a group again and one behind", 0x10, {0, 1, 1, 0, 2, 6, 5, 7},
       {true, true, false, false, true, true, false, true}},
      {"reverse, a group again and one behind", 0x20, {7, 6, 6, 7, 5, 1, 2, 0},
       {true, true, false, false, true, true, false, true}},
      {"single steps after forward play", 0x50, {0, 1, 2, 2, 3}, {true, true, true, false, true}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(S_OK, decoder_->FlushQueue(1));
    if (c.flags == 0x50) {  // the steps follow forward play of the groups before
      ASSERT_EQ(QueuedInOrder([&] { Push(Four(0x10, kRecordingStart - 100)); }).size(), 4u);
    }
    Pictures expected;
    for (size_t g = 0; g < c.groups.size(); ++g) {
      if (!c.queued[g]) continue;
      const Pictures& group = c.flags == 0x20 ? reverseGroup : forwardGroup;
      expected.insert(expected.end(), group.begin(), group.end());
    }
    const Pictures queued = QueuedInOrder([&] {
      for (int group : c.groups) EXPECT_EQ(S_OK, Push(RecordedGroup(c.flags, group))) << c.name;
    });
    EXPECT_EQ(queued, expected) << c.name;
  }
}

// After a turn from forward to reverse, the pictures later than the one on show are not
// queued until one earlier than it has been; from then on the frames play on.
TEST_F(Intake, AfterATurnOnlyPicturesBeyondTheOneOnShowAreQueued) {
  ASSERT_EQ(QueuedInOrder([&] { Push(Four(0x10, 200)); }), (Pictures{0, 1, 2, 3}));  // on show: 203, number 3
  const Pictures queued = QueuedInOrder([&] {
    Push(Frame(GreyGroup(4), 0x20, {203, 204, 205, 206}, kFastRate));  // only 203 with number 0 is earlier
    Push(Frame(GreyGroup(4), 0x20, {195, 196, 197, 198}, kFastRate));
  });
  EXPECT_EQ(queued, (Pictures{0, 3, 2, 1, 0}));
}

// Every frame of fast play counts as a change: a picture not beyond the one on show is kept
// out even without a turn.
TEST_F(Intake, FastPlayKeepsOutPicturesNotBeyondTheOneOnShow) {
  ASSERT_EQ(QueuedInOrder([&] { Push(Four(0x30, 300)); }), (Pictures{0, 1, 2, 3}));  // on show: 303
  EXPECT_EQ(QueuedInOrder([&] { Push(Frame(GreyGroup(4), 0x30, {302, 303, 304, 305}, kFastRate)); }),
            (Pictures{2, 3}));
  ASSERT_EQ(QueuedInOrder([&] { Push(Four(0x40, 280)); }), (Pictures{3, 2, 1, 0}));  // on show: 280
  EXPECT_EQ(QueuedInOrder([&] { Push(Frame(GreyGroup(4), 0x40, {279, 280, 281, 282}, kFastRate)); }),
            (Pictures{0}));
}

TEST_F(Intake, AFrameWithoutARateQueuesItsPicturesWithoutMovingTheTimeOnShow) {
  ASSERT_EQ(QueuedInOrder([&] { Push(Four(0x10, 1400000000)); }), (Pictures{0, 1, 2, 3}));
  char before[kQmxCurrentTimeBytes] = {};
  decoder_->get_CurrentTime(before);
  EXPECT_EQ(QueuedInOrder([&] { Push(Four(0x10, 1500000000, 0)); }), (Pictures{0, 1, 2, 3}));
  char after[kQmxCurrentTimeBytes] = {};
  decoder_->get_CurrentTime(after);
  EXPECT_STREQ(after, before);
  EXPECT_STREQ(after, "2014/05/13 16:53:23");
}

TEST_F(Intake, SampleAndFrameChecks) {
  const std::vector<BYTE> good = Four(0x10, 9000);
  auto withLength = [&](DWORD total) {
    std::vector<BYTE> frame = good;
    frame[4] = static_cast<BYTE>(total >> 24);
    frame[5] = static_cast<BYTE>(total >> 16);
    frame[6] = static_cast<BYTE>(total >> 8);
    frame[7] = static_cast<BYTE>(total);
    return frame;
  };
  std::vector<BYTE> wrongTag = good;
  wrongTag[0] = 'K';
  std::vector<BYTE> nine = Frame(GreyGroup(8), 0x10, Times(9, 9100), kFastRate);
  struct Case {
    const char* name;
    std::vector<BYTE> frame;
    HRESULT result;
  } cases[] = {
      {"tag", wrongTag, S_FALSE},
      {"total length beyond the sample", withLength(static_cast<DWORD>(good.size()) + 1), S_FALSE},
      {"total length short of the entries", withLength(56 + 8 * 3), S_FALSE},
      {"no picture data", withLength(56 + 8 * 4), S_FALSE},
      {"no picture data in a JPEG frame", Frame({}, 0x10, {9200}, kFastRate, true), S_FALSE},
      {"more than eight pictures", nine, S_FALSE},
      {"shorter than the header", std::vector<BYTE>(good.begin(), good.begin() + 40), S_FALSE},
      {"longer than 409,600 bytes", std::vector<BYTE>(409601, 0x4A), E_FAIL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Push(c.frame), c.result) << c.name;
    EXPECT_EQ(QueueCount(), 0) << c.name;
  }
  EXPECT_EQ(QueuedInOrder([&] { EXPECT_EQ(S_OK, Push(good)); }), (Pictures{0, 1, 2, 3})) << "the next frame decodes";
}

// A group of fewer pictures than the frame has entries gives only what the core wrote.
TEST_F(Intake, OnlyThePicturesTheCoreWroteAreQueued) {
  EXPECT_EQ(QueuedInOrder([&] { EXPECT_EQ(S_OK, Push(Frame(GreyGroup(4, false, 1, true), 0x10, Times(4, 70), kFastRate))); }),
            (Pictures{0}));
  EXPECT_EQ(QueuedInOrder([&] { Push(Frame(GreyGroup(2), 0x10, Times(8, 80), kFastRate)); }).size(), 2u);
  EXPECT_EQ(QueuedInOrder([&] { Push(Frame(GreyGroup(4, false, 2, true), 0x20, Times(4, 60), kFastRate)); }),
            (Pictures{0}));
}

TEST_F(Intake, AFrameWithoutPicturesQueuesNothing) {
  EXPECT_EQ(S_OK, Push(Frame({}, 0x10, {}, kFastRate)));
  EXPECT_EQ(QueueCount(), 0);
}

TEST_F(Intake, AnEmptySampleIsDeliveredAsAnEmptySample) {
  const size_t before = sink_->SampleCount();
  EXPECT_EQ(S_OK, Push({}));
  const std::vector<lumora::sinks::CapturedSample> samples = WaitForDelivered(1, before);
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_TRUE(samples[0].data.empty());
  EXPECT_EQ(samples[0].timeResult, VFW_E_SAMPLE_TIME_NOT_SET);
  char time[kQmxCurrentTimeBytes] = "x";
  decoder_->get_CurrentTime(time);
  EXPECT_STREQ(time, "") << "an empty picture carries no record";
}

TEST_F(Intake, MoreThan64QueuedPicturesDropFurtherSamples) {
  HoldDelivery();
  for (int frame = 0; frame < 17; ++frame) ASSERT_EQ(S_OK, Push(Four(0x10, 100 + 10 * frame)));
  EXPECT_EQ(QueueCount(), 68) << "the 17th frame came in at 64";
  EXPECT_EQ(S_OK, Push(Four(0x10, 400)));
  EXPECT_EQ(QueueCount(), 68);
  EXPECT_EQ(S_OK, Push({})) << "an empty sample is queued before the count is looked at";
  EXPECT_EQ(QueueCount(), 69);
  ASSERT_EQ(S_OK, decoder_->FlushQueue(0));
  EXPECT_EQ(QueueCount(), 0);
}

TEST_F(Intake, AStoppedDecoderIgnoresFrames) {
  ASSERT_EQ(S_OK, Stop());
  EXPECT_EQ(decoder_->Receive(nullptr), S_OK) << "stopped: even a null sample is ignored";
  EXPECT_EQ(QueueCount(), 0);
}

}  // namespace
}  // namespace qmxdectest
