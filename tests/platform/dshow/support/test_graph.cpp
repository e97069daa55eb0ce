/*
 * Stands in for the filter graph in tests: it passes joins and connections straight to the filters
 * and pins, records the events they raise and puts off reconnections. Events may come from
 * streaming threads, so the event list and the reconnect queue share one lock, and waiting tests
 * are woken after each event. A queued reconnection happens only when the test calls
 * RunPendingReconnects.
 */
#include "test_graph.h"

namespace lumora::test {

TestGraph* TestGraph::Create() { return new TestGraph(); }

STDMETHODIMP TestGraph::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IUnknown || riid == IID_IFilterGraph) {
    *ppv = static_cast<IFilterGraph*>(this);
  } else if (riid == IID_IMediaEventSink) {
    *ppv = static_cast<IMediaEventSink*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) TestGraph::AddRef() { return ++refs_; }

STDMETHODIMP_(ULONG) TestGraph::Release() {
  // The count is kept in a local because the object may be gone by the return.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The filter does not hold the graph (as with the real graph), so the test keeps it alive.
STDMETHODIMP TestGraph::AddFilter(IBaseFilter* pFilter, LPCWSTR pName) {
  return pFilter->JoinFilterGraph(this, pName);
}

STDMETHODIMP TestGraph::RemoveFilter(IBaseFilter* pFilter) { return pFilter->JoinFilterGraph(nullptr, nullptr); }

STDMETHODIMP TestGraph::ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) {
  return ppinOut->Connect(ppinIn, pmt);
}

STDMETHODIMP TestGraph::Disconnect(IPin* ppin) { return ppin->Disconnect(); }

TestGraph::~TestGraph() {
  // Gives back the references of reconnections that were queued but never carried out.
  for (IPin* pin : pendingReconnects_) pin->Release();
}

STDMETHODIMP TestGraph::Reconnect(IPin* ppin) {
  if (ppin == nullptr) return E_POINTER;
  // The queue owns this reference, so the pin outlives the call that asked for the reconnection.
  ppin->AddRef();
  std::lock_guard<std::mutex> guard(lock_);
  pendingReconnects_.push_back(ppin);
  return S_OK;
}

HRESULT TestGraph::RunPendingReconnects() {
  std::vector<IPin*> pins;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Takes the whole queue and drops the lock before any pin is called, since connecting may come
    // back into Notify or Reconnect, which lock again. Requests made meanwhile wait for the next
    // call.
    pins.swap(pendingReconnects_);
  }
  HRESULT first = S_OK;
  for (IPin* ppin : pins) {
    IPin* other = nullptr;
    HRESULT hr = ppin->ConnectedTo(&other);
    if (SUCCEEDED(hr)) {
      PIN_DIRECTION dir;
      ppin->QueryDirection(&dir);
      IPin* output = dir == PINDIR_OUTPUT ? ppin : other;
      IPin* input = dir == PINDIR_OUTPUT ? other : ppin;
      CMediaType type;
      // The type is copied before disconnecting, because a pin without a connection no longer has
      // one to report.
      output->ConnectionMediaType(&type);
      ++reconnects_;
      output->Disconnect();
      input->Disconnect();
      hr = output->Connect(input, &type);
      other->Release();
    }
    // One failed pin does not hold up the others; the first error is kept.
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
    ppin->Release();
  }
  return first;
}

STDMETHODIMP TestGraph::Notify(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    events_.push_back(RecordedEvent{EventCode, EventParam1, EventParam2});
  }
  changed_.notify_all();
  return S_OK;
}

std::vector<RecordedEvent> TestGraph::Events() {
  std::lock_guard<std::mutex> guard(lock_);
  return events_;
}

int TestGraph::CountEvents(LONG code) {
  std::lock_guard<std::mutex> guard(lock_);
  int n = 0;
  for (const RecordedEvent& e : events_) n += e.code == code ? 1 : 0;
  return n;
}

bool TestGraph::WaitForEvents(LONG code, int count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> guard(lock_);
  // The condition is tested before sleeping, so events that arrived earlier count and the wait can
  // end at once.
  return changed_.wait_for(guard, timeout, [&] {
    int n = 0;
    for (const RecordedEvent& e : events_) n += e.code == code ? 1 : 0;
    return n >= count;
  });
}

}  // namespace lumora::test
