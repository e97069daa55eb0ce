// What the receiver does where a field recorder or host could trip it: no debugger line shows
// the account, a live stop leaves the host's settings alone while it runs, commands from two
// host threads at once, frames larger than the pin's samples.
#include <debugapi.h>

#include <thread>

#include "raw_tcp_server.h"
#include "recorder_fixture.h"
#include "test_groups.h"

namespace qmxrecvtest {
namespace {

using devicesim::QmxPaths;
using Q = IQmxHttpReceiver;

class QmxMends : public RecorderTest {};

TEST_F(QmxMends, NoDebuggerLineShowsThePasswordOrTheLoginParameter) {
  lumora::platform::DebugOutputCapture capture;
  StartRecorder();
  MakeReceiver();
  Configure();
  ASSERT_EQ(PutText(receiver_, &Q::put_Password, "s3cret-word"), S_OK);
  recorder_->SetPassword("s3cret-word");
  // A failing login too (the debugger lines of a failure are the likely place).
  recorder_->SetStatusOverride(QmxPaths::kAuth, 500);
  EXPECT_EQ(receiver_->Login(), E_FAIL);
  recorder_->SetStatusOverride(QmxPaths::kAuth, 0);
  ASSERT_EQ(receiver_->Login(), S_OK);
  const std::string key = GetText(receiver_, &Q::get_Key);
  const std::string scrambled = devicesim::ScrambleForDevice("s3cret-word", key);
  for (const std::string& line : capture.Lines()) {
    EXPECT_EQ(line.find("s3cret-word"), std::string::npos) << line;
    EXPECT_EQ(line.find(scrambled), std::string::npos) << line;
    EXPECT_EQ(line.find("PASS="), std::string::npos) << line;
  }
}

// The live stop goes out with its own time-out and no retries; the host's settings are not
// swapped meanwhile, so a change the host makes while the stop is under way stays.
TEST_F(QmxMends, AHostsSettingMadeDuringTheLiveStopStays) {
  std::atomic<bool> stopSeen{false};
  inet_test::RawTcpServer server([&](int fd, const std::atomic<bool>& stopping) {
    const std::string head = inet_test::ReadHead(fd);
    if (head.find("live_stop") != std::string::npos) {
      stopSeen = true;
      for (int i = 0; i < 60 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    inet_test::SendAll(fd, std::string("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nOK\r\n"));
  });
  MakeReceiver();
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
  ASSERT_EQ(receiver_->put_Port(server.Port()), S_OK);
  ASSERT_EQ(receiver_->put_ProxyMode(1), S_OK);
  ASSERT_EQ(receiver_->put_RetryCount(5), S_OK);
  ASSERT_EQ(receiver_->put_Timeout(9), S_OK);
  SetUrl("LiveStartUrl", base + "/live_start");
  SetUrl("LiveStopUrl", base + "/live_stop");
  ASSERT_EQ(PutText(receiver_, &Q::put_Uid, "5"), S_OK);
  ASSERT_EQ(receiver_->StartLive(), S_OK);
  std::thread stopper([&] { EXPECT_EQ(receiver_->StopLive(), S_OK); });
  ASSERT_TRUE(WaitUntil([&] { return stopSeen.load(); }, 10000));
  ASSERT_EQ(receiver_->put_RetryCount(7), S_OK);
  ASSERT_EQ(receiver_->put_Timeout(3), S_OK);
  stopper.join();
  LONG value = 0;
  receiver_->get_RetryCount(&value);
  EXPECT_EQ(value, 7);
  receiver_->get_Timeout(&value);
  EXPECT_EQ(value, 3);
}

TEST_F(QmxMends, CommandsFromTwoHostThreadsAtOnce) {
  StartRunning();
  ASSERT_EQ(receiver_->put_RetryInterval(0), S_OK);
  ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:00:00")), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(2, 10000));
  auto commander = [this](int seed) {
    for (int i = 0; i < 40; ++i) {
      switch ((i * 7 + seed) % 6) {
        case 0: receiver_->Pause(); break;
        case 1: receiver_->Resume(); break;
        case 2: receiver_->StepForward(); break;
        case 3: receiver_->Play(nullptr); break;
        case 4: receiver_->FlushQueue(); break;
        default: receiver_->StepBackwardByTime(); break;
      }
    }
  };
  std::thread one(commander, 0);
  std::thread two(commander, 3);
  one.join();
  two.join();
  // The filter is still in hand: a play delivers, a stop stops.
  ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:00:30")), S_OK);
  const size_t before = sink_->SampleCount();
  EXPECT_TRUE(sink_->WaitForSamples(before + 2, 10000));
  EXPECT_EQ(receiver_->StopPlay(), S_OK);
  EXPECT_EQ(filter_->PlayState(), kQmxStateStopped);
}

TEST_F(QmxMends, FramesLargerThanThePinsSamplesAreDroppedAndTheRestGoOn) {
  devicesim::QmxRecorderConfig config;
  const std::vector<uint8_t> large(250000, 0x5A);
  const std::vector<uint8_t> fits(1000, 0x5A);
  StartRecorder(config);
  // Every third frame carries a group too large for a 200,000-byte sample.
  recorder_->SetGroupProvider([large, fits](const devicesim::QmxGroupRequest& request) {
    return request.frameNumber % 3 == 0 ? large : fits;
  });
  MakeReceiver();
  Configure();
  LogIn();
  BuildGraph();
  Run();
  lumora::platform::DebugOutputCapture capture;
  ASSERT_EQ(receiver_->Play(const_cast<char*>("2010/05/01 12:00:00")), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(6, 15000));
  for (const auto& frame : Delivered()) {
    EXPECT_LE(frame.size(), 200000u);
    const uint64_t number = frame[15];
    EXPECT_NE(number % 3, 0u) << "a large frame got through";
  }
  for (const lumora::sinks::CapturedSample& sample : sink_->Samples()) EXPECT_GE(sample.bufferSize, 200000);
  EXPECT_TRUE(capture.Contains("CQmxHttpReceiverOutPin::FillBuffer: frame of 250"));
}

}  // namespace
}  // namespace qmxrecvtest
