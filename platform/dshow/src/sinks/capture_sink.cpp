// The capture sink filter: configuration and what a test reads back.
#include "sinks/capture_sink_parts.h"

#include "sinks/position_passthrough.h"

#include <chrono>

namespace lumora::sinks {
namespace {

template <class Ready>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, DWORD timeoutMs, Ready ready) {
  if (timeoutMs == INFINITE) {
    cv.wait(lock, ready);
    return true;
  }
  return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

}  // namespace

CUnknown* WINAPI CaptureSink::CreateInstance(LPUNKNOWN outer, HRESULT* phr) { return new CaptureSink(outer, phr); }

CaptureSink::CaptureSink(LPUNKNOWN outer, HRESULT* phr)
    : CBaseFilter(NAME("Capture sink"), outer, &filterLock_, CLSID_LumoraCaptureSink, phr),
      record_(std::make_unique<Record>()) {
  HRESULT hr = S_OK;
  pin_ = std::make_unique<Pin>(this, &hr);
  if (FAILED(hr) && phr != nullptr) *phr = hr;
}

CaptureSink::~CaptureSink() {
  ReleasePassThrough(position_);
  NoteRun(nullptr, 0, false);
}

void CaptureSink::NoteRun(IReferenceClock* clock, REFERENCE_TIME start, bool running) {
  IReferenceClock* kept = running ? clock : nullptr;
  if (kept != nullptr) kept->AddRef();
  IReferenceClock* old = nullptr;
  {
    std::lock_guard<std::mutex> hold(record_->lock);
    old = record_->runClock;
    record_->runClock = kept;
    record_->runStart = start;
  }
  if (old != nullptr) old->Release();
}

STDMETHODIMP CaptureSink::Run(REFERENCE_TIME tStart) {
  CAutoLock hold(&filterLock_);
  const HRESULT hr = CBaseFilter::Run(tStart);
  NoteRun(m_pClock, tStart, SUCCEEDED(hr));
  return hr;
}

STDMETHODIMP CaptureSink::Pause() {
  CAutoLock hold(&filterLock_);
  NoteRun(nullptr, 0, false);
  return CBaseFilter::Pause();
}

STDMETHODIMP CaptureSink::Stop() {
  CAutoLock hold(&filterLock_);
  NoteRun(nullptr, 0, false);
  return CBaseFilter::Stop();
}

int CaptureSink::GetPinCount() { return 1; }

CBasePin* CaptureSink::GetPin(int n) { return n == 0 ? pin_.get() : nullptr; }

IPin* CaptureSink::InputPin() const { return pin_.get(); }

STDMETHODIMP CaptureSink::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (IsPositionInterface(riid)) return QueryPassThrough(position_, filterLock_, GetOwner(), pin_.get(), riid, ppv);
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

void CaptureSink::AcceptMediaType(const AM_MEDIA_TYPE& type) {
  std::lock_guard<std::mutex> hold(record_->lock);
  record_->accepted.emplace_back(type);
}

void CaptureSink::AcceptAnyMediaType() {
  std::lock_guard<std::mutex> hold(record_->lock);
  record_->accepted.clear();
}

void CaptureSink::SetFormatChangeAccepted(bool accepted) {
  std::lock_guard<std::mutex> hold(record_->lock);
  record_->formatChangeAccepted = accepted;
}

void CaptureSink::SetSampleDelay(DWORD milliseconds) {
  std::lock_guard<std::mutex> hold(record_->lock);
  record_->delayMs = milliseconds;
}

void CaptureSink::SetAllocatorMode(AllocatorMode mode, LONG buffers, LONG bufferSize) {
  std::lock_guard<std::mutex> hold(record_->lock);
  record_->mode = mode;
  record_->buffers = buffers;
  record_->bufferSize = bufferSize;
}

void CaptureSink::AttachMediaTypeToNextBuffer(const AM_MEDIA_TYPE& type) { pin_->OwnAllocator()->AttachToNextBuffer(type); }

size_t CaptureSink::SampleCount() const {
  std::lock_guard<std::mutex> hold(record_->lock);
  return record_->samples.size();
}

CapturedSample CaptureSink::Sample(size_t index) const {
  std::lock_guard<std::mutex> hold(record_->lock);
  return index < record_->samples.size() ? record_->samples[index] : CapturedSample();
}

std::vector<CapturedSample> CaptureSink::Samples() const {
  std::lock_guard<std::mutex> hold(record_->lock);
  return record_->samples;
}

std::vector<CaptureEvent> CaptureSink::Events() const {
  std::lock_guard<std::mutex> hold(record_->lock);
  return record_->events;
}

int CaptureSink::EndOfStreamCount() const {
  std::lock_guard<std::mutex> hold(record_->lock);
  return record_->endOfStream;
}

int CaptureSink::BeginFlushCount() const {
  std::lock_guard<std::mutex> hold(record_->lock);
  return record_->beginFlush;
}

int CaptureSink::EndFlushCount() const {
  std::lock_guard<std::mutex> hold(record_->lock);
  return record_->endFlush;
}

bool CaptureSink::WaitForSamples(size_t count, DWORD timeoutMs) const {
  std::unique_lock<std::mutex> hold(record_->lock);
  return WaitFor(record_->changed, hold, timeoutMs, [&] { return record_->samples.size() >= count; });
}

bool CaptureSink::WaitForEndOfStream(DWORD timeoutMs) const {
  std::unique_lock<std::mutex> hold(record_->lock);
  return WaitFor(record_->changed, hold, timeoutMs, [&] { return record_->endOfStream > 0; });
}

void CaptureSink::ClearRecord() {
  std::lock_guard<std::mutex> hold(record_->lock);
  record_->samples.clear();
  record_->events.clear();
  record_->endOfStream = 0;
  record_->beginFlush = 0;
  record_->endFlush = 0;
}

bool CaptureSink::CurrentMediaType(CMediaType& type) const {
  CAutoLock hold(&filterLock_);
  if (!pin_->IsConnected()) return false;
  type = pin_->CurrentMediaType();
  return true;
}

bool CaptureSink::NegotiatedAllocator(ALLOCATOR_PROPERTIES& properties, bool& ownAllocator) const {
  std::lock_guard<std::mutex> hold(record_->lock);
  if (!record_->negotiated) return false;
  properties = record_->allocatorProperties;
  ownAllocator = record_->ownAllocator;
  return true;
}

}  // namespace lumora::sinks
