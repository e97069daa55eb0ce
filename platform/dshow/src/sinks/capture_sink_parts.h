// The capture sink's insides: what it records (under its own lock, so tests read it while
// samples arrive), its input pin and the allocator it can offer.
#pragma once

#include <dshow_sinks.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace lumora::sinks {

struct CaptureSink::Record {
  mutable std::mutex lock;
  mutable std::condition_variable changed;

  std::vector<CMediaType> accepted;  // empty: any type
  bool formatChangeAccepted = true;
  DWORD delayMs = 0;
  AllocatorMode mode = AllocatorMode::ClassLibraryDefault;
  LONG buffers = 0;
  LONG bufferSize = 0;

  std::vector<CapturedSample> samples;
  std::vector<CaptureEvent> events;
  int endOfStream = 0;
  int beginFlush = 0;
  int endFlush = 0;
  IReferenceClock* runClock = nullptr;  // one reference while running
  REFERENCE_TIME runStart = 0;
  bool negotiated = false;
  bool ownAllocator = false;
  ALLOCATOR_PROPERTIES allocatorProperties{};

  void AddEvent(const CaptureEvent& event);
  // Stream time now, when running with a clock.
  bool StreamTimeLocked(REFERENCE_TIME& now) const;
};

// A memory allocator that grants at least a chosen count and size, and can attach a media
// type to the next buffer it hands out.
class CaptureSink::Allocator : public CMemAllocator {
 public:
  explicit Allocator(HRESULT* phr);
  ~Allocator() override;

  void SetMinimum(LONG buffers, LONG bufferSize);
  void AttachToNextBuffer(const AM_MEDIA_TYPE& type);

  STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual) override;
  STDMETHODIMP GetBuffer(IMediaSample** ppBuffer, REFERENCE_TIME* pStartTime, REFERENCE_TIME* pEndTime,
                         DWORD dwFlags) override;

 private:
  std::mutex lock_;
  LONG minBuffers_ = 0;
  LONG minSize_ = 0;
  std::unique_ptr<CMediaType> pending_;
};

class CaptureSink::Pin : public CRenderedInputPin {
 public:
  Pin(CaptureSink* sink, HRESULT* phr);
  ~Pin() override;

  HRESULT CheckMediaType(const CMediaType* type) override;
  HRESULT GetMediaType(int position, CMediaType* type) override;
  STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* pmt) override;

  STDMETHODIMP Receive(IMediaSample* pSample) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;

  STDMETHODIMP GetAllocator(IMemAllocator** ppAllocator) override;
  STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES* pProps) override;
  STDMETHODIMP NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly) override;

  HRESULT Active() override;
  HRESULT Inactive() override;

  // Made on first need, kept (with one reference) for the pin's life.
  Allocator* OwnAllocator();

 private:
  CapturedSample Describe(IMediaSample* sample);

  CaptureSink* sink_;
  CAMEvent unblock_;  // set while a delayed Receive must not wait: flushing or inactive
  // Cleared by Inactive before the filter's state says stopped: a delayed Receive that wakes
  // for the stop must not record its sample.
  std::atomic<bool> active_{false};
  Allocator* own_ = nullptr;
};

}  // namespace lumora::sinks
