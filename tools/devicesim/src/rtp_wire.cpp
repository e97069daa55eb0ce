#include "rtp_wire.h"

namespace devicesim {

namespace {

constexpr uint8_t kSr = 200;
constexpr uint8_t kRr = 201;
constexpr uint8_t kSdes = 202;
constexpr uint8_t kBye = 203;
constexpr uint8_t kCname = 1;
// Seconds from 1900 (NTP) to 1970 (Unix).
constexpr uint64_t kNtpToUnix = 2208988800u;

void PadToWord(Bytes* out) {
  while (out->size() % 4 != 0) out->push_back(0);
}

// Writes the length field of the packet that starts at `start` (words minus one).
void CloseRtcpPacket(Bytes* out, size_t start) {
  const size_t words = (out->size() - start) / 4 - 1;
  (*out)[start + 2] = static_cast<uint8_t>(words >> 8);
  (*out)[start + 3] = static_cast<uint8_t>(words);
}

void RtcpHead(Bytes* out, uint8_t count, uint8_t type) {
  out->push_back(static_cast<uint8_t>(0x80 | count));
  out->push_back(type);
  PutBe16(out, 0);
}

void ReadBlocks(const uint8_t* p, size_t size, int count, ReceivedRtcp* out) {
  for (int i = 0; i < count && static_cast<size_t>(i + 1) * 24 <= size; ++i) {
    const uint8_t* b = p + i * 24;
    RtcpReportBlock block;
    block.ssrc = Be32(b);
    block.fractionLost = b[4];
    const uint32_t lost = uint32_t{b[5]} << 16 | uint32_t{b[6]} << 8 | b[7];
    block.cumulativeLost = static_cast<int32_t>(lost & 0x800000 ? lost | 0xFF000000u : lost);
    block.highestSequence = Be32(b + 8);
    block.jitter = Be32(b + 12);
    block.lastSr = Be32(b + 16);
    block.delaySinceLastSr = Be32(b + 20);
    out->blocks.push_back(block);
  }
}

void ReadSdes(const uint8_t* p, size_t size, ReceivedRtcp* out) {
  // The first chunk: SSRC, then items up to the end item (type 0).
  for (size_t at = 4; at + 2 <= size && p[at] != 0;) {
    const size_t length = p[at + 1];
    if (at + 2 + length > size) return;
    if (p[at] == kCname && out->cname.empty()) out->cname.assign(reinterpret_cast<const char*>(p + at + 2), length);
    at += 2 + length;
  }
}

void ReadBye(const uint8_t* p, size_t size, int count, ReceivedRtcp* out) {
  out->bye = true;
  const size_t reasonAt = static_cast<size_t>(count) * 4;
  if (reasonAt < size && reasonAt + 1 + p[reasonAt] <= size) {
    out->byeReason.assign(reinterpret_cast<const char*>(p + reasonAt + 1), p[reasonAt]);
  }
}

}  // namespace

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

void PutBe16(Bytes* out, uint16_t value) {
  out->push_back(static_cast<uint8_t>(value >> 8));
  out->push_back(static_cast<uint8_t>(value));
}

void PutBe32(Bytes* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

Bytes RtpPacket(const RtpHeader& header, const Bytes& extension, const Bytes& payload) {
  Bytes packet;
  packet.reserve(12 + extension.size() + payload.size());
  packet.push_back(static_cast<uint8_t>(extension.empty() ? 0x80 : 0x90));
  packet.push_back(static_cast<uint8_t>((header.marker ? 0x80 : 0) | (header.payloadType & 0x7F)));
  PutBe16(&packet, header.sequence);
  PutBe32(&packet, header.timestamp);
  PutBe32(&packet, header.ssrc);
  packet.insert(packet.end(), extension.begin(), extension.end());
  packet.insert(packet.end(), payload.begin(), payload.end());
  return packet;
}

Bytes HeaderExtension(uint16_t profile, const std::vector<RtpExtensionItem>& items, bool padItems) {
  Bytes block;
  PutBe16(&block, profile);
  PutBe16(&block, 0);
  for (const RtpExtensionItem& item : items) {
    size_t length = 4 + item.value.size();
    if (padItems) length = (length + 3) / 4 * 4;
    PutBe16(&block, item.type);
    PutBe16(&block, static_cast<uint16_t>(length));
    block.insert(block.end(), item.value.begin(), item.value.end());
    if (padItems) PadToWord(&block);
  }
  PadToWord(&block);
  PutBe32(&block, 0);
  const size_t words = block.size() / 4 - 1;
  block[2] = static_cast<uint8_t>(words >> 8);
  block[3] = static_cast<uint8_t>(words);
  return block;
}

std::vector<RtpExtensionItem> DefaultExtensionItems(std::time_t now, int timeZoneMinutes, int channel) {
  RtpExtensionItem time{7, {}};
  Bytes& t = time.value;
  PutBe32(&t, static_cast<uint32_t>(now));
  const int offset = timeZoneMinutes < 0 ? -timeZoneMinutes : timeZoneMinutes;
  t.push_back(timeZoneMinutes < 0 ? 1 : 0);
  t.push_back(static_cast<uint8_t>(offset / 60));
  t.push_back(static_cast<uint8_t>(offset % 60));
  t.push_back(0);
  RtpExtensionItem camera{4, {}};
  PutBe16(&camera.value, static_cast<uint16_t>(channel));
  RtpExtensionItem twelve{12, {}};
  PutBe16(&twelve.value, 1);
  return {time, camera, twelve};
}

NtpTime NtpFromWallClock(std::chrono::system_clock::time_point time) {
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
  const uint64_t nanos = static_cast<uint64_t>(since);
  NtpTime ntp;
  ntp.seconds = static_cast<uint32_t>(nanos / 1000000000u + kNtpToUnix);
  ntp.fraction = static_cast<uint32_t>(((nanos % 1000000000u) << 32) / 1000000000u);
  return ntp;
}

Bytes SenderReportCompound(const SenderInfo& info, const std::string& cname, bool bye, const std::string& byeReason) {
  Bytes out;
  RtcpHead(&out, 0, kSr);
  PutBe32(&out, info.ssrc);
  PutBe32(&out, info.ntp.seconds);
  PutBe32(&out, info.ntp.fraction);
  PutBe32(&out, info.rtpTime);
  PutBe32(&out, info.packets);
  PutBe32(&out, info.octets);
  CloseRtcpPacket(&out, 0);

  // SDES: one chunk, the CNAME, and at least one zero octet that ends the item list and pads
  // the chunk to a word (RFC 3550 section 6.5).
  const size_t sdes = out.size();
  RtcpHead(&out, 1, kSdes);
  PutBe32(&out, info.ssrc);
  const std::string name = cname.substr(0, 255);
  out.push_back(kCname);
  out.push_back(static_cast<uint8_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);
  PadToWord(&out);
  CloseRtcpPacket(&out, sdes);

  if (bye) {
    const size_t at = out.size();
    RtcpHead(&out, 1, kBye);
    PutBe32(&out, info.ssrc);
    if (!byeReason.empty()) {
      const std::string reason = byeReason.substr(0, 255);
      out.push_back(static_cast<uint8_t>(reason.size()));
      out.insert(out.end(), reason.begin(), reason.end());
      PadToWord(&out);
    }
    CloseRtcpPacket(&out, at);
  }
  return out;
}

void ParseRtcpCompound(const uint8_t* data, size_t size, ReceivedRtcp* out) {
  out->valid = false;
  if (size < 8 || (Be16(data) & 0xE0FE) != (0x8000 | kSr)) return;  // version 2, no padding, SR or RR
  out->senderSsrc = Be32(data + 4);
  bool reportRead = false;
  bool sdesRead = false;
  size_t at = 0;
  while (at + 4 <= size) {
    const uint8_t* p = data + at;
    if ((p[0] & 0xC0) != 0x80) return;
    const size_t length = (static_cast<size_t>(Be16(p + 2)) + 1) * 4;
    if (at + length > size) return;
    const int count = p[0] & 0x1F;
    const uint8_t type = p[1];
    out->packetTypes.push_back(type);
    if ((type == kSr || type == kRr) && !reportRead) {
      const size_t blocks = type == kSr ? 28 : 8;
      if (length >= blocks) ReadBlocks(p + blocks, length - blocks, count, out);
      reportRead = true;
    } else if (type == kSdes && !sdesRead && count > 0) {
      ReadSdes(p + 4, length - 4, out);
      sdesRead = true;
    } else if (type == kBye) {
      ReadBye(p + 4, length - 4, count, out);
    }
    at += length;
  }
  out->valid = at == size;
}

}  // namespace devicesim
