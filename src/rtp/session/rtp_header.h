// The check of an RTP datagram's fixed header (RFC 3550 5.1) that the receive channel runs
// before it reads any field: a datagram passes only when its header, CSRC list, header
// extension and padding all lie inside it.
#pragma once

#include <windows.h>

#include <cstddef>

constexpr DWORD kRtpFixedHeaderBytes = 12;
constexpr BYTE kRtpVersion = 2;

enum class RtpHeaderCheck {
  kOk,
  kTooShort,          // fewer than 12 bytes
  kBadVersion,        // version other than 2
  kCsrcPastEnd,       // the CSRC list runs past the end
  kExtensionPastEnd,  // the extension head or its items run past the end
  kBadPadding,        // a padding count of 0 or beyond the bytes behind the header
};

// The fields of a checked datagram, in host order; offsets count from the datagram's start.
struct RtpHeaderView {
  BYTE firstByte;
  BOOL padding;
  BOOL extension;
  BYTE csrcCount;
  BOOL marker;
  BYTE payloadType;
  WORD sequence;
  DWORD timestamp;
  DWORD ssrc;
  DWORD extensionOffset;  // the 4-byte extension head; 0 without an extension
  DWORD extensionLength;  // the head and its 32-bit words, in bytes; 0 without
  DWORD payloadOffset;
  DWORD payloadLength;    // without the padding
  DWORD paddingLength;
};

// kOk fills `view`; any other result leaves it untouched.
RtpHeaderCheck CheckRtpHeader(const BYTE* data, size_t length, RtpHeaderView* view);
