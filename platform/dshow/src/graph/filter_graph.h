// The filter graph manager (CLSID_FilterGraph): holds the filters of a graph, connects their
// pins (directly or through registered filters), moves them through the stopped, paused and
// running states with a common clock, and gathers their events for the host.
//
// Locks, outermost first:
//   graphLock_   every change of membership, connections, clock and state; recursive, since
//                filters call back into the graph (Reconnect from CompleteConnect, AddFilter
//                from a filter's JoinFilterGraph) on the thread that holds it.
//   membersLock_ the member list and the clock pointer only; never held while a filter is
//                called, so a streaming thread may enumerate filters, ask the state or notify
//                an event while another thread holds graphLock_ and waits for that thread to
//                stop.
//   the event queue's own lock, for Notify from any thread.
#pragma once

#include "graph/com_ref.h"
#include "graph/graph_events.h"
#include "graph/pin_walk.h"

#include <streams.h>
#include <control.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace lumora::dshow {

class CFilterGraph : public CUnknown,
                     public IFilterGraph2,
                     public IMediaControl,
                     public IMediaEventEx,
                     public IMediaEventSink,
                     public IMediaFilter,
                     public IMediaSeeking,
                     public IMediaPosition {
 public:
  static CUnknown* WINAPI CreateInstance(LPUNKNOWN outer, HRESULT* phr);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) NonDelegatingRelease() override;

  // IFilterGraph
  STDMETHODIMP AddFilter(IBaseFilter* pFilter, LPCWSTR pName) override;
  STDMETHODIMP RemoveFilter(IBaseFilter* pFilter) override;
  STDMETHODIMP EnumFilters(IEnumFilters** ppEnum) override;
  STDMETHODIMP FindFilterByName(LPCWSTR pName, IBaseFilter** ppFilter) override;
  STDMETHODIMP ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) override;
  STDMETHODIMP Reconnect(IPin* ppin) override;
  STDMETHODIMP Disconnect(IPin* ppin) override;
  STDMETHODIMP SetDefaultSyncSource() override;
  // IGraphBuilder
  STDMETHODIMP Connect(IPin* ppinOut, IPin* ppinIn) override;
  STDMETHODIMP Render(IPin* ppinOut) override;
  STDMETHODIMP RenderFile(LPCWSTR lpcwstrFile, LPCWSTR lpcwstrPlayList) override;
  STDMETHODIMP AddSourceFilter(LPCWSTR lpcwstrFileName, LPCWSTR lpcwstrFilterName, IBaseFilter** ppFilter) override;
  STDMETHODIMP SetLogFile(DWORD_PTR hFile) override;
  STDMETHODIMP Abort() override;
  STDMETHODIMP ShouldOperationContinue() override;
  // IFilterGraph2
  STDMETHODIMP AddSourceFilterForMoniker(IMoniker* pMoniker, IBindCtx* pCtx, LPCWSTR lpcwstrFilterName,
                                         IBaseFilter** ppFilter) override;
  STDMETHODIMP ReconnectEx(IPin* ppin, const AM_MEDIA_TYPE* pmt) override;
  STDMETHODIMP RenderEx(IPin* pPinOut, DWORD dwFlags, DWORD* pvContext) override;

  // IDispatch (of IMediaControl, IMediaEventEx and IMediaPosition): no type information.
  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
  STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
  STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  // IMediaControl (Pause and Stop serve IMediaFilter too)
  STDMETHODIMP Run() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Stop() override;
  STDMETHODIMP GetState(LONG msTimeout, OAFilterState* pfs) override;
  STDMETHODIMP RenderFile(BSTR strFilename) override;
  STDMETHODIMP AddSourceFilter(BSTR strFilename, IDispatch** ppUnk) override;
  STDMETHODIMP get_FilterCollection(IDispatch** ppUnk) override;
  STDMETHODIMP get_RegFilterCollection(IDispatch** ppUnk) override;
  STDMETHODIMP StopWhenReady() override;

  // IMediaEventEx
  STDMETHODIMP GetEventHandle(OAEVENT* hEvent) override;
  STDMETHODIMP GetEvent(LONG* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2, LONG msTimeout) override;
  STDMETHODIMP WaitForCompletion(LONG msTimeout, LONG* pEvCode) override;
  STDMETHODIMP CancelDefaultHandling(LONG lEvCode) override;
  STDMETHODIMP RestoreDefaultHandling(LONG lEvCode) override;
  STDMETHODIMP FreeEventParams(LONG lEvCode, LONG_PTR lParam1, LONG_PTR lParam2) override;
  STDMETHODIMP SetNotifyWindow(OAHWND hwnd, LONG lMsg, LONG_PTR lInstanceData) override;
  STDMETHODIMP SetNotifyFlags(LONG lNoNotifyFlags) override;
  STDMETHODIMP GetNotifyFlags(LONG* lplNoNotifyFlags) override;

  // IMediaEventSink
  STDMETHODIMP Notify(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2) override;

  // IMediaFilter
  STDMETHODIMP GetClassID(CLSID* pClassID) override;
  STDMETHODIMP Run(REFERENCE_TIME tStart) override;
  STDMETHODIMP GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State) override;
  STDMETHODIMP SetSyncSource(IReferenceClock* pClock) override;
  STDMETHODIMP GetSyncSource(IReferenceClock** pClock) override;

  // IMediaSeeking, answered by the filters where the streams end (renderers first)
  STDMETHODIMP GetCapabilities(DWORD* pCapabilities) override;
  STDMETHODIMP CheckCapabilities(DWORD* pCapabilities) override;
  STDMETHODIMP IsFormatSupported(const GUID* pFormat) override;
  STDMETHODIMP QueryPreferredFormat(GUID* pFormat) override;
  STDMETHODIMP GetTimeFormat(GUID* pFormat) override;
  STDMETHODIMP IsUsingTimeFormat(const GUID* pFormat) override;
  STDMETHODIMP SetTimeFormat(const GUID* pFormat) override;
  STDMETHODIMP GetDuration(LONGLONG* pDuration) override;
  STDMETHODIMP GetStopPosition(LONGLONG* pStop) override;
  STDMETHODIMP GetCurrentPosition(LONGLONG* pCurrent) override;
  STDMETHODIMP ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                 const GUID* pSourceFormat) override;
  STDMETHODIMP SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags) override;
  STDMETHODIMP GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) override;
  STDMETHODIMP GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) override;
  STDMETHODIMP SetRate(double dRate) override;
  STDMETHODIMP GetRate(double* pdRate) override;
  STDMETHODIMP GetPreroll(LONGLONG* pllPreroll) override;

  // IMediaPosition, in seconds over IMediaSeeking
  STDMETHODIMP get_Duration(REFTIME* plength) override;
  STDMETHODIMP put_CurrentPosition(REFTIME llTime) override;
  STDMETHODIMP get_CurrentPosition(REFTIME* pllTime) override;
  STDMETHODIMP get_StopTime(REFTIME* pllTime) override;
  STDMETHODIMP put_StopTime(REFTIME llTime) override;
  STDMETHODIMP get_PrerollTime(REFTIME* pllTime) override;
  STDMETHODIMP put_PrerollTime(REFTIME llTime) override;
  STDMETHODIMP put_Rate(double dRate) override;
  STDMETHODIMP get_Rate(double* pdRate) override;
  STDMETHODIMP CanSeekForward(LONG* pCanSeekForward) override;
  STDMETHODIMP CanSeekBackward(LONG* pCanSeekBackward) override;

  // The member list's version, bumped by every AddFilter and RemoveFilter; filter
  // enumerators compare it to report VFW_E_ENUM_OUT_OF_SYNC.
  unsigned Version() const;
  // The members, newest first (Windows enumerates the most recently added filter first).
  FilterList Members() const;

 private:
  struct Member {
    ComRef<IBaseFilter> filter;
    std::u16string name;
  };

  CFilterGraph(LPUNKNOWN outer, HRESULT* phr);
  ~CFilterGraph() override;

  // Membership (graph_membership.cpp)
  bool IsMember(IBaseFilter* filter) const;
  bool IsNameTaken(const std::u16string& name) const;
  HRESULT RemoveMemberLocked(IBaseFilter* filter);
  void RemoveAllMembers();
  bool PinInGraph(IPin* pin) const;

  // Connections (graph_connect.cpp, intelligent_connect.cpp)
  HRESULT CheckPinPair(IPin* out, IPin* in) const;
  HRESULT ConnectDirectLocked(IPin* out, IPin* in, const AM_MEDIA_TYPE* pmt);
  HRESULT ReconnectLocked(IPin* pin, const AM_MEDIA_TYPE* pmt);
  friend class IntelligentConnect;

  // State (graph_control.cpp)
  HRESULT ChangeState(FILTER_STATE target, REFERENCE_TIME runStart, bool startGiven);
  HRESULT PauseFilters(const FilterList& order);
  HRESULT RunFilters(const FilterList& order, REFERENCE_TIME start);
  HRESULT StopFilters(const FilterList& order);
  HRESULT WaitForFilterStates(const FilterList& filters, LONG timeoutMs) const;
  bool ChangingOnAnotherThread() const;
  REFERENCE_TIME ClockNow() const;
  void EnsureClockLocked();
  HRESULT SetSyncSourceLocked(IReferenceClock* clock);
  ComRef<IReferenceClock> Clock() const;

  // Seeking (graph_seeking.cpp)
  FilterList SeekingTargets() const;
  template <class Call>
  HRESULT ForFirstSeeker(Call call) const;
  template <class Call>
  HRESULT ForEverySeeker(Call call) const;
  HRESULT SeekLocked(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags);

  CCritSec graphLock_;
  mutable std::mutex membersLock_;
  std::vector<Member> members_;  // oldest first
  unsigned version_ = 0;
  ComRef<IReferenceClock> clock_;
  bool clockChosen_ = false;  // SetSyncSource (even with NULL) or a default choice was made

  std::atomic<FILTER_STATE> target_{State_Stopped};
  FILTER_STATE state_ = State_Stopped;  // where the last completed command left the filters
  std::atomic<DWORD> changingThread_{0};
  REFERENCE_TIME runStart_ = 0;           // the start time filters were last run with
  REFERENCE_TIME pausedStreamTime_ = 0;   // stream time reached when last paused from running
  GUID timeFormat_;
  std::atomic<bool> aborted_{false};

  GraphEventQueue events_;
};

}  // namespace lumora::dshow
