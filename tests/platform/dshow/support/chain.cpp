/*
 * Applies one step to each filter of a list in the order given, so the caller decides which end of
 * the chain moves first. Pause and run give up at the first failure.
 */
#include "chain.h"

namespace lumora::test {

void JoinAll(TestGraph* graph, std::initializer_list<IBaseFilter*> filters) {
  int n = 0;
  for (IBaseFilter* f : filters) {
    // The names repeat after five filters, so a sixth would again be called "one".
    const char16_t* names[] = {u"one", u"two", u"three", u"four", u"five"};
    f->JoinFilterGraph(graph, names[n++ % 5]);
  }
}

void LeaveAll(std::initializer_list<IBaseFilter*> filters) {
  for (IBaseFilter* f : filters) f->JoinFilterGraph(nullptr, nullptr);
}

HRESULT PauseAll(std::initializer_list<IBaseFilter*> filters) {
  for (IBaseFilter* f : filters) {
    const HRESULT hr = f->Pause();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT RunAll(std::initializer_list<IBaseFilter*> filters, REFERENCE_TIME start) {
  for (IBaseFilter* f : filters) {
    const HRESULT hr = f->Run(start);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT StopAll(std::initializer_list<IBaseFilter*> filters) {
  HRESULT first = S_OK;
  for (IBaseFilter* f : filters) {
    const HRESULT hr = f->Stop();
    // Carries on after a failure so that the remaining filters are still stopped, and keeps the
    // first error.
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  }
  return first;
}

void DisconnectPair(IPin* output, IPin* input) {
  output->Disconnect();
  input->Disconnect();
}

}  // namespace lumora::test
