// A source filter (CSource + CSourceStream) that delivers a fixed number of frames, each
// filled with its index, timed [i * duration, (i + 1) * duration), with media times [i, i+1],
// sync points on even frames, a discontinuity on the first and preroll on the second; then
// it ends the stream
// (FillBuffer S_FALSE). Its pin also answers IMediaSeeking with a known duration, so the
// position pass-through of a downstream filter can be seen forwarding to it.
#pragma once

#include <streams.h>

#include <atomic>

namespace lumora::test {

constexpr LONGLONG kSourceDuration = 123456789;

struct SourceOptions {
  int frames = 5;
  LONG buffers = 2;
  bool subtypeRgb32 = false;
};

class TestSource;

class TestSourcePin : public CSourceStream, public IMediaSeeking {
 public:
  TestSourcePin(HRESULT* phr, TestSource* filter, const SourceOptions& options);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
  HRESULT FillBuffer(IMediaSample* pSample) override;
  HRESULT OnThreadCreate() override;

  int FramesFilled() const { return next_; }

  // IMediaSeeking: a duration and capabilities; positioning is not supported.
  STDMETHODIMP GetCapabilities(DWORD* pCapabilities) override;
  STDMETHODIMP CheckCapabilities(DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP IsFormatSupported(const GUID* pFormat) override;
  STDMETHODIMP QueryPreferredFormat(GUID*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTimeFormat(GUID*) override { return E_NOTIMPL; }
  STDMETHODIMP IsUsingTimeFormat(const GUID*) override { return E_NOTIMPL; }
  STDMETHODIMP SetTimeFormat(const GUID*) override { return E_NOTIMPL; }
  STDMETHODIMP GetDuration(LONGLONG* pDuration) override;
  STDMETHODIMP GetStopPosition(LONGLONG*) override { return E_NOTIMPL; }
  STDMETHODIMP GetCurrentPosition(LONGLONG*) override { return E_NOTIMPL; }
  STDMETHODIMP ConvertTimeFormat(LONGLONG*, const GUID*, LONGLONG, const GUID*) override { return E_NOTIMPL; }
  STDMETHODIMP SetPositions(LONGLONG*, DWORD, LONGLONG*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetPositions(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
  STDMETHODIMP GetAvailable(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
  STDMETHODIMP SetRate(double) override { return E_NOTIMPL; }
  STDMETHODIMP GetRate(double*) override { return E_NOTIMPL; }
  STDMETHODIMP GetPreroll(LONGLONG*) override { return E_NOTIMPL; }

 private:
  SourceOptions options_;
  std::atomic<int> next_{0};
};

class TestSource : public CSource {
 public:
  explicit TestSource(const SourceOptions& options = SourceOptions());
  TestSourcePin* Pin() { return pin_; }
  IPin* OutputPin() { return static_cast<IPin*>(pin_); }

 private:
  TestSourcePin* pin_;  // owned by CSource
};

}  // namespace lumora::test
