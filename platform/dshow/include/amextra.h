// CRenderedInputPin: an input pin of a filter that renders its stream. End of stream while
// the filter runs raises EC_COMPLETE (once per run); end of stream while paused raises it
// when the filter runs.
#pragma once

#include <amfilter.h>

class CRenderedInputPin : public CBaseInputPin {
 public:
  CRenderedInputPin(LPCTSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr,
                    LPCWSTR pName);

  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP EndFlush() override;

  HRESULT Active() override;
  HRESULT Run(REFERENCE_TIME tStart) override;

 protected:
  // End of stream arrives on the streaming thread, Run on the graph's.
  std::atomic<BOOL> m_bAtEndOfStream;
  std::atomic<BOOL> m_bCompleteNotified;

 private:
  void DoCompleteHandling();
};
