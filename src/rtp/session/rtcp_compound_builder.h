// Building an RTCP compound packet (RFC 3550 6.1): a sender or receiver report with its
// report blocks, an SDES packet with the local participant's items, and a BYE when leaving.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include "rtp/session/participant.h"
#include "rtp/session/rtcp_packet.h"
#include "rtp/session/rtp_source_state.h"

struct RtcpCompoundContent {
  const CRtpParticipant* local;      // its SSRC heads every packet; its SDES items are sent
  const RtcpSenderInfo* senderInfo;  // a sender report when given, a receiver report otherwise
  const RtcpReportBlock* blocks;
  int blockCount;                    // at most 31; more are not sent
  BOOL bye;
  const char* byeReason;             // at most 255 characters are sent; nullptr is empty
};

// Writes the compound into *out, replacing what it held; returns its length in bytes.
size_t BuildRtcpCompound(const RtcpCompoundContent& content, std::vector<BYTE>* out);
