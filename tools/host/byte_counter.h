// A pass-through filter the host puts right behind a receiver: every sample goes on unchanged,
// its bytes counted, so that the host's figures are what reached its graph.
#pragma once

#include <streams.h>

#include <atomic>

class ByteCounter : public CTransInPlaceFilter {
 public:
  ByteCounter();

  unsigned long long Bytes() const { return bytes_; }
  unsigned long long Samples() const { return samples_; }

  HRESULT CheckInputType(const CMediaType*) override { return S_OK; }
  HRESULT Transform(IMediaSample* sample) override;

 private:
  std::atomic<unsigned long long> bytes_{0};
  std::atomic<unsigned long long> samples_{0};
};
