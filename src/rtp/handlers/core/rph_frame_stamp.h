// The time a video handler's sample carries: the RTP time (time-stamp enable on, counter mode
// 0), or else a frame counter 1..999 that counts on with each sample; and the stamp the
// data blocks handed to the host's sink carry with that sample.
#pragma once

#include <windows.h>

#include <streams.h>

#include <atomic>

class CRphCore;

class CRphFrameStamp {
 public:
  static constexpr LONG kLastCount = 999;

  void PutTimeStampEnable(LONG value) { timeStampEnable_.store(value, std::memory_order_relaxed); }
  void PutCounterMode(LONG value) { counterMode_.store(value, std::memory_order_relaxed); }
  bool CounterMode() const { return counterMode_.load(std::memory_order_relaxed) == 1; }
  void ResetCounter() { counter_.store(1, std::memory_order_relaxed); }
  // The counter counts on without a sample (1..999, then 1 again).
  LONG CountOn();

  // Stamps `sample` from the RTP time stamp `timestamp` (extended past 2^32) in the core's
  // mode and scale, or with the counter; returns the data blocks' stamp: the low 32 bits of
  // scale / 0.009 x the time stamp, or the counter.
  LONG Stamp(IMediaSample* sample, const CRphCore& core, LONGLONG timestamp);

 private:
  std::atomic<LONG> timeStampEnable_{0};
  std::atomic<LONG> counterMode_{0};
  std::atomic<LONG> counter_{1};  // the worker's, at every sample
};
