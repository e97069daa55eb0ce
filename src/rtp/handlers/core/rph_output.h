// Where a payload handler's worker gets its output samples and delivers them: the filter's
// output pin, or a stand-in in tests and benchmarks.
#pragma once

#include <streams.h>

class IRphOutput {
 public:
  // A free sample of the output allocator (fails while the graph is stopped).
  virtual HRESULT GetDeliveryBuffer(IMediaSample** sample) = 0;
  virtual HRESULT Deliver(IMediaSample* sample) = 0;

 protected:
  ~IRphOutput() = default;
};
