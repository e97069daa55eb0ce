// RTCP compounds: what the session builds (RFC 3550 6.4 to 6.6, byte for byte), what it reads,
// and the compounds the A.2 checks turn away.
#include <gtest/gtest.h>

#include <set>
#include <type_traits>
#include <string>
#include <vector>

#include "packets.h"
#include "rtp/session/ntp_time.h"
#include "rtp/session/rtcp_compound_builder.h"
#include "rtp/session/rtcp_compound_parser.h"
#include "rtp/session/rtcp_session.h"
#include "session_doubles.h"

namespace rtp_session_test {
namespace {

constexpr DWORD kLocal = 0x10C41000;
constexpr DWORD kPeer = 0x0BADCAFE;

class Compounds : public ::testing::Test {
 protected:
  Compounds() : session(&clock, &random) {
    session.SetNoticeSink(&notices);
    session.SetReportSource(&reports);
    session.Table().SetLocalSsrc(kLocal);
  }
  // A source that passed probation and sent `count` packets in order from `first`.
  void Sender(DWORD ssrc, WORD first, int count) {
    for (int i = 0; i < count; ++i) session.OnRtpPacket(RtpView(static_cast<WORD>(first + i), 0, ssrc));
  }
  RtcpReceiveResult Receive(const std::string& hex) {
    const Bytes compound = Hex(hex);
    return session.OnRtcpCompound(compound.data(), compound.size());
  }

  FakeClock clock;
  ScriptedRandom random;
  NoticeRecorder notices;
  ReportSource reports;
  CReceiverRtcpSession session;
  std::vector<BYTE> compound;
};

TEST_F(Compounds, AReceiverReportWithoutBlocksAndTheCname) {
  reports.wantBlocks = FALSE;
  Sender(0x3000, 1, 5);
  session.Table().Local().PutSdesItem(kSdesCname, "abcd", 4);
  ASSERT_EQ(session.BuildCompound(&compound), 24u);  // 8 + 12 + the items' 6 bytes rounded down
  EXPECT_EQ(compound, Hex("80c90001 10c41000 81ca0003 10c41000 0104 61626364 0000"));
  EXPECT_EQ(notices.Count(kRtcpNoticeCompound), 1);
}

TEST_F(Compounds, SdesWithoutItemsAndByeWithoutReasonKeepTheirEndOctets) {
  session.Leave("");
  session.BuildCompound(&compound);
  EXPECT_EQ(compound, Hex("80c90001 10c41000 81ca0002 10c41000 00000000 81cb0002 10c41000 00000000"));
  session.Leave("abc");
  session.BuildCompound(&compound);
  EXPECT_EQ(Bytes(compound.end() - 12, compound.end()), Hex("81cb0002 10c41000 03616263"));
}

TEST_F(Compounds, ItemsGoOutInTheirSlotsOrder) {
  CRtpParticipant& local = session.Table().Local();
  local.PutSdesItem(kSdesCname, "rx@192.0.2.1", 12);
  local.PutSdesItem(kSdesName, "Lumora", 6);
  local.PutSdesItem(kSdesTool, "x", 1);
  session.BuildCompound(&compound);
  // 14 + 8 + 3 = 25 item bytes: 12 + 24 = 36 bytes, 3 zero octets end the list.
  EXPECT_EQ(Bytes(compound.begin() + 8, compound.end()),
            Hex("81ca0008 10c41000 010c 72784031 39322e302e322e31 0206 4c756d6f7261 0601 78 000000"));
}

TEST_F(Compounds, ABlockGoesOnTheWireFractionFirst) {
  CRtpParticipant& local = session.Table().Local();
  const RtcpSenderInfo info{0xE1234567, 0x89ABCDEF, 90000, 10, 12000};
  const RtcpReportBlock block{0xAABBCCDD, (0x000123u << 8) | 0x40, 70000, 33, 0x12345678, 65536};
  RtcpCompoundContent content{&local, &info, &block, 1, FALSE, nullptr};
  BuildRtcpCompound(content, &compound);
  EXPECT_EQ(Bytes(compound.begin(), compound.begin() + 52),
            Hex("81c8000c 10c41000 e1234567 89abcdef 00015f90 0000000a 00002ee0 "
                "aabbccdd 40000123 00011170 00000021 12345678 00010000"));
}

TEST_F(Compounds, ASenderReportOnlyWhenTheLocalParticipantSends) {
  reports.haveInfo = TRUE;
  reports.info = RtcpSenderInfo{1, 2, 3, 4, 5};
  session.BuildCompound(&compound);
  EXPECT_EQ(compound[1], kRtcpReceiverReport);

  session.Table().MarkLocalSender();
  session.BuildCompound(&compound);
  ASSERT_EQ(compound[1], kRtcpSenderReport);
  EXPECT_EQ(Bytes(compound.begin() + 4, compound.begin() + 28), Hex("10c41000 00000001 00000002 00000003 00000004 00000005"));
  EXPECT_EQ(session.Table().Local().lastSenderReport.octetCount, 5u);

  reports.haveInfo = FALSE;
  session.BuildCompound(&compound);
  EXPECT_EQ(compound[1], kRtcpReceiverReport);
}

TEST_F(Compounds, BlocksReportEachSenderSinceTheLastReport) {
  Sender(0xA, 1, 10);  // 1 is probation; 2..10 counted
  session.OnRtpPacket(RtpView(12, 0, 0xA));  // 11 lost
  Sender(0xB, 100, 3);
  ASSERT_EQ(Receive("80c80006 0000000a e1234567 89abcdef 00000000 00000000 00000000"), RtcpReceiveResult::kProcessed);
  clock.Advance(250);
  ASSERT_EQ(session.BuildCompound(&compound), 8u + 48 + 12);
  EXPECT_EQ(compound[0], 0x82);
  // A: expected 11 (2..12), received 10: one lost, fraction (1 << 8) / 11 = 23; LSR of its SR,
  // DLSR 250 ms = 16384 / 65536 s. B: nothing lost, no SR.
  EXPECT_EQ(Bytes(compound.begin() + 8, compound.begin() + 56),
            Hex("0000000a 17000001 0000000c 00000000 456789ab 00004000 "
                "0000000b 00000000 00000066 00000000 00000000 00000000"));
  const CRtpParticipant& local = session.Table().Local();
  ASSERT_EQ(local.reportBlockCount, 2);
  EXPECT_EQ(local.reportBlocks[0].ssrc, 0xAu);
  EXPECT_EQ(local.reportBlocks[0].lost, (1u << 8) | 23);
  // The interval starts again: nothing new since, nothing lost in it.
  session.BuildCompound(&compound);
  EXPECT_EQ(Bytes(compound.begin() + 12, compound.begin() + 16), Hex("00000001"));

  reports.wantBlocks = FALSE;
  session.BuildCompound(&compound);
  EXPECT_EQ(compound[0], 0x80);
}

TEST_F(Compounds, ThirtyOneOfFortySendersAreReportedInListOrder) {
  for (DWORD ssrc = 1; ssrc <= 40; ++ssrc) Sender(ssrc, 1, 2);
  ASSERT_EQ(session.Table().senders, 40u);
  session.BuildCompound(&compound);
  EXPECT_EQ(compound[0] & 0x1F, 31);
  std::vector<DWORD> reported;
  for (int i = 0; i < 31; ++i) {
    const BYTE* p = compound.data() + 8 + 24 * i;
    reported.push_back((DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | p[3]);
  }
  EXPECT_EQ(std::set<DWORD>(reported.begin(), reported.end()).size(), 31u);
  for (size_t i = 1; i < reported.size(); ++i) EXPECT_LT(reported[i - 1], reported[i]);
  EXPECT_GE(reported.front(), 1u);
  EXPECT_LE(reported.back(), 40u);
}

TEST_F(Compounds, WhatWeBuildWeReadBack) {
  CRtpParticipant& local = session.Table().Local();
  local.PutSdesItem(kSdesCname, "me@host", 7);
  local.PutSdesItem(kSdesNote, "on air", 6);
  const RtcpSenderInfo info{7, 8, 9, 10, 11};
  const RtcpReportBlock blocks[2] = {{0x1, 0xFFFFFE00u, 65541, 12, 0x00010002, 3}, {0x2, (5u << 8) | 200, 9, 0, 0, 0}};
  RtcpCompoundContent content{&local, &info, blocks, 2, TRUE, "gone home"};
  BuildRtcpCompound(content, &compound);

  RtcpCompoundView view;
  ASSERT_EQ(ParseRtcpCompound(compound.data(), compound.size(), &view), RtcpCompoundCheck::kValid);
  EXPECT_EQ(view.packetCount, 3);
  EXPECT_EQ(view.firstType, kRtcpSenderReport);
  EXPECT_EQ(view.ssrc, kLocal);
  EXPECT_EQ(view.senderInfo.octetCount, 11u);
  ASSERT_EQ(view.blockCount, 2);
  EXPECT_EQ(view.blocks[0].lost, 0xFFFFFE00u);
  EXPECT_EQ(CumulativeLost(view.blocks[0]), -2);
  EXPECT_EQ(view.blocks[1].lost, (5u << 8) | 200);
  EXPECT_EQ(view.blocks[0].extendedMax, 65541u);
  ASSERT_EQ(view.sdesItems.size(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.sdesItems[1].text), view.sdesItems[1].length), "on air");
  EXPECT_TRUE(view.hasBye);
  EXPECT_EQ(view.byeSsrcs, std::vector<DWORD>{kLocal});
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.byeReason), view.byeReasonLength), "gone home");
}

TEST_F(Compounds, ASenderReportWithItsCnameMakesAMember) {
  ASSERT_EQ(Receive("81c8000c 0badcafe e1234567 89abcdef 00015f90 0000000a 00002ee0 "
                    "10c41000 40000123 00011170 00000021 12345678 00010000 "
                    "81ca0003 0badcafe 0104 61626364 0000"),
            RtcpReceiveResult::kProcessed);
  const CRtpParticipant* peer = session.Table().Find(kPeer);
  ASSERT_NE(peer, nullptr);
  EXPECT_TRUE(peer->member);
  EXPECT_FALSE(peer->initial);
  EXPECT_FALSE(peer->valid) << "no RTP from it yet";
  EXPECT_EQ(session.Table().members, 1u);
  EXPECT_EQ(peer->lastSenderReport.ntpSeconds, 0xE1234567u);
  EXPECT_EQ(peer->lastSenderReport.ntpFraction, 0x89ABCDEFu);
  EXPECT_EQ(peer->lastSenderReport.rtpTimestamp, 90000u);
  EXPECT_EQ(peer->lastSenderReport.packetCount, 10u);
  EXPECT_EQ(peer->lastSenderReport.octetCount, 12000u);
  EXPECT_EQ(peer->senderReportTime, clock.tick);
  ASSERT_EQ(peer->reportBlockCount, 1);
  EXPECT_EQ(peer->reportBlocks[0].ssrc, kLocal);
  EXPECT_EQ(peer->reportBlocks[0].lost, (0x123u << 8) | 0x40);
  EXPECT_EQ(peer->reportBlocks[0].dlsr, 65536u);
  ASSERT_EQ(peer->FindSdesItem(kSdesCname), 0);
  EXPECT_EQ(std::string(peer->sdesTexts[0]), "abcd");
  EXPECT_EQ(notices.Count(kRtcpNoticeCompound), 1);
  EXPECT_EQ(session.Table().MemberSsrcs(), std::vector<DWORD>{kPeer});
}

TEST_F(Compounds, TheRoundTripIsArrivalLessLsrLessDlsrOnOurClock) {
  // Our SR went out at 1,700,000,000.000 s (its middle 32 bits 0x6f800000); the peer held it
  // 0.5 s (DLSR 32768); its report arrives 0.8 s after: 0.3 s = 19660 / 65536 s.
  clock.Advance(800);
  ASSERT_EQ(Receive("81c90007 0badcafe 10c41000 00000000 00000000 00000000 6f800000 00008000"),
            RtcpReceiveResult::kProcessed);
  const CRtpParticipant* peer = session.Table().Find(kPeer);
  ASSERT_TRUE(peer->haveRoundTrip);
  EXPECT_EQ(peer->roundTrip, 19660u);
  EXPECT_EQ(NtpShortToMs(peer->roundTrip), 300u);
}

TEST_F(Compounds, OurOwnCompoundIsIgnored) {
  EXPECT_EQ(Receive("80c90001 10c41000 81ca0002 10c41000 00000000"), RtcpReceiveResult::kOwn);
  EXPECT_EQ(session.Table().Count(), 1u);
  EXPECT_EQ(notices.Count(kRtcpNoticeCompound), 0);
  EXPECT_DOUBLE_EQ(session.AvgRtcpSize(), (20.0 + 28.0) / 16.0 + 128.0 * 15.0 / 16.0);
}

TEST_F(Compounds, SdesChunksGoToTheirSourcesAndAnItemAtTheEndStopsTheScan) {
  ASSERT_NE(session.Table().FindOrAddRtcpSource(0x77, clock.tick), nullptr);
  ASSERT_EQ(Receive("80c90001 0badcafe "
                    "83ca0008 0badcafe 01024142 00000000 00000077 0103787878 000000 00000099 01017a00"),
            RtcpReceiveResult::kProcessed);
  const CRtpParticipant* peer = session.Table().Find(kPeer);
  ASSERT_EQ(peer->sdesCount, 1);
  EXPECT_EQ(std::string(peer->sdesTexts[0]), "AB");
  const CRtpParticipant* other = session.Table().Find(0x77);
  ASSERT_EQ(other->sdesCount, 1);
  EXPECT_EQ(std::string(other->sdesTexts[0]), "xxx");
  EXPECT_EQ(session.Table().Find(0x99), nullptr) << "an SDES chunk makes no participant";

  // NAME claims 10 text bytes where 2 are left: CNAME is kept, the scan ends there.
  ASSERT_EQ(Receive("80c90001 0badcafe 81ca0004 0badcafe 01024344 020a4142 00000000"), RtcpReceiveResult::kProcessed);
  EXPECT_EQ(std::string(peer->sdesTexts[0]), "CD");
  EXPECT_EQ(peer->FindSdesItem(kSdesName), -1);
}

TEST_F(Compounds, PaddingOnTheLastPacketIsAllowed) {
  ASSERT_EQ(Receive("80c90001 0badcafe a1ca0004 0badcafe 01024142 00000000 00000004"), RtcpReceiveResult::kProcessed);
  EXPECT_EQ(std::string(session.Table().Find(kPeer)->sdesTexts[0]), "AB");
}

TEST_F(Compounds, AppPacketsAreReadAndLeaveTheTableAlone) {
  RtcpCompoundView view;
  const Bytes app = Hex("80c90001 0badcafe 83cc0003 0badcafe 54455354 01020304");
  ASSERT_EQ(ParseRtcpCompound(app.data(), app.size(), &view), RtcpCompoundCheck::kValid);
  ASSERT_EQ(view.apps.size(), 1u);
  EXPECT_EQ(view.apps[0].subtype, 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.apps[0].name), 4), "TEST");
  EXPECT_EQ(view.apps[0].length, 4u);
  EXPECT_EQ(session.OnRtcpCompound(app.data(), app.size()), RtcpReceiveResult::kProcessed);
  EXPECT_EQ(session.Table().Find(kPeer)->sdesCount, 0);
}

TEST_F(Compounds, WhileLeavingReportsChangeNothing) {
  session.Leave("bye");
  EXPECT_EQ(Receive("80c90001 0badcafe"), RtcpReceiveResult::kProcessed);
  EXPECT_EQ(session.Table().Find(kPeer), nullptr);
}

struct InvalidCase {
  const char* name;
  const char* hex;
  RtcpCompoundCheck expected;
};

// RR = 80c90001 11223344: a receiver report with no blocks.
const InvalidCase kInvalidCases[] = {
    {"four octets", "80c90001", RtcpCompoundCheck::kTooShort},
    {"SDES first", "81ca0002 11223344 00000000", RtcpCompoundCheck::kBadFirstPacket},
    {"BYE first", "81cb0001 11223344", RtcpCompoundCheck::kBadFirstPacket},
    {"APP first", "80cc0002 11223344 54455354", RtcpCompoundCheck::kBadFirstPacket},
    {"version 1 first", "40c90001 11223344", RtcpCompoundCheck::kBadFirstPacket},
    {"padding on the first packet", "a0c90002 11223344 00000004", RtcpCompoundCheck::kBadFirstPacket},
    {"SR without its sender information", "80c80001 11223344", RtcpCompoundCheck::kBadFirstPacket},
    {"padding on a middle packet", "80c90001 11223344 a1ca0002 11223344 00000004 81cb0001 11223344",
     RtcpCompoundCheck::kPaddingNotLast},
    {"padding count 0", "80c90001 11223344 a1ca0002 11223344 00000000", RtcpCompoundCheck::kBadPadding},
    {"padding longer than the packet", "80c90001 11223344 a1ca0002 11223344 0000000d", RtcpCompoundCheck::kBadPadding},
    {"second packet of version 1", "80c90001 11223344 41ca0002 11223344 00000000", RtcpCompoundCheck::kBadVersion},
    {"lengths 4 octets short of the datagram", "80c90001 11223344 81ca0002 11223344 00000000 00000000",
     RtcpCompoundCheck::kBadVersion},
    {"last packet past the end", "80c90001 11223344 81ca0003 11223344 00000000", RtcpCompoundCheck::kLengthMismatch},
    {"first packet past the end", "80c90002 11223344", RtcpCompoundCheck::kLengthMismatch},
    {"two stray octets behind the packets", "80c90001 11223344 0000", RtcpCompoundCheck::kLengthMismatch},
};

class InvalidCompounds : public Compounds, public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidCompounds, AreRejectedWithTheInvalidCompoundNotice) {
  const Bytes compound = Hex(GetParam().hex);
  EXPECT_EQ(ValidateRtcpCompound(compound.data(), compound.size()), GetParam().expected);
  EXPECT_EQ(session.OnRtcpCompound(compound.data(), compound.size()), RtcpReceiveResult::kInvalid);
  ASSERT_EQ(notices.notices.size(), 1u);
  EXPECT_EQ(notices.notices[0].code, kRtcpNoticeFailure);
  EXPECT_EQ(notices.notices[0].param1, kRtcpFailureInvalidCompound);
  EXPECT_EQ(session.Table().Count(), 1u);
  EXPECT_DOUBLE_EQ(session.AvgRtcpSize(), 128.0);
}

INSTANTIATE_TEST_SUITE_P(Compounds, InvalidCompounds, ::testing::ValuesIn(kInvalidCases),
                         [](const ::testing::TestParamInfo<InvalidCase>& info) { return TestName(info.param.name); });

TEST(SessionRecords, EachOwnerGetsItsOwnRecordType) {
  FakeClock clock;
  ScriptedRandom random;
  CReceiverRtcpSession receiver(&clock, &random);
  CSenderRtcpSession sender(&clock, &random);
  static_assert(std::is_same_v<decltype(receiver.Local()), c_database&>);
  static_assert(std::is_same_v<decltype(sender.Find(0)), cDOVLSend_database*>);
  receiver.OnRtpPacket(RtpView(1, 0, 5));
  sender.Table().FindOrAddRtcpSource(5, 0);
  EXPECT_NE(dynamic_cast<c_database*>(receiver.Table().Find(5)), nullptr);
  EXPECT_NE(dynamic_cast<cDOVLSend_database*>(sender.Table().Find(5)), nullptr);
  EXPECT_EQ(receiver.Local().ssrc, CParticipantTable::kInitialLocalSsrc);
}

}  // namespace
}  // namespace rtp_session_test
