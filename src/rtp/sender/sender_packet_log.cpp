/*
 * Turns one packet's bytes and the circumstances of its sending into a single comma-separated log
 * line, reading the RTP header fields straight from the packet.
 */
#include "rtp/sender/sender_packet_log.h"

#include <cstdio>

#include "common/byte_order.h"

const char* PacketResultText(PacketResult result) {
  switch (result) {
    case PacketResult::kSuccess: return "Success";
    case PacketResult::kHeaderError: return "***RTP Header Error***";
    case PacketResult::kSocketError: return "***Socket Error***";
  }
  return "";
}

void FormatPacketLogLine(char* out, size_t size, const PacketLogFields& fields) {
  // Packets shorter than the 12-byte fixed header are still logged, with zeros for the header
  // fields, and their bytes are not read.
  const BOOL header = fields.length >= 12;
  const BYTE* p = fields.packet;
  const unsigned payload = header ? fields.length - 12 : 0;
  // The top bit is the marker, the rest the payload type: 0xE0 gives 1 and 96.
  const unsigned marker = header ? p[1] >> 7 : 0;
  const unsigned payloadType = header ? p[1] & 0x7F : 0;
  const unsigned sequence = header ? ReadBigEndian16(p + 2) : 0;
  const unsigned timestamp = header ? ReadBigEndian32(p + 4) : 0;
  const unsigned ssrc = header ? ReadBigEndian32(p + 8) : 0;
  std::snprintf(out, size, "%u, %s, %u, %s, %u, %u, %u, %u, %u, %u, %d, %s\n", static_cast<unsigned>(fields.counter),
                fields.time, payload, fields.destination, static_cast<unsigned>(fields.port), marker, payloadType,
                sequence, timestamp, ssrc, static_cast<int>(fields.queued), PacketResultText(fields.result));
}
