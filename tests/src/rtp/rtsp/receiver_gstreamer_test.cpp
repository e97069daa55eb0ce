// The whole receiver against GStreamer's RTSP server (lumora-rtspsim): H.264 on "RTP Video"
// and mu-law on "RTP Audio", each packet whole and as the server sent it (sequence numbers and
// digests from the server's packet log), over UDP, TCP interleaved and the HTTP tunnel (the
// relay against the server's own RTSP-over-HTTP, plain and through TLS), with Basic and
// Digest accounts; a wrong password's notice; a server that stops answering and comes back;
// stop and destruction while the library waits on a server that never answers.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "lumora/secure_transport.h"
#include "receiver_graph.h"
#include "rtsp_library.h"  // WaitFor
#include "rtsp_sim.h"
#include "scoped_temp_folder.h"
#include "tls_front.h"
#include "tunnel_device.h"

namespace {

using rtsp_receiver_test::DeliveredPacket;
using rtsp_receiver_test::PacketsOf;
using rtsp_receiver_test::ReceiverGraph;
using rtsp_receiver_test::TestCertificate;
using rtsp_receiver_test::TlsFront;
using rtsp_test::RtspSim;
using rtsp_test::WaitFor;

constexpr int kH264 = 96;
constexpr int kPcmu = 0;

using SentKey = std::tuple<int, uint16_t, size_t, uint64_t>;

std::set<SentKey> SentPackets(const RtspSim& server) {
  std::set<SentKey> sent;
  for (const std::string& line : server.PacketLog()) {
    std::istringstream fields(line);
    std::string tag, hash;
    int pt = 0;
    unsigned seq = 0;
    unsigned long ssrc = 0;
    size_t length = 0;
    fields >> tag >> pt >> seq >> ssrc >> length >> hash;
    sent.insert({pt, static_cast<uint16_t>(seq), length, std::stoull(hash, nullptr, 16)});
  }
  return sent;
}

bool Logged(const RtspSim& server, const std::string& text) {
  for (const std::string& line : server.RequestLog())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Every packet a pin delivered is one the server sent, of the pin's payload type, and none is
// missing or doubled between the first and the last (their sequence numbers run on by one).
void ExpectAsSent(const RtspSim& server, const std::vector<DeliveredPacket>& packets, int payloadType) {
  const std::set<SentKey> sent = SentPackets(server);
  ASSERT_FALSE(packets.empty());
  for (size_t i = 0; i < packets.size(); ++i) {
    const DeliveredPacket& p = packets[i];
    EXPECT_EQ(p.payloadType, payloadType);
    EXPECT_EQ(sent.count({p.payloadType, p.seq, p.length, p.hash}), 1u)
        << "pt " << p.payloadType << " seq " << p.seq << " length " << p.length;
    if (i > 0) {
      EXPECT_EQ(static_cast<uint16_t>(packets[i - 1].seq + 1), p.seq) << "after seq " << packets[i - 1].seq;
    }
  }
}

struct TransportRow {
  const char* what;
  LONG transportMode;
  bool tunnel;
  bool secure;
  std::vector<std::string> server;
  LONG accountMode;
  const char* authScheme;  // what the server's request log shows on PLAY
};

void PrintTo(const TransportRow& row, std::ostream* out) { *out << row.what; }

class AgainstGstreamer : public ::testing::TestWithParam<TransportRow> {
 protected:
  void TearDown() override {
    graph_.reset();
    if (secureModule_ != nullptr) FreeLibrary(secureModule_);
  }

  // The receiver on the graph, aimed at the server (or at the TLS front before it).
  void Aim(const RtspSim& server, int port) {
    graph_ = std::make_unique<ReceiverGraph>();
    ASSERT_TRUE(graph_->Built());
    graph_->Aim("127.0.0.1", port, "/test");
    IRTSPReceiver* r = graph_->receiver;
    ASSERT_EQ(r->put_TransportMode(GetParam().transportMode), S_OK);
    ASSERT_EQ(r->put_ConnectionType(GetParam().tunnel ? 4 : 3), S_OK);
    if (GetParam().accountMode != 0) {
      char user[] = "viewer";
      char password[] = "Se1cret";
      ASSERT_EQ(r->put_Account(user, password, GetParam().accountMode), S_OK);
    }
    if (!GetParam().tunnel) r->put_RtspPort(server.Port());
  }

  void UseSecureTransport(const TestCertificate& certificate) {
    secureModule_ = LoadLibraryA(LUMORA_SECURE_MODULE_PATH);
    ASSERT_NE(secureModule_, nullptr);
    setenv("LUMORA_SECURE_TRUST_STORE", certificate.certificate.c_str(), 1);
    ASSERT_EQ(graph_->receiver->put_SecureHandle(secureModule_), S_OK);
    ASSERT_EQ(graph_->receiver->put_SecureMode(1), S_OK);
  }

  std::unique_ptr<ReceiverGraph> graph_;
  HMODULE secureModule_ = nullptr;
  lumora::test::TempFolder folder_{"lumora-rtsp-gst-"};
};

TEST_P(AgainstGstreamer, PacketsArriveOnTheirPinsAsTheServerSentThem) {
  const TransportRow& row = GetParam();
  RtspSim server(row.server);
  ASSERT_TRUE(server.Ready());
  std::unique_ptr<TestCertificate> certificate;
  std::unique_ptr<TlsFront> front;
  if (row.secure) {
    certificate = std::make_unique<TestCertificate>(folder_.path());
    ASSERT_TRUE(certificate->made);
    front = std::make_unique<TlsFront>(*certificate, server.Port());
  }
  Aim(server, front != nullptr ? front->Port() : server.Port());
  if (row.secure) UseSecureTransport(*certificate);
  ASSERT_EQ(graph_->Run(), S_OK);
  ASSERT_EQ(graph_->receiver->StartLive(), S_OK);
  ASSERT_TRUE(WaitFor([&] { return PacketsOf(*graph_->video).size() >= 40 && PacketsOf(*graph_->audio).size() >= 20; },
                      30))
      << "video " << PacketsOf(*graph_->video).size() << ", audio " << PacketsOf(*graph_->audio).size() << "; notices "
      << graph_->notices.Notices().size() << "; " << ::testing::PrintToString(server.RequestLog());
  EXPECT_EQ(graph_->filter->Shared()->state.load(), kRtspDelivering);
  EXPECT_EQ(graph_->receiver->StopLive(), S_OK);
  ExpectAsSent(server, PacketsOf(*graph_->video), kH264);
  ExpectAsSent(server, PacketsOf(*graph_->audio), kPcmu);
  EXPECT_TRUE(Logged(server, std::string("auth=") + row.authScheme)) << row.authScheme;
  // A host's stop tears the session down at the camera.
  EXPECT_TRUE(WaitFor([&] { return Logged(server, "TEARDOWN"); }, 10));
  EXPECT_TRUE(graph_->notices.Notices().empty());
  EXPECT_EQ(graph_->filter->Shared()->refusedPackets.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Transports, AgainstGstreamer,
    ::testing::Values(TransportRow{"Udp", 0, false, false, {}, 0, "none"},
                      TransportRow{"TcpInterleaved", 2, false, false, {}, 0, "none"},
                      TransportRow{"UdpRefusedThenTcp", 1, false, false, {"--protocols", "tcp"}, 0, "none"},
                      TransportRow{"UdpBasic", 0, false, false, {"--account", "basic:viewer:Se1cret"}, 1, "Basic"},
                      TransportRow{"TcpDigest", 2, false, false, {"--account", "digest:viewer:Se1cret"}, 2, "Digest"},
                      TransportRow{"Tunnel", 2, true, false, {}, 0, "none"},
                      TransportRow{"TunnelDigest", 2, true, false, {"--account", "digest:viewer:Se1cret"}, 2, "Digest"},
                      TransportRow{"TunnelOverTls", 2, true, true, {}, 0, "none"}),
    [](const ::testing::TestParamInfo<TransportRow>& info) { return std::string(info.param.what); });

class ReceiverNotices : public AgainstGstreamer {};

TEST_P(ReceiverNotices, AWrongPasswordIsNotifiedAsRefused) {
  RtspSim server({"--account", "digest:viewer:Other"});
  ASSERT_TRUE(server.Ready());
  Aim(server, server.Port());
  ASSERT_EQ(graph_->receiver->StartLive(), S_OK);
  ASSERT_TRUE(WaitFor([&] { return !graph_->notices.Notices().empty(); }, 30));
  const auto notices = graph_->notices.Notices();
  EXPECT_EQ(notices.front().code, kRtspNoticeRefused);
  EXPECT_EQ(notices.front().transport,
            static_cast<WPARAM>(GetParam().transportMode == 2 ? kRtspNotifyTcp : kRtspNotifyUdp));
  EXPECT_TRUE(WaitFor([&] { return graph_->filter->Shared()->state.load() == kRtspIdle; }, 10)) << "no retries";
  EXPECT_TRUE(PacketsOf(*graph_->video).empty());
}

INSTANTIATE_TEST_SUITE_P(Accounts, ReceiverNotices,
                         ::testing::Values(TransportRow{"Udp", 0, false, false, {}, 2, ""},
                                           TransportRow{"Tcp", 2, false, false, {}, 2, ""},
                                           TransportRow{"Tunnel", 2, true, false, {}, 2, ""}),
                         [](const ::testing::TestParamInfo<TransportRow>& info) { return std::string(info.param.what); });

class ServerThatStops : public AgainstGstreamer {};

// The health check notices the silence, the thread retries by count and interval while the
// server keeps silent, and delivery resumes once it answers again.
TEST_P(ServerThatStops, HealthCheckRetriesAndRecovery) {
  RtspSim server({});
  ASSERT_TRUE(server.Ready());
  Aim(server, server.Port());
  IRTSPReceiver* r = graph_->receiver;
  r->put_HealthCheckInterval(1);
  r->put_Timeout(3);
  r->put_RtspRetryCount(20);
  r->put_RtspRetryInterval(1);
  ASSERT_EQ(graph_->Run(), S_OK);
  ASSERT_EQ(r->StartLive(), S_OK);
  ASSERT_TRUE(WaitFor([&] { return PacketsOf(*graph_->video).size() > 20; }, 30));
  server.Freeze();
  // The failed health check, then at least one failed retry.
  ASSERT_TRUE(WaitFor([&] { return graph_->notices.Count(kRtspNoticeNetwork) >= 2; }, 60))
      << graph_->notices.Notices().size();
  EXPECT_EQ(graph_->notices.Notices().front().transport,
            static_cast<WPARAM>(GetParam().transportMode == 2 ? kRtspNotifyTcp : kRtspNotifyUdp));
  const size_t before = PacketsOf(*graph_->video).size();
  server.Thaw();
  ASSERT_TRUE(WaitFor([&] { return PacketsOf(*graph_->video).size() > before + 20; }, 60));
  EXPECT_EQ(graph_->filter->Shared()->state.load(), kRtspDelivering);
  EXPECT_EQ(r->StopLive(), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Transports, ServerThatStops,
                         ::testing::Values(TransportRow{"Udp", 0, false, false, {}, 0, ""},
                                           TransportRow{"Tunnel", 2, true, false, {}, 0, ""}),
                         [](const ::testing::TestParamInfo<TransportRow>& info) { return std::string(info.param.what); });

struct HangRow {
  const char* what;
  const char* method;
  bool tunnel;
  bool stopFirst;  // StopLive before the release; else the release alone
};

void PrintTo(const HangRow& row, std::ostream* out) { *out << row.what; }

class HangingServer : public ::testing::TestWithParam<HangRow> {};

// The library waits on a server that took the request and never answers; the filter's stop
// and its destruction abort it and end every thread well within their bounds (the time-out
// setting is 30 s), and the sanitizers find nothing left.
TEST_P(HangingServer, StopAndDestructionEndTheBlockedCall) {
  const HangRow& row = GetParam();
  RtspSim server({"--hang-on", row.method});
  ASSERT_TRUE(server.Ready());
  auto graph = std::make_unique<ReceiverGraph>();
  ASSERT_TRUE(graph->Built());
  graph->Aim("127.0.0.1", server.Port(), "/test");
  IRTSPReceiver* r = graph->receiver;
  r->put_RtspPort(server.Port());
  r->put_Timeout(30);
  r->put_TransportMode(2);
  r->put_ConnectionType(row.tunnel ? 4 : 3);
  ASSERT_EQ(graph->Run(), S_OK);
  ASSERT_EQ(r->StartLive(), S_OK);
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto log = server.RequestLog();
        return !log.empty() && log.back().rfind(row.method, 0) == 0;
      },
      30));
  Sleep(200);
  const DWORD started = GetTickCount();
  if (row.stopFirst) {
    EXPECT_EQ(r->StopLive(), S_OK);
    EXPECT_EQ(graph->filter->Shared()->state.load(), kRtspIdle);
  }
  graph->Destroy();
  EXPECT_LT(GetTickCount() - started, 10000u);
}

INSTANTIATE_TEST_SUITE_P(Calls, HangingServer,
                         ::testing::Values(HangRow{"StopInDescribe", "DESCRIBE", false, true},
                                           HangRow{"DestroyInDescribe", "DESCRIBE", false, false},
                                           HangRow{"StopInPlay", "PLAY", false, true},
                                           HangRow{"DestroyInPlayTunnelled", "PLAY", true, false}),
                         [](const ::testing::TestParamInfo<HangRow>& info) { return std::string(info.param.what); });

}  // namespace
