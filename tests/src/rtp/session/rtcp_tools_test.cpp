// RTCP against parsers and writers no one here wrote: GStreamer's RTCP buffer functions and
// tshark read our compounds; our session reads what GStreamer's writer makes and what ffmpeg
// and GStreamer's rtpbin send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packets.h"
#include "rtp/session/rtcp_compound_builder.h"
#include "rtp/session/rtcp_session.h"
#include "session_doubles.h"
#include "scoped_temp_folder.h"

namespace rtp_session_test {
namespace {

constexpr DWORD kLocal = 0x10C41000;  // 281284608

// The compounds of the checks below, built by the session's builder.
std::vector<Bytes> OurCompounds() {
  c_database local(kLocal);
  local.PutSdesItem(kSdesCname, "rx@host", 7);
  std::vector<Bytes> out;
  Bytes compound;
  auto build = [&](const RtcpSenderInfo* info, const RtcpReportBlock* blocks, int count, BOOL bye, const char* reason) {
    RtcpCompoundContent content{&local, info, blocks, count, bye, reason};
    BuildRtcpCompound(content, &compound);
    out.push_back(compound);
  };
  // 0: RR without blocks.
  build(nullptr, nullptr, 0, FALSE, nullptr);
  // 1: SR with two blocks (the second with a negative cumulative loss), three items.
  local.PutSdesItem(kSdesName, "Lumora receiver", 15);
  local.PutSdesItem(kSdesTool, "lumora", 6);
  const RtcpSenderInfo info{0xE1234567, 0x89ABCDEF, 90000, 10, 12000};
  const RtcpReportBlock two[2] = {{0xAABBCCDD, (0x123u << 8) | 0x40, 70000, 33, 0x12345678, 65536},
                                  {0x01020304, 0xFFFFFE00u, 65541, 7, 0, 0}};
  build(&info, two, 2, FALSE, nullptr);
  // 2: RR with one block and a BYE with a reason.
  build(nullptr, two, 1, TRUE, "session over");
  // 3: BYE without a reason, SDES without items.
  c_database bare(kLocal);
  RtcpCompoundContent content{&bare, nullptr, nullptr, 0, TRUE, ""};
  BuildRtcpCompound(content, &compound);
  out.push_back(compound);
  // 4: RR with 31 blocks.
  std::vector<RtcpReportBlock> many(31);
  for (DWORD i = 0; i < 31; ++i) many[i] = RtcpReportBlock{100 + i, i << 8, 1000 + i, i, 0, 0};
  build(nullptr, many.data(), 31, FALSE, nullptr);
  return out;
}

TEST(RtcpTools, GStreamerValidatesAndReadsOurCompounds) {
  lumora::test::TempFolder folder("lumora-rtcp-gst-");
  const std::string file = folder.Child("ours.rtcp");
  WriteCapture(file, OurCompounds());
  std::string output;
  ASSERT_EQ(RunCommand("/usr/bin/python3 '" + ScriptPath("gst_rtcp.py") + "' check '" + file + "' 2>/dev/null", &output), 0);
  std::vector<std::string> expected = {
      "compound 0 valid",
      "RR ssrc=281284608",
      "SDES chunks=1",
      "compound 1 valid",
      "SR ssrc=281284608 ntp=3777185127.2309737967 rtp=90000 packets=10 octets=12000",
      "RB ssrc=2864434397 fraction=64 lost=291 ext=70000 jitter=33 lsr=305419896 dlsr=65536",
      "RB ssrc=16909060 fraction=0 lost=-2 ext=65541 jitter=7 lsr=0 dlsr=0",
      "SDES chunks=1",
      "compound 2 valid",
      "RR ssrc=281284608",
      "RB ssrc=2864434397 fraction=64 lost=291 ext=70000 jitter=33 lsr=305419896 dlsr=65536",
      "SDES chunks=1",
      "BYE ssrcs=281284608 reason=session over",
      "compound 3 valid",
      "RR ssrc=281284608",
      "SDES chunks=1",
      "BYE ssrcs=281284608 reason=",
      "compound 4 valid",
      "RR ssrc=281284608",
  };
  for (DWORD i = 0; i < 31; ++i) {
    expected.push_back("RB ssrc=" + std::to_string(100 + i) + " fraction=0 lost=" + std::to_string(i) +
                       " ext=" + std::to_string(1000 + i) + " jitter=" + std::to_string(i) + " lsr=0 dlsr=0");
  }
  expected.push_back("SDES chunks=1");
  EXPECT_EQ(Lines(output), expected);
}

TEST(RtcpTools, TsharkDecodesOurCompoundsWithoutComplaint) {
  lumora::test::TempFolder folder("lumora-rtcp-tshark-");
  const std::string file = folder.Child("ours.pcap");
  const std::vector<Bytes> compounds = OurCompounds();
  WritePcap(file, compounds, 5005);
  std::string output;
  ASSERT_EQ(RunCommand("tshark -r '" + file + "' -d udp.port==5005,rtcp -T fields -E occurrence=a -E aggregator=';' "
                       "-E separator='|' -e rtcp.pt -e rtcp.senderssrc -e rtcp.ssrc.identifier -e rtcp.ssrc.fraction "
                       "-e rtcp.ssrc.cum_nr -e rtcp.ssrc.ext_high -e rtcp.ssrc.jitter -e rtcp.ssrc.lsr -e rtcp.ssrc.dlsr "
                       "-e rtcp.sdes.type -e rtcp.sdes.text -e rtcp.length_check -e _ws.expert.message 2>/dev/null",
                       &output),
            0);
  const std::vector<std::string> lines = Lines(output);
  ASSERT_EQ(lines.size(), compounds.size());
  EXPECT_EQ(lines[0], "201;202|0x10c41000|0x10c41000|||||||1;0|rx@host|1|");
  EXPECT_EQ(lines[1],
            "200;202|0x10c41000|0xaabbccdd;0x01020304;0x10c41000|64;0|291;-2|70000;65541|33;7|305419896;0|65536;0|"
            "1;2;6;0|rx@host;Lumora receiver;lumora|1|");
  EXPECT_EQ(lines[2], "201;202;203|0x10c41000|0xaabbccdd;0x10c41000;0x10c41000|64|291|70000|33|305419896|65536|"
                      "1;2;6;0|rx@host;Lumora receiver;lumora;session over|1|");
  EXPECT_EQ(lines[3], "201;202;203|0x10c41000|0x10c41000;0x10c41000|||||||0||1|");
  EXPECT_NE(lines[4].find("|1|"), std::string::npos) << lines[4];
  EXPECT_EQ(lines[4].substr(lines[4].size() - 3), "|1|") << "length check passes, no expert note";
}

class GStreamerWritten : public ::testing::Test {
 protected:
  GStreamerWritten() : session(&clock, &random), compounds(ReadCapture(FixturePath("gstreamer_built.rtcp"))) {
    session.SetNoticeSink(&notices);
  }
  FakeClock clock;
  ScriptedRandom random;
  NoticeRecorder notices;
  CReceiverRtcpSession session;
  std::vector<Bytes> compounds;
};

TEST_F(GStreamerWritten, SenderReportBlockAndItemsAreReadAsWritten) {
  ASSERT_EQ(compounds.size(), 3u);
  ASSERT_EQ(session.OnRtcpCompound(compounds[0].data(), compounds[0].size()), RtcpReceiveResult::kProcessed);
  const CRtpParticipant* peer = session.Table().Find(0x11223344);
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(peer->lastSenderReport.ntpSeconds, 0xE1234567u);
  EXPECT_EQ(peer->lastSenderReport.ntpFraction, 0x80000000u);
  EXPECT_EQ(peer->lastSenderReport.rtpTimestamp, 90000u);
  EXPECT_EQ(peer->lastSenderReport.packetCount, 10u);
  EXPECT_EQ(peer->lastSenderReport.octetCount, 12000u);
  ASSERT_EQ(peer->reportBlockCount, 1);
  const RtcpReportBlock& block = peer->reportBlocks[0];
  EXPECT_EQ(block.ssrc, 0xAABBCCDDu);
  EXPECT_EQ(FractionLost(block), 64);
  EXPECT_EQ(CumulativeLost(block), 291);
  EXPECT_EQ(block.extendedMax, 70000u);
  EXPECT_EQ(block.jitter, 33u);
  EXPECT_EQ(block.lsr, 0x12345678u);
  EXPECT_EQ(block.dlsr, 65536u);
  ASSERT_EQ(peer->sdesCount, 2);
  EXPECT_EQ(std::string(peer->sdesTexts[peer->FindSdesItem(kSdesCname)]), "gst@host");
  EXPECT_EQ(std::string(peer->sdesTexts[peer->FindSdesItem(kSdesName)]), "GStreamer peer");
}

TEST_F(GStreamerWritten, ReceiverReportWithByeAndAppAreRead) {
  RtcpCompoundView view;
  ASSERT_EQ(ParseRtcpCompound(compounds[1].data(), compounds[1].size(), &view), RtcpCompoundCheck::kValid);
  EXPECT_EQ(view.ssrc, 0x55667788u);
  ASSERT_EQ(view.blockCount, 2);
  EXPECT_EQ(view.blocks[1].ssrc, 0x02020202u);
  EXPECT_EQ(FractionLost(view.blocks[1]), 255);
  EXPECT_EQ(CumulativeLost(view.blocks[1]), 5000);
  EXPECT_EQ(view.blocks[1].lsr, 0x00010002u);
  EXPECT_EQ(view.byeSsrcs, std::vector<DWORD>{0x55667788});
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.byeReason), view.byeReasonLength), "session over");

  ASSERT_EQ(session.OnRtcpCompound(compounds[2].data(), compounds[2].size()), RtcpReceiveResult::kProcessed);
  const CRtpParticipant* peer = session.Table().Find(0x01020304);
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(std::string(peer->sdesTexts[0]), "app@host");
  ASSERT_EQ(ParseRtcpCompound(compounds[2].data(), compounds[2].size(), &view), RtcpCompoundCheck::kValid);
  ASSERT_EQ(view.apps.size(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.apps[0].name), 4), "TEST");
  EXPECT_EQ(view.apps[0].subtype, 3);
}

// Where the first BYE packet of a compound starts, or the compound's size when it has none.
size_t ByeOffset(const Bytes& compound) {
  size_t at = 0;
  while (at + 4 <= compound.size()) {
    if (compound[at + 1] == 203) return at;
    at += 4 * (((size_t{compound[at + 2]} << 8) | compound[at + 3]) + 1);
  }
  return compound.size();
}

struct SenderCase {
  const char* name;  // capture files <name>.rtp and <name>.rtcp
  bool sendsCname;
};

class RealSender : public ::testing::TestWithParam<SenderCase> {};

// The stream and the reports of a real sender: every packet counted, nothing lost, its SRs
// stored (with its CNAME when it sends one), and its closing BYE takes it out of the table.
TEST_P(RealSender, StreamAndReportsAreTakenAsTheSenderMeantThem) {
  const std::string name = GetParam().name;
  const std::vector<Bytes> packets = ReadCapture(FixturePath(name + ".rtp"));
  const std::vector<Bytes> reports = ReadCapture(FixturePath(name + ".rtcp"));
  ASSERT_GT(packets.size(), 20u);

  FakeClock clock;
  ScriptedRandom random;
  NoticeRecorder notices;
  CReceiverRtcpSession session(&clock, &random);
  session.SetNoticeSink(&notices);
  DWORD ssrc = 0;
  for (const Bytes& packet : packets) {
    RtpHeaderView view{};
    ASSERT_EQ(CheckRtpHeader(packet.data(), packet.size(), &view), RtpHeaderCheck::kOk);
    ssrc = view.ssrc;
    ASSERT_NE(session.OnRtpPacket(view), nullptr);
    clock.Advance(5);
  }
  CRtpParticipant* source = session.Table().Find(ssrc);
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->sender);
  EXPECT_EQ(source->sequence.received, packets.size() - 1) << "all but the probation packet";
  RtcpReportBlock block{};
  RtpSourceState state = source->sequence;
  BuildReportBlock(&state, 0, 0, &block);
  EXPECT_EQ(CumulativeLost(block), 0);

  // The sender's closing BYE need not come in its last datagram (a loaded sender may report
  // once more after it), nor after a report of its own (rtpbin's first report is due 1 to 3 s
  // in, and a loaded machine can end the stream first): the reports up to the first BYE, and
  // that compound's part before its BYE, describe the sender while it is still in the table.
  size_t closing = 0;
  while (closing < reports.size() && ByeOffset(reports[closing]) == reports[closing].size()) ++closing;
  ASSERT_LT(closing, reports.size()) << "the sender ends with a BYE";
  for (size_t i = 0; i < closing; ++i) {
    ASSERT_EQ(session.OnRtcpCompound(reports[i].data(), reports[i].size()), RtcpReceiveResult::kProcessed) << i;
  }
  const Bytes& bye = reports[closing];
  ASSERT_EQ(session.OnRtcpCompound(bye.data(), ByeOffset(bye)), RtcpReceiveResult::kProcessed);
  EXPECT_TRUE(source->haveSenderReport);
  EXPECT_LE(source->lastSenderReport.packetCount, packets.size());
  EXPECT_TRUE(source->member);
  if (GetParam().sendsCname) {
    ASSERT_GE(source->FindSdesItem(kSdesCname), 0);
    EXPECT_GT(source->sdesLengths[source->FindSdesItem(kSdesCname)], 0);
  }

  source = nullptr;  // the BYE frees the record
  ASSERT_EQ(session.OnRtcpCompound(bye.data(), bye.size()), RtcpReceiveResult::kProcessed);
  EXPECT_EQ(session.Table().Find(ssrc), nullptr) << "the BYE takes the sender out";
  ASSERT_EQ(notices.Count(kRtcpNoticeBye), 1);
  for (const Notice& notice : notices.notices) {
    if (notice.code == kRtcpNoticeBye) {
      EXPECT_EQ(static_cast<DWORD>(notice.param1), ssrc);
    }
  }
  EXPECT_EQ(notices.Count(kRtcpNoticeFailure), 0);
}

INSTANTIATE_TEST_SUITE_P(Captures, RealSender,
                         ::testing::Values(SenderCase{"ffmpeg_h264", false}, SenderCase{"ffmpeg_mpeg4", false},
                                           SenderCase{"ffmpeg_mulaw", false}, SenderCase{"gstreamer_h264", true},
                                           SenderCase{"gstreamer_mulaw", true}),
                         [](const ::testing::TestParamInfo<SenderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rtp_session_test
