// Presentation on the graph clock, shared by the renderer stand-ins: a timed sample waits
// (through the clock's AdviseTime) until stream time reaches its start, a paused renderer
// holds the sample it was given until it runs, and every sample is counted for IQualProp.
#include "sinks/clocked_renderer_parts.h"

#include "sinks/position_passthrough.h"

#include <chrono>

namespace lumora::sinks {
namespace {

enum class Due { Present, Drop, Discard, Stopped };

int64_t MonotonicUnits() {
  using namespace std::chrono;
  return duration_cast<duration<int64_t, std::ratio<1, 10000000>>>(steady_clock::now().time_since_epoch()).count();
}

class ClockReference {
 public:
  explicit ClockReference(IReferenceClock* clock) : clock_(clock) {}
  ~ClockReference() {
    if (clock_ != nullptr) clock_->Release();
  }
  ClockReference(const ClockReference&) = delete;
  ClockReference& operator=(const ClockReference&) = delete;
  IReferenceClock* Get() const { return clock_; }

 private:
  IReferenceClock* clock_;
};

}  // namespace

// Timing

ClockedRenderer::Timing::Timing(LONG lateLimitMs)
    : wake(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      advise(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      cued(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      lateLimitMs(lateLimitMs) {}

ClockedRenderer::Timing::~Timing() {
  SetClock(nullptr);
  for (HANDLE h : {wake, advise, cued}) {
    if (h != nullptr) CloseHandle(h);
  }
}

void ClockedRenderer::Timing::SetClock(IReferenceClock* newClock) {
  if (newClock != nullptr) newClock->AddRef();
  IReferenceClock* old = nullptr;
  {
    std::lock_guard<std::mutex> hold(clockLock);
    old = clock;
    clock = newClock;
  }
  if (old != nullptr) old->Release();
}

IReferenceClock* ClockedRenderer::Timing::TakeClockReference() {
  std::lock_guard<std::mutex> hold(clockLock);
  if (clock != nullptr) clock->AddRef();
  return clock;
}

// The pin

ClockedRenderer::Pin::Pin(ClockedRenderer* renderer, HRESULT* phr)
    : CRenderedInputPin(NAME("Renderer input"), renderer, &renderer->filterLock_, phr, u"In"), renderer_(renderer) {}

HRESULT ClockedRenderer::Pin::CheckMediaType(const CMediaType* type) {
  if (type == nullptr) return E_POINTER;
  return renderer_->CheckMediaType(type);
}

STDMETHODIMP ClockedRenderer::Pin::Receive(IMediaSample* pSample) {
  const HRESULT hr = CBaseInputPin::Receive(pSample);
  if (hr != S_OK) return hr;
  return renderer_->ReceiveSample(pSample);
}

STDMETHODIMP ClockedRenderer::Pin::EndOfStream() {
  renderer_->MarkCued();
  return CRenderedInputPin::EndOfStream();
}

STDMETHODIMP ClockedRenderer::Pin::BeginFlush() {
  renderer_->timing_->flushing = true;
  renderer_->Wake();
  return CBaseInputPin::BeginFlush();
}

// After a flush a paused renderer has nothing to show and must cue again.
STDMETHODIMP ClockedRenderer::Pin::EndFlush() {
  Timing& timing = *renderer_->timing_;
  timing.flushing = false;
  if (timing.state == State_Paused && IsConnected()) ResetEvent(timing.cued);
  return CRenderedInputPin::EndFlush();
}

// The filter

ClockedRenderer::ClockedRenderer(LPCTSTR name, LPUNKNOWN outer, REFCLSID clsid, LONG lateMs, HRESULT* phr)
    : CBaseFilter(name, outer, &filterLock_, clsid, phr), timing_(std::make_unique<Timing>(lateMs)) {
  HRESULT hr = S_OK;
  pin_ = std::make_unique<Pin>(this, &hr);
  if (timing_->wake == nullptr || timing_->advise == nullptr || timing_->cued == nullptr) hr = E_OUTOFMEMORY;
  if (FAILED(hr) && phr != nullptr) *phr = hr;
}

ClockedRenderer::~ClockedRenderer() { ReleasePassThrough(position_); }

STDMETHODIMP ClockedRenderer::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (riid == IID_IQualProp) return GetInterface(static_cast<IQualProp*>(this), ppv);
  if (IsPositionInterface(riid)) return QueryPassThrough(position_, filterLock_, GetOwner(), pin_.get(), riid, ppv);
  return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

int ClockedRenderer::GetPinCount() { return 1; }

CBasePin* ClockedRenderer::GetPin(int n) { return n == 0 ? pin_.get() : nullptr; }

IPin* ClockedRenderer::InputPin() const { return pin_.get(); }

bool ClockedRenderer::CurrentMediaType(CMediaType& type) const {
  CAutoLock hold(&filterLock_);
  if (!pin_->IsConnected()) return false;
  type = pin_->CurrentMediaType();
  return true;
}

void ClockedRenderer::SetSynchronized(bool synchronized) { timing_->synchronized = synchronized; }

void ClockedRenderer::SetLateLimit(LONG lateMs) { timing_->lateLimitMs = lateMs; }

void ClockedRenderer::Wake() { SetEvent(timing_->wake); }

void ClockedRenderer::MarkCued() { SetEvent(timing_->cued); }

STDMETHODIMP ClockedRenderer::Pause() {
  CAutoLock hold(&filterLock_);
  const FILTER_STATE was = m_State;
  if (was == State_Stopped) {
    ResetEvent(timing_->cued);
    // An unconnected renderer has nothing to wait for.
    if (!pin_->IsConnected()) MarkCued();
    {
      std::lock_guard<std::mutex> stats(timing_->statsLock);
      timing_->stats.Reset();
      timing_->processed = 0;
    }
    OnStartStreaming();
  } else if (was == State_Running) {
    MarkCued();
  }
  const HRESULT hr = CBaseFilter::Pause();
  timing_->state = m_State;
  Wake();
  if (FAILED(hr)) return hr;
  return WaitForSingleObject(timing_->cued, 0) == WAIT_OBJECT_0 ? S_OK : S_FALSE;
}

STDMETHODIMP ClockedRenderer::Run(REFERENCE_TIME tStart) {
  CAutoLock hold(&filterLock_);
  HRESULT hr = S_OK;
  if (m_State == State_Stopped) hr = Pause();
  if (FAILED(hr)) return hr;
  timing_->SetClock(m_pClock);
  timing_->start = tStart;
  hr = CBaseFilter::Run(tStart);
  timing_->state = m_State;
  Wake();
  return hr;
}

STDMETHODIMP ClockedRenderer::Stop() {
  HRESULT hr = S_OK;
  {
    CAutoLock hold(&filterLock_);
    hr = CBaseFilter::Stop();
    timing_->state = State_Stopped;
    Wake();
  }
  // A Receive still presenting leaves before the stream's end is written.
  CAutoLock receiving(&receiveLock_);
  OnStopStreaming();
  return hr;
}

STDMETHODIMP ClockedRenderer::GetState(DWORD dwMSecs, FILTER_STATE* State) {
  if (State == nullptr) return E_POINTER;
  *State = timing_->state;
  if (*State != State_Paused) return S_OK;
  return WaitForSingleObject(timing_->cued, dwMSecs) == WAIT_OBJECT_0 ? S_OK : VFW_S_STATE_INTERMEDIATE;
}

HRESULT ClockedRenderer::ReceiveSample(IMediaSample* sample) {
  CAutoLock receiving(&receiveLock_);
  AM_MEDIA_TYPE* changed = nullptr;
  if (sample->GetMediaType(&changed) == S_OK && changed != nullptr) {
    const CMediaType type(*changed);
    DeleteMediaType(changed);
    pin_->SetMediaType(&type);
  }
  bool timed = false;
  REFERENCE_TIME syncOffset = 0;
  const HRESULT due = WaitUntilDue(sample, timed, syncOffset);
  if (due == S_OK) Present(sample, pin_->CurrentMediaType());
  {
    std::lock_guard<std::mutex> stats(timing_->statsLock);
    if (due == S_OK) timing_->stats.OnDrawn(MonotonicUnits(), timed, syncOffset);
    if (due == S_FALSE) timing_->stats.OnDropped();
    if (SUCCEEDED(due)) ++timing_->processed;
    timing_->statsChanged.notify_all();
  }
  return SUCCEEDED(due) ? S_OK : due;
}

// S_OK: present now; S_FALSE: too late, drop it; VFW_E_WRONG_STATE: stopped or flushing
// meanwhile (the sample is discarded).
HRESULT ClockedRenderer::WaitUntilDue(IMediaSample* sample, bool& timed, REFERENCE_TIME& syncOffset) {
  Timing& timing = *timing_;
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  const bool hasTime = SUCCEEDED(sample->GetTime(&start, &stop));
  for (;;) {
    // Reset before reading the state: a change after the read rings again.
    ResetEvent(timing.wake);
    if (timing.flushing || timing.state == State_Stopped) return VFW_E_WRONG_STATE;
    const ClockReference clock(timing.TakeClockReference());
    if (!hasTime || !timing.synchronized) {
      MarkCued();
      return S_OK;
    }
    if (timing.state == State_Paused || clock.Get() == nullptr) {
      MarkCued();
      if (timing.state == State_Paused) {
        WaitForSingleObject(timing.wake, INFINITE);
        continue;
      }
      return S_OK;  // running without a clock: nothing to wait for
    }
    REFERENCE_TIME now = 0;
    clock.Get()->GetTime(&now);
    const REFERENCE_TIME base = timing.start;
    if (now >= base + start) {
      timed = true;
      syncOffset = now - (base + start);
      const LONG late = timing.lateLimitMs;
      return late >= 0 && syncOffset > static_cast<REFERENCE_TIME>(late) * 10000 ? S_FALSE : S_OK;
    }
    DWORD_PTR cookie = 0;
    ResetEvent(timing.advise);
    if (FAILED(clock.Get()->AdviseTime(base, start, reinterpret_cast<HEVENT>(timing.advise), &cookie))) {
      return S_OK;
    }
    HANDLE handles[2] = {timing.advise, timing.wake};
    WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    clock.Get()->Unadvise(cookie);
  }
}

bool ClockedRenderer::WaitForFrames(int count, DWORD timeoutMs) const {
  std::unique_lock<std::mutex> hold(timing_->statsLock);
  auto ready = [&] { return timing_->processed >= count; };
  if (timeoutMs == INFINITE) {
    timing_->statsChanged.wait(hold, ready);
    return true;
  }
  return timing_->statsChanged.wait_for(hold, std::chrono::milliseconds(timeoutMs), ready);
}

int ClockedRenderer::FramesDrawn() const {
  std::lock_guard<std::mutex> hold(timing_->statsLock);
  return timing_->stats.FramesDrawn();
}

int ClockedRenderer::FramesDropped() const {
  std::lock_guard<std::mutex> hold(timing_->statsLock);
  return timing_->stats.FramesDropped();
}

// IQualProp

STDMETHODIMP ClockedRenderer::get_FramesDroppedInRenderer(int* pcFrames) {
  if (pcFrames == nullptr) return E_POINTER;
  *pcFrames = FramesDropped();
  return S_OK;
}

STDMETHODIMP ClockedRenderer::get_FramesDrawn(int* pcFramesDrawn) {
  if (pcFramesDrawn == nullptr) return E_POINTER;
  *pcFramesDrawn = FramesDrawn();
  return S_OK;
}

STDMETHODIMP ClockedRenderer::get_AvgFrameRate(int* piAvgFrameRate) {
  if (piAvgFrameRate == nullptr) return E_POINTER;
  std::lock_guard<std::mutex> hold(timing_->statsLock);
  *piAvgFrameRate = timing_->stats.AvgFrameRate();
  return S_OK;
}

STDMETHODIMP ClockedRenderer::get_Jitter(int* iJitter) {
  if (iJitter == nullptr) return E_POINTER;
  std::lock_guard<std::mutex> hold(timing_->statsLock);
  *iJitter = timing_->stats.Jitter();
  return S_OK;
}

STDMETHODIMP ClockedRenderer::get_AvgSyncOffset(int* piAvg) {
  if (piAvg == nullptr) return E_POINTER;
  std::lock_guard<std::mutex> hold(timing_->statsLock);
  *piAvg = timing_->stats.AvgSyncOffset();
  return S_OK;
}

STDMETHODIMP ClockedRenderer::get_DevSyncOffset(int* piDev) {
  if (piDev == nullptr) return E_POINTER;
  std::lock_guard<std::mutex> hold(timing_->statsLock);
  *piDev = timing_->stats.DevSyncOffset();
  return S_OK;
}

}  // namespace lumora::sinks
