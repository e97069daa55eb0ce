// The RTP and RTCP wire forms the device writes and reads (RFC 3550): the RTP fixed header with
// the cameras' header extension, the sender report compound (SR, SDES CNAME, BYE), the parse of
// the compounds receivers send back, and NTP time from the wall clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "devicesim/rtp_device.h"
#include "rtp_media.h"

namespace devicesim {

struct RtpHeader {
  uint8_t payloadType = 0;
  bool marker = false;
  uint16_t sequence = 0;
  uint32_t timestamp = 0;
  uint32_t ssrc = 0;
};

// The packet: fixed header, the extension when `extension` is not empty (profile, length and
// items as HeaderExtension made them; the X bit set), then the payload.
Bytes RtpPacket(const RtpHeader& header, const Bytes& extension, const Bytes& payload);

// The extension block: 16-bit profile, 16-bit length in 32-bit words, the items (type, length
// counting the 4-byte item head, value; padded to 4 bytes when `padItems`), then zero bytes to
// a word boundary and a zero word that ends the item walk.
Bytes HeaderExtension(uint16_t profile, const std::vector<RtpExtensionItem>& items, bool padItems);
// Items the cameras send: the time item 7 (seconds, sign, hours, minutes of the time zone,
// flag), the channel as item 4 and item 12 = 1.
std::vector<RtpExtensionItem> DefaultExtensionItems(std::time_t now, int timeZoneMinutes, int channel);

struct NtpTime {
  uint32_t seconds = 0;   // since 1900
  uint32_t fraction = 0;
  uint32_t Middle() const { return seconds << 16 | fraction >> 16; }
};
NtpTime NtpFromWallClock(std::chrono::system_clock::time_point time);

struct SenderInfo {
  uint32_t ssrc = 0;
  NtpTime ntp;
  uint32_t rtpTime = 0;
  uint32_t packets = 0;
  uint32_t octets = 0;
};
// SR without report blocks, SDES with the CNAME, and a BYE with `byeReason` when `bye` is set.
Bytes SenderReportCompound(const SenderInfo& info, const std::string& cname, bool bye, const std::string& byeReason);

// Validates (RFC 3550 A.2) and reads a compound: the packet types, the first packet's SSRC,
// the report blocks of the first SR or RR, the CNAME of the first SDES chunk, a BYE and its
// reason. Fills `valid`; the rest only as far as the compound could be walked.
void ParseRtcpCompound(const uint8_t* data, size_t size, ReceivedRtcp* out);

uint16_t Be16(const uint8_t* p);
uint32_t Be32(const uint8_t* p);
void PutBe16(Bytes* out, uint16_t value);
void PutBe32(Bytes* out, uint32_t value);

}  // namespace devicesim
