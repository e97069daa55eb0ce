/*
 * Collects bytes and frame ends until at least a second has passed, stores the two rates in rings
 * and averages the filled entries. One lock covers the settings, rings and averages, so the host
 * can read while packets arrive. The averages change only when a window closes or the statistics
 * are cleared.
 */
#include "rtp/handlers/core/rph_statistics.h"

HRESULT CRphStatistics::PutWindows(LONG windows) {
  if (windows < 0 || windows > kMaxWindows) return E_FAIL;
  CAutoLock guard(&lock_);
  windows_ = windows;
  if (windows == 0) ClearLocked();
  // A smaller count than the rings hold: the entries beyond it are no longer averaged.
  if (fill_ > windows_) fill_ = windows_;
  if (index_ >= windows_) index_ = 0;
  return S_OK;
}

LONG CRphStatistics::Windows() {
  CAutoLock guard(&lock_);
  return windows_;
}

void CRphStatistics::Reset() {
  CAutoLock guard(&lock_);
  ClearLocked();
}

void CRphStatistics::ClearLocked() {
  index_ = 0;
  fill_ = 0;
  open_ = false;
  bytes_ = 0;
  frames_ = 0;
  averageFrameRate_ = 0;
  averageBitRate_ = 0;
}

void CRphStatistics::Update(DWORD now, LONG bytes, bool endsFrame) {
  CAutoLock guard(&lock_);
  // Leaving here with 0 windows also keeps the modulo and the averages below from dividing by
  // zero.
  if (windows_ == 0) return;
  if (!open_) {
    if (!endsFrame) return;
    open_ = true;
    start_ = now;
    bytes_ = bytes;
    frames_ = 1;
    return;
  }
  bytes_ += bytes;
  if (endsFrame) ++frames_;
  // The unsigned difference stays right when the millisecond tick wraps past 2^32.
  const DWORD elapsed = now - start_;
  if (elapsed < 1000) return;
  const double seconds = elapsed / 1000.0;
  frameRates_[index_] = static_cast<float>(frames_ / seconds);
  // For example, 128000 bytes in 1000 ms give 128000 * 8 / 1024 = 1000.
  bitRates_[index_] = static_cast<LONG>(bytes_ * 8 / 1024.0 / seconds);
  if (fill_ < windows_) ++fill_;
  index_ = (index_ + 1) % windows_;
  double rateSum = 0;
  LONGLONG bitSum = 0;
  for (int i = 0; i < fill_; ++i) {
    rateSum += frameRates_[i];
    bitSum += bitRates_[i];
  }
  averageFrameRate_ = static_cast<float>(rateSum / fill_);
  averageBitRate_ = static_cast<LONG>(bitSum / fill_);
  bytes_ = 0;
  frames_ = 0;
  start_ = now;
}

float CRphStatistics::FrameRate() {
  CAutoLock guard(&lock_);
  return averageFrameRate_;
}

LONG CRphStatistics::BitRate() {
  CAutoLock guard(&lock_);
  return averageBitRate_;
}
