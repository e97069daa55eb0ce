#include "rtp/handlers/core/rph_packet.h"

RphPacketCheck CheckRphPacket(const BYTE* data, LONG length, LONG payloadType, RphPacket* packet) {
  if (length <= 0) return RphPacketCheck::kEmpty;
  if (length < static_cast<LONG>(kRtpFixedHeaderBytes)) return RphPacketCheck::kSizeError;
  // Version 2, no padding, no CSRC; the extension bit may be set (the cameras' items).
  if ((data[0] & 0xEF) != 0x80 || (data[1] & 0x7F) != payloadType) return RphPacketCheck::kHeaderError;
  RtpHeaderView view{};
  if (CheckRtpHeader(data, static_cast<size_t>(length), &view) != RtpHeaderCheck::kOk) {
    return RphPacketCheck::kHeaderError;
  }
  packet->data = data;
  packet->length = length;
  packet->header = view;
  packet->timestamp64 = view.timestamp;
  return RphPacketCheck::kOk;
}
