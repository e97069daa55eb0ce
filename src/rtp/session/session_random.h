// The RTP filters' random numbers: the suffixes of their named timers and the local SSRC. One
// subtractive generator serves every filter of the process, drawn under the system-wide mutex
// "get_random" so that filters of other processes that draw at the same moment queue behind
// each other.
#pragma once

#include <windows.h>

// A 32-bit random number; 0 when the mutex cannot be had within 100 ms.
DWORD DrawSessionRandom();

// A waitable timer (auto-reset) named by `format` ("RECEIVER_TIMER_%X") with a random suffix
// that no timer of the process holds yet: a name that already exists is drawn again, so that
// two filters never share one timer. nullptr when no timer could be made.
HANDLE CreateUniqueNamedTimer(LPCSTR format);

// Knuth's subtractive generator (modulus 10^9, 55-word table), as the filters have always drawn
// their numbers. Not locked.
class CSubtractiveRandom {
 public:
  // A negative seed restarts the sequence from it.
  explicit CSubtractiveRandom(LONG seed) { Seed(seed); }
  void Seed(LONG seed);
  // A value in [0, 1).
  double Next();

 private:
  LONG m_table[56] = {};
  int m_next = 0;
  int m_nextPartner = 0;
};
