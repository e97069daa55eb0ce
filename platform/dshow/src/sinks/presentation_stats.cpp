/*
 * Keeps running sums as frames are drawn and derives the frame rate, jitter and sync figures from
 * them on request, so no history of frames is stored. OnDrawn feeds two sets of moments in
 * milliseconds, one for the gaps between frames and one for the sync offsets.
 */
#include "sinks/presentation_stats.h"

#include <cmath>

namespace lumora::sinks {
namespace {

constexpr double kUnitsPerMs = 10000.0;
constexpr double kUnitsPerSecond = 10000000.0;

int Rounded(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

void PresentationStats::Moments::Add(double v) {
  ++count;
  sum += v;
  sumSquares += v * v;
}

double PresentationStats::Moments::Mean() const { return count == 0 ? 0.0 : sum / count; }

double PresentationStats::Moments::Deviation() const {
  if (count < 2) return 0.0;
  const double mean = Mean();
  // With nearly equal values, rounding can leave this slightly below zero, hence the test before
  // the square root.
  const double variance = sumSquares / count - mean * mean;
  return variance > 0 ? std::sqrt(variance) : 0.0;
}

void PresentationStats::OnDrawn(int64_t presentedAt, bool timed, int64_t syncOffset) {
  if (drawn_ == 0) {
    firstAt_ = presentedAt;
  } else {
    intervalsMs_.Add(static_cast<double>(presentedAt - lastAt_) / kUnitsPerMs);
  }
  lastAt_ = presentedAt;
  ++drawn_;
  if (timed) syncOffsetsMs_.Add(static_cast<double>(syncOffset) / kUnitsPerMs);
}

int PresentationStats::AvgFrameRate() const {
  const int64_t span = lastAt_ - firstAt_;
  if (drawn_ < 2 || span <= 0) return 0;
  // Frames are one more than the intervals between them: 31 frames spanning one second give 30 *
  // 100 = 3000.
  return Rounded((drawn_ - 1) * 100.0 * kUnitsPerSecond / static_cast<double>(span));
}

int PresentationStats::Jitter() const { return Rounded(intervalsMs_.Deviation()); }

int PresentationStats::AvgSyncOffset() const { return Rounded(syncOffsetsMs_.Mean()); }

int PresentationStats::DevSyncOffset() const { return Rounded(syncOffsetsMs_.Deviation()); }

}  // namespace lumora::sinks
