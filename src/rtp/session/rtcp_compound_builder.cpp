#include "rtp/session/rtcp_compound_builder.h"

#include <cstring>

#include "common/byte_order.h"

namespace {

// Byte count and first two octets of one packet; its length word is written when it ends.
class CPacketWriter {
 public:
  CPacketWriter(std::vector<BYTE>* out, BYTE count, BYTE type) : m_out(out), m_start(out->size()) {
    Byte(static_cast<BYTE>(0x80 | (count & 0x1F)));
    Byte(type);
    Word16(0);
  }
  void Byte(BYTE value) { m_out->push_back(value); }
  void Word16(WORD value) {
    BYTE bytes[2];
    WriteBigEndian16(bytes, value);
    m_out->insert(m_out->end(), bytes, bytes + 2);
  }
  void Word32(DWORD value) {
    BYTE bytes[4];
    WriteBigEndian32(bytes, value);
    m_out->insert(m_out->end(), bytes, bytes + 4);
  }
  void Bytes(const void* data, size_t length) {
    const BYTE* p = static_cast<const BYTE*>(data);
    m_out->insert(m_out->end(), p, p + length);
  }
  // `minimum` zero octets, then more up to the next 32-bit boundary; then the length word
  // (32-bit words minus one, RFC 3550 6.4.1).
  void End(size_t minimum) {
    for (size_t i = 0; i < minimum; ++i) Byte(0);
    while ((m_out->size() - m_start) % 4 != 0) Byte(0);
    WriteBigEndian16(m_out->data() + m_start + 2, static_cast<WORD>((m_out->size() - m_start) / 4 - 1));
  }

 private:
  std::vector<BYTE>* m_out;
  size_t m_start;
};

void WriteReport(const RtcpCompoundContent& content, std::vector<BYTE>* out) {
  int count = content.blockCount;
  if (count < 0 || content.blocks == nullptr) count = 0;
  if (count > kRtcpMaxBlocksPerReport) count = kRtcpMaxBlocksPerReport;
  const BOOL sender = content.senderInfo != nullptr;
  CPacketWriter packet(out, static_cast<BYTE>(count), sender ? kRtcpSenderReport : kRtcpReceiverReport);
  packet.Word32(content.local->ssrc);
  if (sender) {
    const RtcpSenderInfo& info = *content.senderInfo;
    packet.Word32(info.ntpSeconds);
    packet.Word32(info.ntpFraction);
    packet.Word32(info.rtpTimestamp);
    packet.Word32(info.packetCount);
    packet.Word32(info.octetCount);
  }
  for (int i = 0; i < count; ++i) {
    const RtcpReportBlock& block = content.blocks[i];
    packet.Word32(block.ssrc);
    // On the wire the fraction lost comes first, then the 24-bit cumulative number lost.
    packet.Word32((FractionLost(block) << 24) | (block.lost >> 8));
    packet.Word32(block.extendedMax);
    packet.Word32(block.jitter);
    packet.Word32(block.lsr);
    packet.Word32(block.dlsr);
  }
  packet.End(0);
}

void WriteSdes(const CRtpParticipant& local, std::vector<BYTE>* out) {
  CPacketWriter packet(out, 1, kRtcpSourceDescription);
  packet.Word32(local.ssrc);
  for (int i = 0; i < local.sdesCount && i < CRtpParticipant::kMaxSdesItems; ++i) {
    packet.Byte(local.sdesTypes[i]);
    packet.Byte(local.sdesLengths[i]);
    packet.Bytes(local.sdesTexts[i], local.sdesLengths[i]);
  }
  // The item list ends with at least one null octet (RFC 3550 6.5).
  packet.End(1);
}

void WriteBye(const RtcpCompoundContent& content, std::vector<BYTE>* out) {
  CPacketWriter packet(out, 1, kRtcpBye);
  packet.Word32(content.local->ssrc);
  const char* reason = content.byeReason == nullptr ? "" : content.byeReason;
  const size_t length = strnlen(reason, CRtpParticipant::kSdesTextBytes);
  packet.Byte(static_cast<BYTE>(length));
  packet.Bytes(reason, length);
  packet.End(0);
}

}  // namespace

size_t BuildRtcpCompound(const RtcpCompoundContent& content, std::vector<BYTE>* out) {
  out->clear();
  out->reserve(kRtcpSenderReportBytes + kRtcpMaxBlocksPerReport * kRtcpReportBlockBytes + 2400);
  WriteReport(content, out);
  WriteSdes(*content.local, out);
  if (content.bye) WriteBye(content, out);
  return out->size();
}
