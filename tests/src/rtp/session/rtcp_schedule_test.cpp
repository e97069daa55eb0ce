// The RTCP schedule of RFC 3550 A.7 on an injected clock: the first report after the initial
// interval, timer reconsideration, reverse reconsideration on BYE and on time-outs, member and
// sender time-outs at 5 and 2 deterministic intervals, and the BYE when leaving.
//
// Numbers worked by hand: C = e - 3/2 = 1.21828; the draw 16384 gives the factor
// f = 0.5 + 16384/32767 = 1.0000153; with avg_rtcp_size 128 and 1000 bytes/s, sessions of up to
// 39 members stay at the minimum interval (2.5 s initially, 5 s later).
#include <gtest/gtest.h>

#include <vector>

#include "packets.h"
#include "rtp/session/rtcp_session.h"
#include "session_doubles.h"

namespace rtp_session_test {
namespace {

constexpr DWORD kLocal = 0x10C41000;

class Schedule : public ::testing::Test {
 protected:
  Schedule() : session(&clock, &random) {
    session.SetNoticeSink(&notices);
    session.Table().SetLocalSsrc(kLocal);
    session.Table().Local().PutSdesItem(kSdesCname, "rx@host", 7);
  }

  // Remote participants that have sent RTCP now.
  void Members(DWORD count, DWORD firstSsrc = 0x2000) {
    for (DWORD i = 0; i < count; ++i) ASSERT_NE(session.Table().FindOrAddRtcpSource(firstSsrc + i, clock.tick), nullptr);
  }
  // A source that passed probation now.
  void Sender(DWORD ssrc) {
    session.OnRtpPacket(RtpView(1, 0, ssrc));
    session.OnRtpPacket(RtpView(2, 0, ssrc));
  }
  RtcpReceiveResult Bye(DWORD ssrc, BOOL* rearm) {
    Bytes compound = Hex("80c90001 00000000 81cb0002 00000000 03616263");
    for (int i = 0; i < 4; ++i) compound[4 + i] = compound[12 + i] = static_cast<BYTE>(ssrc >> (24 - 8 * i));
    return session.OnRtcpCompound(compound.data(), compound.size(), rearm);
  }
  double Now() { return static_cast<double>(clock.tick); }
  void ExpireAfter(DWORD ms) {
    clock.Advance(ms);
    session.ExpireMembers();
  }

  FakeClock clock;
  ScriptedRandom random;
  NoticeRecorder notices;
  CReceiverRtcpSession session;
  std::vector<BYTE> compound;
};

TEST_F(Schedule, TheFirstReportWaitsForTheInitialIntervalAndNoLonger) {
  random.draws = {0, 0, 0};
  session.Start();
  EXPECT_EQ(session.DueInMs(), 1027u);  // 2.5 s * 0.5 / C = 1026.04 ms, rounded up

  clock.Advance(1026);
  EXPECT_EQ(session.OnTimer(&compound), RtcpTimerAction::kWait);
  EXPECT_EQ(notices.Count(kRtcpNoticeCompound), 0);
  EXPECT_EQ(session.DueInMs(), 1u);

  clock.Advance(1);
  ASSERT_EQ(session.OnTimer(&compound), RtcpTimerAction::kSent);
  EXPECT_EQ(compound.size(), 28u);  // RR 8, SDES 12 + the CNAME's 9 bytes rounded down to 8
  EXPECT_EQ(notices.Count(kRtcpNoticeCompound), 1);
  EXPECT_FALSE(session.Table().Local().initial);
  EXPECT_EQ(session.Table().Local().lastRtcpTime, clock.tick);
  EXPECT_DOUBLE_EQ(session.AvgRtcpSize(), (28.0 + 28.0) / 16.0 + 128.0 * 15.0 / 16.0);
  EXPECT_DOUBLE_EQ(session.LastTransmission(), Now());
  // The next one after the full minimum: 5 s * f / C = 4104.21 ms.
  EXPECT_EQ(session.DueInMs(), 4105u);
}

TEST_F(Schedule, TimerReconsiderationHoldsTheReportWhenTheSessionGrew) {
  session.Start();
  EXPECT_EQ(session.DueInMs(), 2053u);  // 2.5 s * f / C = 2052.10 ms
  Members(60);
  clock.Advance(2053);
  // 61 members: 61 * 128 / 1000 = 7.808 s, * f / C = 6409.13 ms after the last report.
  EXPECT_EQ(session.OnTimer(&compound), RtcpTimerAction::kWait);
  EXPECT_EQ(session.DueInMs(), 4357u);
  clock.Advance(4357);
  EXPECT_EQ(session.OnTimer(&compound), RtcpTimerAction::kSent);
}

TEST_F(Schedule, ByesPullTheNextReportInByTheMembersLeft) {
  Members(9);
  session.Start();  // 10 members; tn = 100000 + 2052.10
  EXPECT_EQ(session.Table().pmembers, 10u);
  clock.Advance(1000);

  BOOL rearm = FALSE;
  ASSERT_EQ(Bye(0x2000, &rearm), RtcpReceiveResult::kProcessed);
  EXPECT_TRUE(rearm);
  EXPECT_EQ(session.Table().members, 9u);
  // tn = tc + 9/10 (tn - tc), tp = tc - 9/10 (tc - tp), both truncated.
  EXPECT_DOUBLE_EQ(session.NextTransmission(), 101946.0);
  EXPECT_DOUBLE_EQ(session.LastTransmission(), 100100.0);
  EXPECT_EQ(session.DueInMs(), 946u);

  // The second departure is weighed against the nine left: 8/9, not 8/10.
  ASSERT_EQ(Bye(0x2001, &rearm), RtcpReceiveResult::kProcessed);
  EXPECT_DOUBLE_EQ(session.NextTransmission(), 101840.0);
  EXPECT_DOUBLE_EQ(session.LastTransmission(), 100200.0);

  ASSERT_EQ(notices.Count(kRtcpNoticeBye), 2);
  EXPECT_EQ(notices.notices[0].param1, 0x2000);
  EXPECT_EQ(notices.notices[0].text, "abc");
  EXPECT_EQ(session.Table().Find(0x2000), nullptr);
  EXPECT_EQ(notices.Count(kRtcpNoticeCompound), 2);
}

TEST_F(Schedule, AByeOfAnUnknownSourceMovesNothing) {
  Members(3);
  session.Start();
  const double tn = session.NextTransmission();
  BOOL rearm = TRUE;
  EXPECT_EQ(Bye(0x9999, &rearm), RtcpReceiveResult::kProcessed);
  EXPECT_FALSE(rearm);
  EXPECT_EQ(session.NextTransmission(), tn);
  EXPECT_EQ(notices.Count(kRtcpNoticeBye), 0);
}

TEST_F(Schedule, WhileLeavingByesAreCountedInstead) {
  Members(3);
  session.Start();
  session.Leave("done");
  BOOL rearm = TRUE;
  EXPECT_EQ(Bye(0x2000, &rearm), RtcpReceiveResult::kProcessed);
  EXPECT_FALSE(rearm);
  EXPECT_EQ(session.Table().members, 5u);
  EXPECT_NE(session.Table().Find(0x2000), nullptr);
  EXPECT_EQ(notices.Count(kRtcpNoticeBye), 0);
}

TEST_F(Schedule, LeavingSendsTheByeWithTheNextDueReportAndNotBefore) {
  random.draws = {0, 0, 0};
  session.Start();
  clock.Advance(10);
  session.Leave("host stop");
  clock.Advance(490);
  EXPECT_EQ(session.OnTimer(&compound), RtcpTimerAction::kWait);
  EXPECT_TRUE(compound.empty());
  clock.Advance(527);
  ASSERT_EQ(session.OnTimer(&compound), RtcpTimerAction::kSentBye);
  EXPECT_FALSE(session.Started());
  // RR 8 + SDES 20 + BYE: header, SSRC, length 9, "host stop", two zero octets.
  ASSERT_EQ(compound.size(), 48u);
  EXPECT_EQ(Bytes(compound.begin() + 28, compound.end()), Hex("81cb0004 10c41000 09 686f73742073746f70 0000"));
}

TEST_F(Schedule, MembersTimeOutAfterFiveIntervalsAllInOneScan) {
  Members(3);
  session.Start();
  // Td = 5 s / C = 4104.15 ms (4 members); 5 Td = 20520.73 ms.
  clock.Advance(10000);
  ASSERT_NE(session.Table().FindOrAddRtcpSource(0x2002, clock.tick), nullptr);
  ExpireAfter(10520);
  EXPECT_EQ(session.Table().members, 4u);
  ExpireAfter(1);
  EXPECT_EQ(session.Table().members, 2u);
  EXPECT_EQ(session.Table().Find(0x2000), nullptr);
  EXPECT_EQ(session.Table().Find(0x2001), nullptr);
  EXPECT_NE(session.Table().Find(0x2002), nullptr);
  ExpireAfter(10000);
  EXPECT_EQ(session.Table().members, 1u);
  EXPECT_EQ(session.Table().Count(), 1u) << "the local record is never timed out";
}

TEST_F(Schedule, ASenderStopsCountingAfterTwoIntervalsWithoutRtp) {
  Members(1);
  Sender(0x2000);
  session.Start();
  EXPECT_EQ(session.Table().senders, 1u);
  // Known from RTCP (initial cleared): 2 Td = 8208.29 ms; its RTCP stays fresh.
  clock.Advance(8000);
  session.Table().FindOrAddRtcpSource(0x2000, clock.tick);
  ExpireAfter(208);
  EXPECT_TRUE(session.Table().Find(0x2000)->sender);
  ExpireAfter(1);
  EXPECT_FALSE(session.Table().Find(0x2000)->sender);
  EXPECT_TRUE(session.Table().Find(0x2000)->member);
  EXPECT_EQ(session.Table().senders, 0u);
  EXPECT_EQ(session.Table().SenderSsrcs(), std::vector<DWORD>{});
}

TEST_F(Schedule, ASourceHeardOnlyInRtpTimesOutOnTheInitialInterval) {
  Sender(0x3000);
  session.OnRtpPacket(RtpView(7, 0, 0x3001));  // one packet: still on probation
  // Neither has sent RTCP (initial set): Td = 2.5 s / C = 2052.07 ms.
  ExpireAfter(4104);
  EXPECT_TRUE(session.Table().Find(0x3000)->sender);
  ExpireAfter(1);
  EXPECT_FALSE(session.Table().Find(0x3000)->sender);
  ExpireAfter(10260 - 4105);
  EXPECT_NE(session.Table().Find(0x3000), nullptr);
  EXPECT_NE(session.Table().Find(0x3001), nullptr);
  ExpireAfter(1);
  EXPECT_EQ(session.Table().Find(0x3000), nullptr);
  EXPECT_EQ(session.Table().Find(0x3001), nullptr) << "a source that never passed probation goes too";
  EXPECT_EQ(session.Table().members, 0u);
  EXPECT_EQ(session.Table().senders, 0u);
}

TEST_F(Schedule, AnExpiryThatTimesMembersOutPullsTheNextReportIn) {
  Members(3);
  session.Start();
  for (int expiry = 0; expiry < 20 && session.Table().members > 1; ++expiry) {
    clock.Advance(session.DueInMs());
    ASSERT_EQ(session.OnTimer(&compound), RtcpTimerAction::kSent);
  }
  ASSERT_EQ(session.Table().members, 1u);
  // The report just sent set tn = tc + 4104.21 ms; three of four members went: a quarter of it.
  EXPECT_EQ(session.DueInMs(), 1026u);
  EXPECT_DOUBLE_EQ(session.LastTransmission(), Now());
}

TEST_F(Schedule, SourcesHeardBeforeTheStartAreCounted) {
  Sender(0x4000);
  session.Start();
  EXPECT_EQ(session.Table().members, 2u);
  EXPECT_EQ(session.Table().senders, 1u);
  EXPECT_EQ(session.Table().pmembers, 2u);
  BOOL rearm = FALSE;
  Bye(0x4000, &rearm);
  EXPECT_EQ(session.Table().members, 1u);
  EXPECT_EQ(session.Table().senders, 0u);
}

TEST_F(Schedule, TheScheduleRunsOnAcrossTheTicksWrap) {
  clock.tick = 0xFFFFFC00u;
  random.draws = {0, 0};
  session.Start();
  clock.Advance(1027);  // the tick is now 3
  EXPECT_EQ(session.OnTimer(&compound), RtcpTimerAction::kSent);
  EXPECT_EQ(session.DueInMs(), 4105u);
}

TEST_F(Schedule, NothingIsSentBeforeTheSessionStarts) {
  EXPECT_EQ(session.OnTimer(&compound), RtcpTimerAction::kWait);
  EXPECT_TRUE(compound.empty());
}

}  // namespace
}  // namespace rtp_session_test
