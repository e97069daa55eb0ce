// RTCP packet types, SDES item types and the sender information of a sender report
// (RFC 3550 6.4 to 6.7).
#pragma once

#include <windows.h>

enum RtcpPacketType : BYTE {
  kRtcpSenderReport = 200,
  kRtcpReceiverReport = 201,
  kRtcpSourceDescription = 202,
  kRtcpBye = 203,
  kRtcpApp = 204,
};

enum RtcpSdesType : BYTE {
  kSdesEnd = 0,
  kSdesCname = 1,
  kSdesName = 2,
  kSdesEmail = 3,
  kSdesPhone = 4,
  kSdesLocation = 5,
  kSdesTool = 6,
  kSdesNote = 7,
  kSdesPriv = 8,
};

// The report count of an SR or RR has five bits.
constexpr int kRtcpMaxBlocksPerReport = 31;
constexpr DWORD kRtcpHeaderBytes = 4;
constexpr DWORD kRtcpReceiverReportBytes = 8;   // header and SSRC
constexpr DWORD kRtcpSenderReportBytes = 28;    // header, SSRC and the sender information
constexpr DWORD kRtcpReportBlockBytes = 24;

// An SR's sender information in host order, the five words in their wire order; the
// participant records keep the last one received (or, for the local one, sent).
struct RtcpSenderInfo {
  DWORD ntpSeconds;
  DWORD ntpFraction;
  DWORD rtpTimestamp;
  DWORD packetCount;
  DWORD octetCount;
};
static_assert(sizeof(RtcpSenderInfo) == 20, "five 32-bit words");
