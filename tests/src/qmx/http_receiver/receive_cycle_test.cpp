// One receive cycle with a scripted exchange and the test's clock: the pacing wait after each
// kind of frame, the count of failed opens that ends the retries, the frames without a rate
// that come out of order, the header copy and the frames that are queued whatever they hold.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "qmx/http_receiver/qmx_receive_cycle.h"

namespace {

using Bytes = std::vector<BYTE>;
using qmxrecvtest::FakeClock;

// A frame of `pictures` entries with this rate and first picture time, `size` bytes in all.
Bytes Frame(int pictures, DWORD rate, DWORD firstTime = 1272715200, size_t size = 200, BYTE tag = 'J') {
  Bytes frame(size, 0xAB);
  frame[0] = tag;
  frame[1] = static_cast<BYTE>(pictures);
  frame[2] = 0x10;
  frame[3] = 0;
  const DWORD total = static_cast<DWORD>(size);
  for (int i = 0; i < 4; ++i) frame[4 + i] = static_cast<BYTE>(total >> (24 - 8 * i));
  for (int i = 0; i < 4; ++i) frame[16 + i] = static_cast<BYTE>(rate >> (24 - 8 * i));
  if (size >= 60) {
    for (int i = 0; i < 4; ++i) frame[56 + i] = static_cast<BYTE>(firstTime >> (24 - 8 * i));
  }
  return frame;
}

// Opens and reads as scripted; each read delivers its reply and lets `readMs` pass.
class ScriptedExchange final : public IQmxStreamExchange {
 public:
  explicit ScriptedExchange(FakeClock& clock) : clock_(clock) {}
  struct Step {
    bool opens = true;
    bool reads = true;
    Bytes reply;
    DWORD readMs = 0;
  };
  std::deque<Step> steps;
  int opens = 0;
  int closes = 0;

  BOOL Open() override {
    ++opens;
    if (steps.empty()) return FALSE;
    if (!steps.front().opens) {
      steps.pop_front();
      return FALSE;
    }
    return TRUE;
  }
  BOOL ReadBody(BYTE* buffer, DWORD capacity, DWORD* have) override {
    Step step = steps.front();
    steps.pop_front();
    clock_.Advance(step.readMs);
    if (!step.reads) return FALSE;
    const DWORD n = static_cast<DWORD>(std::min<size_t>(step.reply.size(), capacity - *have));
    if (n != 0) std::memcpy(buffer + *have, step.reply.data(), n);
    *have += n;
    return TRUE;
  }
  void Close() override { ++closes; }

 private:
  FakeClock& clock_;
};

class Outlet final : public IQmxFrameOutlet {
 public:
  std::vector<Bytes> frames;
  std::vector<Bytes> headers;
  void QueueFrame(const BYTE* frame, DWORD length) override { frames.emplace_back(frame, frame + length); }
  void TakeReceivedHeader(const BYTE* frame) override { headers.emplace_back(frame, frame + 120); }
};

struct CycleRig {
  FakeClock clock;
  ScriptedExchange exchange{clock};
  Outlet outlet;
  CQmxReceiveCycle cycle{clock};
  QmxCycleSettings settings;
  CycleRig() {
    settings.retryCount = 2;
    settings.retryIntervalSeconds = 3;
    cycle.SetState(kQmxReceiveOpen);
  }
  LONG Run(BOOL step = FALSE) { return cycle.Run(exchange, outlet, settings, step); }
  void Reply(Bytes reply, DWORD readMs = 0) { exchange.steps.push_back({true, true, std::move(reply), readMs}); }
  void FailOpen() { exchange.steps.push_back({false, true, {}, 0}); }
  void FailRead() { exchange.steps.push_back({true, false, {}, 0}); }
};

TEST(QmxReceiveCycle, WaitsAsLongAsTheFramesPicturesLastLessTheCycle) {
  struct Case {
    const char* what;
    int pictures;
    DWORD rate;
    DWORD speed;
    DWORD displayRate;
    BOOL step;
    DWORD readMs;
    LONG wait;
  } const cases[] = {
      {"4 pictures at 30 a second", 4, 30000000, 1, 0, FALSE, 0, 133},
      {"the same less the cycle's 20 ms", 4, 30000000, 1, 0, FALSE, 20, 113},
      {"speed 4: one picture", 4, 30000000, 4, 0, FALSE, 0, 33},
      {"2 pictures at 29.97", 2, 29970000, 1, 0, FALSE, 0, 66},
      {"display rate 15.0: 4 x 66 ms", 4, 30000000, 1, 150, FALSE, 4, 260},
      {"display rate 1: 10 s a picture", 1, 30000000, 1, 1, FALSE, 0, 10000},
      {"display rate 9", 1, 30000000, 1, 9, FALSE, 0, 1111},
      {"no rate: 33 ms", 4, 0, 1, 0, FALSE, 3, 30},
      {"no rate, display rate 300", 4, 0, 1, 300, FALSE, 0, 33},
      {"a step cycle waits what it took", 4, 30000000, 1, 0, TRUE, 25, 25},
      {"the floor of 10 ms", 4, 30000000, 1, 0, FALSE, 500, 10},
      {"a step cycle of no time gets the floor", 4, 30000000, 1, 0, TRUE, 0, 10},
      // 255 pictures at 1 picture a second: 255 s, beyond 32 bits of nanoseconds.
      {"long frames in 64 bits", 255, 1000000, 1, 0, FALSE, 0, 255000},
  };
  for (const Case& c : cases) {
    CycleRig rig;
    rig.settings.playSpeed = c.speed;
    rig.settings.displayRate = c.displayRate;
    rig.Reply(Frame(c.pictures, c.rate), c.readMs);
    EXPECT_EQ(rig.Run(c.step), c.wait) << c.what;
    EXPECT_EQ(rig.outlet.frames.size(), 1u) << c.what;
    EXPECT_EQ(rig.exchange.closes, 1) << c.what;
    EXPECT_EQ(rig.cycle.State(), kQmxReceiveOpen) << c.what;
  }
}

TEST(QmxReceiveCycle, AReplyThatIsNoFrameIsQueuedAndTheNextCycleFollowsAtOnce) {
  CycleRig rig;
  rig.Reply(Frame(4, 30000000, 1272715200, 200, 'X'), 0);
  EXPECT_EQ(rig.Run(), 10);  // no time passed: 0, which becomes the floor
  rig.Reply(Frame(4, 30000000, 1272715200, 200, 'X'), 7);
  EXPECT_EQ(rig.Run(), 1);
  ASSERT_EQ(rig.outlet.frames.size(), 2u);
  EXPECT_EQ(rig.outlet.frames[0][0], 'X');
}

TEST(QmxReceiveCycle, ShortFramesAreQueuedWithoutTouchingTheHeaderCopy) {
  CycleRig rig;
  rig.Reply(Frame(2, 30000000, 1272715200, 121));
  rig.Run();
  rig.Reply(Frame(2, 30000000, 1272715300, 120));
  rig.Run();
  rig.Reply(Frame(2, 30000000, 1272715400, 100));
  rig.Run();
  ASSERT_EQ(rig.outlet.frames.size(), 3u);
  EXPECT_EQ(rig.outlet.frames[1].size(), 120u);
  EXPECT_EQ(rig.outlet.frames[2].size(), 100u);
  ASSERT_EQ(rig.outlet.headers.size(), 1u);  // only the frame of more than 120 bytes
  EXPECT_EQ(rig.outlet.headers[0], Bytes(rig.outlet.frames[0].begin(), rig.outlet.frames[0].begin() + 120));
}

TEST(QmxReceiveCycle, FramesWithoutARateThatGoBackInTimeAreDropped) {
  CycleRig rig;
  for (DWORD time : {1000u, 1005u, 1003u, 1005u, 1010u}) {
    rig.Reply(Frame(4, 0, time));
    rig.Run();
  }
  ASSERT_EQ(rig.outlet.frames.size(), 4u);  // 1003 is dropped; an equal time is kept
  // Frames with a rate are never dropped for their time.
  rig.Reply(Frame(4, 30000000, 1));
  rig.Run();
  EXPECT_EQ(rig.outlet.frames.size(), 5u);
}

TEST(QmxReceiveCycle, AReplyLongerThanTheBufferIsCutAtItsEnd) {
  CycleRig rig;
  rig.Reply(Bytes(CQmxReceiveCycle::kFrameBufferBytes + 5000, 'J'));
  rig.Run();
  ASSERT_EQ(rig.outlet.frames.size(), 1u);
  EXPECT_EQ(rig.outlet.frames[0].size(), CQmxReceiveCycle::kFrameBufferBytes);
  rig.Reply({});  // an empty reply queues nothing
  rig.Run();
  EXPECT_EQ(rig.outlet.frames.size(), 1u);
}

TEST(QmxReceiveCycle, OpenFailuresEndTheRetriesAfterTheThirdUnlessRetryingForEver) {
  struct Case {
    LONG retryCount;
    bool frameFirst;
    std::vector<LONG> waits;  // after each failed open
  } const cases[] = {
      {0, false, {3000, 3000, -1, -1}},
      {2, false, {3000, 3000, -1, -1}},
      // After a frame the count starts from -1: the fourth failure ends the retries.
      {2, true, {3000, 3000, 3000, -1}},
      {-1, false, {3000, 3000, 3000, 3000, 3000}},
  };
  for (const Case& c : cases) {
    CycleRig rig;
    rig.settings.retryCount = c.retryCount;
    if (c.frameFirst) {
      rig.Reply(Frame(4, 30000000));
      rig.Run();
    }
    for (size_t i = 0; i < c.waits.size(); ++i) {
      rig.FailOpen();
      EXPECT_EQ(rig.Run(), c.waits[i]) << "retry count " << c.retryCount << ", failure " << i + 1;
      EXPECT_EQ(rig.cycle.State(), kQmxReceiveOpen);
    }
  }
}

TEST(QmxReceiveCycle, AFailedReadClosesAndRetriesAfterTheIntervalAndAnOpenClearsTheCount) {
  CycleRig rig;
  rig.FailOpen();
  rig.Run();
  rig.FailOpen();
  rig.Run();
  EXPECT_EQ(rig.cycle.FailureCount(), 2);
  rig.FailRead();
  EXPECT_EQ(rig.Run(), 3000);
  EXPECT_EQ(rig.cycle.FailureCount(), 0);  // the open cleared it, the read started it again
  EXPECT_EQ(rig.exchange.closes, 3);
  EXPECT_TRUE(rig.outlet.frames.empty());
  // The idle state waits 50 s without asking the recorder.
  rig.cycle.SetState(kQmxReceiveIdle);
  const int opens = rig.exchange.opens;
  EXPECT_EQ(rig.Run(), CQmxReceiveCycle::kIdleWaitMs);
  EXPECT_EQ(rig.exchange.opens, opens);
}

TEST(QmxReceiveCycle, DisplayRatePictureTimes) {
  EXPECT_EQ(QmxDisplayRatePictureMs(150), 66);
  EXPECT_EQ(QmxDisplayRatePictureMs(299), 33);
  EXPECT_EQ(QmxDisplayRatePictureMs(1), 10000);
  EXPECT_EQ(QmxDisplayRatePictureMs(3), 3333);
}

}  // namespace
