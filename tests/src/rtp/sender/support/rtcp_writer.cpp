/*
 * Builds each packet as a header with a zero length, then the body in network byte order, and lets
 * Finish pad it and fill in the length last, when the size is known. Join puts finished packets
 * end to end, as a compound datagram carries them.
 */
#include "rtcp_writer.h"

namespace rtp_sender_test {

namespace {

void Word(Bytes* out, DWORD value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<BYTE>(value >> shift));
}

// The header's length field: the packet's 32-bit words less one.
void Finish(Bytes* packet) {
  while (packet->size() % 4 != 0) packet->push_back(0);
  // A receiver report with one block is 32 bytes, 8 words, so the field holds 7.
  const size_t words = packet->size() / 4 - 1;
  (*packet)[2] = static_cast<BYTE>(words >> 8);
  (*packet)[3] = static_cast<BYTE>(words);
}

}  // namespace

Bytes ReceiverReport(DWORD ssrc) {
  Bytes out = {0x80, 201, 0, 0};
  Word(&out, ssrc);
  Finish(&out);
  return out;
}

Bytes ReceiverReportAbout(DWORD ssrc, DWORD about, BYTE fraction, DWORD lost, DWORD highest, DWORD jitter) {
  Bytes out = {0x81, 201, 0, 0};
  Word(&out, ssrc);
  Word(&out, about);
  // The fraction takes the top byte and the loss count the lower 24 bits: 64 and 5 give
  // 0x40000005.
  Word(&out, (DWORD{fraction} << 24) | (lost & 0xFFFFFF));
  Word(&out, highest);
  Word(&out, jitter);
  Word(&out, 0);
  Word(&out, 0);
  Finish(&out);
  return out;
}

Bytes SenderReport(DWORD ssrc, DWORD ntpSeconds, DWORD ntpFraction, DWORD rtp, DWORD packets, DWORD octets) {
  Bytes out = {0x80, 200, 0, 0};
  for (DWORD word : {ssrc, ntpSeconds, ntpFraction, rtp, packets, octets}) Word(&out, word);
  Finish(&out);
  return out;
}

Bytes Sdes(DWORD ssrc, const std::vector<std::pair<BYTE, std::string>>& items) {
  Bytes out = {0x81, 202, 0, 0};
  Word(&out, ssrc);
  for (const auto& [type, text] : items) {
    out.push_back(type);
    // One byte holds the length, so a text must not exceed 255 bytes.
    out.push_back(static_cast<BYTE>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
  }
  out.push_back(0);  // the end of the chunk's items, then padding to a word
  Finish(&out);
  return out;
}

Bytes Bye(DWORD ssrc, const std::string& reason) {
  Bytes out = {0x81, 203, 0, 0};
  Word(&out, ssrc);
  out.push_back(static_cast<BYTE>(reason.size()));
  out.insert(out.end(), reason.begin(), reason.end());
  Finish(&out);
  return out;
}

Bytes Join(const std::vector<Bytes>& packets) {
  Bytes out;
  for (const Bytes& packet : packets) out.insert(out.end(), packet.begin(), packet.end());
  return out;
}

}  // namespace rtp_sender_test
