// Reading an RTCP compound packet: the validity checks of RFC 3550 appendix A.2 and the
// contents the session takes from it, all bounded by the datagram.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include "rtp/session/rtcp_packet.h"
#include "rtp/session/rtp_source_state.h"

enum class RtcpCompoundCheck {
  kValid,
  kTooShort,        // no room for a report's header and SSRC
  kBadFirstPacket,  // the first packet is not an SR or RR of version 2 without padding, or is
                    // shorter than its fixed part
  kBadVersion,      // a later packet's version is not 2
  kPaddingNotLast,  // the padding bit on a packet other than the last
  kBadPadding,      // the last packet's padding count is 0 or longer than the packet
  kLengthMismatch,  // the packets' lengths do not add up to the datagram
};

struct RtcpSdesItemView {
  DWORD ssrc;  // of the chunk
  BYTE type;
  BYTE length;
  const BYTE* text;  // inside the datagram, not terminated
};

struct RtcpAppView {
  DWORD ssrc;
  BYTE subtype;
  BYTE name[4];
  const BYTE* data;  // inside the datagram
  size_t length;
};

// What a valid compound carries. Pointers point into the datagram.
struct RtcpCompoundView {
  BYTE firstType;  // 200 or 201
  DWORD ssrc;      // of the first packet: the compound's sender
  BOOL hasSenderInfo;
  RtcpSenderInfo senderInfo;
  // The first packet's report blocks that lie inside it, in the records' host-order form.
  int blockCount;
  RtcpReportBlock blocks[kRtcpMaxBlocksPerReport];
  // Every item of every chunk of the SDES packets, in order.
  std::vector<RtcpSdesItemView> sdesItems;
  // The first BYE packet: its SSRCs and reason.
  BOOL hasBye;
  std::vector<DWORD> byeSsrcs;
  const BYTE* byeReason;
  BYTE byeReasonLength;
  std::vector<RtcpAppView> apps;
  int packetCount;
};

// A.2 only.
RtcpCompoundCheck ValidateRtcpCompound(const BYTE* data, size_t length);
// A.2, then the contents into *view (cleared first); a packet's parts that would run past its
// end are not taken.
RtcpCompoundCheck ParseRtcpCompound(const BYTE* data, size_t length, RtcpCompoundView* view);
