// Sample times made from RTP time stamps, in the handlers' three time-stamp modes, and the
// unwrapping of the 32-bit RTP time stamp so that times keep rising when it passes 2^32.
#pragma once

#include <windows.h>

#include <streams.h>

enum RphTimeStampMode : LONG {
  kRphTimeRaw = 1,       // start = time stamp x scale, low 32 bits
  kRphTime100ns = 2,     // start = scale / 0.009 x time stamp: 90 kHz ticks in 100-ns units
  kRphTimeNone = 3,      // no sample times
};

struct RphSampleTime {
  enum Action { kSet, kClear, kLeave } action = kLeave;
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
};

// `timestamp` is the RTP time stamp extended past 32 bits (CRtpTimestampUnwrapper); mode 1
// keeps the low 32 bits of its product as it always did.
RphSampleTime ComputeRphSampleTime(LONG mode, double scale, LONGLONG timestamp);

// Applies `time` to `sample`; returns the start the caller remembers (0 when cleared or left).
REFERENCE_TIME ApplyRphSampleTime(IMediaSample* sample, const RphSampleTime& time);

// RFC 3550 5.1: the time stamp wraps modulo 2^32; a packet's distance from the one before is
// taken as a signed 32-bit difference, so a jump forward over the wrap continues the count
// and a packet a little behind stays behind. The first time stamp is taken as it is; the
// count never goes below 0.
class CRtpTimestampUnwrapper {
 public:
  LONGLONG Unwrap(DWORD timestamp);
  void Reset() { started_ = false; }

 private:
  bool started_ = false;
  LONGLONG last_ = 0;
};

// Milliseconds of the 90 kHz RTP clock in 64-bit arithmetic (ts x 1000 overflows 32 bits).
inline LONGLONG RtpVideoMilliseconds(LONGLONG timestamp) { return timestamp * 1000 / 90000; }
