/*
 * Checks a datagram as an RTP packet by walking an offset past the fixed header, CSRCs and
 * extension, then trimming padding from the end. The caller's view is written only on success.
 */
#include "rtp/session/rtp_header.h"

#include "common/byte_order.h"

RtpHeaderCheck CheckRtpHeader(const BYTE* data, size_t length, RtpHeaderView* view) {
  if (data == nullptr || length < kRtpFixedHeaderBytes) return RtpHeaderCheck::kTooShort;
  if ((data[0] >> 6) != kRtpVersion) return RtpHeaderCheck::kBadVersion;

  RtpHeaderView out{};
  out.firstByte = data[0];
  out.padding = (data[0] & 0x20) != 0;
  out.extension = (data[0] & 0x10) != 0;
  out.csrcCount = data[0] & 0x0F;
  out.marker = (data[1] & 0x80) != 0;
  out.payloadType = data[1] & 0x7F;
  out.sequence = ReadBigEndian16(data + 2);
  out.timestamp = ReadBigEndian32(data + 4);
  out.ssrc = ReadBigEndian32(data + 8);

  size_t at = kRtpFixedHeaderBytes + 4u * out.csrcCount;
  if (at > length) return RtpHeaderCheck::kCsrcPastEnd;
  if (out.extension) {
    // RFC 3550 5.3.1: a 16-bit profile word, then the count of 32-bit words that follow.
    if (at + 4 > length) return RtpHeaderCheck::kExtensionPastEnd;
    // The word count leaves out the 4-byte extension header, so 0 is valid and gives 4 bytes.
    const size_t extensionBytes = 4 + 4u * ReadBigEndian16(data + at + 2);
    if (at + extensionBytes > length) return RtpHeaderCheck::kExtensionPastEnd;
    out.extensionOffset = static_cast<DWORD>(at);
    out.extensionLength = static_cast<DWORD>(extensionBytes);
    at += extensionBytes;
  }
  // Cannot wrap below zero, as each advance of the offset was checked against the length.
  size_t payload = length - at;
  if (out.padding) {
    // RFC 3550 5.1: the last octet counts the padding octets, itself included.
    const BYTE count = data[length - 1];
    // Measured against what follows the headers, so padding cannot reach back into them; a count
    // equal to it leaves an empty payload.
    if (count == 0 || count > payload) return RtpHeaderCheck::kBadPadding;
    out.paddingLength = count;
    payload -= count;
  }
  out.payloadOffset = static_cast<DWORD>(at);
  out.payloadLength = static_cast<DWORD>(payload);
  *view = out;
  return RtpHeaderCheck::kOk;
}
