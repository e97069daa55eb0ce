#include "rtp/session/participant.h"

#include <cstring>

#include "rtp/session/ntp_time.h"

CRtpParticipant::CRtpParticipant(DWORD ssrcValue) : ssrc(ssrcValue) { Reset(); }

void CRtpParticipant::Reset() {
  valid = 0;
  sender = 0;
  member = 0;
  initial = 1;
  hold = 0;
  lastRtcpTime = 0;
  lastRtpTime = 0;
  reportBlockCount = 0;
  sdesCount = 0;
  std::memset(sdesTypes, 0, sizeof sdesTypes);
  std::memset(sdesLengths, 0, sizeof sdesLengths);
  std::memset(sdesTexts, 0, sizeof sdesTexts);
  sequence = RtpSourceState{};
  lastSenderReport = RtcpSenderInfo{};
  std::memset(reportBlocks, 0, sizeof reportBlocks);
  heardRtcp = FALSE;
  heardRtp = FALSE;
  heardAnyRtp = FALSE;
  lastPacketTime = 0;
  haveSenderReport = FALSE;
  senderReportTime = 0;
  haveRoundTrip = FALSE;
  roundTrip = 0;
  m_arrivalRate = 0;
  m_arrivalTick = 0;
  m_arrivalUnits = 0;
  m_arrivalRemainder = 0;
}

int CRtpParticipant::FindSdesItem(BYTE type) const {
  for (int i = 0; i < sdesCount; ++i) {
    if (sdesTypes[i] == type) return i;
  }
  return -1;
}

BOOL CRtpParticipant::PutSdesItem(BYTE type, const char* text, size_t length) {
  int slot = FindSdesItem(type);
  if (slot < 0) {
    if (sdesCount >= kMaxSdesItems) return FALSE;
    slot = sdesCount++;
  }
  if (text == nullptr) length = 0;
  if (length > static_cast<size_t>(kSdesTextBytes)) length = kSdesTextBytes;
  sdesTypes[slot] = type;
  sdesLengths[slot] = static_cast<BYTE>(length);
  std::memset(sdesTexts[slot], 0, kSdesTextBytes);
  if (length != 0) std::memcpy(sdesTexts[slot], text, length);
  return TRUE;
}

void CRtpParticipant::ReportTimes(DWORD nowTick, DWORD* lsr, DWORD* dlsr) const {
  if (!haveSenderReport) {
    *lsr = 0;
    *dlsr = 0;
    return;
  }
  *lsr = NtpMiddle32(NtpTimestamp{lastSenderReport.ntpSeconds, lastSenderReport.ntpFraction});
  *dlsr = MsToNtpShort(static_cast<DWORD>(nowTick - senderReportTime));
}

BOOL CRtpParticipant::ArrivalInClockUnits(DWORD nowTick, DWORD rate, DWORD* arrival) {
  if (rate == 0 || rate != m_arrivalRate) {
    // Any origin serves: only differences of transit times count.
    m_arrivalRate = rate;
    m_arrivalTick = nowTick;
    m_arrivalUnits = static_cast<DWORD>(static_cast<ULONGLONG>(nowTick) * rate / 1000);
    m_arrivalRemainder = 0;
    *arrival = m_arrivalUnits;
    return FALSE;
  }
  const ULONGLONG scaled = static_cast<ULONGLONG>(static_cast<DWORD>(nowTick - m_arrivalTick)) * rate + m_arrivalRemainder;
  m_arrivalUnits += static_cast<DWORD>(scaled / 1000);
  m_arrivalRemainder = scaled % 1000;
  m_arrivalTick = nowTick;
  *arrival = m_arrivalUnits;
  return TRUE;
}
