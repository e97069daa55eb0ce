// Receive statistics: frame (or unit) rate and bit rate measured over windows of one second
// of the millisecond tick, averaged over the last 1..60 windows. Updated on the thread that
// delivers packets; the averages are read by the host.
#pragma once

#include <windows.h>

#include <streams.h>

class CRphStatistics {
 public:
  static constexpr LONG kMaxWindows = 60;

  // 0..60 (else E_FAIL); 0 also clears the statistics.
  HRESULT PutWindows(LONG windows);
  LONG Windows();
  void Reset();

  // One packet of `bytes` at tick `now`; `endsFrame` for a packet that ends a frame (a unit).
  void Update(DWORD now, LONG bytes, bool endsFrame);

  float FrameRate();
  LONG BitRate();  // kbit/s

 private:
  void ClearLocked();

  CCritSec lock_;
  LONG windows_ = 10;
  float frameRates_[kMaxWindows] = {};
  LONG bitRates_[kMaxWindows] = {};
  int index_ = 0;
  int fill_ = 0;
  bool open_ = false;
  DWORD start_ = 0;
  LONGLONG bytes_ = 0;
  LONG frames_ = 0;
  float averageFrameRate_ = 0;
  LONG averageBitRate_ = 0;
};
