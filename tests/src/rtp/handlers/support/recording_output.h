// Where the handlers' engines deliver in the tests: an IRphOutput over a real memory
// allocator that records every sample delivered (bytes, times, flags), and can refuse
// deliveries or hold them until the test lets them go.
#pragma once

#include <streams.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "rtp/handlers/core/rph_output.h"

namespace rphtest {

struct RecordedSample {
  std::vector<uint8_t> data;
  bool timeSet = false;
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  bool syncPoint = false;
  bool discontinuity = false;
};

class RecordingOutput : public IRphOutput {
 public:
  explicit RecordingOutput(LONG buffers = 4, LONG bufferBytes = 0x200004);
  ~RecordingOutput();

  HRESULT GetDeliveryBuffer(IMediaSample** sample) override;
  HRESULT Deliver(IMediaSample* sample) override;

  // GetDeliveryBuffer fails at once, rather than waiting, while every buffer is out.
  void FailWhenNoBufferIsFree() { noWait_ = true; }
  // What Deliver answers (S_OK by default); the sample is recorded only when it succeeds.
  void SetDeliverResult(HRESULT result);
  // Called with each sample handed to Deliver, before its answer (on the delivering thread).
  void SetOnDeliver(std::function<void(IMediaSample*)> onDeliver);
  // While held, Deliver waits (the worker stays inside it) until Release.
  void Hold();
  void Release();
  bool WaitForDeliveries(int count, DWORD timeoutMs);
  int DeliveriesInside() const;  // how many Deliver calls are inside at once, at most so far

  std::vector<RecordedSample> Samples() const;
  size_t Count() const;
  void Clear();

 private:
  IMemAllocator* allocator_ = nullptr;
  bool noWait_ = false;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<RecordedSample> samples_;
  HRESULT result_ = S_OK;
  std::function<void(IMediaSample*)> onDeliver_;
  bool held_ = false;
  int inside_ = 0;
  int mostInside_ = 0;
  int attempts_ = 0;
};

}  // namespace rphtest
