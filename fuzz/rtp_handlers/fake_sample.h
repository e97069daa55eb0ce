// A media sample of the fuzz targets' own: a buffer of a fixed size with the properties the
// handlers set, checked on delivery (a data length within the buffer).
#pragma once

#include <streams.h>

#include <cstdlib>
#include <vector>

#include "rtp/handlers/core/rph_output.h"

namespace rph_fuzz {

class FakeSample final : public IMediaSample {
 public:
  explicit FakeSample(LONG size) : buffer_(static_cast<size_t>(size)) {}
  STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override { return --references_; }
  STDMETHODIMP GetPointer(BYTE** buffer) override {
    *buffer = buffer_.data();
    return S_OK;
  }
  STDMETHODIMP_(LONG) GetSize() override { return static_cast<LONG>(buffer_.size()); }
  STDMETHODIMP GetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return VFW_E_SAMPLE_TIME_NOT_SET; }
  STDMETHODIMP SetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return S_OK; }
  STDMETHODIMP IsSyncPoint() override { return S_OK; }
  STDMETHODIMP SetSyncPoint(BOOL) override { return S_OK; }
  STDMETHODIMP IsPreroll() override { return S_FALSE; }
  STDMETHODIMP SetPreroll(BOOL) override { return S_OK; }
  STDMETHODIMP_(LONG) GetActualDataLength() override { return length_; }
  STDMETHODIMP SetActualDataLength(LONG length) override {
    if (length < 0 || length > GetSize()) std::abort();
    length_ = length;
    return S_OK;
  }
  STDMETHODIMP GetMediaType(AM_MEDIA_TYPE**) override { return S_FALSE; }
  STDMETHODIMP SetMediaType(AM_MEDIA_TYPE*) override { return S_OK; }
  STDMETHODIMP IsDiscontinuity() override { return S_FALSE; }
  STDMETHODIMP SetDiscontinuity(BOOL) override { return S_OK; }
  STDMETHODIMP GetMediaTime(LONGLONG*, LONGLONG*) override { return VFW_E_MEDIA_TIME_NOT_SET; }
  STDMETHODIMP SetMediaTime(LONGLONG*, LONGLONG*) override { return S_OK; }

 private:
  std::vector<BYTE> buffer_;
  LONG length_ = 0;
  ULONG references_ = 1;
};

// Hands out the one sample; a stream-variant descriptor's frame copy is freed as a receiver
// that took the sample would, or left to the handler when `refuse` is set.
class FakeOutput final : public IRphOutput {
 public:
  explicit FakeOutput(bool streamVariant) : streamVariant_(streamVariant) {}
  HRESULT GetDeliveryBuffer(IMediaSample** sample) override {
    sample_.AddRef();
    *sample = &sample_;
    return S_OK;
  }
  HRESULT Deliver(IMediaSample* sample) override;
  bool refuse = false;

 private:
  FakeSample sample_{0x200004};
  bool streamVariant_;
};

}  // namespace rph_fuzz
