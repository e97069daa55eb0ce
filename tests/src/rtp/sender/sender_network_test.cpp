// The sender on networks of the test's own (a network namespace it makes): a multicast stream
// and RTCP session in either family, seen by plain sockets (the time to live or hop limit of
// each datagram, its arrival time) and tshark (the compounds); and a unicast RTCP session with
// GStreamer's rtpbin on a host of its own (a second namespace behind a veth pair), in either
// family. (rtpbin is no peer in a group on one host: it hears its own reports come back and
// takes them for another source's.)
//
// Sound is G.726 through the packetiser: one packet every 20 ms, the marker on each, the time
// stamp following the clock at 8 units a millisecond.

// Before the platform's headers, whose `interface` macro it would meet.
#include "rtp_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device_host.h"
#include "hop_receiver.h"
#include "network_namespace.h"
#include "packets.h"
#include "rtp/session/ntp_time.h"
#include "sound_graph.h"

namespace rtp_sender_test {
namespace {

using std::chrono::milliseconds;

// The namespace is the test's own: fixed ports meet nobody.
constexpr int kPort = 47100;
constexpr milliseconds kPatience{20000};
constexpr ULONG kTtl = 5;
constexpr const char* kCname = "sender@lumora";
constexpr const char* kReason = "test over";
constexpr const char* kCaps = "application/x-rtp,media=audio,clock-rate=8000,encoding-name=G726-32,payload=97";
constexpr const char* kDepay = "rtpg726depay force-aal2=false";

std::string CurrentTestFilter() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

// True inside the namespace; outside, false with the run's outcome reported.
bool Inside() {
  const winsock_test::NamespaceResult result = winsock_test::RunInNetworkNamespace(CurrentTestFilter());
  if (result.run == winsock_test::NamespaceRun::Inside) return true;
  if (result.run == winsock_test::NamespaceRun::Unavailable) {
    ADD_FAILURE() << result.output;
  } else {
    EXPECT_TRUE(result.passed) << result.output;
  }
  return false;
}

DWORD Word(const std::vector<uint8_t>& p, size_t at) {
  return (DWORD{p[at]} << 24) | (DWORD{p[at + 1]} << 16) | (DWORD{p[at + 2]} << 8) | p[at + 3];
}

// Datagrams of one socket, taken on a thread of their own while the test plays.
class Collector {
 public:
  Collector(bool ipv6, int port, const std::string& group) : ok_(receiver_.Open(ipv6, port, group)) {
    thread_ = std::thread([this] {
      HopDatagram datagram;
      while (!stop_) {
        if (!receiver_.Receive(&datagram, 50)) continue;
        std::lock_guard<std::mutex> guard(lock_);
        datagrams_.push_back(datagram);
      }
    });
  }
  ~Collector() {
    stop_ = true;
    thread_.join();
  }
  bool Ok() const { return ok_; }
  std::vector<HopDatagram> Taken() {
    std::lock_guard<std::mutex> guard(lock_);
    return datagrams_;
  }

 private:
  HopReceiver receiver_;
  bool ok_;
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::vector<HopDatagram> datagrams_;
  std::thread thread_;
};

std::string Describe(const std::vector<HopDatagram>& datagrams) {
  std::string out;
  for (const HopDatagram& d : datagrams) {
    out += " [" + std::to_string(d.bytes.size()) + " pt " + std::to_string(d.bytes.size() > 1 ? d.bytes[1] : 0) + " ssrc " +
           std::to_string(d.bytes.size() >= 8 ? Word(d.bytes, 4) : 0) + " hops " + std::to_string(d.hops) + "]";
  }
  return out;
}

class SenderNetwork : public SoundGraph, public ::testing::WithParamInterface<bool> {
 protected:
  bool Ipv6() const { return GetParam(); }
  // Own RTCP: the sender is its own partner.
  void StartOwnSession(const char* address, LONG multicast) {
    BuildSound(false, 97);
    ASSERT_EQ(S_OK, sender_->put_Multicast(multicast));
    ASSERT_EQ(S_OK, sender_->put_Address(address));
    ASSERT_EQ(S_OK, sender_->put_Port(kPort));
    ASSERT_EQ(S_OK, sender_->put_TTL(kTtl));
    ASSERT_EQ(S_OK, sender_->SetPartners(senderObject_, nullptr));
    ASSERT_EQ(S_OK, sender_->StartSession(kCname));
    ULONG ssrc = 0;
    sender_->get_SSRC(&ssrc);
    ssrc_ = ssrc;
  }
  // Four seconds of sound: the first report is due within about three.
  void PlaySound() {
    std::vector<BYTE> input = ReadFileBytes(SoundFixture("tone.g726"));
    const std::vector<BYTE> once = input;
    input.insert(input.end(), once.begin(), once.end());
    ASSERT_TRUE(Play(input, 80));
  }
  DWORD PeerOf() {
    for (DWORD member : Members()) {
      if (member != ssrc_) return member;
    }
    return 0;
  }

  DWORD ssrc_ = 0;
};

// What rtpbin said: every compound of ours valid, sender reports among them, our source with
// its sender report and CNAME.
void ExpectRtpbinSawOurSession(const std::string& output, DWORD ssrc) {
  int reports = 0;
  for (const auto& words : rtptest::LinesOf(output, "rtcp")) {
    EXPECT_EQ(words.at("valid"), "1") << output;
    if (words.count("sr") != 0 && words.at("ssrc") == std::to_string(ssrc)) ++reports;
  }
  EXPECT_GE(reports, 1) << output;
  bool described = false;
  for (const auto& words : rtptest::LinesOf(output, "source")) {
    if (words.at("ssrc") != std::to_string(ssrc)) continue;
    described = true;
    EXPECT_EQ(words.at("have-sr"), "1") << output;
    EXPECT_EQ(words.at("cname"), kCname) << output;
  }
  EXPECT_TRUE(described) << output;
}

// The packetiser's stream as it arrived: the sender's SSRC, the marker on every packet, one
// sequence step and about 160 time stamp units (20 ms) per packet, the time to live set.
void ExpectStream(const std::vector<HopDatagram>& rtp, DWORD ssrc) {
  ASSERT_GE(rtp.size(), 150u);
  for (size_t i = 0; i < rtp.size(); ++i) {
    const std::vector<uint8_t>& p = rtp[i].bytes;
    ASSERT_EQ(p.size(), 92u);
    EXPECT_EQ(rtp[i].hops, static_cast<int>(kTtl));
    EXPECT_EQ(p[0], 0x80);
    EXPECT_EQ(p[1], 0x80 | 97) << "marker and payload type";
    EXPECT_EQ(Word(p, 8), ssrc);
    if (i == 0) continue;
    const std::vector<uint8_t>& q = rtp[i - 1].bytes;
    EXPECT_EQ(static_cast<WORD>((p[2] << 8 | p[3]) - (q[2] << 8 | q[3])), 1) << i;
    EXPECT_LT(Word(p, 4) - Word(q, 4), 8u * 500) << i;
  }
  const double perPacket = static_cast<double>(Word(rtp.back().bytes, 4) - Word(rtp.front().bytes, 4)) / (rtp.size() - 1);
  EXPECT_NEAR(perPacket, 160.0, 8.0);
}

// Our compounds as plain sockets and tshark see them: the hop count of the reports, each
// report and SDES valid, the sender reports' NTP time that of their arrival within 10 ms and
// their RTP time the stream's at that moment, and the BYE with its reason last.
void ExpectReports(const std::vector<HopDatagram>& rtcp, const std::vector<HopDatagram>& rtp, DWORD ssrc,
                   const std::string& folder) {
  std::vector<rtp_session_test::Bytes> ours;
  int senderReports = 0;
  for (const HopDatagram& d : rtcp) {
    if (d.bytes.size() < 8 || Word(d.bytes, 4) != ssrc) continue;
    ours.emplace_back(d.bytes.begin(), d.bytes.end());
    EXPECT_EQ(d.hops, 16) << "the RTCP channel keeps its own time to live";
    if (d.bytes[1] != 200) continue;
    ++senderReports;
    const double ntpMs = (Word(d.bytes, 8) - static_cast<double>(kNtpUnixOffsetSeconds)) * 1000.0 +
                         Word(d.bytes, 12) * 1000.0 / 4294967296.0;
    EXPECT_NEAR(ntpMs, static_cast<double>(d.arrivalMs), 10.0);
    // The last packet that arrived before the report, carried on at 8 kHz to the report's time.
    const HopDatagram* last = nullptr;
    size_t before = 0;
    for (const HopDatagram& packet : rtp) {
      if (packet.arrivalMs > d.arrivalMs) break;
      last = &packet;
      ++before;
    }
    ASSERT_NE(last, nullptr);
    const double expected = Word(last->bytes, 4) + 8.0 * (ntpMs - static_cast<double>(last->arrivalMs));
    EXPECT_NEAR(static_cast<double>(Word(d.bytes, 16)), expected, 8.0 * 25);
    EXPECT_NEAR(static_cast<double>(Word(d.bytes, 20)), static_cast<double>(before), 3.0) << "packet count";
    EXPECT_EQ(Word(d.bytes, 24), Word(d.bytes, 20) * 80) << "octet count: payload bytes";
  }
  EXPECT_GE(senderReports, 1);
  ASSERT_GE(ours.size(), 2u);
  const std::string pcap = folder + "/ours.pcap";
  rtp_session_test::WritePcap(pcap, ours, kPort + 1);
  std::string output;
  ASSERT_EQ(rtp_session_test::RunCommand("tshark -r '" + pcap + "' -d udp.port==" + std::to_string(kPort + 1) +
                                             ",rtcp -T fields -E occurrence=a -E aggregator=';' -E separator='|' "
                                             "-e rtcp.pt -e rtcp.senderssrc -e rtcp.sdes.text -e rtcp.length_check "
                                             "-e _ws.expert.message 2>/dev/null",
                                         &output),
            0);
  const std::vector<std::string> lines = rtp_session_test::Lines(output);
  ASSERT_EQ(lines.size(), ours.size()) << output;
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(ssrc));
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_TRUE(line.rfind("200;202", 0) == 0 || line.rfind("201;202", 0) == 0) << line;
    EXPECT_NE(line.find(std::string("|") + hex + "|"), std::string::npos) << line;
    EXPECT_NE(line.find(kCname), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 3), "|1|") << "length check passes, no expert note: " << line;
    const bool bye = line.find(";203|") != std::string::npos;
    EXPECT_EQ(bye, i + 1 == lines.size()) << line;
    if (bye) {
      EXPECT_NE(line.find(kReason), std::string::npos) << line;
    }
  }
}

// A report of a member of the group, sent to it from a plain socket: RR and SDES (RFC 3550 6.4.2,
// 6.5) written by hand.
bool SendToGroup(bool ipv6, const std::string& group, int port, const std::vector<uint8_t>& compound) {
  const int fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0);
  sockaddr_storage to{};
  socklen_t length = 0;
  if (ipv6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&to);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET6, group.c_str(), &in6->sin6_addr);
    length = sizeof *in6;
  } else {
    auto* in = reinterpret_cast<sockaddr_in*>(&to);
    in->sin_family = AF_INET;
    in->sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, group.c_str(), &in->sin_addr);
    length = sizeof *in;
  }
  const bool sent = sendto(fd, compound.data(), compound.size(), 0, reinterpret_cast<sockaddr*>(&to), length) ==
                    static_cast<ssize_t>(compound.size());
  close(fd);
  return sent;
}

std::vector<uint8_t> MemberReport(DWORD ssrc, const std::string& cname) {
  std::vector<uint8_t> out = {0x80, 201, 0, 1};
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(ssrc >> shift));
  std::vector<uint8_t> sdes = {0x81, 202, 0, 0};
  for (int shift = 24; shift >= 0; shift -= 8) sdes.push_back(static_cast<uint8_t>(ssrc >> shift));
  sdes.push_back(1);
  sdes.push_back(static_cast<uint8_t>(cname.size()));
  sdes.insert(sdes.end(), cname.begin(), cname.end());
  sdes.push_back(0);
  while (sdes.size() % 4 != 0) sdes.push_back(0);
  sdes[3] = static_cast<uint8_t>(sdes.size() / 4 - 1);
  out.insert(out.end(), sdes.begin(), sdes.end());
  return out;
}

// The stream and its reports to a group: each datagram with the hop count the sender set (the
// IPv6 hop limit, not the IPv4 option, on an IPv6 socket), the reports valid to tshark with the
// wall clock's NTP time; another member's report into the group makes it a member.
TEST_P(SenderNetwork, MulticastStreamAndSessionCarryTheirHopsAndTimes) {
  if (!Inside()) return;
  const std::string group = Ipv6() ? "ff15::42:1" : "239.255.42.1";
  Collector rtp(Ipv6(), kPort, group);
  Collector rtcp(Ipv6(), kPort + 1, group);
  ASSERT_TRUE(rtp.Ok() && rtcp.Ok());
  StartOwnSession(group.c_str(), 1);
  constexpr DWORD kMember = 0x3E3E0001;
  ASSERT_TRUE(SendToGroup(Ipv6(), group, kPort + 1, MemberReport(kMember, "member@group")));
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return PeerOf() == kMember; }, 15000)) << Describe(rtcp.Taken());
  EXPECT_EQ(SdesItem(kMember, 1), "member@group");
  PlaySound();
  ASSERT_TRUE(rtp_test::WaitUntil([&] {
    for (const HopDatagram& d : rtcp.Taken()) {
      if (d.bytes.size() > 8 && d.bytes[1] == 200 && Word(d.bytes, 4) == ssrc_) return true;
    }
    return false;
  }, 15000)) << Describe(rtcp.Taken());
  ASSERT_EQ(S_OK, sender_->EndSession(kReason));
  ASSERT_TRUE(rtp_test::WaitUntil([&] {
    const std::vector<HopDatagram> taken = rtcp.Taken();
    return !taken.empty() && taken.back().bytes.size() > 8 && Word(taken.back().bytes, 4) == ssrc_ &&
           std::find(taken.back().bytes.begin(), taken.back().bytes.end(), 203) != taken.back().bytes.end();
  }, 15000)) << Describe(rtcp.Taken());
  ExpectStream(rtp.Taken(), ssrc_);
  ExpectReports(rtcp.Taken(), rtp.Taken(), ssrc_, folder_.path());
}

// Unicast RTCP goes both ways with rtpbin on another host: its reports reach the sender's RTCP
// port (it becomes a member with a report block about the stream), and the sender's reports
// and BYE reach rtpbin.
TEST_P(SenderNetwork, UnicastSessionWithRtpbinOnAHostOfItsOwn) {
  if (!Inside()) return;
  rtptest::DeviceHost host;
  std::string error;
  ASSERT_TRUE(host.Make(&error)) << error;
  const std::string peer = Ipv6() ? rtptest::kDeviceAddress6 : rtptest::kDeviceAddress;
  const std::string self = Ipv6() ? rtptest::kTestSideAddress6 : rtptest::kTestSideAddress;
  ASSERT_FALSE(rtptest::PythonWithGstreamer().empty());
  rtptest::Background gst("nsenter --net=" + host.Path() + " " +
                          rtptest::GstReceiver(kPort, kCaps, kDepay, folder_.Child("gst.g726"),
                                               std::string(Ipv6() ? "--address :: " : "") + "--rtcp-host " + self +
                                                   " --rtcp-port " + std::to_string(kPort + 1) +
                                                   " --seconds 30 --rtcp-interval-ms 300"));
  StartOwnSession(peer.c_str(), 0);
  PlaySound();
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return PeerOf() != 0; }, 15000)) << gst.Output();
  const DWORD peerSsrc = PeerOf();
  LONG count = 0;
  DOVLSendReportBlock* blocks = nullptr;
  ASSERT_TRUE(rtp_test::WaitUntil([&] {
    if (blocks != nullptr) CoTaskMemFree(blocks);
    blocks = nullptr;
    return sender_->GetReportBlocks(peerSsrc, &count, &blocks) == S_OK && count == 1 && blocks[0].extendedMax > 100;
  }, 15000)) << gst.Output();
  EXPECT_EQ(blocks[0].ssrc, ssrc_);
  EXPECT_EQ(blocks[0].lost & 0xFF, 0u) << "nothing lost on the way";
  CoTaskMemFree(blocks);
  EXPECT_FALSE(SdesItem(peerSsrc, 1).empty());
  ASSERT_EQ(S_OK, sender_->EndSession(kReason));
  int exit = -1;
  ASSERT_TRUE(gst.Wait(kPatience, &exit)) << "rtpbin ends on the BYE\n" << gst.Output();
  ExpectRtpbinSawOurSession(gst.Output(), ssrc_);
}

INSTANTIATE_TEST_SUITE_P(Families, SenderNetwork, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Ipv6" : "Ipv4"); });

}  // namespace
}  // namespace rtp_sender_test
