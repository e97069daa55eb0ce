// RFC 3550 A.1 source validation and sequence counting, through the participant table as the
// receive channel drives it, with MIN_SEQUENTIAL 2, MAX_DROPOUT 3000 and MAX_MISORDER 100.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packets.h"
#include "rtp/session/participant_table.h"

namespace rtp_session_test {
namespace {

constexpr DWORD kSource = 0xCAFE0001;

// Tables call this for every record they need, so the tests decide the concrete type while reading
// it through CRtpParticipant.
CRtpParticipant* MakeRecord(DWORD ssrc) { return new c_database(ssrc); }

// One row feeds its sequence numbers, in order, to a single source in a fresh table. The loop
// indexes counted by packet, so it needs as many entries as sequence; the six numbers after it
// describe the state once the last packet is in.
struct SequenceCase {
  const char* name;
  std::vector<WORD> sequence;
  std::vector<int> counted;  // per packet, what A.1 answers
  DWORD maxSeq;
  // Grows by 65536 per wrap rather than by one: 65534, 65535, 0, 1 ends with cycles 65536 and
  // max_seq 1.
  DWORD cycles;
  // Start of the counted run. The packet that ends probation sets it anew, so {100, 101} gives
  // 101, while a gap during probation leaves it alone: {100, 105} still gives 100.
  DWORD baseSeq;
  // One past the latest jump, the number that would confirm a restart: a jump to 4000 leaves 4001.
  // The initial 65537 lies outside the range of a WORD, so no packet can match it by chance.
  DWORD badSeq;
  DWORD probation;
  // A restart begins this count again: in {999, 1000, 4000, 4001} both 1000 and 4001 are counted,
  // yet the result is 1.
  DWORD received;
};

// Worked by hand from update_seq; 65537 is RTP_SEQ_MOD + 1, the "no bad_seq" value of init_seq.
const SequenceCase kSequenceCases[] = {
    {"probation passes on the second packet in order", {100, 101}, {0, 1}, 101, 0, 101, 65537, 0, 1},
    {"a gap during probation starts it again", {100, 105}, {0, 0}, 105, 0, 100, 65537, 1, 0},
    {"after the gap the next in order passes", {100, 105, 106}, {0, 0, 1}, 106, 0, 106, 65537, 0, 1},
    {"wrap from 65535 to 0 adds a cycle", {65534, 65535, 0, 1}, {0, 1, 1, 1}, 1, 65536, 65535, 65537, 0, 3},
    {"a step of 635 across the wrap is a gap", {65000, 65001, 100}, {0, 1, 1}, 100, 65536, 65001, 65537, 0, 2},
    {"a step of 2999 is a gap", {999, 1000, 3999}, {0, 1, 1}, 3999, 0, 1000, 65537, 0, 2},
    {"a step of 3000 is a jump, not counted", {999, 1000, 4000}, {0, 1, 0}, 1000, 0, 1000, 4001, 0, 1},
    {"two in order after a jump restart the source", {999, 1000, 4000, 4001}, {0, 1, 0, 1}, 4001, 0, 4001, 65537, 0,
     1},
    {"a second jump moves bad_seq; the old run goes on", {999, 1000, 4000, 5000, 1001}, {0, 1, 0, 0, 1}, 1001, 0, 1000,
     5001, 0, 2},
    {"a duplicate is counted", {999, 1000, 1000}, {0, 1, 1}, 1000, 0, 1000, 65537, 0, 2},
    {"50 late is counted and leaves max_seq", {1049, 1050, 1000}, {0, 1, 1}, 1050, 0, 1050, 65537, 0, 2},
    {"99 late is counted", {1098, 1099, 1000}, {0, 1, 1}, 1099, 0, 1099, 65537, 0, 2},
    {"100 late is a jump", {1099, 1100, 1000}, {0, 1, 0}, 1100, 0, 1100, 1001, 0, 1},
    {"the packet after a jump 100 back is merely late", {1099, 1100, 1000, 1001}, {0, 1, 0, 1}, 1100, 0, 1100, 1001, 0,
     2},
    {"two in order 4000 back restart the source", {5000, 5001, 1000, 1001}, {0, 1, 0, 1}, 1001, 0, 1001, 65537, 0, 1},
};

class SequenceCases : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceCases, FollowUpdateSeq) {
  const SequenceCase& c = GetParam();
  CParticipantTable table(&MakeRecord);
  DWORD now = 5000;
  for (size_t i = 0; i < c.sequence.size(); ++i) {
    // Neither TRUE nor FALSE, so a call that leaves the answer unwritten fails the comparison
    // below.
    BOOL counted = -1;
    // The macro evaluates its arguments once, so the clock moves 20 per packet and the first one
    // arrives at 5020. ASSERT stops the row here, before a missing record could be dereferenced
    // after the loop.
    ASSERT_NE(table.UpdateFromRtp(RtpView(c.sequence[i], 0, kSource), now += 20, 90000, &counted), nullptr);
    EXPECT_EQ(counted, c.counted[i]) << "packet " << i << " (" << c.sequence[i] << ")";
  }
  // Needs a row with at least one packet, since Find gives null for a source the table does not
  // know.
  const RtpSourceState& s = table.Find(kSource)->sequence;
  EXPECT_EQ(s.max_seq, c.maxSeq);
  EXPECT_EQ(s.cycles, c.cycles);
  EXPECT_EQ(s.base_seq, c.baseSeq);
  EXPECT_EQ(s.bad_seq, c.badSeq);
  EXPECT_EQ(s.probation, c.probation);
  EXPECT_EQ(s.received, c.received);
}

// Test names must be unique within the suite, so two descriptions may not differ in punctuation
// alone: TestName turns every such character into '_'.
INSTANTIATE_TEST_SUITE_P(Sequences, SequenceCases, ::testing::ValuesIn(kSequenceCases),
                         [](const ::testing::TestParamInfo<SequenceCase>& info) { return TestName(info.param.name); });

TEST(SourceActivity, ASourceBecomesMemberAndSenderWhenItPassesProbation) {
  CParticipantTable table(&MakeRecord);
  BOOL counted = FALSE;
  table.UpdateFromRtp(RtpView(100, 0, kSource), 1000, 90000, &counted);
  // Fetched once and read again after the second packet, so the record has to stay at the same
  // address while the table updates it.
  const CRtpParticipant* record = table.Find(kSource);
  ASSERT_NE(record, nullptr);
  // Says only that the sequence state has been started; passing probation shows in member and
  // IsValidatedSource.
  EXPECT_TRUE(record->valid);
  EXPECT_EQ(record->sequence.max_seq, 100u);
  // Probation starts at 2 and the first packet already uses up one, so a single packet in order is
  // still needed.
  EXPECT_EQ(record->sequence.probation, 1u);
  EXPECT_FALSE(record->member);
  EXPECT_FALSE(record->sender);
  EXPECT_FALSE(record->heardRtp);
  EXPECT_EQ(table.members, 0u);
  EXPECT_FALSE(table.IsValidatedSource(kSource));

  table.UpdateFromRtp(RtpView(101, 0, kSource), 1040, 90000, &counted);
  EXPECT_TRUE(record->member);
  EXPECT_TRUE(record->sender);
  // The arrival time handed to UpdateFromRtp, not the RTP timestamp, which is 0 in both packets.
  EXPECT_EQ(record->lastRtpTime, 1040u);
  EXPECT_EQ(table.members, 1u);
  EXPECT_EQ(table.senders, 1u);
  EXPECT_TRUE(table.IsValidatedSource(kSource));
  EXPECT_EQ(table.SenderSsrcs(), std::vector<DWORD>{kSource});
}

TEST(SourceActivity, NoOneJoinsWhileTheSessionLeaves) {
  CParticipantTable table(&MakeRecord);
  table.leaving = TRUE;
  BOOL counted = FALSE;
  table.UpdateFromRtp(RtpView(100, 0, kSource), 1000, 90000, &counted);
  table.UpdateFromRtp(RtpView(101, 0, kSource), 1040, 90000, &counted);
  // Sequence validation goes on as usual while leaving; only the member and sender flags and their
  // counters are held back.
  EXPECT_TRUE(counted);
  EXPECT_FALSE(table.Find(kSource)->member);
  EXPECT_FALSE(table.Find(kSource)->sender);
  EXPECT_EQ(table.members, 0u);
  EXPECT_EQ(table.senders, 0u);
}

TEST(SourceActivity, ARecordMadeFromRtcpStartsItsSequenceWithItsFirstRtpPacket) {
  CParticipantTable table(&MakeRecord);
  // An RTCP source joins at once, without probation. With valid still FALSE, its first RTP packet
  // has to start the sequence state instead of being measured against an empty one.
  CRtpParticipant* record = table.FindOrAddRtcpSource(kSource, 500);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->valid);
  EXPECT_TRUE(record->member);
  EXPECT_FALSE(record->initial);
  EXPECT_EQ(table.members, 1u);

  BOOL counted = FALSE;
  table.UpdateFromRtp(RtpView(7, 0, kSource), 1000, 90000, &counted);
  EXPECT_TRUE(record->valid);
  EXPECT_EQ(record->sequence.probation, 1u);
  // Already a member: the packet counts as activity though the source is still on probation.
  EXPECT_TRUE(record->sender);
  EXPECT_EQ(record->lastRtpTime, 1000u);
  // Still 1: a source known from RTCP must not be counted a second time when its RTP arrives.
  EXPECT_EQ(table.members, 1u);
  EXPECT_EQ(table.senders, 1u);
}

TEST(ParticipantTable, AFullTableMakesNoMoreRecordsButKeepsServingKnownOnes) {
  CParticipantTable table(&MakeRecord, 3);
  BOOL counted = FALSE;
  for (DWORD ssrc = 1; ssrc <= 3; ++ssrc) ASSERT_NE(table.UpdateFromRtp(RtpView(1, 0, ssrc), 10, 90000, &counted), nullptr);
  EXPECT_EQ(table.UpdateFromRtp(RtpView(1, 0, 4), 10, 90000, &counted), nullptr);
  EXPECT_EQ(table.FindOrAddRtcpSource(5, 10), nullptr);
  // The local record comes on top of the limit: 3 remote sources and 1 local make 4.
  EXPECT_EQ(table.Count(), 4u);
  // Source 2 sent 1 before the table filled up, so this 2 is in order and ends its probation.
  EXPECT_NE(table.UpdateFromRtp(RtpView(2, 0, 2), 20, 90000, &counted), nullptr);
  EXPECT_TRUE(counted);
}

TEST(ParticipantTable, ClearKeepsOnlyTheLocalRecordAsNewWithItsHoldSet) {
  CParticipantTable table(&MakeRecord);
  table.SetLocalSsrc(0x1111);
  table.Local().PutSdesItem(kSdesCname, "me@host", 7);
  table.AddMember(&table.Local());
  table.MarkLocalSender();
  BOOL counted = FALSE;
  table.UpdateFromRtp(RtpView(1, 0, kSource), 10, 90000, &counted);
  table.UpdateFromRtp(RtpView(2, 0, kSource), 20, 90000, &counted);
  // Set by hand, with pmembers, so that Clear has values to reset and the checks below cannot pass
  // on defaults.
  table.leaving = TRUE;
  table.pmembers = 2;

  table.Clear();
  EXPECT_EQ(table.Count(), 1u);
  EXPECT_EQ(table.Find(kSource), nullptr);
  // The local SSRC survives Clear and still leads to the local record, although its SDES items and
  // flags are gone.
  EXPECT_EQ(table.Find(0x1111), &table.Local());
  EXPECT_EQ(table.members, 0u);
  EXPECT_EQ(table.senders, 0u);
  EXPECT_EQ(table.pmembers, 0u);
  EXPECT_FALSE(table.leaving);
  const CRtpParticipant& local = table.Local();
  EXPECT_EQ(local.ssrc, 0x1111u);
  EXPECT_EQ(local.sdesCount, 0);
  EXPECT_FALSE(local.member);
  EXPECT_FALSE(local.sender);
  EXPECT_TRUE(local.initial);
  EXPECT_TRUE(local.hold);
}

TEST(ParticipantTable, ListsFollowTheFlagsInListOrder) {
  CParticipantTable table(&MakeRecord);
  table.SetLocalSsrc(9);
  table.AddMember(&table.Local());
  table.FindOrAddRtcpSource(30, 1);
  BOOL counted = FALSE;
  // 20 goes in before 10, so the expected lists tell list order from numeric order. Each source
  // sends two packets because one would leave it on probation, in neither list.
  for (DWORD ssrc : {20u, 10u}) {
    table.UpdateFromRtp(RtpView(1, 0, ssrc), 1, 90000, &counted);
    table.UpdateFromRtp(RtpView(2, 0, ssrc), 2, 90000, &counted);
  }
  // 30 is known from RTCP alone, so it is listed here but not among the senders.
  EXPECT_EQ(table.MemberSsrcs(), (std::vector<DWORD>{9, 30, 20, 10}));
  EXPECT_EQ(table.SenderSsrcs(), (std::vector<DWORD>{20, 10}));
  table.DropSender(table.Find(20));
  EXPECT_EQ(table.SenderSsrcs(), (std::vector<DWORD>{10}));
  EXPECT_EQ(table.senders, 1u);
}

TEST(SdesItems, OneSlotPerTypeAndEightTypesAtMost) {
  c_database record(1);
  EXPECT_TRUE(record.PutSdesItem(kSdesCname, "first", 5));
  EXPECT_TRUE(record.PutSdesItem(kSdesCname, "second", 6));
  EXPECT_EQ(record.sdesCount, 1);
  EXPECT_EQ(std::string(record.sdesTexts[0], record.sdesLengths[0]), "second");
  // The text is terminated just past its length, so it can also be read as a C string.
  EXPECT_EQ(record.sdesTexts[0][6], '\0');
  // Seven more types beside the CNAME fill all eight slots, which is why type 9 is refused below.
  for (BYTE type = 2; type <= 8; ++type) EXPECT_TRUE(record.PutSdesItem(type, "x", 1));
  EXPECT_EQ(record.sdesCount, 8);
  EXPECT_FALSE(record.PutSdesItem(9, "ninth", 5));
  EXPECT_EQ(record.FindSdesItem(9), -1);
  const std::string longText(300, 'a');
  // The record is full, but the loop already gave NOTE a slot, so this replaces its text. 300
  // characters are cut to 255, the most an SDES item's one-byte length can state, and the call
  // still succeeds.
  EXPECT_TRUE(record.PutSdesItem(kSdesNote, longText.c_str(), longText.size()));
  EXPECT_EQ(record.sdesLengths[record.FindSdesItem(kSdesNote)], 255);
}

}  // namespace
}  // namespace rtp_session_test
