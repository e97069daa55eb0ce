// Packets of the tests' own RTP sender, written from RFC 3550 and RFC 6184: fixed header,
// the cameras' header-extension items, single NAL units, STAP-A and FU-A; and the
// rearrangements the tests apply to captures of real senders (renumbering, loss, reordering,
// duplicates).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace rphtest {

using Bytes = std::vector<uint8_t>;

struct RtpFields {
  uint16_t sequence = 0;
  uint32_t timestamp = 0;
  bool marker = false;
  uint8_t payloadType = 98;
  uint32_t ssrc = 0x11223344;
  uint8_t firstByte = 0x80;  // version 2; the extension bit is set when items are given
};

// One header-extension item: 16-bit type, 16-bit length with the 4-byte head, the value.
Bytes ExtensionItem(uint16_t type, const Bytes& value);
// The extension head (profile 0, length in 32-bit words) and the items, zero-padded to words.
Bytes Extension(std::initializer_list<Bytes> items);

Bytes Rtp(const RtpFields& fields, const Bytes& payload, const Bytes& extension = {});

// H.264 payloads (RFC 6184 5.6, 5.7.1, 5.8).
Bytes NalUnit(uint8_t header, size_t bodyBytes, uint8_t fill = 0x5A);
Bytes StapA(std::initializer_list<Bytes> nals);
// The fragments of `nal` (header byte first), `size` payload bytes each at most.
std::vector<Bytes> FuA(const Bytes& nal, size_t size);

// The fields of a packet as built or captured.
RtpFields ReadFields(const Bytes& packet);
void WriteSequence(Bytes& packet, uint16_t sequence);
void WriteTimestamp(Bytes& packet, uint32_t timestamp);

// Captures: the whole file, or an error that names it.
std::vector<Bytes> LoadCapture(const std::string& path);
// Renumbers a capture so that its first packet carries `sequence` and `timestamp`, keeping
// the distances (so a capture can be made to cross 65535 -> 0 and 2^32).
void Renumber(std::vector<Bytes>& packets, uint16_t sequence, uint32_t timestamp);

}  // namespace rphtest
