// The library as the RTSP receiver uses it, against GStreamer's RTSP server: packets of both
// streams delivered whole over UDP and TCP interleaved, Basic and Digest accounts, a refused
// password, a server that stops answering, and an abort of a call that blocks.
#include <gtest/gtest.h>

#include <debugapi.h>

#include <chrono>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "rtsp_library.h"
#include "rtsp_sim.h"

namespace {

using rtsp_test::PacketRecorder;
using rtsp_test::ReceiverBlocks;
using rtsp_test::RtspLibrary;
using rtsp_test::RtspSim;
using rtsp_test::WaitFor;

constexpr int kPcmu = 0;
constexpr int kH264 = 96;

class RtspLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.Loaded());
    ASSERT_EQ(library_.Initialize(&handle_), RTSP_OK);
    ASSERT_NE(handle_, 0);
  }
  void TearDown() override {
    if (handle_ != 0) {
      EXPECT_EQ(library_.Finalize(&handle_), RTSP_OK);
    }
    EXPECT_EQ(handle_, 0);
  }

  // The receiver's order of calls for one start attempt.
  LONG Start(ReceiverBlocks& blocks) {
    LONG result = library_.SetCallbackListener(&handle_, PacketRecorder::Callback, &recorder_);
    if (result == RTSP_OK) result = library_.SetConfigExt(&handle_, &blocks.block1, &blocks.block2, &blocks.block3);
    if (result == RTSP_OK) result = library_.StartDelivery(&handle_, &blocks.delivery1, &blocks.delivery2);
    return result;
  }

  // Every packet delivered is one the server sent (same sequence number, length and bytes),
  // and both streams arrived on their own index and kind.
  void ExpectServerPackets(const RtspSim& server, size_t atLeastEach) {
    ASSERT_TRUE(WaitFor([&] { return recorder_.Count(kH264) >= atLeastEach && recorder_.Count(kPcmu) >= atLeastEach; }, 20))
        << "H.264 " << recorder_.Count(kH264) << ", mu-law " << recorder_.Count(kPcmu);
    // The server's log line of a packet can reach the file after the packet reached us (the
    // server's threads and ours run apart), so the log is read again until it holds every
    // packet delivered (bounded); a packet it never sent stays missing.
    const std::vector<rtsp_test::SeenPacket> packets = recorder_.Packets();
    std::set<std::tuple<int, uint16_t, size_t, uint64_t>> sent;
    const auto readLog = [&] {
      sent.clear();
      for (const std::string& line : server.PacketLog()) {
        std::istringstream fields(line);
        std::string tag;
        int pt = 0;
        unsigned seq = 0;
        unsigned long ssrc = 0;
        size_t length = 0;
        std::string hash;
        fields >> tag >> pt >> seq >> ssrc >> length >> hash;
        sent.insert({pt, static_cast<uint16_t>(seq), length, std::stoull(hash, nullptr, 16)});
      }
      for (const rtsp_test::SeenPacket& packet : packets) {
        if (sent.count({packet.payloadType, packet.seq, packet.length, packet.hash}) == 0) return false;
      }
      return true;
    };
    WaitFor(readLog, 10);
    if (getenv("RTSP_TEST_DUMP") != nullptr)
      for (const std::string& line : server.PacketLog()) printf("%s\n", line.c_str());
    const std::thread::id caller = std::this_thread::get_id();
    for (const rtsp_test::SeenPacket& packet : packets) {
      EXPECT_EQ(sent.count({packet.payloadType, packet.seq, packet.length, packet.hash}), 1u)
          << "pt " << packet.payloadType << " seq " << packet.seq << " length " << packet.length << " hash " << std::hex
          << packet.hash << std::dec;
      EXPECT_NE(packet.thread, caller);
      EXPECT_EQ(packet.mediaKind, packet.payloadType == kH264 ? RTSP_MEDIA_VIDEO : RTSP_MEDIA_AUDIO);
      EXPECT_EQ(packet.streamIndex, packet.payloadType == kH264 ? 0 : 1);
    }
  }

  bool Logged(const RtspSim& server, const std::string& text) {
    for (const std::string& line : server.RequestLog())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  RtspLibrary library_;
  LONG handle_ = 0;
  PacketRecorder recorder_;
};

struct DeliveryRow {
  const char* what;
  int transportMode;
  std::vector<std::string> server;
  const char* user;
  const char* password;
  const char* host;
  const char* authScheme;  // what the server's request log shows on PLAY
};

class RtspDelivery : public RtspLibraryTest, public ::testing::WithParamInterface<DeliveryRow> {};

TEST_P(RtspDelivery, BothStreamsArriveAsTheServerSentThem) {
  const DeliveryRow& row = GetParam();
  RtspSim server(row.server);
  ASSERT_TRUE(server.Ready());
  ReceiverBlocks blocks(row.host, server.Port(), "/test", row.transportMode, 10);
  if (row.user != nullptr) blocks.SetAccount(row.user, row.password);
  lumora::platform::DebugOutputCapture log;
  ASSERT_EQ(Start(blocks), RTSP_OK) << ::testing::PrintToString(server.RequestLog());
  ExpectServerPackets(server, 15);
  EXPECT_EQ(library_.HealthCheckDemand(&handle_), RTSP_OK);
  EXPECT_TRUE(Logged(server, std::string("PLAY ") + "rtsp://"));
  EXPECT_TRUE(Logged(server, std::string("auth=") + row.authScheme)) << row.authScheme;
  EXPECT_EQ(library_.StopDelivery(&handle_), RTSP_OK);
  EXPECT_TRUE(WaitFor([&] { return Logged(server, "TEARDOWN"); }, 10));
  if (row.user != nullptr) {
    for (const std::string& line : server.RequestLog())
      EXPECT_EQ(line.find(row.user), std::string::npos) << line;  // never in a URI
  }
  if (row.password != nullptr) {
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(row.password), std::string::npos) << line;
  }
  EXPECT_TRUE(log.Contains("LumoraRtsp: delivering 2 streams"));
}

INSTANTIATE_TEST_SUITE_P(
    Transports, RtspDelivery,
    ::testing::Values(
        DeliveryRow{"Udp", 0, {}, nullptr, nullptr, "127.0.0.1", "none"},
        DeliveryRow{"TcpInterleaved", 2, {}, nullptr, nullptr, "127.0.0.1", "none"},
        DeliveryRow{"UdpBasic", 0, {"--account", "basic:viewer:Se1cret"}, "viewer", "Se1cret", "127.0.0.1", "Basic"},
        DeliveryRow{"TcpDigest", 2, {"--account", "digest:viewer:Se1cret"}, "viewer", "Se1cret", "127.0.0.1", "Digest"},
        // Both challenges offered: Digest chosen.
        DeliveryRow{"TcpBothSchemes", 2, {"--account", "any:viewer:Se1cret"}, "viewer", "Se1cret", "127.0.0.1", "Digest"},
        // The server refuses UDP (461): a new session over TCP interleaved.
        DeliveryRow{"UdpFallingBackToTcp", 1, {"--protocols", "tcp"}, nullptr, nullptr, "127.0.0.1", "none"},
        DeliveryRow{"UdpIpv6", 0, {"--address", "::1"}, nullptr, nullptr, "::1", "none"},
        DeliveryRow{"TcpIpv6Bracketed", 2, {"--address", "::1"}, nullptr, nullptr, "[::1]", "none"}),
    [](const ::testing::TestParamInfo<DeliveryRow>& info) { return std::string(info.param.what); });

TEST_F(RtspLibraryTest, WrongPasswordIsRefused) {
  for (const char* account : {"basic:viewer:right", "digest:viewer:right"}) {
    RtspSim server({"--account", account});
    ASSERT_TRUE(server.Ready());
    ReceiverBlocks blocks("127.0.0.1", server.Port(), "/test", 2, 10);
    blocks.SetAccount("viewer", "wrong");
    EXPECT_EQ(Start(blocks), RTSP_E_UNAUTHORIZED) << account;
    EXPECT_EQ(library_.StopDelivery(&handle_), RTSP_OK);
    ReceiverBlocks anonymous("127.0.0.1", server.Port(), "/test", 2, 10);
    EXPECT_EQ(Start(anonymous), RTSP_E_UNAUTHORIZED) << account;
    EXPECT_EQ(library_.StopDelivery(&handle_), RTSP_OK);
  }
  EXPECT_EQ(recorder_.Packets().size(), 0u);
}

TEST_F(RtspLibraryTest, MissingStreamAndClosedPortAreMapped) {
  RtspSim server({});
  ASSERT_TRUE(server.Ready());
  ReceiverBlocks missing("127.0.0.1", server.Port(), "/nothing-here", 2, 10);
  EXPECT_EQ(Start(missing), RTSP_E_REFUSED);  // 404
  library_.StopDelivery(&handle_);
  ReceiverBlocks closed("127.0.0.1", 1, "/test", 2, 5);
  EXPECT_EQ(Start(closed), RTSP_E_CANNOT_CONNECT);
  library_.StopDelivery(&handle_);
  EXPECT_EQ(library_.HealthCheckDemand(&handle_), RTSP_E_INVALID_CALL);  // not delivering
}

TEST_F(RtspLibraryTest, HealthCheckNoticesAServerThatStopsAnswering) {
  for (int mode : {0, 2}) {
    RtspSim server({});
    ASSERT_TRUE(server.Ready());
    ReceiverBlocks blocks("127.0.0.1", server.Port(), "/test", mode, 3);
    ASSERT_EQ(Start(blocks), RTSP_OK);
    ASSERT_TRUE(WaitFor([&] { return recorder_.Count(kH264) > 10; }, 20));
    EXPECT_EQ(library_.HealthCheckDemand(&handle_), RTSP_OK);
    server.Freeze();
    EXPECT_TRUE(WaitFor([&] { return library_.HealthCheckDemand(&handle_) == RTSP_E_TIMED_OUT; }, 30)) << mode;
    EXPECT_EQ(library_.StopDelivery(&handle_), RTSP_OK);
    // Back again: a new start delivers.
    server.Thaw();
    const size_t before = recorder_.Count(kH264);
    ASSERT_EQ(Start(blocks), RTSP_OK) << mode;
    EXPECT_TRUE(WaitFor([&] { return recorder_.Count(kH264) > before + 10; }, 20)) << mode;
    EXPECT_EQ(library_.HealthCheckDemand(&handle_), RTSP_OK);
    EXPECT_EQ(library_.StopDelivery(&handle_), RTSP_OK);
  }
}

TEST_F(RtspLibraryTest, KeepAliveAndReceiverReportsReachTheServer) {
  for (int mode : {0, 2}) {
    RtspSim server({"--session-timeout", "4"});
    ASSERT_TRUE(server.Ready());
    ReceiverBlocks blocks("127.0.0.1", server.Port(), "/test", mode, 10);
    ASSERT_EQ(Start(blocks), RTSP_OK);
    // Every 2 s a GET_PARAMETER with the session (the server's Public lists it), and receiver
    // reports that GStreamer's RTCP parser takes as valid, for both streams.
    EXPECT_TRUE(WaitFor(
        [&] {
          int keep_alives = 0;
          for (const std::string& line : server.RequestLog())
            keep_alives += line.rfind("GET_PARAMETER", 0) == 0 && line.find("session=1") != std::string::npos;
          return keep_alives >= 3;
        },
        30))
        << mode;
    // Reports go out at the RTCP interval (at least 2.5 s, randomised): wait for one.
    EXPECT_TRUE(WaitFor([&] { return Logged(server, "rtcp 201,202 valid=1"); }, 30)) << mode;
    EXPECT_FALSE(Logged(server, "valid=0")) << mode;
    EXPECT_EQ(library_.HealthCheckDemand(&handle_), RTSP_OK);
    EXPECT_EQ(library_.StopDelivery(&handle_), RTSP_OK);
  }
}

// A server that takes the request and never answers: Abort from another thread makes the
// blocked call return, long before the time-out of 60 s.
TEST_F(RtspLibraryTest, AbortEndsABlockedCall) {
  for (const char* method : {"DESCRIBE", "PLAY"}) {
    RtspSim server({"--hang-on", method});
    ASSERT_TRUE(server.Ready());
    ReceiverBlocks blocks("127.0.0.1", server.Port(), "/test", 2, 60);
    std::atomic<LONG> result{1};
    const auto started = std::chrono::steady_clock::now();
    std::thread caller([&] { result = Start(blocks); });
    ASSERT_TRUE(WaitFor([&] { return server.RequestLog().size() > 0 && server.RequestLog().back().rfind(method, 0) == 0; }, 30))
        << method;
    EXPECT_EQ(result.load(), 1) << method;  // still blocked
    EXPECT_EQ(library_.Abort(&handle_), RTSP_OK);
    EXPECT_TRUE(WaitFor([&] { return result.load() != 1; }, 20)) << method;
    caller.join();
    EXPECT_EQ(result.load(), RTSP_E_ABORTED) << method;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(55)) << method;
    EXPECT_EQ(library_.StopDelivery(&handle_), RTSP_OK);
  }
}

TEST_F(RtspLibraryTest, CallsOnABadHandleOrOutOfOrderAreRefused) {
  LONG bogus = 0x7eadbeef;
  EXPECT_EQ(library_.StartDelivery(&bogus, nullptr, nullptr), RTSP_E_INVALID_CALL);
  EXPECT_EQ(library_.Abort(nullptr), RTSP_E_INVALID_CALL);
  EXPECT_EQ(library_.Initialize(nullptr), RTSP_E_INVALID_CALL);
  EXPECT_EQ(library_.SetCallbackListener(&handle_, nullptr, nullptr), RTSP_E_INVALID_CALL);
  EXPECT_EQ(library_.StartDelivery(&handle_, nullptr, nullptr), RTSP_E_INVALID_CALL);  // not configured
  EXPECT_EQ(library_.SetConfigExt(&handle_, nullptr, nullptr, nullptr), RTSP_E_INVALID_CALL);
  LONG other = 0;
  ASSERT_EQ(library_.Initialize(&other), RTSP_OK);
  EXPECT_NE(other, handle_);
  EXPECT_EQ(library_.Finalize(&other), RTSP_OK);
  EXPECT_EQ(other, 0);
  LONG released = handle_ + 1000;
  EXPECT_EQ(library_.Finalize(&released), RTSP_E_INVALID_CALL);
}

}  // namespace
