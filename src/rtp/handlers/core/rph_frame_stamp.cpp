/*
 * Gives each sample either its RTP time or a running frame number, and returns the matching stamp
 * for the data blocks. The counter moves only when it is used or CountOn is called.
 */
#include "rtp/handlers/core/rph_frame_stamp.h"

#include "rtp/handlers/core/rph_core.h"

LONG CRphFrameStamp::CountOn() {
  const LONG counter = counter_.load(std::memory_order_relaxed);
  // The value before the step is returned: 998, 999, then 1.
  counter_.store(counter < 1 || counter >= kLastCount ? 1 : counter + 1, std::memory_order_relaxed);
  return counter;
}

LONG CRphFrameStamp::Stamp(IMediaSample* sample, const CRphCore& core, LONGLONG timestamp) {
  if (counterMode_.load(std::memory_order_relaxed) == 0 && timeStampEnable_.load(std::memory_order_relaxed) != 0) {
    ApplyRphSampleTime(sample, core.SampleTimeFor(timestamp));
    return static_cast<LONG>(
        static_cast<DWORD>(static_cast<LONGLONG>(core.TimeScale() / 0.009 * static_cast<double>(timestamp))));
  }
  const LONG counter = CountOn();
  REFERENCE_TIME start = counter;
  REFERENCE_TIME stop = counter + 1;
  sample->SetTime(&start, &stop);
  return counter;
}
