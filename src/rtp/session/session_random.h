// The RTP filters' random numbers: the suffixes of their named timers and the local SSRC, from
// the module's shared random source, drawn under the system-wide mutex "get_random" (waited for
// up to 100 ms) so that filters of other processes that draw at the same moment queue behind
// each other.
#pragma once

#include <windows.h>

// A 32-bit random number; 0 when the mutex cannot be had within 100 ms.
DWORD DrawSessionRandom();

// A waitable timer (auto-reset) named by `format` ("RECEIVER_TIMER_%X") with a random suffix
// that no timer of the process holds yet: a name that already exists is drawn again, so that
// two filters never share one timer. nullptr when no timer could be made.
HANDLE CreateUniqueNamedTimer(LPCSTR format);
