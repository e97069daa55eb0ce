// Where a packet's sequence number stands against the last one delivered, in the two forms the
// handlers use (video: MPEG-4 and H.264; audio: G.726), and the RFC 3550 / RFC 1982 order of
// 16-bit sequence numbers across 65535 -> 0.
#pragma once

#include <windows.h>

enum RphSequenceClass : LONG {
  kRphNext = 0,       // the one after the last (or the first of all)
  kRphInvalid = -1,   // a repeat, or just behind the last
  kRphDisorder = -2,  // ahead within the window (or far behind, video form): hold it
  kRphSkip = -3,      // beyond the window: the packets between are lost
};

constexpr LONG kRphNoSequence = -1;  // no packet delivered yet

// `last` is kRphNoSequence or 0..65535; `window` 1..32767.
LONG CompareVideoSequence(LONG last, WORD current, LONG window);
LONG CompareAudioSequence(LONG last, WORD current, LONG window);

// True when `a` comes before `b` in sequence order: b - a taken modulo 2^16 lies in 1..32767.
inline bool SequenceBefore(WORD a, WORD b) { return static_cast<short>(static_cast<WORD>(b - a)) > 0; }
inline WORD NextSequence(LONG last) { return static_cast<WORD>(last + 1); }
