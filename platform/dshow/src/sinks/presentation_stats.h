// The counters behind a renderer's IQualProp, kept apart from the filter so they can be fed
// and checked with made-up times. Not thread-safe: the renderer holds its own lock.
#pragma once

#include <cstdint>

namespace lumora::sinks {

class PresentationStats {
 public:
  // Times are in 100-nanosecond units. `presentedAt` is any monotonic time base (the renderer
  // uses the system's); `syncOffset` is presentation time minus due time on the graph clock
  // and counts only for timed samples.
  void OnDrawn(int64_t presentedAt, bool timed, int64_t syncOffset);
  void OnDropped() { ++dropped_; }
  void Reset() { *this = PresentationStats(); }

  // IQualProp's values as the Windows video renderer reports them: frames drawn and dropped
  // since streaming began, frames per second times 100, and in milliseconds the standard
  // deviation of the time between frames (jitter), the mean of the sync offsets and their
  // standard deviation.
  int FramesDrawn() const { return drawn_; }
  int FramesDropped() const { return dropped_; }
  int AvgFrameRate() const;
  int Jitter() const;
  int AvgSyncOffset() const;
  int DevSyncOffset() const;

 private:
  struct Moments {
    int64_t count = 0;
    double sum = 0;
    double sumSquares = 0;
    void Add(double v);
    double Mean() const;
    double Deviation() const;
  };

  int drawn_ = 0;
  int dropped_ = 0;
  int64_t firstAt_ = 0;
  int64_t lastAt_ = 0;
  Moments intervalsMs_;
  Moments syncOffsetsMs_;
};

}  // namespace lumora::sinks
