// The record the RTP/RTCP session keeps per participant (RFC 3550 6.2.1, appendix A): its
// flags, activity times, SDES items, sequence and jitter state, the last sender report and
// the report blocks it sent.
//
// The receivers and the sender keep records of the same kind as separate types, `c_database`
// and `cDOVLSend_database`: both are this record, so that one table and one session engine
// serve the two (CRtcpSessionOf<Record> hands out the owner's own type).
#pragma once

#include <windows.h>

#include <cstddef>

#include "rtp/session/rtcp_packet.h"
#include "rtp/session/rtp_source_state.h"

class CRtpParticipant {
 public:
  static constexpr int kMaxSdesItems = 8;
  static constexpr int kSdesTextBytes = 255;
  static constexpr int kMaxReportBlocks = 32;

  explicit CRtpParticipant(DWORD ssrc);
  virtual ~CRtpParticipant() = default;
  CRtpParticipant(const CRtpParticipant&) = delete;
  CRtpParticipant& operator=(const CRtpParticipant&) = delete;

  // The state of a new record (all flags clear but initial; no times, items, state, reports),
  // the SSRC kept.
  void Reset();

  // One slot per item type: an item of a type already held replaces its text, a new type
  // takes the next free slot; a ninth type is not stored (FALSE). Texts beyond 255 bytes are
  // cut there.
  BOOL PutSdesItem(BYTE type, const char* text, size_t length);
  // The slot holding `type`, or -1.
  int FindSdesItem(BYTE type) const;

  // LSR and DLSR of a report block about this source made at `nowTick` (RFC 3550 6.4.1): the
  // middle 32 bits of its last SR's NTP time, and the delay since that SR arrived, measured on
  // our own tick. Both 0 before any SR.
  void ReportTimes(DWORD nowTick, DWORD* lsr, DWORD* dlsr) const;

  // The arrival time of a packet at `nowTick` in units of a `rate` Hz RTP clock, carried on from
  // the previous packet without rounding drift (A.8 wants arrival and time stamp in one unit).
  // FALSE when there is no previous arrival at this rate to continue from.
  BOOL ArrivalInClockUnits(DWORD nowTick, DWORD rate, DWORD* arrival);

  // Fields as RFC 3550 and the filters' interfaces name them.
  DWORD ssrc;
  BYTE valid;    // the first RTP packet of this SSRC has started its sequence state
  BYTE sender;   // counts among the senders (the local record: we_sent)
  BYTE member;   // counts among the members
  BYTE initial;  // no RTCP heard from it yet (the local record: none sent yet)
  BYTE hold;     // local record: the host's hold on ending a session before its first report
  DWORD lastRtcpTime;  // tick of its last RTCP compound (local: the last one sent)
  DWORD lastRtpTime;   // tick of its last counted RTP packet (local: the last one sent)
  LONG reportBlockCount;
  BYTE sdesCount;
  BYTE sdesTypes[kMaxSdesItems];
  BYTE sdesLengths[kMaxSdesItems];
  char sdesTexts[kMaxSdesItems][kSdesTextBytes];  // zero-filled behind the text
  RtpSourceState sequence;
  RtcpSenderInfo lastSenderReport;  // received from it (local: sent)
  RtcpReportBlock reportBlocks[kMaxReportBlocks];

  // What the RFC's rules need beyond the fields above.
  BOOL heardRtcp;         // lastRtcpTime holds a time
  BOOL heardRtp;          // lastRtpTime holds a time
  BOOL heardAnyRtp;       // lastPacketTime holds a time
  DWORD lastPacketTime;   // tick of its last RTP packet, counted or not (probation time-out)
  BOOL haveSenderReport;  // lastSenderReport and senderReportTime hold an SR received
  DWORD senderReportTime; // tick at which that SR arrived
  BOOL haveRoundTrip;
  DWORD roundTrip;        // 16.16 seconds, from its last report block about us (RFC 3550 6.4.1)

 private:
  DWORD m_arrivalRate = 0;
  DWORD m_arrivalTick = 0;
  DWORD m_arrivalUnits = 0;
  ULONGLONG m_arrivalRemainder = 0;
};

class c_database final : public CRtpParticipant {
 public:
  using CRtpParticipant::CRtpParticipant;
};

class cDOVLSend_database final : public CRtpParticipant {
 public:
  using CRtpParticipant::CRtpParticipant;
};
