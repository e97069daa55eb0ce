/*
 * Takes samples on a rendered input pin, lets the base class judge each one and records the
 * accepted ones in the filter. The streaming thread enters through the pin, which calls the sink's
 * Record methods; test threads read copies or wait on a condition variable, and one mutex guards
 * the recorded data between them. The pin answers allocator questions from its public fields while
 * it is being connected, so these have to be set before that.
 */
#include "test_sink.h"

#include "test_media.h"

namespace lumora::test {

TypeAttachingAllocator::TypeAttachingAllocator(HRESULT* phr)
    : CMemAllocator(NAME("Type attaching allocator"), nullptr, phr) {}

// Copies the type, so the caller's may go away. A second call before the next buffer is handed out
// replaces the first type.
void TypeAttachingAllocator::AttachToNextSample(const CMediaType& mt) {
  std::lock_guard<std::mutex> guard(lock_);
  pending_.emplace(mt);
}

STDMETHODIMP TypeAttachingAllocator::GetBuffer(IMediaSample** ppBuffer, REFERENCE_TIME* pStartTime,
                                               REFERENCE_TIME* pEndTime, DWORD dwFlags) {
  // Called without the lock: it can block until a buffer is free, and AttachToNextSample must not
  // wait for that.
  const HRESULT hr = CMemAllocator::GetBuffer(ppBuffer, pStartTime, pEndTime, dwFlags);
  if (FAILED(hr)) return hr;
  std::lock_guard<std::mutex> guard(lock_);
  // A type is used once. After a failed GetBuffer it stays pending for the next sample.
  if (pending_.has_value()) {
    (*ppBuffer)->SetMediaType(&*pending_);
    pending_.reset();
  }
  return hr;
}

TestSinkPin::TestSinkPin(TestSink* filter, CCritSec* lock, HRESULT* phr)
    : CRenderedInputPin(NAME("Test sink pin"), filter, lock, phr, u"In"), sink_(filter) {}

TestSinkPin::~TestSinkPin() {
  // Gives back the reference taken in UseOwnAllocator.
  if (ownAllocator != nullptr) ownAllocator->Release();
}

HRESULT TestSinkPin::CheckMediaType(const CMediaType* pmt) {
  if (*pmt->Type() != MEDIATYPE_Video) return VFW_E_TYPE_NOT_ACCEPTED;
  if (*pmt->Subtype() != MEDIASUBTYPE_RGB24 && *pmt->Subtype() != MEDIASUBTYPE_RGB32) return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

STDMETHODIMP TestSinkPin::Receive(IMediaSample* pSample) {
  const HRESULT hr = CRenderedInputPin::Receive(pSample);
  // S_FALSE, the answer while flushing, is passed on too, so a refused sample is never recorded.
  if (hr != S_OK) return hr;
  sink_->Record(pSample);
  return S_OK;
}

STDMETHODIMP TestSinkPin::EndOfStream() {
  const HRESULT hr = CRenderedInputPin::EndOfStream();
  if (hr == S_OK) sink_->RecordEndOfStream();
  return hr;
}

STDMETHODIMP TestSinkPin::BeginFlush() {
  // Counted before the base class acts, whatever that call then returns.
  sink_->RecordFlush();
  return CRenderedInputPin::BeginFlush();
}

STDMETHODIMP TestSinkPin::EndFlush() { return CRenderedInputPin::EndFlush(); }

STDMETHODIMP TestSinkPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* pProps) {
  if (!requirements.has_value()) return E_NOTIMPL;
  *pProps = *requirements;
  return S_OK;
}

STDMETHODIMP TestSinkPin::GetAllocator(IMemAllocator** ppAllocator) {
  if (ownAllocator == nullptr) return CRenderedInputPin::GetAllocator(ppAllocator);
  CheckPointer(ppAllocator, E_POINTER);
  *ppAllocator = ownAllocator;
  // This reference is the caller's; the pin keeps its own until it is destroyed.
  ownAllocator->AddRef();
  return S_OK;
}

TestSink::TestSink() : CBaseFilter(NAME("Test sink"), nullptr, &filterLock_, CLSID_TestSink) {
  HRESULT hr = S_OK;
  pin_ = new TestSinkPin(this, &filterLock_, &hr);
}

TestSink::~TestSink() { delete pin_; }

CBasePin* TestSink::GetPin(int n) { return n == 0 ? pin_ : nullptr; }

TypeAttachingAllocator* TestSink::UseOwnAllocator() {
  HRESULT hr = S_OK;
  pin_->ownAllocator = new TypeAttachingAllocator(&hr);
  // A new CMemAllocator starts with a count of zero, so this is the pin's reference. The returned
  // pointer carries none for the caller.
  pin_->ownAllocator->AddRef();
  return pin_->ownAllocator;
}

void TestSink::Record(IMediaSample* sample) {
  ReceivedSample r;
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  r.length = sample->GetActualDataLength();
  // An empty sample also gives 0, the same as frame 0; the length tells them apart.
  r.firstByte = (r.length > 0 && data != nullptr) ? data[0] : 0;
  // The results are kept because a sample without times leaves start and stop at their defaults,
  // which look like a real time of zero.
  r.timeResult = sample->GetTime(&r.start, &r.stop);
  r.mediaTimeResult = sample->GetMediaTime(&r.mediaStart, &r.mediaStop);
  r.syncPoint = sample->IsSyncPoint() == S_OK;
  r.discontinuity = sample->IsDiscontinuity() == S_OK;
  r.preroll = sample->IsPreroll() == S_OK;
  AM_MEDIA_TYPE* attached = nullptr;
  // S_FALSE means that no type is attached. An attached one comes as a copy that has to be freed
  // here.
  if (sample->GetMediaType(&attached) == S_OK && attached != nullptr) {
    r.typeAttached = true;
    r.attachedSubtype = attached->subtype;
    DeleteMediaType(attached);
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    samples_.push_back(r);
  }
  changed_.notify_all();
}

void TestSink::RecordEndOfStream() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    ++endOfStream_;
  }
  changed_.notify_all();
}

void TestSink::RecordFlush() {
  std::lock_guard<std::mutex> guard(lock_);
  // Nobody is woken, as neither wait looks at the flush count.
  ++flushes_;
}

std::vector<ReceivedSample> TestSink::Samples() {
  std::lock_guard<std::mutex> guard(lock_);
  return samples_;
}

int TestSink::EndOfStreamCount() {
  std::lock_guard<std::mutex> guard(lock_);
  return endOfStream_;
}

int TestSink::FlushCount() {
  std::lock_guard<std::mutex> guard(lock_);
  return flushes_;
}

bool TestSink::WaitForSamples(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> guard(lock_);
  // The count is a total since the sink was made, not per run, and samples that came before the
  // call count too.
  return changed_.wait_for(guard, timeout, [&] { return samples_.size() >= count; });
}

bool TestSink::WaitForEndOfStream(int count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> guard(lock_);
  return changed_.wait_for(guard, timeout, [&] { return endOfStream_ >= count; });
}

}  // namespace lumora::test
