// Stopping and destroying receivers while their threads block, several receivers side by
// side, the picture queue's cap, time stamps and the host's notices.
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "jpeg/http_receiver/jpeg_alive_check.h"
#include "live_fixture.h"
#include "lumora/secure_transport.h"
#include "module/class_factories.h"

using namespace jpeg_live_test;
using devicesim::DeviceKind;
using devicesim::DevicePaths;
using Clock = std::chrono::steady_clock;

namespace {

class Lifecycle : public LiveTest {
 protected:
  void Start(DeviceKind kind, double fps = 30) {
    devicesim::DeviceConfig config;
    config.kind = kind;
    config.fps = fps;
    config.width = 160;
    config.height = 120;
    config.distinctPictures = 4;
    StartDevice(config);
    MakeReceiver(kind);
    Configure();
  }
};

class RecordingNotify : public IFilterNotify {
 public:
  void STDMETHODCALLTYPE Reserved1() override {}
  void STDMETHODCALLTYPE Reserved2() override {}
  void STDMETHODCALLTYPE Notify(LONG kind, LONG code, LONG_PTR parameter, LONG cookie) override {
    calls.push_back({kind, code, static_cast<LONG>(parameter), cookie});
  }
  std::vector<std::array<LONG, 4>> calls;
};

// A secure transport whose request blocks until the test lets it go: a poll in it cannot be
// broken by aborting the command client.
class BlockingSecureTransport : public ISecureTransport {
 public:
  LONG STDMETHODCALLTYPE Connect(LPCSTR, LONG, LONG, LONG, LONG, LONG) override { return 0; }
  LONG STDMETHODCALLTYPE Reserved2() override { return 0; }
  LONG STDMETHODCALLTYPE SetProxy(LPCSTR, LONG, LONG, LONG) override { return 0; }
  LONG STDMETHODCALLTYPE Reserved4() override { return 0; }
  LONG STDMETHODCALLTYPE SetCredentials(LPCSTR, LPCSTR, LONG) override { return 0; }
  LONG STDMETHODCALLTYPE Reserved6() override { return 0; }
  LONG STDMETHODCALLTYPE SetTimeouts(LONG, LONG, LONG, LONG) override { return 0; }
  LONG STDMETHODCALLTYPE Reserved8() override { return 0; }
  LONG STDMETHODCALLTYPE SetOption(LONG) override { return 0; }
  LONG STDMETHODCALLTYPE AddHeader(LONG, LPCSTR, DWORD) override { return 0; }
  LONG STDMETHODCALLTYPE SendWithBody(LPCSTR, LONG, LONG, const BYTE*, DWORD) override { return 1; }
  LONG STDMETHODCALLTYPE Send(LPCSTR, LONG, LONG) override {
    std::unique_lock<std::mutex> guard(lock_);
    sending_ = true;
    changed_.notify_all();
    changed_.wait(guard, [this] { return released_; });
    return 1;  // the request failed
  }
  LONG STDMETHODCALLTYPE Query(BYTE*, DWORD, DWORD*, DWORD*) override { return 1; }
  LONG STDMETHODCALLTYPE Close(LONG) override { return 0; }

  bool WaitForSend(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, timeout, [this] { return sending_; });
  }
  void Release() {
    std::lock_guard<std::mutex> guard(lock_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool sending_ = false;
  bool released_ = false;
};

}  // namespace

// The alive check's poll hangs in a secure request that nothing breaks, so the destruction
// leaves its thread running; when the poll returns at last, the thread goes on with what it
// was left (the request lock among it) and reports the failed poll.
TEST_F(Lifecycle, AliveCheckLeftRunningAtDestructionTouchesNothingFreed) {
  Start(DeviceKind::kCamera);
  SetText(&IJpegHttpSender::put_AliveCheckUrl, sender_, Url(DevicePaths::kAlive));
  ASSERT_EQ(sender_->put_AliveCheckInterval(1), S_OK);
  ASSERT_EQ(sender_->put_HttpTimeout(1), S_OK);  // the stop's second wait: 1 s
  BlockingSecureTransport secure;
  ASSERT_EQ(receiver_->put_SecureInstance(&secure, nullptr), S_OK);
  ASSERT_EQ(receiver_->put_SecureMode(1), S_OK);
  filter_->State()->connected = 1;  // as after a picture request: the ticks poll
  ASSERT_EQ(sender_->put_AliveCheck(1), S_OK);
  ASSERT_TRUE(secure.WaitForSend(std::chrono::seconds(10)));
  ReleaseAll();  // waits out the stop's bounds and leaves the thread in its poll
  secure.Release();
  EXPECT_TRUE(window_->WaitFor(WM_JPEGHTTP_NOTIFY, kJpegHttpAliveFailed, 10000));
  // The thread, told to end by the stop, ends and frees what it was left.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (AliveChecksLeftRunning() != 0 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(AliveChecksLeftRunning(), 0);
}

TEST_F(Lifecycle, DestroyingDuringABlockedReadReturnsPromptly) {
  Start(DeviceKind::kCamera);
  ASSERT_EQ(sender_->put_HttpTimeout(20), S_OK);  // the read would block for 20 s by itself
  BuildGraph();
  Run();
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(3, 5000));
  device_->Faults().stall = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto start = Clock::now();
  ReleaseAll();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  device_->Faults().stall = false;
}

TEST_F(Lifecycle, StopLiveBreaksABlockedRead) {
  Start(DeviceKind::kCamera);
  ASSERT_EQ(sender_->put_HttpTimeout(20), S_OK);
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(device_->WaitForRequests(DevicePaths::kLiveStream, 1, std::chrono::seconds(5)));
  device_->Faults().stall = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto start = Clock::now();
  EXPECT_EQ(receiver_->StopLive(), S_OK);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  // The stop event is still set for a moment after the answer, so the thread may take one
  // more harmless close turn before it rests idle.
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (filter_->State()->threadState != kThreadIdle && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(filter_->State()->threadState, kThreadIdle);
  device_->Faults().stall = false;
}

TEST_F(Lifecycle, DestroyingWhileConnectingToADeadDeviceReturnsPromptly) {
  Start(DeviceKind::kCamera);
  ASSERT_EQ(sender_->put_HttpTimeout(20), S_OK);
  device_->Faults().unresponsive = true;
  SetText(&IJpegHttpSender::put_LiveStartUrl, sender_, "");  // straight to the stream request
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(device_->WaitForRequests(DevicePaths::kLiveStream, 1, std::chrono::seconds(5)));
  const auto start = Clock::now();
  ReleaseAll();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  device_->Faults().unresponsive = false;
}

TEST_F(Lifecycle, TwoReceiversHaveTheirOwnThreadsAndClients) {
  Start(DeviceKind::kCamera);
  BuildGraph();
  HRESULT hr = S_OK;
  CUnknown* second = CreateJpegHttpReceiverQxcam(nullptr, &hr);
  ASSERT_EQ(hr, S_OK);
  auto* other = dynamic_cast<CJpegHttpReceiverFilter*>(second);
  ASSERT_NE(other, nullptr);
  static_cast<IBaseFilter*>(other)->AddRef();
  ASSERT_EQ(other->put_HttpPort(device_->Port()), S_OK);
  std::string url = Url(DevicePaths::kLiveStream, "CAM=2");
  ASSERT_EQ(other->put_LiveStreamUrl(url.data()), S_OK);
  Run();
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_EQ(other->StartLive(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(10, 5000));
  // The second receiver, outside any graph, fills its own queue.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (other->State()->QueuedPictures() < 5 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(other->State()->QueuedPictures(), 5);
  EXPECT_EQ(other->StopLive(), S_OK);
  EXPECT_EQ(receiver_->StopLive(), S_OK);
  static_cast<IBaseFilter*>(other)->Release();
}

TEST_F(Lifecycle, QueueKeepsTheNewestThirtyPictures) {
  Start(DeviceKind::kCamera, 0);  // as fast as the receiver reads
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  JpegReceiverState* state = filter_->State();
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (state->frameCounter < 60 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(receiver_->StopLive(), S_OK);
  EXPECT_EQ(state->QueuedPictures(), JpegReceiverState::kFrameQueueLimit);
  BYTE* head = nullptr;
  DWORD_PTR oldest = 0;
  DWORD_PTR length = 0;
  ASSERT_EQ(state->frameQueue.PeekHead(&head, &oldest, &length), 0);
  BYTE* tail = nullptr;
  DWORD_PTR newest = 0;
  ASSERT_EQ(state->frameQueue.PeekTail(&tail, &newest, &length), 0);
  EXPECT_EQ(newest, static_cast<DWORD_PTR>(state->frameCounter.load()));
  EXPECT_EQ((newest + 999 - oldest) % 999, 29u);
  float rate = -1;
  float reserved = -1;
  LONG queued = -1;
  ASSERT_EQ(receiver_->get_FrameRate(&rate, &reserved, &queued), S_OK);
  EXPECT_EQ(queued, 30);
  EXPECT_EQ(reserved, 0.0f);
}

TEST_F(Lifecycle, FrameRateIsMeasuredAndPeriodZeroTurnsItOff) {
  Start(DeviceKind::kCamera, 20);
  BuildGraph(false);
  Run();
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(50, 8000));
  float rate = 0;
  float reserved = 0;
  LONG queued = 0;
  ASSERT_EQ(receiver_->get_FrameRate(&rate, &reserved, &queued), S_OK);
  EXPECT_GT(rate, 10.0f);
  EXPECT_LT(rate, 30.0f);
  // Another period keeps the rates measured so far; only 0 clears them.
  ASSERT_EQ(receiver_->put_FrameRatePeriod(2), S_OK);
  ASSERT_EQ(receiver_->get_FrameRate(&rate, &reserved, &queued), S_OK);
  EXPECT_GT(rate, 10.0f);
  EXPECT_LT(rate, 30.0f);
  ASSERT_EQ(receiver_->put_FrameRatePeriod(0), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(sink_->SampleCount() + 25, 8000));
  ASSERT_EQ(receiver_->get_FrameRate(&rate, &reserved, &queued), S_OK);
  EXPECT_EQ(rate, 0.0f);
  EXPECT_EQ(receiver_->get_FrameRate(nullptr, &reserved, &queued), E_FAIL);
  EXPECT_EQ(receiver_->StopLive(), S_OK);
}

TEST_F(Lifecycle, PictureTimeStampsCarryTheDeviceTime) {
  Start(DeviceKind::kCamera);
  BuildGraph(false);
  ASSERT_EQ(receiver_->put_PictureTimeStamps(1), S_OK);
  Run();
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(3, 5000));
  EXPECT_EQ(receiver_->StopLive(), S_OK);
  const auto sample = sink_->Sample(2);
  const LONGLONG nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_LT(std::llabs(sample.start / 10000 - nowMs), 10000);
  EXPECT_EQ(sample.start % 100000, 0);  // hundredths of a second, in 100 ns units
  EXPECT_EQ(sample.stop, sample.start + 1);
  EXPECT_EQ(receiver_->put_PictureTimeStamps(2), E_FAIL);
}

TEST_F(Lifecycle, FirstFrameIsNotifiedOnceAndTheStartOffsetDropsPictures) {
  Start(DeviceKind::kCamera);
  BuildGraph(false);
  RecordingNotify notify;
  ASSERT_EQ(receiver_->SetEventCallback(&notify, 77), S_OK);
  ASSERT_EQ(receiver_->put_FirstFrameNotify(1), S_OK);
  ASSERT_EQ(receiver_->put_StartOffset(400), S_OK);
  ASSERT_EQ(receiver_->put_PictureTimeStamps(1), S_OK);
  Run();
  const auto started = Clock::now();
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(5, 5000));
  EXPECT_GT(Clock::now() - started, std::chrono::milliseconds(300));
  EXPECT_EQ(receiver_->StopLive(), S_OK);
  ASSERT_EQ(notify.calls.size(), 1u);
  EXPECT_EQ(notify.calls[0], (std::array<LONG, 4>{200, 1, 0, 77}));
  ASSERT_EQ(receiver_->SetEventCallback(nullptr, 5), S_OK);
}
