// IMediaSeeking and IMediaPosition of the graph. Windows hands seeking to the filters where
// the streams end (renderers, which pass it upstream through their pins); queries are
// answered by the first of them, commands go to all.
#include "graph/filter_graph.h"

#include <uuids.h>

#include <algorithm>

namespace lumora::dshow {
namespace {

constexpr double kUnitsPerSecond = 10000000.0;

// The cast drops fractions of a unit: 2.5 s gives 25000000, and anything below 100 ns is cut
// towards zero.
LONGLONG ToUnits(REFTIME seconds) { return static_cast<LONGLONG>(seconds * kUnitsPerSecond); }
REFTIME ToSeconds(LONGLONG units) { return static_cast<REFTIME>(units) / kUnitsPerSecond; }

}  // namespace

// Lists the stream ends that offer IMediaSeeking, in downstream-first order. Filters without the
// interface are dropped here, which is why the two helpers below call through it without a null
// check.
FilterList CFilterGraph::SeekingTargets() const {
  FilterList targets;
  for (const ComRef<IBaseFilter>& f : DownstreamFirst(Members())) {
    if (IsStreamEnd(f.Get()) && QueryAs<IMediaSeeking>(f.Get(), IID_IMediaSeeking)) targets.push_back(f);
  }
  return targets;
}

// Only E_NOTIMPL passes the question on to the next target. Any other result, a failure included,
// is the answer, and E_NOTIMPL comes back when no target is left.
template <class Call>
HRESULT CFilterGraph::ForFirstSeeker(Call call) const {
  for (const ComRef<IBaseFilter>& f : SeekingTargets()) {
    ComRef<IMediaSeeking> seeking = QueryAs<IMediaSeeking>(f.Get(), IID_IMediaSeeking);
    const HRESULT hr = call(seeking.Get());
    if (hr != E_NOTIMPL) return hr;
  }
  return E_NOTIMPL;
}

// Every target hears the command; the first failure is the answer, E_NOTIMPL when none
// could take it.
template <class Call>
HRESULT CFilterGraph::ForEverySeeker(Call call) const {
  HRESULT result = E_NOTIMPL;
  for (const ComRef<IBaseFilter>& f : SeekingTargets()) {
    ComRef<IMediaSeeking> seeking = QueryAs<IMediaSeeking>(f.Get(), IID_IMediaSeeking);
    const HRESULT hr = call(seeking.Get());
    if (hr == E_NOTIMPL) continue;
    // Results of S_FALSE, E_FAIL and S_OK give E_FAIL: S_FALSE replaces the initial value, E_FAIL
    // replaces a success, and the later S_OK changes nothing. Among successes the first one stays.
    if (result == E_NOTIMPL || (SUCCEEDED(result) && FAILED(hr))) result = hr;
  }
  return result;
}

STDMETHODIMP CFilterGraph::GetCapabilities(DWORD* pCapabilities) {
  if (pCapabilities == nullptr) return E_POINTER;
  // Starts with all bits set so that the first answer passes unchanged; each further one can only
  // clear bits. Answers of 0x0F and 0x0B leave 0x0B, what both streams can do.
  DWORD common = ~0u;
  const HRESULT hr = ForEverySeeker([&common](IMediaSeeking* s) {
    DWORD caps = 0;
    const HRESULT r = s->GetCapabilities(&caps);
    if (SUCCEEDED(r)) common &= caps;
    return r;
  });
  *pCapabilities = SUCCEEDED(hr) ? common : 0;
  return hr;
}

STDMETHODIMP CFilterGraph::CheckCapabilities(DWORD* pCapabilities) {
  if (pCapabilities == nullptr) return E_POINTER;
  // The parameter carries the question in and the answer out, so the question is saved first.
  // Asking for 0x3 where 0x1 is available writes 0x1 and returns S_FALSE; where just 0x4 is
  // available it writes 0 and returns E_FAIL. If the query itself fails, the caller's value stays
  // as it was.
  const DWORD wanted = *pCapabilities;
  DWORD actual = 0;
  const HRESULT hr = GetCapabilities(&actual);
  if (FAILED(hr)) return hr;
  *pCapabilities = wanted & actual;
  if (*pCapabilities == wanted) return S_OK;
  return *pCapabilities != 0 ? S_FALSE : E_FAIL;
}

STDMETHODIMP CFilterGraph::IsFormatSupported(const GUID* pFormat) {
  if (pFormat == nullptr) return E_POINTER;
  const HRESULT hr = ForFirstSeeker([pFormat](IMediaSeeking* s) { return s->IsFormatSupported(pFormat); });
  if (hr != E_NOTIMPL) return hr;
  // With no filter to ask, media time is the one format the graph vouches for, in line with
  // SetTimeFormat.
  return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

STDMETHODIMP CFilterGraph::QueryPreferredFormat(GUID* pFormat) {
  if (pFormat == nullptr) return E_POINTER;
  *pFormat = TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}

STDMETHODIMP CFilterGraph::GetTimeFormat(GUID* pFormat) {
  if (pFormat == nullptr) return E_POINTER;
  CAutoLock hold(&graphLock_);
  *pFormat = timeFormat_;
  return S_OK;
}

STDMETHODIMP CFilterGraph::IsUsingTimeFormat(const GUID* pFormat) {
  if (pFormat == nullptr) return E_POINTER;
  CAutoLock hold(&graphLock_);
  return *pFormat == timeFormat_ ? S_OK : S_FALSE;
}

STDMETHODIMP CFilterGraph::SetTimeFormat(const GUID* pFormat) {
  if (pFormat == nullptr) return E_POINTER;
  CAutoLock hold(&graphLock_);
  if (state_ != State_Stopped) return VFW_E_NOT_STOPPED;
  const HRESULT hr = ForEverySeeker([pFormat](IMediaSeeking* s) { return s->SetTimeFormat(pFormat); });
  // A graph without seekers still accepts media time, while another format gets E_NOTIMPL.
  // timeFormat_ changes only on these accepted paths.
  if (SUCCEEDED(hr) || (hr == E_NOTIMPL && *pFormat == TIME_FORMAT_MEDIA_TIME)) {
    timeFormat_ = *pFormat;
    return S_OK;
  }
  return hr;
}

STDMETHODIMP CFilterGraph::GetDuration(LONGLONG* pDuration) {
  if (pDuration == nullptr) return E_POINTER;
  // Streams may differ in length, and the graph lasts as long as the longest: 58 s and 60 s give
  // 60 s.
  LONGLONG longest = 0;
  const HRESULT hr = ForEverySeeker([&longest](IMediaSeeking* s) {
    LONGLONG d = 0;
    const HRESULT r = s->GetDuration(&d);
    if (SUCCEEDED(r)) longest = std::max(longest, d);
    return r;
  });
  *pDuration = SUCCEEDED(hr) ? longest : 0;
  return hr;
}

STDMETHODIMP CFilterGraph::GetStopPosition(LONGLONG* pStop) {
  if (pStop == nullptr) return E_POINTER;
  return ForFirstSeeker([pStop](IMediaSeeking* s) { return s->GetStopPosition(pStop); });
}

// Without a filter that knows its position, Windows reports the stream time.
STDMETHODIMP CFilterGraph::GetCurrentPosition(LONGLONG* pCurrent) {
  if (pCurrent == nullptr) return E_POINTER;
  // The filters are asked before graphLock_ is taken; the lock covers just the fallback, which
  // reads the state and the stream times together.
  const HRESULT hr = ForFirstSeeker([pCurrent](IMediaSeeking* s) { return s->GetCurrentPosition(pCurrent); });
  if (hr != E_NOTIMPL) return hr;
  CAutoLock hold(&graphLock_);
  // Run sets the start 10 ms ahead, so right after a first run the difference is about -100000
  // units; the clamp reports 0 until the start is reached. A paused graph gives the time frozen by
  // ChangeState, a stopped one 0.
  if (state_ == State_Running) {
    *pCurrent = std::max<LONGLONG>(0, ClockNow() - runStart_);
  } else {
    *pCurrent = state_ == State_Paused ? pausedStreamTime_ : 0;
  }
  return S_OK;
}

STDMETHODIMP CFilterGraph::ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                             const GUID* pSourceFormat) {
  if (pTarget == nullptr) return E_POINTER;
  // A null format stands for the graph's current one, so two nulls end in the plain copy below.
  const GUID target = pTargetFormat != nullptr ? *pTargetFormat : timeFormat_;
  const GUID source = pSourceFormat != nullptr ? *pSourceFormat : timeFormat_;
  if (target == source) {
    *pTarget = Source;
    return S_OK;
  }
  return ForFirstSeeker([&](IMediaSeeking* s) { return s->ConvertTimeFormat(pTarget, &target, Source, &source); });
}

// A seek while running: Windows pauses the graph, seeks, and runs it again, so that stream
// time restarts with the new segment. Renderers report completion again after a seek.
HRESULT CFilterGraph::SeekLocked(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) {
  // Called with graphLock_ held; ChangeState enters it again on the same thread, which a critical
  // section allows. The result is that of the seek alone, and a graph that was running is run
  // again even if the seek failed.
  const FILTER_STATE was = state_;
  if (was == State_Running) ChangeState(State_Paused, 0, false);
  const HRESULT hr =
      ForEverySeeker([=](IMediaSeeking* s) { return s->SetPositions(current, currentFlags, stop, stopFlags); });
  // Skipped when the current position is not moved, so a new stop position keeps both stream time
  // and the completion count. A stopped graph needs nothing here, as ChangeState resets both when
  // it leaves that state.
  if (was != State_Stopped && (currentFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_NoPositioning) {
    // Must follow the pause, which stores the old stream time, and precede the run, which
    // subtracts it. After 5 s of play, a leftover 50000000 would put the start 4.99 s in the past
    // instead of 10 ms ahead.
    pausedStreamTime_ = 0;
    events_.BeginStreaming(CountRenderers(Members()));
  }
  if (was == State_Running) ChangeState(State_Running, 0, false);
  return hr;
}

STDMETHODIMP CFilterGraph::SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags) {
  CAutoLock hold(&graphLock_);
  return SeekLocked(pCurrent, dwCurrentFlags, pStop, dwStopFlags);
}

STDMETHODIMP CFilterGraph::GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) {
  return ForFirstSeeker([=](IMediaSeeking* s) { return s->GetPositions(pCurrent, pStop); });
}

STDMETHODIMP CFilterGraph::GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) {
  return ForFirstSeeker([=](IMediaSeeking* s) { return s->GetAvailable(pEarliest, pLatest); });
}

STDMETHODIMP CFilterGraph::SetRate(double dRate) {
  // Zero is refused before a filter hears of it; negative rates are passed on for the filters to
  // judge. The graph keeps no copy, so GetRate asks the filters again.
  if (dRate == 0.0) return E_INVALIDARG;
  CAutoLock hold(&graphLock_);
  return ForEverySeeker([dRate](IMediaSeeking* s) { return s->SetRate(dRate); });
}

STDMETHODIMP CFilterGraph::GetRate(double* pdRate) {
  if (pdRate == nullptr) return E_POINTER;
  const HRESULT hr = ForFirstSeeker([pdRate](IMediaSeeking* s) { return s->GetRate(pdRate); });
  // When no filter implements rates, the graph reports normal speed as a success.
  if (hr != E_NOTIMPL) return hr;
  *pdRate = 1.0;
  return S_OK;
}

STDMETHODIMP CFilterGraph::GetPreroll(LONGLONG* pllPreroll) {
  if (pllPreroll == nullptr) return E_POINTER;
  return ForFirstSeeker([pllPreroll](IMediaSeeking* s) { return s->GetPreroll(pllPreroll); });
}

// IMediaPosition: seconds as doubles over the IMediaSeeking answers.

STDMETHODIMP CFilterGraph::get_Duration(REFTIME* plength) {
  if (plength == nullptr) return E_POINTER;
  // The initial zero gives the caller 0.0 seconds when the query fails without writing a value;
  // the getters below do the same.
  LONGLONG units = 0;
  const HRESULT hr = GetDuration(&units);
  *plength = ToSeconds(units);
  return hr;
}

STDMETHODIMP CFilterGraph::put_CurrentPosition(REFTIME llTime) {
  LONGLONG units = ToUnits(llTime);
  // The null stop pointer goes with AM_SEEKING_NoPositioning, which tells the filters to leave the
  // stop position alone.
  return SetPositions(&units, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

STDMETHODIMP CFilterGraph::get_CurrentPosition(REFTIME* pllTime) {
  if (pllTime == nullptr) return E_POINTER;
  LONGLONG units = 0;
  const HRESULT hr = GetCurrentPosition(&units);
  *pllTime = ToSeconds(units);
  return hr;
}

STDMETHODIMP CFilterGraph::get_StopTime(REFTIME* pllTime) {
  if (pllTime == nullptr) return E_POINTER;
  LONGLONG units = 0;
  const HRESULT hr = GetStopPosition(&units);
  *pllTime = ToSeconds(units);
  return hr;
}

STDMETHODIMP CFilterGraph::put_StopTime(REFTIME llTime) {
  LONGLONG units = ToUnits(llTime);
  // Without a new current position SeekLocked keeps the stream time, yet a running graph is still
  // paused and run again around the call.
  return SetPositions(nullptr, AM_SEEKING_NoPositioning, &units, AM_SEEKING_AbsolutePositioning);
}

STDMETHODIMP CFilterGraph::get_PrerollTime(REFTIME* pllTime) {
  if (pllTime == nullptr) return E_POINTER;
  LONGLONG units = 0;
  const HRESULT hr = GetPreroll(&units);
  *pllTime = ToSeconds(units);
  return hr;
}

STDMETHODIMP CFilterGraph::put_PrerollTime(REFTIME llTime) { return E_NOTIMPL; }

STDMETHODIMP CFilterGraph::put_Rate(double dRate) { return SetRate(dRate); }

STDMETHODIMP CFilterGraph::get_Rate(double* pdRate) { return GetRate(pdRate); }

STDMETHODIMP CFilterGraph::CanSeekForward(LONG* pCanSeekForward) {
  if (pCanSeekForward == nullptr) return E_POINTER;
  DWORD caps = 0;
  // GetCapabilities keeps just the bits shared by the targets that answered, so one renderer that
  // cannot seek forwards makes this OAFALSE. On failure the bits are 0 and the answer is OAFALSE
  // too.
  const HRESULT hr = GetCapabilities(&caps);
  *pCanSeekForward = (caps & AM_SEEKING_CanSeekForwards) != 0 ? OATRUE : OAFALSE;
  return SUCCEEDED(hr) ? S_OK : hr;
}

STDMETHODIMP CFilterGraph::CanSeekBackward(LONG* pCanSeekBackward) {
  if (pCanSeekBackward == nullptr) return E_POINTER;
  DWORD caps = 0;
  const HRESULT hr = GetCapabilities(&caps);
  *pCanSeekBackward = (caps & AM_SEEKING_CanSeekBackwards) != 0 ? OATRUE : OAFALSE;
  // Success codes such as S_FALSE are folded into S_OK; the answer itself is in the out parameter.
  return SUCCEEDED(hr) ? S_OK : hr;
}

}  // namespace lumora::dshow
