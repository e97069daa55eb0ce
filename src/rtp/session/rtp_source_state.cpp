#include "rtp/session/rtp_source_state.h"

void InitSequence(RtpSourceState* state, WORD seq) {
  state->base_seq = seq;
  state->max_seq = seq;
  state->bad_seq = kRtpSeqMod + 1;  // so that seq == bad_seq is false
  state->cycles = 0;
  state->received = 0;
  state->received_prior = 0;
  state->expected_prior = 0;
}

void StartProbation(RtpSourceState* state, WORD seq) {
  *state = RtpSourceState{};
  InitSequence(state, seq);
  state->max_seq = static_cast<WORD>(seq - 1);
  state->probation = kRtpMinSequential;
}

BOOL UpdateSequence(RtpSourceState* state, WORD seq) {
  const WORD udelta = static_cast<WORD>(seq - state->max_seq);

  // A source is valid only after MIN_SEQUENTIAL packets in sequence.
  if (state->probation != 0) {
    if (seq == static_cast<WORD>(state->max_seq + 1)) {
      state->probation--;
      state->max_seq = seq;
      if (state->probation == 0) {
        InitSequence(state, seq);
        state->received++;
        return TRUE;
      }
    } else {
      state->probation = kRtpMinSequential - 1;
      state->max_seq = seq;
    }
    return FALSE;
  }
  if (udelta < kRtpMaxDropout) {
    // In order, with a permissible gap; a smaller number means it wrapped.
    if (seq < state->max_seq) state->cycles += kRtpSeqMod;
    state->max_seq = seq;
  } else if (udelta <= kRtpSeqMod - kRtpMaxMisorder) {
    // A very large jump: two sequential packets after it mean the source restarted (a new
    // sender without changing its SSRC); a lone one is not counted.
    if (seq == state->bad_seq) {
      InitSequence(state, seq);
    } else {
      state->bad_seq = (seq + 1u) & (kRtpSeqMod - 1);
      return FALSE;
    }
  } else {
    // A duplicate or a packet out of order by up to MAX_MISORDER.
  }
  state->received++;
  return TRUE;
}

void UpdateJitter(RtpSourceState* state, DWORD arrival, DWORD timestamp, BOOL firstPacket) {
  const DWORD transit = arrival - timestamp;
  if (!firstPacket) {
    LONG d = static_cast<LONG>(transit - state->transit);
    const DWORD magnitude = d < 0 ? 0u - static_cast<DWORD>(d) : static_cast<DWORD>(d);
    // J += (|D| - J) / 16, kept scaled by 16 so that the division is a shift.
    state->jitter += magnitude - ((state->jitter + 8) >> 4);
  }
  state->transit = transit;
}

void BuildReportBlock(RtpSourceState* state, DWORD lsr, DWORD dlsr, RtcpReportBlock* block) {
  const DWORD extendedMax = state->cycles + state->max_seq;
  const DWORD expected = extendedMax - state->base_seq + 1;

  // Cumulative loss, negative with duplicates, clamped to the 24-bit signed field.
  LONGLONG lost = static_cast<LONGLONG>(expected) - static_cast<LONGLONG>(state->received);
  if (lost > 0x7FFFFF) lost = 0x7FFFFF;
  if (lost < -0x800000) lost = -0x800000;

  const DWORD expectedInterval = expected - state->expected_prior;
  const DWORD receivedInterval = state->received - state->received_prior;
  state->expected_prior = expected;
  state->received_prior = state->received;
  const LONG lostInterval = static_cast<LONG>(expectedInterval - receivedInterval);
  DWORD fraction = 0;
  if (expectedInterval != 0 && lostInterval > 0) {
    fraction = static_cast<DWORD>((static_cast<ULONGLONG>(lostInterval) << 8) / expectedInterval);
    if (fraction > 255) fraction = 255;  // all lost would be 256, which 8 bits cannot hold
  }

  block->lost = ((static_cast<DWORD>(lost) & 0xFFFFFFu) << 8) | (fraction & 0xFF);
  block->extendedMax = extendedMax;
  block->jitter = state->jitter >> 4;
  block->lsr = lsr;
  block->dlsr = dlsr;
}
