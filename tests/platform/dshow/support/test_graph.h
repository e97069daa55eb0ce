// A stand-in for the filter graph manager: filters join it to get an IMediaEventSink that
// records every event. Reconnect (what CTransInPlaceFilter asks of its graph) is deferred,
// as a graph does it once the connection that asked for it is complete:
// RunPendingReconnects disconnects and reconnects each pin's connection.
#pragma once

#include <streams.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace lumora::test {

struct RecordedEvent {
  LONG code;
  LONG_PTR param1;
  LONG_PTR param2;
};

class TestGraph : public IFilterGraph, public IMediaEventSink {
 public:
  static TestGraph* Create();  // one reference

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IFilterGraph: only what the class library calls.
  STDMETHODIMP AddFilter(IBaseFilter* pFilter, LPCWSTR pName) override;
  STDMETHODIMP RemoveFilter(IBaseFilter* pFilter) override;
  STDMETHODIMP EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
  STDMETHODIMP FindFilterByName(LPCWSTR, IBaseFilter**) override { return E_NOTIMPL; }
  STDMETHODIMP ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) override;
  STDMETHODIMP Reconnect(IPin* ppin) override;
  STDMETHODIMP Disconnect(IPin* ppin) override;
  STDMETHODIMP SetDefaultSyncSource() override { return E_NOTIMPL; }

  // IMediaEventSink
  STDMETHODIMP Notify(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2) override;

  std::vector<RecordedEvent> Events();
  int CountEvents(LONG code);
  // Waits until `count` events of `code` were recorded; false after the time-out.
  bool WaitForEvents(LONG code, int count, std::chrono::milliseconds timeout);
  int ReconnectCount() const { return reconnects_; }
  HRESULT RunPendingReconnects();

 private:
  TestGraph() = default;
  virtual ~TestGraph();

  std::atomic<ULONG> refs_{1};
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<RecordedEvent> events_;
  std::atomic<int> reconnects_{0};
  std::vector<IPin*> pendingReconnects_;  // held
};

}  // namespace lumora::test
