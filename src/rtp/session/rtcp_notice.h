// What the RTP/RTCP session tells its owner, and what it asks of it. The owner raises the
// notices as its filter-graph events (EC_USER+n with the two parameters).
#pragma once

#include <windows.h>

#include <evcode.h>

#include "rtp/session/participant.h"
#include "rtp/session/rtcp_packet.h"
#include "rtp/session/rtp_source_state.h"

constexpr LONG kRtcpNoticeFailure = EC_USER + 3;   // parameter 1: what failed (below)
constexpr LONG kRtcpNoticeBye = EC_USER + 4;       // SSRC, address of the reason text
constexpr LONG kRtcpNoticeCompound = EC_USER + 5;  // 0, 0: a compound built or processed
constexpr LONG_PTR kRtcpFailureInvalidCompound = 1;

class IRtcpNoticeSink {
 public:
  // Called under the owner's list lock, on the thread that made the session act. The BYE's
  // reason text is a terminated copy that stays readable only during the call: an owner that
  // hands it on for later copies it.
  virtual void RtcpNotice(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;

 protected:
  ~IRtcpNoticeSink() = default;
};

// What goes into the reports the session builds.
class IRtcpReportSource {
 public:
  // The sender information of a sender report built now (NTP and RTP time of one instant,
  // packet and octet counts). FALSE when there is none: a receiver report goes out instead.
  virtual BOOL GetSenderInfo(RtcpSenderInfo* info) = 0;
  // Whether the report built now carries report blocks (the receivers: partners are set).
  virtual BOOL WantsReportBlocks() = 0;
  // One block about `source` (its SSRC is filled in afterwards) from `state`, a copy of the
  // source's sequence state that replaces it afterwards. By default the session's own A.3
  // block; an owner that has a partner build its blocks answers here.
  virtual void MakeReportBlock(const CRtpParticipant& source, DWORD lsr, DWORD dlsr, RtpSourceState* state,
                               RtcpReportBlock* block) {
    BuildReportBlock(state, lsr, dlsr, block);
  }

 protected:
  ~IRtcpReportSource() = default;
};
