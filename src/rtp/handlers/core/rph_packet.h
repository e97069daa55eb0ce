// The checks every payload handler runs on a packet before it reads any field, and the view of
// a packet that passed them: an RTP packet of version 2 without padding or CSRC list, of the
// configured payload type, whose header extension (RFC 3550 5.3.1) lies inside it.
#pragma once

#include <windows.h>

#include "rtp/session/rtp_header.h"

enum class RphPacketCheck {
  kOk,
  kEmpty,        // no bytes at all: the handlers deliver an empty sample for it
  kSizeError,    // 1 to 11 bytes
  kHeaderError,  // version, padding, CSRC count, payload type, or an extension past the end
};

struct RphPacket {
  const BYTE* data = nullptr;
  LONG length = 0;
  RtpHeaderView header{};
  // The RTP time stamp counted on past 2^32 (the worker fills it in for HandlePacket).
  LONGLONG timestamp64 = 0;

  WORD Sequence() const { return header.sequence; }
  DWORD Timestamp() const { return header.timestamp; }
  BOOL Marker() const { return header.marker; }
  BYTE PayloadType() const { return header.payloadType; }
  // Behind the fixed header and, when the extension bit is set, the extension.
  const BYTE* Payload() const { return data + header.payloadOffset; }
  LONG PayloadLength() const { return static_cast<LONG>(header.payloadLength); }
  // The extension items: the bytes behind the 4-byte extension head (none without one).
  const BYTE* ExtensionItems() const { return data + header.extensionOffset + 4; }
  LONG ExtensionItemsLength() const {
    return header.extension ? static_cast<LONG>(header.extensionLength) - 4 : 0;
  }
};

// `payloadType` is the configured one. kOk fills `packet`.
RphPacketCheck CheckRphPacket(const BYTE* data, LONG length, LONG payloadType, RphPacket* packet);
