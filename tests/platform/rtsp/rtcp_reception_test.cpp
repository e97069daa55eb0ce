// Receiver reports as RFC 3550 builds them, checked by GStreamer's RTCP parser.
#include <gtest/gtest.h>

#include <gst/rtp/gstrtcpbuffer.h>

#include <vector>

#include "rtcp_reception.h"

namespace {

// Header bytes by hand: 0x80 is version 2 with no padding, extension or CSRC entries, and 96 is
// the payload type with the marker bit clear. The sequence number goes out high byte first, so
// 65530 (0xfffa) becomes 0xff, 0xfa.
std::vector<uint8_t> Rtp(uint16_t seq, uint32_t timestamp, uint32_t ssrc) {
  std::vector<uint8_t> packet = {0x80, 96, static_cast<uint8_t>(seq >> 8), static_cast<uint8_t>(seq)};
  // Time stamp first, then SSRC, each most significant byte first, as the RTP header has them;
  // together with the four bytes above they make up the fixed 12-byte header.
  for (uint32_t word : {timestamp, ssrc})
    for (int shift = 24; shift >= 0; shift -= 8) packet.push_back(static_cast<uint8_t>(word >> shift));
  // The 12 header bytes stay as they are; only the 28 bytes added behind them become 0xab.
  packet.resize(40, 0xab);
  return packet;
}

struct Report {
  bool valid = false;
  // -1 means that no receiver report was found at all, which 0, a report without blocks, must not
  // be confused with.
  int blocks = -1;
  uint32_t reporter = 0, ssrc = 0, exthighestseq = 0, jitter = 0, lsr = 0, dlsr = 0;
  guint8 fractionlost = 0;
  gint32 packetslost = 0;
  std::string cname;
};

// Walks the compound packet and gathers what its receiver report and SDES parts say. Validity is
// only recorded here, so each test decides whether an invalid report is fatal.
Report Parse(const std::vector<uint8_t>& bytes) {
  static const bool initialised = gst_init_check(nullptr, nullptr, nullptr);  // buffers need GStreamer's core
  EXPECT_TRUE(initialised);
  Report report;
  report.valid = gst_rtcp_buffer_validate_data(const_cast<guint8*>(bytes.data()), static_cast<guint>(bytes.size()));
  // The buffer holds its own copy of the bytes, so it has to be unreferenced below whatever the
  // parser finds.
  GstBuffer* buffer = gst_buffer_new_memdup(bytes.data(), bytes.size());
  GstRTCPBuffer rtcp = GST_RTCP_BUFFER_INIT;
  gst_rtcp_buffer_map(buffer, GST_MAP_READ, &rtcp);
  GstRTCPPacket packet;
  for (gboolean more = gst_rtcp_buffer_get_first_packet(&rtcp, &packet); more; more = gst_rtcp_packet_move_to_next(&packet)) {
    if (gst_rtcp_packet_get_type(&packet) == GST_RTCP_TYPE_RR) {
      report.reporter = gst_rtcp_packet_rr_get_ssrc(&packet);
      report.blocks = static_cast<int>(gst_rtcp_packet_get_rb_count(&packet));
      // Only block 0 is read. With no block the fields keep their zeros, so a test checks the
      // block count before it trusts them.
      if (report.blocks > 0)
        gst_rtcp_packet_get_rb(&packet, 0, &report.ssrc, &report.fractionlost, &report.packetslost, &report.exthighestseq,
                               &report.jitter, &report.lsr, &report.dlsr);
    } else if (gst_rtcp_packet_get_type(&packet) == GST_RTCP_TYPE_SDES) {
      // The entry's data points into the mapped buffer and has no terminating null: the name is
      // copied by its length, and before the unmap.
      GstRTCPSDESType type = GST_RTCP_SDES_INVALID;
      guint8 length = 0;
      guint8* data = nullptr;
      if (gst_rtcp_packet_sdes_first_entry(&packet) && gst_rtcp_packet_sdes_get_entry(&packet, &type, &length, &data) &&
          type == GST_RTCP_SDES_CNAME)
        report.cname.assign(reinterpret_cast<char*>(data), length);
    }
  }
  gst_rtcp_buffer_unmap(&rtcp);
  gst_buffer_unref(buffer);
  return report;
}

// With no OnRtp call there is no source to report on, yet the report must still name its sender
// and carry the CNAME.
TEST(RtcpReception, EmptyReportBeforeAnySourceIsValid) {
  lumora_rtsp::ReceptionStats stats(90000);
  const Report report = Parse(stats.BuildReport(0x11223344, "lumora-11223344", 0));
  EXPECT_TRUE(report.valid);
  EXPECT_EQ(report.blocks, 0);
  EXPECT_EQ(report.reporter, 0x11223344u);
  EXPECT_EQ(report.cname, "lumora-11223344");
}

// Sixteen packets are expected and 14 arrive. n = 6 wraps the sequence to 0, n = 9 and 10 are the
// missing 3 and 4, and n = 15 ends at 9.
TEST(RtcpReception, LossSequenceAndLastSenderReport) {
  lumora_rtsp::ReceptionStats stats(8000);
  // 65530..65535, 0..9 without 3 and 4: a wrap of the sequence and two lost, every packet
  // 20 ms after the one before.
  for (uint32_t n = 0; n < 16; ++n) {
    const uint16_t seq = static_cast<uint16_t>(65530 + n);
    if (seq == 3 || seq == 4) continue;
    // The time stamp follows n and not the sequence number, so it runs on through the wrap and the
    // gap. At 8000 Hz, 160 units are 20 ms, the same step as the 20000 µs between arrivals, which
    // is what keeps the jitter at 0.
    const auto packet = Rtp(seq, 160 * n, 0xcafe0001);
    stats.OnRtp(packet.data(), packet.size(), 1000000 + int64_t{n} * 20000);
  }
  const int64_t now = 1000000 + 16 * 20000;
  // A sender report of the source: NTP 0x0000ABCD:0x12340000, middle bits 0xABCD1234.
  const std::vector<uint8_t> sr = {0x80, 200, 0, 6, 0xca, 0xfe, 0, 1, 0, 0, 0xab, 0xcd, 0x12, 0x34, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The sender report carries the SSRC of the packets above, 0xcafe0001, so it belongs to the
  // source in the report block.
  stats.OnRtcp(sr.data(), sr.size(), now);
  // Built 500000 µs after the sender report came in: 0.5 s * 65536 = 32768 for the delay checked
  // below.
  const Report report = Parse(stats.BuildReport(7, "c", now + 500000));
  ASSERT_TRUE(report.valid);
  ASSERT_EQ(report.blocks, 1);
  EXPECT_EQ(report.ssrc, 0xcafe0001u);
  // One wrap counts 65536, plus the last sequence number 9.
  EXPECT_EQ(report.exthighestseq, 65536u + 9u);
  EXPECT_EQ(report.packetslost, 2);
  EXPECT_GT(report.fractionlost, 0);
  EXPECT_EQ(report.jitter, 0u);  // packets arrived exactly at their time stamps' pace
  EXPECT_EQ(report.lsr, 0xabcd1234u);
  EXPECT_EQ(report.dlsr, 32768u);  // half a second in 1/65536 s
}

// Ten packets of SSRC 1 end at 109, then SSRC 2 begins at 5000. Were the counts carried over, the
// jump would show up as 4890 lost packets; instead the single block describes SSRC 2 alone, with
// no loss.
TEST(RtcpReception, NewSsrcStartsOver) {
  lumora_rtsp::ReceptionStats stats(90000);
  for (uint16_t seq = 100; seq < 110; ++seq) {
    const auto packet = Rtp(seq, seq * 3000u, 1);
    stats.OnRtp(packet.data(), packet.size(), seq * 33333);
  }
  for (uint16_t seq = 5000; seq < 5005; ++seq) {
    const auto packet = Rtp(seq, seq * 3000u, 2);
    stats.OnRtp(packet.data(), packet.size(), seq * 33333);
  }
  const Report report = Parse(stats.BuildReport(9, "c", 0));
  ASSERT_EQ(report.blocks, 1);
  EXPECT_EQ(report.ssrc, 2u);
  EXPECT_EQ(report.packetslost, 0);
  EXPECT_EQ(report.exthighestseq, 5004u);
}

// Each packet breaks one rule only: the first has version 2 but 8 bytes, fewer than the fixed
// header, and the second has all 12 bytes but version 1 in its top two bits.
TEST(RtcpReception, NotRtp) {
  const uint8_t short_packet[8] = {0x80, 96};
  const uint8_t version1[12] = {0x40, 96};
  EXPECT_FALSE(lumora_rtsp::IsRtp(short_packet, sizeof short_packet));
  EXPECT_FALSE(lumora_rtsp::IsRtp(version1, sizeof version1));
}

}  // namespace
