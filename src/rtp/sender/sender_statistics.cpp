#include "rtp/sender/sender_statistics.h"

#include <cmath>

#include "rtp/session/ntp_time.h"

namespace {

// The usual RTP clock rates of sound (RFC 3551 table 4) and video.
const double kUsualRates[] = {8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000, 90000};

double NearestUsualRate(double measured) {
  for (double rate : kUsualRates) {
    if (std::fabs(measured - rate) <= rate * 0.05) return rate;
  }
  return measured;
}

}  // namespace

void CSenderStatistics::OnPacketSent(DWORD tick, DWORD payloadBytes, DWORD timestamp, BYTE payloadType) {
  CAutoLock lock(&m_lock);
  ++m_packets;
  m_octets += payloadBytes;
  const BOOL restart = !m_any || payloadType != m_payloadType || tick - m_lastTick > kGapMs;
  if (restart) {
    m_windowTick = tick;
    m_windowTimestamp = timestamp;
    if (payloadType != m_payloadType) m_measuredRate = 0.0;
  } else {
    const DWORD span = tick - m_windowTick;
    if (span >= kMeasureMs) {
      const double units = static_cast<double>(static_cast<LONG>(timestamp - m_windowTimestamp));
      if (units > 0) m_measuredRate = NearestUsualRate(units * 1000.0 / span);
    }
    if (span >= kWindowMs) {
      m_windowTick = tick;
      m_windowTimestamp = timestamp;
    }
  }
  m_any = TRUE;
  m_lastTimestamp = timestamp;
  m_lastTick = tick;
  m_payloadType = payloadType;
}

double CSenderStatistics::RateLocked() const {
  if (!m_any) return 0.0;
  return m_measuredRate > 0.0 ? m_measuredRate : static_cast<double>(m_rates.RateOf(m_payloadType));
}

double CSenderStatistics::ClockRate() const {
  CAutoLock lock(&m_lock);
  return RateLocked();
}

RtcpSenderInfo CSenderStatistics::At(DWORD tick, ULONGLONG unixMs) const {
  CAutoLock lock(&m_lock);
  const double rate = RateLocked();
  const NtpTimestamp ntp = NtpFromUnixMs(unixMs);
  RtcpSenderInfo info{ntp.seconds, ntp.fraction, m_lastTimestamp, m_packets, m_octets};
  if (m_any) {
    const double elapsed = static_cast<double>(tick - m_lastTick);
    info.rtpTimestamp = m_lastTimestamp + static_cast<DWORD>(std::llround(elapsed * rate / 1000.0));
  }
  return info;
}

DWORD CSenderStatistics::PacketCount() const {
  CAutoLock lock(&m_lock);
  return m_packets;
}

DWORD CSenderStatistics::OctetCount() const {
  CAutoLock lock(&m_lock);
  return m_octets;
}

DWORD CSenderStatistics::LastTimestamp() const {
  CAutoLock lock(&m_lock);
  return m_lastTimestamp;
}
