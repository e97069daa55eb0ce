// The graph object itself: creation, interfaces, final release.
#include "graph/filter_graph.h"

#include <uuids.h>

namespace lumora::dshow {

CUnknown* WINAPI CFilterGraph::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  HRESULT hr = S_OK;
  auto* graph = new CFilterGraph(outer, &hr);
  if (FAILED(hr)) {
    delete graph;
    graph = nullptr;
  }
  if (phr != nullptr) *phr = hr;
  return graph;
}

CFilterGraph::CFilterGraph(LPUNKNOWN outer, HRESULT* phr)
    : CUnknown(NAME("Filter graph manager"), outer), timeFormat_(TIME_FORMAT_MEDIA_TIME) {
  if (events_.Handle() == nullptr && phr != nullptr) *phr = E_OUTOFMEMORY;
}

CFilterGraph::~CFilterGraph() = default;

// Releasing the graph stops it and removes every filter (each hears JoinFilterGraph(NULL,
// NULL) and loses the graph's reference). Filters may call into the graph while they stop;
// a guard reference keeps their AddRef/Release pairs from reaching zero a second time.
STDMETHODIMP_(ULONG) CFilterGraph::NonDelegatingRelease() {
  const LONG left = __atomic_sub_fetch(&m_cRef, 1, __ATOMIC_ACQ_REL);
  if (left > 0) return static_cast<ULONG>(left);
  __atomic_store_n(&m_cRef, 1, __ATOMIC_RELEASE);
  RemoveAllMembers();
  delete this;
  return 0;
}

STDMETHODIMP CFilterGraph::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (riid == IID_IFilterGraph || riid == IID_IGraphBuilder || riid == IID_IFilterGraph2) {
    return GetInterface(static_cast<IFilterGraph2*>(this), ppv);
  }
  if (riid == IID_IMediaControl || riid == IID_IDispatch) return GetInterface(static_cast<IMediaControl*>(this), ppv);
  if (riid == IID_IMediaEvent || riid == IID_IMediaEventEx) return GetInterface(static_cast<IMediaEventEx*>(this), ppv);
  if (riid == IID_IMediaEventSink) return GetInterface(static_cast<IMediaEventSink*>(this), ppv);
  if (riid == IID_IMediaFilter || riid == IID_IPersist) return GetInterface(static_cast<IMediaFilter*>(this), ppv);
  if (riid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
  if (riid == IID_IMediaPosition) return GetInterface(static_cast<IMediaPosition*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// The automation slots stay for the method order's sake; scripting the graph is not offered.
STDMETHODIMP CFilterGraph::GetTypeInfoCount(UINT* pctinfo) {
  if (pctinfo != nullptr) *pctinfo = 0;
  return E_NOTIMPL;
}

STDMETHODIMP CFilterGraph::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) {
  if (ppTInfo != nullptr) *ppTInfo = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CFilterGraph::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) {
  return E_NOTIMPL;
}

STDMETHODIMP CFilterGraph::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                                  VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  return E_NOTIMPL;
}

}  // namespace lumora::dshow
