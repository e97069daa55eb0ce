#include "rtp_payload.h"

#include <algorithm>

namespace devicesim {

namespace {

constexpr uint8_t kStapA = 24;
constexpr uint8_t kFuA = 28;

// FU-A (RFC 6184 section 5.8): the FU indicator keeps F and NRI of the NAL header with type
// 28, the FU header carries S, E and the NAL type; the NAL header itself is not sent.
void AppendFuA(const Bytes& nal, size_t maxPayload, std::vector<RtpPayload>* out) {
  const uint8_t indicator = static_cast<uint8_t>((nal[0] & 0xE0) | kFuA);
  const size_t room = maxPayload - 2;
  for (size_t at = 1; at < nal.size(); at += room) {
    const size_t size = std::min(room, nal.size() - at);
    uint8_t header = nal[0] & 0x1F;
    if (at == 1) header |= 0x80;
    if (at + size == nal.size()) header |= 0x40;
    RtpPayload payload;
    payload.bytes.reserve(size + 2);
    payload.bytes.push_back(indicator);
    payload.bytes.push_back(header);
    payload.bytes.insert(payload.bytes.end(), nal.begin() + static_cast<std::ptrdiff_t>(at),
                         nal.begin() + static_cast<std::ptrdiff_t>(at + size));
    out->push_back(std::move(payload));
  }
}

// STAP-A (RFC 6184 section 5.7.1) of nals[from, to): F is the OR and NRI the highest of the
// aggregated units; each unit behind its 16-bit size.
RtpPayload StapA(const std::vector<Bytes>& nals, size_t from, size_t to) {
  uint8_t f = 0;
  uint8_t nri = 0;
  for (size_t i = from; i < to; ++i) {
    f |= nals[i][0] & 0x80;
    nri = std::max<uint8_t>(nri, nals[i][0] & 0x60);
  }
  RtpPayload payload;
  payload.bytes.push_back(static_cast<uint8_t>(f | nri | kStapA));
  for (size_t i = from; i < to; ++i) {
    payload.bytes.push_back(static_cast<uint8_t>(nals[i].size() >> 8));
    payload.bytes.push_back(static_cast<uint8_t>(nals[i].size()));
    payload.bytes.insert(payload.bytes.end(), nals[i].begin(), nals[i].end());
  }
  return payload;
}

}  // namespace

std::vector<RtpPayload> PacketiseH264(const std::vector<Bytes>& nals, size_t maxPayload, bool stapA) {
  std::vector<RtpPayload> out;
  for (size_t i = 0; i < nals.size();) {
    if (nals[i].size() > maxPayload) {
      AppendFuA(nals[i], maxPayload, &out);
      ++i;
      continue;
    }
    // With STAP-A, take as many of the following units as fit; a lone unit goes as it is.
    size_t end = i + 1;
    if (stapA) {
      size_t size = 1 + 2 + nals[i].size();
      while (end < nals.size() && size + 2 + nals[end].size() <= maxPayload) size += 2 + nals[end++].size();
    }
    if (end - i > 1) {
      out.push_back(StapA(nals, i, end));
    } else {
      out.push_back({nals[i], false});
    }
    i = end;
  }
  if (!out.empty()) out.back().marker = true;
  return out;
}

std::vector<RtpPayload> PacketiseFragments(const Bytes& frame, size_t maxPayload) {
  std::vector<RtpPayload> out;
  for (size_t at = 0; at < frame.size(); at += maxPayload) {
    const size_t size = std::min(maxPayload, frame.size() - at);
    out.push_back({Bytes(frame.begin() + static_cast<std::ptrdiff_t>(at), frame.begin() + static_cast<std::ptrdiff_t>(at + size)),
                   false});
  }
  if (!out.empty()) out.back().marker = true;
  return out;
}

}  // namespace devicesim
