// A renderer-like sink (CBaseFilter + CRenderedInputPin) that records what it receives:
// each sample's first byte, length, times, media times, flags and attached media type, end
// of stream and flushes. It can state allocator requirements and can offer an allocator of
// its own that attaches a new media type to the next sample it hands out (a dynamic format
// change as renderers make one).
#pragma once

#include <streams.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace lumora::test {

struct ReceivedSample {
  BYTE firstByte = 0;
  LONG length = 0;
  HRESULT timeResult = E_FAIL;
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  HRESULT mediaTimeResult = E_FAIL;
  LONGLONG mediaStart = 0;
  LONGLONG mediaStop = 0;
  bool syncPoint = false;
  bool discontinuity = false;
  bool preroll = false;
  bool typeAttached = false;
  GUID attachedSubtype = GUID_NULL;
};

// An allocator that puts `pending` on the next sample it hands out.
class TypeAttachingAllocator : public CMemAllocator {
 public:
  TypeAttachingAllocator(HRESULT* phr);
  STDMETHODIMP GetBuffer(IMediaSample** ppBuffer, REFERENCE_TIME* pStartTime, REFERENCE_TIME* pEndTime,
                         DWORD dwFlags) override;
  void AttachToNextSample(const CMediaType& mt);

 private:
  std::mutex lock_;
  std::optional<CMediaType> pending_;
};

class TestSink;

class TestSinkPin : public CRenderedInputPin {
 public:
  TestSinkPin(TestSink* filter, CCritSec* lock, HRESULT* phr);
  ~TestSinkPin();

  HRESULT CheckMediaType(const CMediaType* pmt) override;
  STDMETHODIMP Receive(IMediaSample* pSample) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;
  STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES* pProps) override;
  STDMETHODIMP GetAllocator(IMemAllocator** ppAllocator) override;

  std::optional<ALLOCATOR_PROPERTIES> requirements;
  TypeAttachingAllocator* ownAllocator = nullptr;  // held; offered by GetAllocator when set

 private:
  TestSink* sink_;
};

class TestSink : public CBaseFilter {
 public:
  TestSink();
  ~TestSink();

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;
  IPin* InputPin() { return static_cast<IPin*>(pin_); }
  TestSinkPin* Pin() { return pin_; }

  // Before connecting: state requirements; offer an own allocator.
  void RequireAllocator(const ALLOCATOR_PROPERTIES& props) { pin_->requirements = props; }
  TypeAttachingAllocator* UseOwnAllocator();

  std::vector<ReceivedSample> Samples();
  int EndOfStreamCount();
  int FlushCount();
  bool WaitForSamples(size_t count, std::chrono::milliseconds timeout);
  bool WaitForEndOfStream(int count, std::chrono::milliseconds timeout);
  void Record(IMediaSample* sample);
  void RecordEndOfStream();
  void RecordFlush();

 private:
  CCritSec filterLock_;
  TestSinkPin* pin_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<ReceivedSample> samples_;
  int endOfStream_ = 0;
  int flushes_ = 0;
};

}  // namespace lumora::test
