// The capture sink's input pin and allocator.
#include "sinks/capture_sink_parts.h"

#include <algorithm>

namespace lumora::sinks {

void CaptureSink::Record::AddEvent(const CaptureEvent& event) {
  events.push_back(event);
  changed.notify_all();
}

bool CaptureSink::Record::StreamTimeLocked(REFERENCE_TIME& now) const {
  REFERENCE_TIME clockNow = 0;
  if (runClock == nullptr || FAILED(runClock->GetTime(&clockNow))) return false;
  now = clockNow - runStart;
  return true;
}

// The allocator

CaptureSink::Allocator::Allocator(HRESULT* phr) : CMemAllocator(NAME("Capture sink allocator"), nullptr, phr) {}

CaptureSink::Allocator::~Allocator() = default;

void CaptureSink::Allocator::SetMinimum(LONG buffers, LONG bufferSize) {
  std::lock_guard<std::mutex> hold(lock_);
  minBuffers_ = buffers;
  minSize_ = bufferSize;
}

void CaptureSink::Allocator::AttachToNextBuffer(const AM_MEDIA_TYPE& type) {
  std::lock_guard<std::mutex> hold(lock_);
  pending_ = std::make_unique<CMediaType>(type);
}

STDMETHODIMP CaptureSink::Allocator::SetProperties(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual) {
  if (pRequest == nullptr) return E_POINTER;
  ALLOCATOR_PROPERTIES request = *pRequest;
  {
    std::lock_guard<std::mutex> hold(lock_);
    request.cBuffers = std::max(request.cBuffers, minBuffers_);
    request.cbBuffer = std::max(request.cbBuffer, minSize_);
  }
  return CMemAllocator::SetProperties(&request, pActual);
}

STDMETHODIMP CaptureSink::Allocator::GetBuffer(IMediaSample** ppBuffer, REFERENCE_TIME* pStartTime,
                                               REFERENCE_TIME* pEndTime, DWORD dwFlags) {
  const HRESULT hr = CMemAllocator::GetBuffer(ppBuffer, pStartTime, pEndTime, dwFlags);
  if (FAILED(hr)) return hr;
  std::unique_ptr<CMediaType> attach;
  {
    std::lock_guard<std::mutex> hold(lock_);
    attach = std::move(pending_);
  }
  if (attach) (*ppBuffer)->SetMediaType(attach.get());
  return hr;
}

// The pin

CaptureSink::Pin::Pin(CaptureSink* sink, HRESULT* phr)
    : CRenderedInputPin(NAME("Capture sink input"), sink, &sink->filterLock_, phr, u"In"), sink_(sink), unblock_(TRUE) {
  unblock_.Set();
}

CaptureSink::Pin::~Pin() {
  if (own_ != nullptr) own_->Release();
}

CaptureSink::Allocator* CaptureSink::Pin::OwnAllocator() {
  CAutoLock hold(m_pLock);
  if (own_ == nullptr) {
    HRESULT hr = S_OK;
    own_ = new Allocator(&hr);
    own_->AddRef();
  }
  return own_;
}

HRESULT CaptureSink::Pin::CheckMediaType(const CMediaType* type) {
  if (type == nullptr) return E_POINTER;
  std::lock_guard<std::mutex> hold(sink_->record_->lock);
  const std::vector<CMediaType>& accepted = sink_->record_->accepted;
  if (accepted.empty()) return S_OK;
  const bool match = std::any_of(accepted.begin(), accepted.end(), [type](const CMediaType& a) { return type->MatchesPartial(&a); });
  return match ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CaptureSink::Pin::GetMediaType(int position, CMediaType* type) {
  if (type == nullptr) return E_POINTER;
  if (position < 0) return E_INVALIDARG;
  std::lock_guard<std::mutex> hold(sink_->record_->lock);
  int index = 0;
  for (const CMediaType& a : sink_->record_->accepted) {
    if (a.IsPartiallySpecified()) continue;
    if (index++ == position) {
      *type = a;
      return S_OK;
    }
  }
  return VFW_S_NO_MORE_ITEMS;
}

STDMETHODIMP CaptureSink::Pin::QueryAccept(const AM_MEDIA_TYPE* pmt) {
  if (pmt == nullptr) return E_POINTER;
  {
    std::lock_guard<std::mutex> hold(sink_->record_->lock);
    if (!sink_->record_->formatChangeAccepted) return S_FALSE;
  }
  const CMediaType type(*pmt);
  return CheckMediaType(&type) == S_OK ? S_OK : S_FALSE;
}

CapturedSample CaptureSink::Pin::Describe(IMediaSample* sample) {
  CapturedSample s;
  BYTE* data = nullptr;
  s.bufferSize = sample->GetSize();
  const LONG length = std::clamp(sample->GetActualDataLength(), LONG{0}, std::max(s.bufferSize, LONG{0}));
  if (SUCCEEDED(sample->GetPointer(&data)) && data != nullptr) s.data.assign(data, data + length);
  s.timeResult = sample->GetTime(&s.start, &s.stop);
  s.hasMediaTime = sample->GetMediaTime(&s.mediaStart, &s.mediaStop) == S_OK;
  s.syncPoint = sample->IsSyncPoint() == S_OK;
  s.discontinuity = sample->IsDiscontinuity() == S_OK;
  s.preroll = sample->IsPreroll() == S_OK;
  AM_MEDIA_TYPE* type = nullptr;
  if (sample->GetMediaType(&type) == S_OK && type != nullptr) {
    s.hasMediaType = true;
    s.mediaType = *type;
    DeleteMediaType(type);
  }
  std::lock_guard<std::mutex> hold(sink_->record_->lock);
  s.hasStreamTime = sink_->record_->StreamTimeLocked(s.streamTime);
  return s;
}

STDMETHODIMP CaptureSink::Pin::Receive(IMediaSample* pSample) {
  HRESULT hr = CBaseInputPin::Receive(pSample);
  if (hr != S_OK) return hr;
  DWORD delay = 0;
  {
    std::lock_guard<std::mutex> hold(sink_->record_->lock);
    delay = sink_->record_->delayMs;
  }
  if (delay > 0) unblock_.Wait(delay);
  hr = CheckStreaming();
  if (hr != S_OK) return hr;
  if (!active_) return VFW_E_WRONG_STATE;
  CapturedSample sample = Describe(pSample);
  if (sample.hasMediaType) {
    CAutoLock hold(m_pLock);
    SetMediaType(&sample.mediaType);
  }
  Record& record = *sink_->record_;
  std::lock_guard<std::mutex> hold(record.lock);
  record.samples.push_back(std::move(sample));
  record.AddEvent(CaptureEvent{CaptureEventKind::Sample, record.samples.size() - 1});
  return S_OK;
}

STDMETHODIMP CaptureSink::Pin::EndOfStream() {
  {
    Record& record = *sink_->record_;
    std::lock_guard<std::mutex> hold(record.lock);
    ++record.endOfStream;
    record.AddEvent(CaptureEvent{CaptureEventKind::EndOfStream});
  }
  return CRenderedInputPin::EndOfStream();
}

STDMETHODIMP CaptureSink::Pin::BeginFlush() {
  {
    Record& record = *sink_->record_;
    std::lock_guard<std::mutex> hold(record.lock);
    ++record.beginFlush;
    record.AddEvent(CaptureEvent{CaptureEventKind::BeginFlush});
  }
  unblock_.Set();
  return CBaseInputPin::BeginFlush();
}

STDMETHODIMP CaptureSink::Pin::EndFlush() {
  {
    Record& record = *sink_->record_;
    std::lock_guard<std::mutex> hold(record.lock);
    ++record.endFlush;
    record.AddEvent(CaptureEvent{CaptureEventKind::EndFlush});
  }
  if (!IsStopped()) unblock_.Reset();
  return CRenderedInputPin::EndFlush();
}

STDMETHODIMP CaptureSink::Pin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
  {
    Record& record = *sink_->record_;
    std::lock_guard<std::mutex> hold(record.lock);
    record.AddEvent(CaptureEvent{CaptureEventKind::NewSegment, 0, tStart, tStop, dRate});
  }
  return CRenderedInputPin::NewSegment(tStart, tStop, dRate);
}

STDMETHODIMP CaptureSink::Pin::GetAllocator(IMemAllocator** ppAllocator) {
  if (ppAllocator == nullptr) return E_POINTER;
  AllocatorMode mode = AllocatorMode::ClassLibraryDefault;
  LONG buffers = 0;
  LONG size = 0;
  {
    std::lock_guard<std::mutex> hold(sink_->record_->lock);
    mode = sink_->record_->mode;
    buffers = sink_->record_->buffers;
    size = sink_->record_->bufferSize;
  }
  switch (mode) {
    case AllocatorMode::Upstream:
      *ppAllocator = nullptr;
      return VFW_E_NO_ALLOCATOR;
    case AllocatorMode::Own: {
      Allocator* own = OwnAllocator();
      own->SetMinimum(buffers, size);
      *ppAllocator = own;
      own->AddRef();
      return S_OK;
    }
    default:
      return CBaseInputPin::GetAllocator(ppAllocator);
  }
}

STDMETHODIMP CaptureSink::Pin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* pProps) {
  if (pProps == nullptr) return E_POINTER;
  std::lock_guard<std::mutex> hold(sink_->record_->lock);
  const Record& record = *sink_->record_;
  if (record.mode != AllocatorMode::Own) return E_NOTIMPL;
  *pProps = ALLOCATOR_PROPERTIES{record.buffers, record.bufferSize, 1, 0};
  return S_OK;
}

STDMETHODIMP CaptureSink::Pin::NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly) {
  const HRESULT hr = CBaseInputPin::NotifyAllocator(pAllocator, bReadOnly);
  if (FAILED(hr) || pAllocator == nullptr) return hr;
  ALLOCATOR_PROPERTIES properties{};
  pAllocator->GetProperties(&properties);
  const bool own = own_ != nullptr && pAllocator == static_cast<IMemAllocator*>(own_);
  std::lock_guard<std::mutex> hold(sink_->record_->lock);
  sink_->record_->negotiated = true;
  sink_->record_->ownAllocator = own;
  sink_->record_->allocatorProperties = properties;
  return hr;
}

HRESULT CaptureSink::Pin::Active() {
  active_ = true;
  unblock_.Reset();
  return CRenderedInputPin::Active();
}

HRESULT CaptureSink::Pin::Inactive() {
  active_ = false;
  unblock_.Set();
  return CRenderedInputPin::Inactive();
}

}  // namespace lumora::sinks
