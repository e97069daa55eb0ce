// The sender's own RTCP session over unicast, in either family, as peers' compounds reach its
// RTCP port: members with their items, sender reports and report blocks the host reads, BYE
// with the reason handed to the host, invalid and own compounds. And the sender information
// the reports carry: its NTP time is the wall clock's.
#include <evcode.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "rtcp_writer.h"
#include "rtp/session/ntp_time.h"
#include "sender_fixture.h"
#include "sound_graph.h"

namespace rtp_sender_test {
namespace {

constexpr DWORD kPeer = 0xBEEF0001;

class SenderRtcp : public SenderTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    SenderTest::SetUp();
    port_ = FreePortPair();
    SendTo(GetParam(), port_);
    BuildGraph();
    ASSERT_EQ(S_OK, sender_->SetPartners(unknown_, nullptr));
    ASSERT_EQ(S_OK, sender_->StartSession("me@lumora"));
    ASSERT_TRUE(peer_.Ok());
  }
  void Send(const Bytes& compound) { ASSERT_TRUE(peer_.SendTo(static_cast<WORD>(port_ + 1), compound)); }
  std::vector<DWORD> Members() { return MembersOf(sender_); }
  std::string Item(DWORD ssrc, LONG type) {
    const std::string text = SdesItemOf(sender_, ssrc, type);
    return text.empty() ? "(none)" : text;
  }
  DWORD LocalSsrc() {
    ULONG ssrc = 0;
    sender_->get_SSRC(&ssrc);
    return ssrc;
  }
  bool HasMember(DWORD ssrc) {
    const std::vector<DWORD> members = Members();
    return std::find(members.begin(), members.end(), ssrc) != members.end();
  }

  LONG port_ = 0;
  UdpPeer peer_{GetParam()};
};

TEST_P(SenderRtcp, APeersCompoundsMakeItAMemberTheHostCanRead) {
  const DWORD local = LocalSsrc();
  EXPECT_NE(local, 1000u) << "the session draws an SSRC of its own";
  EXPECT_EQ(Members(), std::vector<DWORD>{local});
  EXPECT_EQ(Item(local, 1), "me@lumora");
  ASSERT_EQ(S_OK, sender_->put_SdesItem(2, "Lumora sender"));
  EXPECT_EQ(Item(local, 2), "Lumora sender");
  EXPECT_EQ(E_FAIL, sender_->put_SdesItem(8, "private"));

  Send(Join({ReceiverReportAbout(kPeer, local, 12, 34, 70000, 9), Sdes(kPeer, {{1, "peer@test"}, {6, "gst"}})}));
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return HasMember(kPeer); }));
  EXPECT_EQ(Item(kPeer, 1), "peer@test");
  EXPECT_EQ(Item(kPeer, 6), "gst");
  EXPECT_EQ(Item(kPeer, 2), "(none)");
  LONG count = 0;
  DOVLSendReportBlock* blocks = nullptr;
  ASSERT_EQ(S_OK, sender_->GetReportBlocks(kPeer, &count, &blocks));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(blocks[0].ssrc, local);
  EXPECT_EQ(blocks[0].lost, (34u << 8) | 12u);
  EXPECT_EQ(blocks[0].extendedMax, 70000u);
  EXPECT_EQ(blocks[0].jitter, 9u);
  CoTaskMemFree(blocks);

  Send(Join({SenderReport(kPeer, 3900000000u, 0x80000000u, 4242, 10, 1600), Sdes(kPeer, {{1, "peer@test"}})}));
  DOVLSendSenderInfo info{};
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return sender_->GetSourceInfo(kPeer, &info) == S_OK && info.packetCount == 10; }));
  EXPECT_EQ(info.ntpSeconds, 3900000000u);
  EXPECT_EQ(info.ntpFraction, 0x80000000u);
  EXPECT_EQ(info.rtpTimestamp, 4242u);
  EXPECT_EQ(info.octetCount, 1600u);
  EXPECT_EQ(E_FAIL, sender_->GetSourceInfo(0x12345678, &info)) << "no such participant";
  int processed = 0;
  for (const auto& event : TakeEvents()) processed += event.code == EC_USER + 5;
  EXPECT_GE(processed, 2);
}

// The reason reaches the host as a copy it owns: still readable after the session and the
// sender have gone.
TEST_P(SenderRtcp, AByeRemovesTheMemberAndHandsTheHostTheReason) {
  Send(Join({ReceiverReport(kPeer), Sdes(kPeer, {{1, "peer@test"}})}));
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return HasMember(kPeer); }));
  Send(Join({ReceiverReport(kPeer), Bye(kPeer, "gone away")}));
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return !HasMember(kPeer); }));
  ASSERT_EQ(S_OK, sender_->EndSession("done"));
  ASSERT_TRUE(RemoveAndReleaseSender());
  int byes = 0;
  for (const auto& event : TakeEvents()) {
    if (event.code != EC_USER + 4) continue;
    ++byes;
    EXPECT_EQ(static_cast<DWORD>(event.param1), kPeer);
    char* reason = reinterpret_cast<char*>(event.param2);
    ASSERT_NE(reason, nullptr);
    EXPECT_STREQ(reason, "gone away");
    CoTaskMemFree(reason);
  }
  EXPECT_EQ(byes, 1);
}

TEST_P(SenderRtcp, InvalidAndOwnCompoundsChangeNothing) {
  Send(Join({Sdes(kPeer, {{1, "first packet is no report"}}), ReceiverReport(kPeer)}));
  std::vector<rtp_test::GraphEvent> events;
  ASSERT_TRUE(rtp_test::WaitUntil([&] {
    for (const auto& event : TakeEvents()) events.push_back(event);
    for (const auto& event : events) {
      if (event.code == EC_USER + 3) return true;
    }
    return false;
  }));
  for (const auto& event : events) {
    if (event.code == EC_USER + 3) {
      EXPECT_EQ(event.param1, 1);
    }
  }
  const DWORD local = LocalSsrc();
  Send(Join({ReceiverReport(local), Sdes(local, {{1, "an impostor"}})}));
  Send(Join({ReceiverReport(kPeer), Sdes(kPeer, {{1, "peer@test"}})}));
  ASSERT_TRUE(rtp_test::WaitUntil([&] { return HasMember(kPeer); }));
  EXPECT_EQ(Members().size(), 2u);
  EXPECT_EQ(Item(local, 1), "me@lumora");
}

INSTANTIATE_TEST_SUITE_P(Families, SenderRtcp, ::testing::Values(AF_INET, AF_INET6),
                         [](const auto& info) { return std::string(info.param == AF_INET ? "Ipv4" : "Ipv6"); });

ULONGLONG WallClockMs() {
  return static_cast<ULONGLONG>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// The NTP time is the wall clock's (fraction = ms * 2^32 / 1000), so that a receiver's round
// trip (RFC 3550 6.4.1) comes out right; read late in a second, where a short fraction would
// be off by more than 10 ms.
TEST_F(SenderTest, SenderInfoCarriesTheWallClocksNtpTime) {
  ASSERT_TRUE(rtp_test::WaitUntil([] { return WallClockMs() % 1000 >= 600 && WallClockMs() % 1000 < 900; }, 3000));
  const ULONGLONG before = WallClockMs();
  DOVLSendSenderInfo info{};
  ASSERT_EQ(S_OK, sender_->GetSenderInfo(&info));
  const ULONGLONG after = WallClockMs();
  // The seconds field wraps in 2036; until then the difference is the plain one.
  const double ntpMs = (static_cast<double>(info.ntpSeconds) - static_cast<double>(kNtpUnixOffsetSeconds)) * 1000.0 +
                       static_cast<double>(info.ntpFraction) * 1000.0 / 4294967296.0;
  EXPECT_GE(ntpMs, static_cast<double>(before) - 3);
  EXPECT_LE(ntpMs, static_cast<double>(after) + 3);
  EXPECT_EQ(info.packetCount, 0u);
}

}  // namespace
}  // namespace rtp_sender_test
