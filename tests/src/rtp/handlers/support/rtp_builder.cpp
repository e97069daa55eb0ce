#include "rtp_builder.h"

#include <algorithm>
#include <stdexcept>

#include "rtp_packets/packet_file.h"

namespace rphtest {

Bytes ExtensionItem(uint16_t type, const Bytes& value) {
  const size_t length = 4 + value.size();
  Bytes item = {static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type), static_cast<uint8_t>(length >> 8),
                static_cast<uint8_t>(length)};
  item.insert(item.end(), value.begin(), value.end());
  return item;
}

Bytes Extension(std::initializer_list<Bytes> items) {
  Bytes body;
  for (const Bytes& item : items) body.insert(body.end(), item.begin(), item.end());
  while (body.size() % 4 != 0) body.push_back(0);
  const size_t words = body.size() / 4;
  Bytes extension = {0, 0, static_cast<uint8_t>(words >> 8), static_cast<uint8_t>(words)};
  extension.insert(extension.end(), body.begin(), body.end());
  return extension;
}

Bytes Rtp(const RtpFields& f, const Bytes& payload, const Bytes& extension) {
  Bytes packet = {static_cast<uint8_t>(f.firstByte | (extension.empty() ? 0 : 0x10)),
                  static_cast<uint8_t>((f.marker ? 0x80 : 0) | (f.payloadType & 0x7F)),
                  static_cast<uint8_t>(f.sequence >> 8),
                  static_cast<uint8_t>(f.sequence),
                  static_cast<uint8_t>(f.timestamp >> 24),
                  static_cast<uint8_t>(f.timestamp >> 16),
                  static_cast<uint8_t>(f.timestamp >> 8),
                  static_cast<uint8_t>(f.timestamp),
                  static_cast<uint8_t>(f.ssrc >> 24),
                  static_cast<uint8_t>(f.ssrc >> 16),
                  static_cast<uint8_t>(f.ssrc >> 8),
                  static_cast<uint8_t>(f.ssrc)};
  packet.insert(packet.end(), extension.begin(), extension.end());
  packet.insert(packet.end(), payload.begin(), payload.end());
  return packet;
}

Bytes NalUnit(uint8_t header, size_t bodyBytes, uint8_t fill) {
  Bytes nal(1 + bodyBytes, fill);
  nal[0] = header;
  return nal;
}

Bytes StapA(std::initializer_list<Bytes> nals) {
  Bytes payload = {24};  // F 0, NRI 0: the highest of the units' would do as well
  for (const Bytes& nal : nals) {
    payload.push_back(static_cast<uint8_t>(nal.size() >> 8));
    payload.push_back(static_cast<uint8_t>(nal.size()));
    payload.insert(payload.end(), nal.begin(), nal.end());
  }
  return payload;
}

std::vector<Bytes> FuA(const Bytes& nal, size_t size) {
  std::vector<Bytes> fragments;
  const uint8_t indicator = static_cast<uint8_t>((nal[0] & 0xE0) | 28);
  for (size_t at = 1; at < nal.size(); at += size) {
    const size_t take = std::min(size, nal.size() - at);
    uint8_t header = nal[0] & 0x1F;
    if (at == 1) header |= 0x80;
    if (at + take == nal.size()) header |= 0x40;
    Bytes fragment = {indicator, header};
    fragment.insert(fragment.end(), nal.begin() + static_cast<std::ptrdiff_t>(at),
                    nal.begin() + static_cast<std::ptrdiff_t>(at + take));
    fragments.push_back(fragment);
  }
  return fragments;
}

RtpFields ReadFields(const Bytes& p) {
  RtpFields f;
  f.firstByte = p[0];
  f.marker = (p[1] & 0x80) != 0;
  f.payloadType = p[1] & 0x7F;
  f.sequence = static_cast<uint16_t>((p[2] << 8) | p[3]);
  f.timestamp = (uint32_t{p[4]} << 24) | (uint32_t{p[5]} << 16) | (uint32_t{p[6]} << 8) | p[7];
  f.ssrc = (uint32_t{p[8]} << 24) | (uint32_t{p[9]} << 16) | (uint32_t{p[10]} << 8) | p[11];
  return f;
}

void WriteSequence(Bytes& p, uint16_t sequence) {
  p[2] = static_cast<uint8_t>(sequence >> 8);
  p[3] = static_cast<uint8_t>(sequence);
}

void WriteTimestamp(Bytes& p, uint32_t timestamp) {
  for (int i = 0; i < 4; ++i) p[4 + i] = static_cast<uint8_t>(timestamp >> (24 - 8 * i));
}

std::vector<Bytes> LoadCapture(const std::string& path) {
  std::vector<Bytes> packets;
  std::string error;
  if (!rtp_packets::ReadPacketFile(path, &packets, &error)) throw std::runtime_error(error);
  return packets;
}

void Renumber(std::vector<Bytes>& packets, uint16_t sequence, uint32_t timestamp) {
  if (packets.empty()) return;
  const RtpFields first = ReadFields(packets.front());
  for (Bytes& packet : packets) {
    const RtpFields f = ReadFields(packet);
    WriteSequence(packet, static_cast<uint16_t>(sequence + static_cast<uint16_t>(f.sequence - first.sequence)));
    WriteTimestamp(packet, timestamp + (f.timestamp - first.timestamp));
  }
}

}  // namespace rphtest
