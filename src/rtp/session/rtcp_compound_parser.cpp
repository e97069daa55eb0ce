#include "rtp/session/rtcp_compound_parser.h"

#include <cstring>

#include "common/byte_order.h"

namespace {

// One packet of a compound that passed A.2: where it lies and how much of it is content.
struct PacketSpan {
  const BYTE* p;
  size_t content;  // bytes without the padding
};

DWORD PacketBytes(const BYTE* p) { return (ReadBigEndian16(p + 2) + 1u) * 4u; }

void ReadReport(const PacketSpan& packet, RtcpCompoundView* view) {
  const BYTE* p = packet.p;
  view->firstType = p[1];
  view->ssrc = ReadBigEndian32(p + 4);
  size_t at = kRtcpReceiverReportBytes;
  if (p[1] == kRtcpSenderReport) {
    view->hasSenderInfo = TRUE;
    view->senderInfo.ntpSeconds = ReadBigEndian32(p + 8);
    view->senderInfo.ntpFraction = ReadBigEndian32(p + 12);
    view->senderInfo.rtpTimestamp = ReadBigEndian32(p + 16);
    view->senderInfo.packetCount = ReadBigEndian32(p + 20);
    view->senderInfo.octetCount = ReadBigEndian32(p + 24);
    at = kRtcpSenderReportBytes;
  }
  const int count = p[0] & 0x1F;
  for (int i = 0; i < count && at + kRtcpReportBlockBytes <= packet.content; ++i, at += kRtcpReportBlockBytes) {
    RtcpReportBlock& block = view->blocks[view->blockCount++];
    const DWORD lost = ReadBigEndian32(p + at + 4);
    block.ssrc = ReadBigEndian32(p + at);
    block.lost = (lost << 8) | (lost >> 24);  // the records keep the fraction in the low byte
    block.extendedMax = ReadBigEndian32(p + at + 8);
    block.jitter = ReadBigEndian32(p + at + 12);
    block.lsr = ReadBigEndian32(p + at + 16);
    block.dlsr = ReadBigEndian32(p + at + 20);
  }
}

// RFC 3550 6.5: chunks of an SSRC and items, each chunk's list ended by null octets up to a
// 32-bit boundary. An item that reaches the packet's end leaves no room for that end, so the
// scan stops there.
void ReadSdes(const PacketSpan& packet, RtcpCompoundView* view) {
  const BYTE* p = packet.p;
  const int chunks = p[0] & 0x1F;
  size_t at = kRtcpHeaderBytes;
  for (int chunk = 0; chunk < chunks && at + 4 <= packet.content; ++chunk) {
    const DWORD ssrc = ReadBigEndian32(p + at);
    at += 4;
    for (;;) {
      if (at >= packet.content) return;
      const BYTE type = p[at];
      if (type == kSdesEnd) {
        at = (at + 4) & ~static_cast<size_t>(3);
        break;
      }
      if (at + 2 > packet.content) return;
      const BYTE length = p[at + 1];
      if (at + 2 + length >= packet.content) return;
      view->sdesItems.push_back(RtcpSdesItemView{ssrc, type, length, p + at + 2});
      at += 2u + length;
    }
  }
}

void ReadBye(const PacketSpan& packet, RtcpCompoundView* view) {
  const BYTE* p = packet.p;
  view->hasBye = TRUE;
  const int count = p[0] & 0x1F;
  size_t at = kRtcpHeaderBytes;
  for (int i = 0; i < count && at + 4 <= packet.content; ++i, at += 4) view->byeSsrcs.push_back(ReadBigEndian32(p + at));
  if (at < packet.content) {
    const size_t room = packet.content - at - 1;
    const BYTE length = p[at];
    view->byeReason = p + at + 1;
    view->byeReasonLength = static_cast<BYTE>(length < room ? length : room);
  }
}

void ReadApp(const PacketSpan& packet, RtcpCompoundView* view) {
  if (packet.content < 12) return;
  RtcpAppView app{};
  app.ssrc = ReadBigEndian32(packet.p + 4);
  app.subtype = packet.p[0] & 0x1F;
  std::memcpy(app.name, packet.p + 8, 4);
  app.data = packet.p + 12;
  app.length = packet.content - 12;
  view->apps.push_back(app);
}

}  // namespace

RtcpCompoundCheck ValidateRtcpCompound(const BYTE* data, size_t length) {
  if (data == nullptr || length < kRtcpReceiverReportBytes) return RtcpCompoundCheck::kTooShort;
  // Version 2, no padding, and an SR or RR first (the mask drops the low bit of the type).
  if ((ReadBigEndian16(data) & 0xE0FE) != 0x80C8) return RtcpCompoundCheck::kBadFirstPacket;
  size_t at = 0;
  while (at < length) {
    if (length - at < kRtcpHeaderBytes) return RtcpCompoundCheck::kLengthMismatch;
    const BYTE* p = data + at;
    if ((p[0] >> 6) != 2) return RtcpCompoundCheck::kBadVersion;
    const size_t bytes = PacketBytes(p);
    if (bytes > length - at) return RtcpCompoundCheck::kLengthMismatch;
    if (at == 0 && bytes < (p[1] == kRtcpSenderReport ? kRtcpSenderReportBytes : kRtcpReceiverReportBytes)) {
      return RtcpCompoundCheck::kBadFirstPacket;
    }
    if (p[0] & 0x20) {
      if (at + bytes != length) return RtcpCompoundCheck::kPaddingNotLast;
      const BYTE padding = p[bytes - 1];
      if (padding == 0 || padding > bytes - kRtcpHeaderBytes) return RtcpCompoundCheck::kBadPadding;
    }
    at += bytes;
  }
  return RtcpCompoundCheck::kValid;
}

RtcpCompoundCheck ParseRtcpCompound(const BYTE* data, size_t length, RtcpCompoundView* view) {
  view->firstType = 0;
  view->ssrc = 0;
  view->hasSenderInfo = FALSE;
  view->senderInfo = RtcpSenderInfo{};
  view->blockCount = 0;
  view->sdesItems.clear();
  view->hasBye = FALSE;
  view->byeSsrcs.clear();
  view->byeReason = nullptr;
  view->byeReasonLength = 0;
  view->apps.clear();
  view->packetCount = 0;

  const RtcpCompoundCheck check = ValidateRtcpCompound(data, length);
  if (check != RtcpCompoundCheck::kValid) return check;
  for (size_t at = 0; at < length; view->packetCount++) {
    const BYTE* p = data + at;
    const size_t bytes = PacketBytes(p);
    PacketSpan packet{p, (p[0] & 0x20) ? bytes - p[bytes - 1] : bytes};
    if (at == 0) {
      ReadReport(packet, view);
    } else if (p[1] == kRtcpSourceDescription) {
      ReadSdes(packet, view);
    } else if (p[1] == kRtcpBye && !view->hasBye) {
      ReadBye(packet, view);
    } else if (p[1] == kRtcpApp) {
      ReadApp(packet, view);
    }
    at += bytes;
  }
  return RtcpCompoundCheck::kValid;
}
