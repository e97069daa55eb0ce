// The packing of the G.726 packetiser, apart from the filter: RTP fixed headers (RFC 3550 5.1)
// with a running sequence number and an 8 kHz time stamp that follows the millisecond clock
// between packets, over payloads taken whole or gathered from several samples.
//
// Not locked: the filter calls it from Receive, under its receive lock.
#pragma once

#include <windows.h>

#include <vector>

#include "rtp/session/rtp_clock.h"

class CRtpPacketiser {
 public:
  static constexpr DWORD kHeaderBytes = 12;
  // One output buffer holds the header and the payload.
  static constexpr DWORD kPacketBytes = 64000;
  static constexpr DWORD kMaxPayloadBytes = kPacketBytes - kHeaderBytes;
  // The SSRC of every packet; the RTP sender writes its own over it.
  static constexpr DWORD kSsrc = 1000;
  // The time stamp's clock: 8 kHz, so 8 units per millisecond.
  static constexpr DWORD kUnitsPerMs = 8;

  struct PacketSettings {
    LONG payloadType;  // its low 7 bits are sent
    BOOL mute;         // the payload is all ones (silence) of the same length
  };

  // `clock` and `random` outlive the packetiser. The sequence number starts at a 15-bit draw.
  CRtpPacketiser(IRtpClock* clock, IRtcpRandom* random);

  // A start of streaming: nothing gathered, a new sequence number; the time stamp and the
  // clock's last reading carry on.
  void Restart();

  // Gathering: FALSE (nothing taken) when the bytes do not fit behind those already held in
  // one packet's payload.
  BOOL Gather(const BYTE* data, DWORD length);
  DWORD Gathered() const { return m_gathered; }
  // The whole gathered payload as one packet into `out`, then nothing gathered. 0 (the data
  // kept) when `capacity` cannot hold it.
  DWORD BuildGathered(const PacketSettings& settings, BYTE* out, DWORD capacity);

  // One packet of `length` payload bytes into `out` (capacity bytes): its length, or 0 when the
  // payload exceeds kMaxPayloadBytes or the capacity.
  DWORD Build(const PacketSettings& settings, const BYTE* payload, DWORD length, BYTE* out, DWORD capacity);

  WORD NextSequence() const { return m_sequence; }
  DWORD LastTimestamp() const { return m_timestamp; }

 private:
  IRtpClock* m_clock;
  IRtcpRandom* m_random;
  WORD m_sequence = 0;
  DWORD m_timestamp = 0;
  DWORD m_lastTick = 0;
  std::vector<BYTE> m_buffer;
  DWORD m_gathered = 0;
};
