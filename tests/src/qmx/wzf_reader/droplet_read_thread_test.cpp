// The reading thread on the tests' own clock: the reading loop with a full queue, the end of
// forward and reverse play after the queue drains (notices 24 and 23), the notices at once
// when play starts at the end, and stops while it drains.
#include <gtest/gtest.h>

#include <mutex>

#include "jpeg_test_support.h"
#include "lumora/wzf_file_reader.h"
#include "qmx/wzf_reader/droplet_read_thread.h"
#include "wzf_test_support.h"

namespace wzftest {
namespace {

class RecordingOwner final : public IDropletReadOwner {
 public:
  CQueueManage* FrameQueue() override { return &queue; }
  void PostReadNotice(WPARAM code) override {
    std::lock_guard<std::mutex> lock(mutex_);
    notices_.push_back(code);
  }
  std::vector<WPARAM> Notices() {
    std::lock_guard<std::mutex> lock(mutex_);
    return notices_;
  }
  CQueueManage queue;

 private:
  std::mutex mutex_;
  std::vector<WPARAM> notices_;
};

template <class Condition>
bool WaitFor(Condition condition, DWORD timeoutMs = 20000) {
  for (DWORD waited = 0; waited < timeoutMs; waited += 2) {
    if (condition()) return true;
    Sleep(2);
  }
  return condition();
}

class ReadThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = Write(Plan(SteadyRecording(8)), folder_.Path("steady.wzf"));
    thread_ = std::make_unique<CDropletReadThread>(&owner_, &ticks_);
    ASSERT_EQ(thread_->OpenFile(path_.c_str()), 1);
  }
  void TearDown() override {
    thread_.reset();
    owner_.queue.RemoveAll();
  }
  static bool IsFrame(const Bytes& bytes) { return bytes.size() > 56 && bytes[0] == 'J'; }

  TestFolder folder_;
  std::string path_;
  RecordingOwner owner_;
  FakeTicks ticks_;
  std::unique_ptr<CDropletReadThread> thread_;
};

// With 5120 frames queued the loop builds nothing and sleeps 1 ms a round; once the pin has
// taken one, a pass builds the rest of the file behind the waiting frames.
TEST_F(ReadThreadTest, AFullQueueHoldsTheLoopUntilAFrameIsTaken) {
  for (LONG i = 0; i < kWzfQueueCap; ++i) owner_.queue.PutData(new BYTE[1]{0x55}, 1, 0);
  ASSERT_EQ(thread_->SetFrame(0), 1);
  ASSERT_TRUE(thread_->Start());
  const size_t before = ticks_.SleepCount();
  ASSERT_TRUE(WaitFor([&] { return ticks_.SleepCount() > before + 200; }));
  EXPECT_EQ(owner_.queue.NumOfData(), kWzfQueueCap);
  for (const FakeTicks::Slept& slept : ticks_.Sleeps()) EXPECT_EQ(slept.milliseconds, 1u);
  BYTE* taken = nullptr;
  DWORD_PTR size = 0, extra = 0;
  owner_.queue.GetData(&taken, &size, &extra);
  delete[] taken;
  ASSERT_TRUE(WaitFor([&] { return owner_.queue.NumOfData() == kWzfQueueCap - 1 + 8; }));
  const std::vector<Bytes> frames = TakeFrames(&owner_.queue);
  ASSERT_EQ(frames.size(), static_cast<size_t>(kWzfQueueCap - 1 + 8));
  EXPECT_FALSE(IsFrame(frames[kWzfQueueCap - 2]));
  for (size_t i = kWzfQueueCap - 1; i < frames.size(); ++i) EXPECT_TRUE(IsFrame(frames[i])) << i;
  EXPECT_TRUE(WaitFor([&] { return owner_.Notices() == std::vector<WPARAM>{kWzfNoticeRangeEndReached}; }));
  EXPECT_TRUE(WaitFor([&] { return !thread_->IsRunning(); }));
}

// The end is told only once the queue has drained: 23 in reverse.
TEST_F(ReadThreadTest, ReversePlayTellsTheStartOnceTheQueueDrained) {
  ASSERT_EQ(thread_->SetSpeed(-1.0), 1);
  ASSERT_EQ(thread_->SetFrame(3), 1);
  ASSERT_TRUE(thread_->Start());
  ASSERT_TRUE(WaitFor([&] { return owner_.queue.NumOfData() == 4; }));
  for (int i = 0; i < 20; ++i) {
    Sleep(1);
    EXPECT_TRUE(owner_.Notices().empty()) << "frames still queued";
  }
  const std::vector<Bytes> frames = TakeFrames(&owner_.queue);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[3][2], 0xA0) << "the first group, in reverse, at the boundary";
  EXPECT_TRUE(WaitFor([&] { return owner_.Notices() == std::vector<WPARAM>{kWzfNoticeRangeStartReached}; }));
  EXPECT_TRUE(WaitFor([&] { return !thread_->IsRunning(); }));
  EXPECT_TRUE(thread_->IsAtRangeStart());
}

// Play that starts at the range's end in its direction is told so at once, and the worker
// still runs (here it builds the last group, then tells the end again after the drain).
TEST_F(ReadThreadTest, StartAtTheRangeEndTellsItAtOnce) {
  CFrameTime end(0, 0);
  ASSERT_EQ(thread_->GetFileTimes(nullptr, &end), 1);
  ASSERT_EQ(thread_->SeekToTime(end), 1);
  ASSERT_TRUE(thread_->IsAtRangeEnd());
  ASSERT_TRUE(thread_->Start());
  EXPECT_EQ(owner_.Notices(), std::vector<WPARAM>{kWzfNoticeRangeEndReached});
  ASSERT_TRUE(WaitFor([&] { return owner_.queue.NumOfData() == 1; }));
  owner_.queue.RemoveAll();
  EXPECT_TRUE(WaitFor([&] { return owner_.Notices().size() == 2; }));
  thread_->Stop();

  ASSERT_EQ(thread_->SetFrame(0), 1);
  ASSERT_EQ(thread_->SetSpeed(-2.0), 1);
  ASSERT_TRUE(thread_->IsAtRangeStart());
  ASSERT_TRUE(thread_->Start());
  EXPECT_EQ(owner_.Notices().back(), kWzfNoticeRangeStartReached);
  thread_->Stop();
}

// A stop while the loop waits for the drain ends it at once, without a notice.
TEST_F(ReadThreadTest, StopDuringTheDrainTellsNothing) {
  ASSERT_EQ(thread_->SetFrame(6), 1);
  ASSERT_TRUE(thread_->Start());
  ASSERT_TRUE(WaitFor([&] { return owner_.queue.NumOfData() == 2; }));
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<FakeTicks::Slept> sleeps = ticks_.Sleeps();
    return !sleeps.empty() && sleeps.back().milliseconds == 100;
  }));
  thread_->Stop();
  EXPECT_FALSE(thread_->IsRunning());
  EXPECT_TRUE(owner_.Notices().empty());
  EXPECT_EQ(owner_.queue.NumOfData(), 2);
}

TEST_F(ReadThreadTest, SpeedsFilesAndStarts) {
  EXPECT_EQ(thread_->SetSpeed(0.0), 0);
  EXPECT_EQ(thread_->SetSpeed(200.5), 0);
  EXPECT_EQ(thread_->SetSpeed(-200.5), 0);
  EXPECT_EQ(thread_->GetSpeed(), 1.0);
  EXPECT_EQ(thread_->SetSpeed(-200.0), 1);
  EXPECT_EQ(thread_->GetSpeed(), -200.0);
  // The open waits on the group of the last picture of the first second (picture 28).
  EXPECT_FALSE(thread_->IsBeforeRange());
  EXPECT_EQ(thread_->ReservedValue(), 0);
  const Bytes broken(3000, 0x11);
  ASSERT_TRUE(jpegtest::WriteBytes(folder_.Path("broken.wzf"), broken));
  EXPECT_EQ(thread_->OpenFile(folder_.Path("broken.wzf").c_str()), 0);
  EXPECT_FALSE(thread_->HasFile());
  EXPECT_FALSE(thread_->Start());
  EXPECT_EQ(thread_->SeekToTime(CFrameTime(0, 0)), 0);
  EXPECT_EQ(thread_->BuildFrames(true, 1, 1.0), 0);
  EXPECT_EQ(thread_->GetRangeStartTime().Seconds(), 0);
}

}  // namespace
}  // namespace wzftest
