// Per-source reception state of RFC 3550 appendix A: sequence-number validation (A.1),
// interarrival jitter (A.8) and the reception report block made from them (A.3).
#pragma once

#include <windows.h>

// RFC 3550 A.1 constants.
constexpr DWORD kRtpMaxDropout = 3000;
constexpr DWORD kRtpMaxMisorder = 100;
constexpr DWORD kRtpMinSequential = 2;
constexpr DWORD kRtpSeqMod = 1u << 16;

// The source state in the RFC's order, ten 32-bit words: the receivers hand it across their
// report-block interface, so its layout is fixed. transit and jitter are in units of the
// payload's RTP clock, jitter scaled by 16 (A.8).
struct RtpSourceState {
  DWORD max_seq;  // 16 bits used
  DWORD cycles;   // in units of 65536
  DWORD base_seq;
  DWORD bad_seq;
  DWORD probation;
  DWORD received;
  DWORD expected_prior;
  DWORD received_prior;
  DWORD transit;
  DWORD jitter;
};
static_assert(sizeof(RtpSourceState) == 40, "ten 32-bit words");

// A reception report block as the participant records keep it, host order, six words: the
// cumulative number lost (24 bits, two's complement) above the fraction lost (low 8 bits).
struct RtcpReportBlock {
  DWORD ssrc;
  DWORD lost;
  DWORD extendedMax;
  DWORD jitter;
  DWORD lsr;
  DWORD dlsr;
};
static_assert(sizeof(RtcpReportBlock) == 24, "six 32-bit words");

inline BYTE FractionLost(const RtcpReportBlock& block) { return static_cast<BYTE>(block.lost & 0xFF); }
// The 24-bit cumulative number lost, sign-extended.
inline LONG CumulativeLost(const RtcpReportBlock& block) {
  const DWORD value = block.lost >> 8;
  return (value & 0x800000u) ? static_cast<LONG>(value | 0xFF000000u) : static_cast<LONG>(value);
}

// A.1 init_seq: the state restarts at `seq` with nothing counted.
void InitSequence(RtpSourceState* state, WORD seq);
// A.1 for a new source: init_seq, max_seq = seq - 1, probation = MIN_SEQUENTIAL.
void StartProbation(RtpSourceState* state, WORD seq);
// A.1 update_seq: TRUE when the packet is counted as received (probation passed, a step
// forward within MAX_DROPOUT, a duplicate or a packet up to MAX_MISORDER late, or the second
// of two packets after a large jump, which restarts the state).
BOOL UpdateSequence(RtpSourceState* state, WORD seq);

// A.8: `arrival` is the arrival time in the payload's clock units. `firstPacket`: only the
// transit is taken, since there is no previous transit to differ from.
void UpdateJitter(RtpSourceState* state, DWORD arrival, DWORD timestamp, BOOL firstPacket);

// A.3: the block's words after its SSRC (left to the caller), from `state`, whose
// expected_prior and received_prior move on to now. `lsr` and `dlsr` go in as given.
void BuildReportBlock(RtpSourceState* state, DWORD lsr, DWORD dlsr, RtcpReportBlock* block);
