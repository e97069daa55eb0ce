// IMediaEventEx and IMediaEventSink of the graph, over its event queue.
#include "graph/filter_graph.h"

namespace lumora::dshow {

STDMETHODIMP CFilterGraph::GetEventHandle(OAEVENT* hEvent) {
  if (hEvent == nullptr) return E_POINTER;
  *hEvent = reinterpret_cast<OAEVENT>(events_.Handle());
  return S_OK;
}

STDMETHODIMP CFilterGraph::GetEvent(LONG* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2, LONG msTimeout) {
  return events_.Take(lEventCode, lParam1, lParam2, msTimeout);
}

// Windows answers VFW_E_WRONG_STATE unless the graph is running (or on its way there).
STDMETHODIMP CFilterGraph::WaitForCompletion(LONG msTimeout, LONG* pEvCode) {
  if (pEvCode == nullptr) return E_POINTER;
  *pEvCode = 0;
  if (target_ != State_Running) return VFW_E_WRONG_STATE;
  return events_.WaitForCompletion(msTimeout, pEvCode);
}

STDMETHODIMP CFilterGraph::CancelDefaultHandling(LONG lEvCode) { return events_.SetDefaultHandling(lEvCode, false); }

STDMETHODIMP CFilterGraph::RestoreDefaultHandling(LONG lEvCode) { return events_.SetDefaultHandling(lEvCode, true); }

// No event the platform's filters raise carries a BSTR or other owned parameter.
STDMETHODIMP CFilterGraph::FreeEventParams(LONG lEvCode, LONG_PTR lParam1, LONG_PTR lParam2) { return S_OK; }

STDMETHODIMP CFilterGraph::SetNotifyWindow(OAHWND hwnd, LONG lMsg, LONG_PTR lInstanceData) {
  events_.SetNotifyWindow(reinterpret_cast<HWND>(hwnd), static_cast<UINT>(lMsg), lInstanceData);
  return S_OK;
}

STDMETHODIMP CFilterGraph::SetNotifyFlags(LONG lNoNotifyFlags) {
  if ((lNoNotifyFlags & ~AM_MEDIAEVENT_NONOTIFY) != 0) return E_INVALIDARG;
  events_.SetNotifyFlags(lNoNotifyFlags);
  return S_OK;
}

STDMETHODIMP CFilterGraph::GetNotifyFlags(LONG* lplNoNotifyFlags) {
  if (lplNoNotifyFlags == nullptr) return E_POINTER;
  *lplNoNotifyFlags = events_.NotifyFlags();
  return S_OK;
}

STDMETHODIMP CFilterGraph::Notify(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2) {
  events_.Notify(EventCode, EventParam1, EventParam2);
  return S_OK;
}

}  // namespace lumora::dshow
