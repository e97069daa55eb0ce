/*
 * Turns an unwrapped RTP time stamp into a start and stop time, and writes that result to a media
 * sample. The unwrapper carries state from packet to packet, while the other two functions depend
 * on their arguments alone.
 */
#include "rtp/handlers/core/rph_sample_time.h"

RphSampleTime ComputeRphSampleTime(LONG mode, double scale, LONGLONG timestamp) {
  RphSampleTime time;
  switch (mode) {
    case kRphTimeRaw:
      time.action = RphSampleTime::kSet;
      // With scale 1, a time stamp of 4294967396 (2^32 + 100) gives start 100.
      time.start = static_cast<REFERENCE_TIME>(static_cast<DWORD>(
          static_cast<LONGLONG>(static_cast<double>(static_cast<DWORD>(timestamp)) * scale)));
      time.stop = time.start + 1;
      break;
    case kRphTime100ns:
      time.action = RphSampleTime::kSet;
      // With scale 1, 90000 ticks give about 10,000,000 units, which is one second.
      time.start = static_cast<REFERENCE_TIME>(scale / 0.009 * static_cast<double>(timestamp));
      time.stop = time.start + 1;
      break;
    case kRphTimeNone:
      time.action = RphSampleTime::kClear;
      break;
    default:
      break;
  }
  return time;
}

REFERENCE_TIME ApplyRphSampleTime(IMediaSample* sample, const RphSampleTime& time) {
  switch (time.action) {
    case RphSampleTime::kSet: {
      REFERENCE_TIME start = time.start;
      REFERENCE_TIME stop = time.stop;
      sample->SetTime(&start, &stop);
      return start;
    }
    case RphSampleTime::kClear:
      sample->SetTime(nullptr, nullptr);
      return 0;
    case RphSampleTime::kLeave:
      break;
  }
  return 0;
}

LONGLONG CRtpTimestampUnwrapper::Unwrap(DWORD timestamp) {
  if (!started_) {
    started_ = true;
    last_ = timestamp;
    return last_;
  }
  // With last_ 4294967290 and a time stamp of 10, the unsigned difference is 16 and the count goes
  // on to 4294967306.
  const LONGLONG next = last_ + static_cast<int32_t>(timestamp - static_cast<DWORD>(last_));
  // Behind the very first time stamp across the wrap: the stamp is taken as it is, and the
  // count stays where it was.
  if (next < 0) return timestamp;
  last_ = next;
  return next;
}
