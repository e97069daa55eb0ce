// IFilterGraph/IGraphBuilder connections: direct ones, reconnection, and the entry points of
// intelligent connect (Connect, Render).
#include "graph/filter_graph.h"
#include "graph/intelligent_connect.h"

namespace lumora::dshow {

HRESULT CFilterGraph::CheckPinPair(IPin* out, IPin* in) const {
  if (out == nullptr || in == nullptr) return E_POINTER;
  if (!PinInGraph(out) || !PinInGraph(in)) return VFW_E_NOT_IN_GRAPH;
  if (!PinDirectionIs(out, PINDIR_OUTPUT) || !PinDirectionIs(in, PINDIR_INPUT)) return VFW_E_INVALID_DIRECTION;
  if (OwnerOf(out).Get() == OwnerOf(in).Get()) return VFW_E_CIRCULAR_GRAPH;
  if (IsPinConnected(out) || IsPinConnected(in)) return VFW_E_ALREADY_CONNECTED;
  return S_OK;
}

HRESULT CFilterGraph::ConnectDirectLocked(IPin* out, IPin* in, const AM_MEDIA_TYPE* pmt) {
  const HRESULT hr = CheckPinPair(out, in);
  if (FAILED(hr)) return hr;
  return out->Connect(in, pmt);
}

STDMETHODIMP CFilterGraph::ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) {
  CAutoLock hold(&graphLock_);
  return ConnectDirectLocked(ppinOut, ppinIn, pmt);
}

// Windows disconnects only the pin it is given; the caller disconnects the other end.
STDMETHODIMP CFilterGraph::Disconnect(IPin* ppin) {
  if (ppin == nullptr) return E_POINTER;
  CAutoLock hold(&graphLock_);
  return ppin->Disconnect();
}

HRESULT CFilterGraph::ReconnectLocked(IPin* pin, const AM_MEDIA_TYPE* pmt) {
  if (pin == nullptr) return E_POINTER;
  if (!PinInGraph(pin)) return VFW_E_NOT_IN_GRAPH;
  ComRef<IPin> peer = PeerOf(pin);
  if (!peer) return VFW_E_NOT_CONNECTED;
  if (state_ != State_Stopped) return VFW_E_NOT_STOPPED;
  const bool isOutput = PinDirectionIs(pin, PINDIR_OUTPUT);
  IPin* out = isOutput ? pin : peer.Get();
  IPin* in = isOutput ? peer.Get() : pin;
  out->Disconnect();
  in->Disconnect();
  return ConnectDirectLocked(out, in, pmt);
}

// Windows may defer a reconnection to a worker thread; here it happens before the call
// returns, which is one of the orders Windows allows.
STDMETHODIMP CFilterGraph::Reconnect(IPin* ppin) {
  CAutoLock hold(&graphLock_);
  return ReconnectLocked(ppin, nullptr);
}

STDMETHODIMP CFilterGraph::ReconnectEx(IPin* ppin, const AM_MEDIA_TYPE* pmt) {
  CAutoLock hold(&graphLock_);
  return ReconnectLocked(ppin, pmt);
}

STDMETHODIMP CFilterGraph::Connect(IPin* ppinOut, IPin* ppinIn) {
  CAutoLock hold(&graphLock_);
  HRESULT hr = CheckPinPair(ppinOut, ppinIn);
  if (FAILED(hr)) return hr;
  aborted_ = false;
  hr = IntelligentConnect(*this).ConnectThrough(ppinOut, ppinIn, 0);
  return SUCCEEDED(hr) ? S_OK : VFW_E_CANNOT_CONNECT;
}

STDMETHODIMP CFilterGraph::Render(IPin* ppinOut) {
  if (ppinOut == nullptr) return E_POINTER;
  CAutoLock hold(&graphLock_);
  if (!PinInGraph(ppinOut)) return VFW_E_NOT_IN_GRAPH;
  if (!PinDirectionIs(ppinOut, PINDIR_OUTPUT)) return VFW_E_INVALID_DIRECTION;
  if (IsPinConnected(ppinOut)) return VFW_E_ALREADY_CONNECTED;
  aborted_ = false;
  const HRESULT hr = IntelligentConnect(*this).ConnectThrough(ppinOut, nullptr, 0);
  return SUCCEEDED(hr) ? hr : VFW_E_CANNOT_RENDER;
}

STDMETHODIMP CFilterGraph::RenderEx(IPin* pPinOut, DWORD dwFlags, DWORD* pvContext) {
  // AM_RENDEREX_RENDERTOEXISTINGRENDERERS (1) would limit the search to filters already in
  // the graph; the search below always tries those first.
  if (pvContext != nullptr || (dwFlags & ~1u) != 0) return E_INVALIDARG;
  return Render(pPinOut);
}

// No file source filters are registered with the platform: building a graph from a file
// name has nothing to start from.
STDMETHODIMP CFilterGraph::RenderFile(LPCWSTR lpcwstrFile, LPCWSTR lpcwstrPlayList) {
  return lpcwstrFile == nullptr ? E_POINTER : E_NOTIMPL;
}

STDMETHODIMP CFilterGraph::AddSourceFilter(LPCWSTR lpcwstrFileName, LPCWSTR lpcwstrFilterName, IBaseFilter** ppFilter) {
  if (ppFilter != nullptr) *ppFilter = nullptr;
  return lpcwstrFileName == nullptr || ppFilter == nullptr ? E_POINTER : E_NOTIMPL;
}

STDMETHODIMP CFilterGraph::AddSourceFilterForMoniker(IMoniker* pMoniker, IBindCtx* pCtx, LPCWSTR lpcwstrFilterName,
                                                     IBaseFilter** ppFilter) {
  if (ppFilter != nullptr) *ppFilter = nullptr;
  return pMoniker == nullptr || ppFilter == nullptr ? E_POINTER : E_NOTIMPL;
}

STDMETHODIMP CFilterGraph::SetLogFile(DWORD_PTR hFile) { return S_OK; }

STDMETHODIMP CFilterGraph::Abort() {
  aborted_ = true;
  return S_OK;
}

STDMETHODIMP CFilterGraph::ShouldOperationContinue() { return aborted_ ? S_FALSE : S_OK; }

}  // namespace lumora::dshow
