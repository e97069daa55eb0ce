// The insides of the renderer stand-ins. The streaming thread never takes the filter lock:
// it reads the state from atomics the state changes update before they ring `wake`, so a
// Stop that holds the filter lock can wait for a Receive in progress to leave.
#pragma once

#include <dshow_sinks.h>

#include "sinks/presentation_stats.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace lumora::sinks {

struct ClockedRenderer::Timing {
  explicit Timing(LONG lateLimitMs);
  ~Timing();

  HANDLE wake;    // manual reset: the state changed or a flush began; a waiting Receive looks again
  HANDLE advise;  // auto reset: signalled by the clock's AdviseTime
  HANDLE cued;    // manual reset: paused with a sample (or the end of the stream) in hand

  std::atomic<FILTER_STATE> state{State_Stopped};
  std::atomic<REFERENCE_TIME> start{0};
  std::atomic<bool> flushing{false};
  std::atomic<bool> synchronized{true};
  std::atomic<LONG> lateLimitMs;

  std::mutex clockLock;
  IReferenceClock* clock = nullptr;  // the clock of the current run, one reference

  mutable std::mutex statsLock;
  mutable std::condition_variable statsChanged;
  PresentationStats stats;
  int processed = 0;  // presented or dropped since streaming began

  void SetClock(IReferenceClock* newClock);
  IReferenceClock* TakeClockReference();
};

class ClockedRenderer::Pin : public CRenderedInputPin {
 public:
  Pin(ClockedRenderer* renderer, HRESULT* phr);

  HRESULT CheckMediaType(const CMediaType* type) override;
  STDMETHODIMP Receive(IMediaSample* pSample) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;

 private:
  ClockedRenderer* renderer_;
};

}  // namespace lumora::sinks
