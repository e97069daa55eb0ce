// The RTP send thread's log line for one packet: counter, local time, payload length,
// destination, marker, payload type, sequence number, time stamp, SSRC, packets waiting, then
// the result ("Success", "***RTP Header Error***", "***Socket Error***").
#pragma once

#include <windows.h>

#include <cstddef>

enum class PacketResult { kSuccess, kHeaderError, kSocketError };

// "Success", "***RTP Header Error***", "***Socket Error***".
const char* PacketResultText(PacketResult result);

struct PacketLogFields {
  DWORD counter;
  const char* time;         // "%.4s %.15s.%3hu"
  const BYTE* packet;       // its header fields are read when it holds 12 bytes; else 0
  DWORD length;
  const char* destination;  // the address text
  DWORD port;
  LONG queued;              // packets still waiting
  PacketResult result;
};

// The line with its newline; the text is cut to `size`.
void FormatPacketLogLine(char* out, size_t size, const PacketLogFields& fields);
