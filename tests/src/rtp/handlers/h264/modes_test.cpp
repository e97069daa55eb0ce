// The H.264 handler's modes: key frames only, snapshot mode on H.264 key-frame NAL types,
// event mode's notifications and start delay, and the receive statistics on the test's tick.
#include <gtest/gtest.h>

#include "h264_harness.h"
#include <fstream>
#include <sstream>

#include "scoped_temp_folder.h"

namespace rphtest {
namespace {

// Access units of our own: key frames (SPS, PPS, IDR) and P frames, one RTP time each.
struct Unit {
  bool key;
};

std::vector<Bytes> Stream(const std::vector<Unit>& units, uint16_t sequence, uint32_t timestamp, uint32_t step = 3600) {
  std::vector<Bytes> packets;
  for (const Unit& unit : units) {
    if (unit.key) {
      packets.push_back(H264Packet(sequence++, timestamp, false, TestSps()));
      packets.push_back(H264Packet(sequence++, timestamp, false, TestPps()));
      for (const Bytes& fragment : FuA(IdrSlice(300), 100)) packets.push_back(H264Packet(sequence++, timestamp, false, fragment));
    } else {
      for (const Bytes& fragment : FuA(PSlice(200), 100)) packets.push_back(H264Packet(sequence++, timestamp, false, fragment));
    }
    packets.back()[1] |= 0x80;  // the marker on the unit's last packet
    timestamp += step;
  }
  return packets;
}

bool IsKeyFrame(const DeliveredFrame& frame) {
  for (const Nal& nal : SplitAnnexB(frame.stream)) {
    if ((nal[0] & 0x1F) == 5) return true;
  }
  return false;
}

TEST(H264Modes, KeyFrameOnlyDeliversEveryKeyFrameAndNothingElse) {
  struct KeyCase {
    const char* name;
    std::vector<Unit> units;
    size_t keyFrames;
  };
  const KeyCase cases[] = {
      {"key frames and P frames", {{true}, {false}, {false}, {true}, {false}, {true}, {false}, {false}}, 3},
      {"key frames only", {{true}, {true}, {true}, {true}}, 4},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    H264Harness h;
    ASSERT_EQ(S_OK, h.rules().PutKeyFrameOnly(1));
    for (const Bytes& packet : Stream(c.units, 10, 0)) h.Feed(packet);
    const std::vector<DeliveredFrame> frames = h.Frames();
    EXPECT_EQ(frames.size(), c.keyFrames);
    for (const DeliveredFrame& frame : frames) EXPECT_TRUE(IsKeyFrame(frame));
  }
}

TEST(H264Modes, SnapshotDeliversOneKeyFrameAndTellsTheHostOnceItWentOut) {
  NoticeWindow window;
  H264Harness h;
  ASSERT_EQ(S_OK, h.rules().PutNotifyWindow(window.hwnd()));
  std::vector<WPARAM> seenAtDelivery;
  h.output().SetOnDeliver([&](IMediaSample*) {
    const std::vector<WPARAM> now = window.Take();
    seenAtDelivery.insert(seenAtDelivery.end(), now.begin(), now.end());
  });
  const std::vector<Bytes> packets = LoadCapture(Fixture("gst_mtu1400.rtp"));
  for (size_t i = 0; i < 20; ++i) h.Receive(packets[i]);  // before the snapshot: as usual
  const size_t before = h.output().Count();
  h.rules().StartSnapshot();
  for (size_t i = 20; i < packets.size(); ++i) h.ReceiveOnly(packets[i]);
  EXPECT_EQ(h.rules().SnapshotDone(), 0) << "Receive leaves the notice to the worker";
  EXPECT_TRUE(window.Take().empty());
  h.Pump();
  // Until a key frame starts the stream goes on as usual; the key frame is the last.
  const std::vector<DeliveredFrame> frames = h.Frames();
  size_t keyFrames = 0;
  for (size_t i = before; i < frames.size(); ++i) keyFrames += IsKeyFrame(frames[i]) ? 1 : 0;
  EXPECT_EQ(keyFrames, 1u);
  EXPECT_TRUE(IsKeyFrame(frames.back()));
  EXPECT_LT(frames.size(), 30u) << "of 50";
  EXPECT_TRUE(seenAtDelivery.empty()) << "the host hears of it after the frame went out";
  EXPECT_EQ(window.Take(), std::vector<WPARAM>{kRphSnapshotDone});
  EXPECT_EQ(h.rules().SnapshotDone(), 1);
}

TEST(H264Modes, EventModeNotifiesTheFirstPacketAndEachOverflow) {
  lumora::test::TempFolder folder;
  const std::string log = folder.path() + "/h264.log";
  H264Harness h;  // marks 100 / 50
  RecordingNotify notify;
  h.rules().SetEventCallback(&notify, 77);
  ASSERT_EQ(S_OK, h.rules().PutEventMode(1));
  ASSERT_EQ(E_FAIL, h.rules().PutEventMode(2));
  ASSERT_EQ(S_OK, h.core().Log().PutFile(log.c_str()));
  ASSERT_EQ(S_OK, h.core().Log().PutMode(1));
  const std::vector<Bytes> packets = Stream(std::vector<Unit>(30, Unit{true}), 1, 0);
  for (size_t i = 0; i < 102; ++i) h.ReceiveOnly(packets[i]);
  const std::vector<RecordingNotify::Call> calls = notify.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, 200);
  EXPECT_EQ(calls[0].code, kRphFirstPacket);
  EXPECT_EQ(calls[0].cookie, 77);
  EXPECT_EQ(calls[1].code, kRphOverflow);
  EXPECT_EQ(h.rules().FramesWaiting(), 20) << "the marked packets queued";
  h.Pump();
  EXPECT_EQ(h.rules().FramesWaiting(), 0);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("OverFlow: m_rph.m_SampleReceiveCnt=102, m_pQueue->NumOfData()=101\n"), std::string::npos)
      << text.str();
  h.rules().SetEventCallback(nullptr, 5);
  h.Receive(packets[102]);
  EXPECT_EQ(notify.Calls().size(), 2u);
}

// The delay is counted on the RTP clock from the packet after the first; the time stamp wraps
// in the middle of it.
TEST(H264Modes, StartDelayDropsUntilTheFirstWholeFrameAfterTheDelayAlsoAcrossTheWrap) {
  for (uint32_t first : {900000u, 4294922296u}) {  // the second 0.5 s before 2^32
    SCOPED_TRACE(first);
    H264Harness h;
    ASSERT_EQ(S_OK, h.rules().PutEventMode(1));
    h.rules().PutStartDelay(1000);
    h.rules().PutTimeStampEnable(1);
    const std::vector<Bytes> packets = Stream(std::vector<Unit>(40, Unit{true}), 100, first);
    for (const Bytes& packet : packets) h.Receive(packet);
    const std::vector<DeliveredFrame> frames = h.Frames();
    // Units of 40 ms: unit 25 is the first at 1000 ms; it is dropped up to its end.
    ASSERT_EQ(frames.size(), 14u);
    const double expected = (static_cast<double>(first) + 26 * 3600.0) / 0.009;
    EXPECT_NEAR(static_cast<double>(frames[0].sample.start), expected, 2.0);
    EXPECT_EQ(h.rules().StartDelay(), 0) << "the delay runs once";
  }
}

TEST(H264Modes, StatisticsAverageTheWindowsOfTheTick) {
  H264Harness h;
  ASSERT_EQ(E_FAIL, h.rules().Statistics().PutWindows(61));
  ASSERT_EQ(S_OK, h.rules().Statistics().PutWindows(3));
  const std::vector<Bytes> packets = Stream(std::vector<Unit>(90, Unit{false}), 1, 0);
  // One P frame of two packets every 40 ms.
  g_testTick = 5000;
  for (size_t i = 0; i < packets.size(); ++i) {
    if (i % 2 == 0) g_testTick += 40;
    h.ReceiveOnly(packets[i]);
  }
  // Each window: 26 frames (both ends counted) over 1 s; 52 packets.
  const LONG bytes = static_cast<LONG>(packets[0].size());
  EXPECT_NEAR(h.rules().Statistics().FrameRate(), 25.0, 1.01);
  EXPECT_NEAR(h.rules().Statistics().BitRate(), 51 * bytes * 8 / 1024, 4 * bytes * 8 / 1024 + 1);
  h.rules().Statistics().Reset();
  EXPECT_EQ(h.rules().Statistics().FrameRate(), 0.0f);
  ASSERT_EQ(S_OK, h.rules().Statistics().PutWindows(0));
  h.ReceiveOnly(packets[0]);
  EXPECT_EQ(h.rules().Statistics().BitRate(), 0);
}

}  // namespace
}  // namespace rphtest
