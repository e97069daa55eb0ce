// RTP payloads of one unit: H.264 as RFC 6184 packs an access unit (single NAL unit packets,
// FU-A above the payload limit, STAP-A for small units on request), and the plain fragments of
// RFC 6416 / RFC 3016 for an MPEG-4 Visual frame; the marker on the last payload of the unit.
#pragma once

#include <cstddef>
#include <vector>

#include "rtp_media.h"

namespace devicesim {

struct RtpPayload {
  Bytes bytes;
  bool marker = false;
};

// `maxPayload` is the room behind the RTP header (at least 3 bytes).
std::vector<RtpPayload> PacketiseH264(const std::vector<Bytes>& nals, size_t maxPayload, bool stapA);
// A frame cut at byte boundaries into pieces of at most `maxPayload` bytes.
std::vector<RtpPayload> PacketiseFragments(const Bytes& frame, size_t maxPayload);

}  // namespace devicesim
