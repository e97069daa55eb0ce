#include "rtp/packetiser/rtp_packetiser.h"

#include <cstring>

#include "common/byte_order.h"

CRtpPacketiser::CRtpPacketiser(IRtpClock* clock, IRtcpRandom* random)
    : m_clock(clock), m_random(random), m_buffer(kMaxPayloadBytes) {
  m_sequence = static_cast<WORD>(m_random->Draw15());
}

void CRtpPacketiser::Restart() {
  m_gathered = 0;
  m_sequence = static_cast<WORD>(m_random->Draw15());
}

BOOL CRtpPacketiser::Gather(const BYTE* data, DWORD length) {
  if (length > kMaxPayloadBytes - m_gathered) return FALSE;
  if (length != 0) std::memcpy(m_buffer.data() + m_gathered, data, length);
  m_gathered += length;
  return TRUE;
}

DWORD CRtpPacketiser::BuildGathered(const PacketSettings& settings, BYTE* out, DWORD capacity) {
  const DWORD length = Build(settings, m_buffer.data(), m_gathered, out, capacity);
  if (length != 0) m_gathered = 0;
  return length;
}

DWORD CRtpPacketiser::Build(const PacketSettings& settings, const BYTE* payload, DWORD length, BYTE* out,
                            DWORD capacity) {
  if (length > kMaxPayloadBytes || capacity < kHeaderBytes || length > capacity - kHeaderBytes) return 0;
  // The time stamp follows the wall clock between packets (8 units a millisecond), not the
  // amount of sound: the encoders upstream deliver in real time.
  const DWORD now = m_clock->TickMs();
  m_timestamp += kUnitsPerMs * (now - m_lastTick);
  m_lastTick = now;

  out[0] = 0x80;  // version 2, no padding, no extension, no CSRC
  out[1] = static_cast<BYTE>(0x80 | (settings.payloadType & 0x7F));  // the marker on every packet
  WriteBigEndian16(out + 2, m_sequence);
  WriteBigEndian32(out + 4, m_timestamp);
  WriteBigEndian32(out + 8, kSsrc);
  ++m_sequence;
  if (settings.mute) {
    std::memset(out + kHeaderBytes, 0xFF, length);
  } else if (length != 0) {
    std::memcpy(out + kHeaderBytes, payload, length);
  }
  return kHeaderBytes + length;
}
