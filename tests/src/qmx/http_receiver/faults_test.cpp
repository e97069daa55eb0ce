// The recorder's faults as the receiver meets them: error statuses and the end of the
// retries, 204, a stalled or cut answer, every kind of garbage, the recorder silent or gone
// and back; and the requests through a proxy (tinyproxy).
#include <thread>

#include "curl_client.h"
#include "recorder_fixture.h"
#include "raw_tcp_server.h"
#include "tinyproxy.h"

namespace qmxrecvtest {
namespace {

using devicesim::QmxGarbage;
using devicesim::QmxPaths;
using devicesim::QmxRecorderConfig;
using Clock = std::chrono::steady_clock;

class QmxFaults : public RecorderTest {
 protected:
  size_t StreamRequests() { return recorder_->RequestsFor(QmxPaths::kPlayStream).size(); }
  // The stream requests once no new one has come for `quietMs`.
  size_t SettledRequests(DWORD quietMs = 500) {
    size_t count = StreamRequests();
    for (int round = 0; round < 40; ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(quietMs));
      if (StreamRequests() == count) return count;
      count = StreamRequests();
    }
    return count;
  }
  HRESULT PlayFromStart() { return receiver_->Play(const_cast<char*>("2010/05/01 12:00:00")); }
  // For each delivered frame, in order, the index of the served frame it came from: the first
  // served after the previous match that `from` accepts; -1 where none does. A frame may be
  // served and never delivered (a loaded machine lets the receiver's queue run over, and frames
  // without a rate that come out of time order are dropped), but none is changed, repeated or
  // moved.
  template <class From>
  std::vector<long> MatchInOrder(const std::vector<devicesim::QmxServedFrame>& served,
                                 const std::vector<std::vector<BYTE>>& delivered, From from) {
    std::vector<long> matches;
    size_t next = 0;
    for (const std::vector<BYTE>& frame : delivered) {
      while (next < served.size() && !from(frame, std::vector<BYTE>(served[next].bytes.begin(), served[next].bytes.end()))) {
        ++next;
      }
      matches.push_back(next < served.size() ? static_cast<long>(next++) : -1);
    }
    return matches;
  }
};

TEST_F(QmxFaults, ErrorStatusesEndTheRetriesAfterThreeAndTheNextCommandTriesOnce) {
  for (int status : {401, 404, 500}) {
    StartRunning();
    recorder_->SetStatusOverride(QmxPaths::kPlayStream, status);
    ASSERT_EQ(PlayFromStart(), S_OK);
    EXPECT_EQ(SettledRequests(), 3u) << status;  // RetryCount 0: three failed opens, then none
    EXPECT_EQ(sink_->SampleCount(), 0u);
    // One attempt per command until an open succeeds.
    ASSERT_EQ(receiver_->Pause(), S_OK);
    ASSERT_EQ(receiver_->Resume(), S_OK);
    EXPECT_EQ(SettledRequests(), 4u) << status;
    recorder_->SetStatusOverride(QmxPaths::kPlayStream, 0);
    ASSERT_EQ(receiver_->Pause(), S_OK);
    ASSERT_EQ(receiver_->Resume(), S_OK);
    EXPECT_TRUE(sink_->WaitForSamples(3, 10000)) << status;
    ReleaseAll();
    recorder_.reset();
  }
}

TEST_F(QmxFaults, RetryingForEverPicksTheStreamUpAgain) {
  StartRunning();
  ASSERT_EQ(receiver_->put_RetryCount(-1), S_OK);
  ASSERT_EQ(receiver_->put_RetryInterval(1), S_OK);
  recorder_->SetStatusOverride(QmxPaths::kPlayStream, 500);
  ASSERT_EQ(PlayFromStart(), S_OK);
  ASSERT_TRUE(WaitUntil([&] { return StreamRequests() >= 4; }, 15000));
  recorder_->SetStatusOverride(QmxPaths::kPlayStream, 0);
  EXPECT_TRUE(sink_->WaitForSamples(3, 15000));
}

TEST_F(QmxFaults, NoFramesAnswered204AreRetriedAfterTheInterval) {
  StartRunning();
  ASSERT_EQ(receiver_->put_RetryInterval(1), S_OK);
  recorder_->Faults().noFrames = true;
  ASSERT_EQ(PlayFromStart(), S_OK);
  ASSERT_TRUE(WaitUntil([&] { return StreamRequests() >= 3; }, 15000));
  EXPECT_EQ(sink_->SampleCount(), 0u);
  recorder_->Faults().noFrames = false;
  EXPECT_TRUE(sink_->WaitForSamples(3, 15000));
}

// A connection that drops in the middle of a frame ends its body as the end of the
// connection does: the part that came is passed on as it is (the decoder refuses a frame
// shorter than its total length), and the stream goes on.
TEST_F(QmxFaults, CutAnswersGoOnAsReceivedAndTheStreamGoesOn) {
  StartRunning();
  recorder_->Faults().cutEvery = 3;
  ASSERT_EQ(PlayFromStart(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(9, 20000));
  const auto served = recorder_->ServedFrames();
  const auto delivered = Delivered();
  const std::vector<long> matches = MatchInOrder(served, delivered, [](const std::vector<BYTE>& frame, const std::vector<BYTE>& whole) {
    return frame.size() <= whole.size() && std::equal(frame.begin(), frame.end(), whole.begin());
  });
  size_t cut = 0;
  for (size_t i = 0; i < delivered.size(); ++i) {
    ASSERT_GE(matches[i], 0) << "delivered frame " << i << " is no served frame's start";
    cut += delivered[i].size() < served[static_cast<size_t>(matches[i])].bytes.size() ? 1 : 0;
  }
  EXPECT_GE(cut, 2u);
}

TEST_F(QmxFaults, GarbageIsDeliveredAsReceivedAndNeverStopsTheStream) {
  for (QmxGarbage kind : {QmxGarbage::kNotJ, QmxGarbage::kLengthPastBody, QmxGarbage::kTooManyPictures,
                          QmxGarbage::kCutGroup, QmxGarbage::kJunk}) {
    StartRunning();
    recorder_->Faults().garbage = kind;
    recorder_->Faults().garbageEvery = 2;
    ASSERT_EQ(PlayFromStart(), S_OK);
    ASSERT_TRUE(sink_->WaitForSamples(8, 20000)) << static_cast<int>(kind);
    const auto served = recorder_->ServedFrames();
    const auto delivered = Delivered();
    const std::vector<long> matches =
        MatchInOrder(served, delivered, [](const std::vector<BYTE>& frame, const std::vector<BYTE>& whole) { return frame == whole; });
    size_t broken = 0;
    for (size_t i = 0; i < delivered.size(); ++i) {
      ASSERT_GE(matches[i], 0) << static_cast<int>(kind) << ": delivered frame " << i << " is no served frame";
      broken += served[static_cast<size_t>(matches[i])].garbage ? 1 : 0;
    }
    EXPECT_GE(broken, 3u) << static_cast<int>(kind);
    ReleaseAll();
    recorder_.reset();
  }
}

TEST_F(QmxFaults, AStalledAnswerTimesOutAndAStopCutsItAtOnce) {
  StartRunning();
  ASSERT_EQ(receiver_->put_Timeout(30), S_OK);
  recorder_->Faults().stall = true;
  ASSERT_EQ(PlayFromStart(), S_OK);
  ASSERT_TRUE(WaitUntil([&] { return StreamRequests() >= 1; }, 10000));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the read is under way
  const auto before = Clock::now();
  EXPECT_EQ(receiver_->StopPlay(), S_OK);
  // Well inside the 30 s time-out: the stop cut the transfer.
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(10));
  EXPECT_EQ(sink_->SampleCount(), 0u);
  recorder_->Faults().stall = false;
  ASSERT_EQ(PlayFromStart(), S_OK);
  EXPECT_TRUE(sink_->WaitForSamples(2, 10000));
}

TEST_F(QmxFaults, ASilentRecorderAndOneThatIsGoneComeBack) {
  StartRunning();
  ASSERT_EQ(receiver_->put_RetryCount(-1), S_OK);
  ASSERT_EQ(receiver_->put_RetryInterval(1), S_OK);
  ASSERT_EQ(receiver_->put_Timeout(1), S_OK);
  ASSERT_EQ(PlayFromStart(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(2, 10000));
  // Silent: requests are taken and never answered.
  recorder_->Faults().unresponsive = true;
  // What was on its way arrives (on a loaded machine that may take a while); then the
  // pictures stop for as long as the recorder is silent.
  size_t silent = sink_->SampleCount();
  for (int round = 0; round < 10; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const size_t now = sink_->SampleCount();
    if (now == silent) break;
    silent = now;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(sink_->SampleCount(), silent);
  recorder_->Faults().unresponsive = false;
  ASSERT_TRUE(sink_->WaitForSamples(silent + 2, 15000));
  // Gone: connections are refused.
  recorder_->Stop();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const size_t gone = sink_->SampleCount();
  ASSERT_TRUE(recorder_->Restart());
  EXPECT_TRUE(sink_->WaitForSamples(gone + 2, 15000));
}

TEST_F(QmxFaults, ASlowLinkDeliversWholeFrames) {
  QmxRecorderConfig config;
  StartRunning(config);
  recorder_->Faults().bytesPerSecond = 40000;
  ASSERT_EQ(PlayFromStart(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(3, 20000));
  for (const auto& frame : Delivered()) EXPECT_EQ(frame.size(), qmxtest::Be32(frame, 4));
}

TEST_F(QmxFaults, RequestsGoThroughTheNamedProxyInModeTwo) {
  inet_test::Tinyproxy proxy;
  if (!proxy.Problem().empty()) GTEST_SKIP() << proxy.Problem();
  StartRecorder();
  MakeReceiver();
  Configure();
  ASSERT_EQ(receiver_->put_ProxyMode(2), S_OK);
  ASSERT_EQ(PutText(receiver_, &IQmxHttpReceiver::put_ProxyServer, "127.0.0.1"), S_OK);
  ASSERT_EQ(receiver_->put_ProxyPort(proxy.Port()), S_OK);
  LogIn();
  BuildGraph();
  Run();
  ASSERT_EQ(PlayFromStart(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(3, 15000));
  for (const char* path : {QmxPaths::kLoginPage, QmxPaths::kAuth, QmxPaths::kPlayFromTime, QmxPaths::kPlayStream}) {
    const auto requests = recorder_->RequestsFor(path);
    ASSERT_FALSE(requests.empty()) << path;
    EXPECT_NE(requests[0].Header("Via").find("tinyproxy"), std::string::npos) << path;
  }
  // And the frames are those the recorder served.
  const auto served = recorder_->ServedFrames();
  const auto delivered = Delivered();
  for (size_t i = 0; i < delivered.size(); ++i) {
    EXPECT_EQ(delivered[i], std::vector<BYTE>(served[i].bytes.begin(), served[i].bytes.end()));
  }
  // Mode 1 again: direct.
  ASSERT_EQ(receiver_->StopPlay(), S_OK);
  ASSERT_EQ(receiver_->put_ProxyMode(1), S_OK);
  recorder_->ClearRequests();
  ASSERT_EQ(PlayFromStart(), S_OK);
  ASSERT_TRUE(WaitUntil([&] { return !recorder_->RequestsFor(QmxPaths::kPlayStream).empty(); }, 10000));
  EXPECT_EQ(recorder_->RequestsFor(QmxPaths::kPlayStream)[0].Header("Via"), "");
}

}  // namespace
}  // namespace qmxrecvtest

namespace qmxrecvtest {
namespace {

// A reply whose body stops coming: the read fails, and the filter's graph hears EC_USER+1.
TEST_F(QmxFaults, AReplyReadThatFailsRaisesTheNoticeOnTheFiltersGraph) {
  inet_test::RawTcpServer server([](int fd, const std::atomic<bool>& stopping) {
    inet_test::ReadHead(fd);
    inet_test::SendAll(fd, std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nUID="));
    inet_test::WaitForCloseOrStop(fd, stopping);
  });
  MakeReceiver();
  ASSERT_EQ(receiver_->put_Port(server.Port()), S_OK);
  ASSERT_EQ(receiver_->put_Timeout(1), S_OK);
  ASSERT_EQ(receiver_->put_RetryCount(0), S_OK);
  ASSERT_EQ(receiver_->put_ProxyMode(1), S_OK);
  SetUrl("LoginUrl", "http://127.0.0.1:" + std::to_string(server.Port()) + "/qmx/login.htm");
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             reinterpret_cast<void**>(&graph_)),
            S_OK);
  ASSERT_EQ(graph_->AddFilter(filterUnknown_, u"receiver"), S_OK);
  IMediaEvent* events = nullptr;
  ASSERT_EQ(graph_->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events)), S_OK);
  EXPECT_EQ(receiver_->Login(), E_FAIL);
  LONG code = 0;
  LONG_PTR first = 0;
  LONG_PTR second = -1;
  bool heard = false;
  while (!heard && events->GetEvent(&code, &first, &second, 2000) == S_OK) {
    heard = code == EC_USER + 1;
    if (heard) {
      EXPECT_EQ(second, 0);
    }
    events->FreeEventParams(code, first, second);
  }
  EXPECT_TRUE(heard);
  events->Release();
}

}  // namespace
}  // namespace qmxrecvtest
