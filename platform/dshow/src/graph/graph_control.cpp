// IMediaControl and IMediaFilter of the graph: state changes in Windows' order (renderers
// first, sources last; a stopped graph is paused before it runs, a running one is paused
// before it stops) and the graph clock.
#include "graph/filter_graph.h"

#include <uuids.h>

#include <algorithm>
#include <chrono>

namespace lumora::dshow {
namespace {

// Windows starts the stream a little after Run is called, so that every filter has been told
// before stream time zero comes.
constexpr REFERENCE_TIME kRunDelay = 10 * 10000;  // 10 ms
// StopWhenReady waits this long for the filters to cue before it stops them anyway.
constexpr LONG kStopWhenReadyWaitMs = 5000;
constexpr DWORD kStatePollMs = 5;

// The first failure wins; otherwise S_FALSE when any filter has not finished its transition.
HRESULT Combine(HRESULT sofar, HRESULT next) {
  if (FAILED(sofar)) return sofar;
  if (FAILED(next)) return next;
  return sofar == S_FALSE || next == S_FALSE ? S_FALSE : S_OK;
}

// Marks the thread that is changing the graph's state, for GetState calls from elsewhere.
class ChangingScope {
 public:
  explicit ChangingScope(std::atomic<DWORD>& slot) : slot_(slot), previous_(slot.exchange(GetCurrentThreadId())) {}
  ~ChangingScope() { slot_ = previous_; }
  ChangingScope(const ChangingScope&) = delete;
  ChangingScope& operator=(const ChangingScope&) = delete;

 private:
  std::atomic<DWORD>& slot_;
  DWORD previous_;
};

}  // namespace

STDMETHODIMP CFilterGraph::Run() { return ChangeState(State_Running, 0, false); }
STDMETHODIMP CFilterGraph::Run(REFERENCE_TIME tStart) { return ChangeState(State_Running, tStart, true); }
STDMETHODIMP CFilterGraph::Pause() { return ChangeState(State_Paused, 0, false); }
STDMETHODIMP CFilterGraph::Stop() { return ChangeState(State_Stopped, 0, false); }

HRESULT CFilterGraph::ChangeState(FILTER_STATE target, REFERENCE_TIME runStart, bool startGiven) {
  CAutoLock hold(&graphLock_);
  const FILTER_STATE from = state_;
  if (from == target && target != State_Stopped) return S_OK;
  ChangingScope changing(changingThread_);
  // The target is visible before any filter hears of the change: a filter that asks the graph
  // from its own Pause during Run sees "running".
  target_ = target;
  const FilterList order = DownstreamFirst(Members());
  if (from == State_Stopped && target != State_Stopped) {
    EnsureClockLocked();
    events_.BeginStreaming(CountRenderers(order));
    pausedStreamTime_ = 0;
  }
  HRESULT hr = S_OK;
  if (target == State_Stopped) {
    if (from == State_Running) hr = PauseFilters(order);
    hr = Combine(hr, StopFilters(order));
    pausedStreamTime_ = 0;
  } else if (target == State_Paused) {
    if (from == State_Running) pausedStreamTime_ = ClockNow() - runStart_;
    hr = PauseFilters(order);
  } else {
    if (from == State_Stopped) hr = PauseFilters(order);
    if (SUCCEEDED(hr)) {
      // Stream time goes on from where a pause left it.
      runStart_ = startGiven ? runStart : ClockNow() + kRunDelay - pausedStreamTime_;
      hr = Combine(hr, RunFilters(order, runStart_));
    }
  }
  state_ = target;
  return hr;
}

HRESULT CFilterGraph::PauseFilters(const FilterList& order) {
  HRESULT hr = S_OK;
  for (const ComRef<IBaseFilter>& f : order) hr = Combine(hr, f->Pause());
  return hr;
}

HRESULT CFilterGraph::RunFilters(const FilterList& order, REFERENCE_TIME start) {
  HRESULT hr = S_OK;
  for (const ComRef<IBaseFilter>& f : order) hr = Combine(hr, f->Run(start));
  return hr;
}

HRESULT CFilterGraph::StopFilters(const FilterList& order) {
  HRESULT hr = S_OK;
  for (const ComRef<IBaseFilter>& f : order) hr = Combine(hr, f->Stop());
  return hr;
}

bool CFilterGraph::ChangingOnAnotherThread() const {
  const DWORD changer = changingThread_;
  return changer != 0 && changer != GetCurrentThreadId();
}

// A filter answering VFW_S_STATE_INTERMEDIATE (or S_FALSE) has not finished its transition;
// VFW_S_CANT_CUE (a live source paused) wins over that, as on Windows.
HRESULT CFilterGraph::WaitForFilterStates(const FilterList& filters, LONG timeoutMs) const {
  const bool forever = timeoutMs < 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    const DWORD remaining =
        forever ? INFINITE
                : static_cast<DWORD>(std::max<int64_t>(
                      0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()));
    bool intermediate = ChangingOnAnotherThread();
    bool cantCue = false;
    HRESULT failure = S_OK;
    for (const ComRef<IBaseFilter>& f : filters) {
      FILTER_STATE fs = State_Stopped;
      const HRESULT r = f->GetState(intermediate ? 0 : remaining, &fs);
      if (r == VFW_S_CANT_CUE) {
        cantCue = true;
      } else if (r == VFW_S_STATE_INTERMEDIATE || r == S_FALSE) {
        intermediate = true;
      } else if (FAILED(r) && failure == S_OK) {
        failure = r;
      }
    }
    if (FAILED(failure)) return failure;
    if (cantCue) return VFW_S_CANT_CUE;
    if (!intermediate) return S_OK;
    if (remaining == 0) return VFW_S_STATE_INTERMEDIATE;
    Sleep(std::min(remaining, kStatePollMs));
  }
}

STDMETHODIMP CFilterGraph::GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State) {
  if (State == nullptr) return E_POINTER;
  *State = target_;
  const LONG timeout = dwMilliSecsTimeout == INFINITE ? -1 : static_cast<LONG>(std::min<DWORD>(dwMilliSecsTimeout, 0x7FFFFFFF));
  return WaitForFilterStates(Members(), timeout);
}

STDMETHODIMP CFilterGraph::GetState(LONG msTimeout, OAFilterState* pfs) {
  if (pfs == nullptr) return E_POINTER;
  FILTER_STATE state = State_Stopped;
  const HRESULT hr = GetState(msTimeout < 0 ? INFINITE : static_cast<DWORD>(msTimeout), &state);
  *pfs = state;
  return hr;
}

STDMETHODIMP CFilterGraph::StopWhenReady() {
  HRESULT hr = Pause();
  if (FAILED(hr)) return hr;
  OAFilterState state = State_Paused;
  GetState(kStopWhenReadyWaitMs, &state);
  return Stop();
}

STDMETHODIMP CFilterGraph::RenderFile(BSTR strFilename) { return RenderFile(static_cast<LPCWSTR>(strFilename), nullptr); }

STDMETHODIMP CFilterGraph::AddSourceFilter(BSTR strFilename, IDispatch** ppUnk) {
  if (ppUnk != nullptr) *ppUnk = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CFilterGraph::get_FilterCollection(IDispatch** ppUnk) {
  if (ppUnk != nullptr) *ppUnk = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CFilterGraph::get_RegFilterCollection(IDispatch** ppUnk) {
  if (ppUnk != nullptr) *ppUnk = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CFilterGraph::GetClassID(CLSID* pClassID) {
  if (pClassID == nullptr) return E_POINTER;
  *pClassID = CLSID_FilterGraph;
  return S_OK;
}

// The clock

ComRef<IReferenceClock> CFilterGraph::Clock() const {
  std::lock_guard<std::mutex> hold(membersLock_);
  return clock_;
}

REFERENCE_TIME CFilterGraph::ClockNow() const {
  ComRef<IReferenceClock> clock = Clock();
  REFERENCE_TIME now = 0;
  if (clock) clock->GetTime(&now);
  return now;
}

void CFilterGraph::EnsureClockLocked() {
  if (!clockChosen_) SetDefaultSyncSource();
}

// Windows prefers a clock offered by a filter, renderers first (the audio renderer's), and
// otherwise takes the system clock.
STDMETHODIMP CFilterGraph::SetDefaultSyncSource() {
  CAutoLock hold(&graphLock_);
  ComRef<IReferenceClock> chosen;
  for (const ComRef<IBaseFilter>& f : DownstreamFirst(Members())) {
    chosen = QueryAs<IReferenceClock>(f.Get(), IID_IReferenceClock);
    if (chosen) break;
  }
  if (!chosen) {
    const HRESULT hr = CoCreateInstance(CLSID_SystemClock, nullptr, CLSCTX_INPROC_SERVER, IID_IReferenceClock,
                                        reinterpret_cast<void**>(chosen.Out()));
    if (FAILED(hr)) return hr;
  }
  return SetSyncSourceLocked(chosen.Get());
}

STDMETHODIMP CFilterGraph::SetSyncSource(IReferenceClock* pClock) {
  CAutoLock hold(&graphLock_);
  return SetSyncSourceLocked(pClock);
}

HRESULT CFilterGraph::SetSyncSourceLocked(IReferenceClock* clock) {
  HRESULT hr = S_OK;
  for (const ComRef<IBaseFilter>& f : Members()) {
    const HRESULT r = f->SetSyncSource(clock);
    if (FAILED(r) && SUCCEEDED(hr)) hr = r;
  }
  ComRef<IReferenceClock> previous(clock);
  {
    std::lock_guard<std::mutex> members(membersLock_);
    std::swap(previous, clock_);
  }
  clockChosen_ = true;
  return hr;
}

STDMETHODIMP CFilterGraph::GetSyncSource(IReferenceClock** pClock) {
  if (pClock == nullptr) return E_POINTER;
  *pClock = Clock().Detach();
  return S_OK;
}

}  // namespace lumora::dshow
